/*
 * Lays plain text lines out on pages and shows them in a modal preview dialog that can print,
 * write a PDF or start an e-mail. Lines are wrapped and split into pages on a virtual page of
 * fixed pixel size given by TPageGeometry, with the font sized in pixels at that page's Dpi.
 * paintPages scales that page onto whatever device it draws to, so the preview, the printer and
 * the PDF share one layout. Render has to run after any change of lines, font or size, because
 * painting draws only the stored pages_. PrintButtonClick is the entry point: it builds advisory
 * lines and runs the dialog, or reports that the other pages cannot print.
 */
#include "mainwindow/PrintPreview.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGraphicsView>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPrinterInfo>
#include <QScreen>
#include <QSlider>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <cmath>

#include "controls/nSpin.h"
#include "dialogs/MsgHook.h"
#include "platform/Shell.h"

namespace {

// Zoom percent bounds; the zoom bar's 0..60 maps onto 30..150 through PreviewZoomScale.
constexpr int kMinScale = 30, kMaxScale = 150;

// Runs the event loop for about ms milliseconds, as the printing steps ask.
void Wait(int ms) {
    // processEvents returns early when events run out, so the loop repeats until the time has
    // passed; the busy animation keeps turning meanwhile.
    QElapsedTimer t;
    t.start();
    do {
        QCoreApplication::processEvents(QEventLoop::AllEvents, ms);
    } while (t.elapsed() < ms);
}

// Shows a box with one button, since the second is hidden; icon is one of the mi values.
void showMessage(const std::string &text, const std::string &caption, int icon) {
    TMsgRequest r;
    r.Message = text;
    r.Icon = icon;
    r.Button2 = "btnHidden";
    r.Caption = caption;
    RequestMessage(r);
}

}  // namespace

// Position 12 gives 54 percent, the constructor's start; 60 gives 150. The inverse uses integer
// division, so 55 maps back to 12.
int PreviewZoomScale(int position) { return 2 * position + 30; }
int PreviewZoomPosition(int scale) { return (scale - 30) / 2; }

// Two percent per wheel notch, unchanged once at a bound. Example: 54 up gives 56, and 30 down
// stays 30.
int PreviewWheelScale(int scale, bool up) {
    if (up) return scale < kMaxScale ? scale + 2 : scale;
    return scale > kMinScale ? scale - 2 : scale;
}

// An exact case-insensitive match wins, then a fallback family named here, then the first entry;
// -1 is returned only for an empty list.
int PickFontIndex(const QStringList &fonts, const QString &wanted) {
    if (fonts.isEmpty()) return -1;
    for (int i = 0; i < fonts.size(); ++i)
        if (fonts[i].compare(wanted, Qt::CaseInsensitive) == 0) return i;
    for (int i = 0; i < fonts.size(); ++i)
        if (fonts[i].compare(QLatin1String("tahoma"), Qt::CaseInsensitive) == 0) return i;
    return 0;
}

// A mailto link with no recipient. Subject and body are percent-encoded, so newlines and '&' in
// the text survive inside the URL.
QString AdvisoryMailLink(const QStringList &lines) {
    const QString body = lines.join(QLatin1Char('\n'));
    return QStringLiteral("mailto:?subject=") + QString::fromLatin1(QUrl::toPercentEncoding("Weather Advisory")) +
           QStringLiteral("&body=") + QString::fromLatin1(QUrl::toPercentEncoding(body));
}

// Order of lines: blank, title, optional place, blank, effective, expires, blank, then the
// description.
QStringList AdvisoryPrintLines(const QString &title, const QString &effective, const QString &expires,
                               const QString &description, const QString &place) {
    // A sheet taken from the printer has to say where it is for.
    QStringList lines{QString(), title};
    if (!place.trimmed().isEmpty()) lines << place.trimmed();
    lines << QString() << QStringLiteral("Effective Date: ") + effective << QStringLiteral("Expires Date: ") + expires
          << QString();
    QString text = description;
    // CRLF is replaced before a lone CR; in the other order each CRLF would become two line
    // breaks. An empty description adds no lines.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    if (!text.isEmpty()) lines += text.split(QLatin1Char('\n'));
    return lines;
}

// The printable area is centred on the paper and the margins lie inside it. Example: paper 100
// wide and printable 80 put x0 at 10, and the text starts at 10 plus LeftMargin.
QRect TPageGeometry::TextRect() const {
    const int x0 = (PaperWidth - PrintableWidth) / 2, y0 = (PaperHeight - PrintableHeight) / 2;
    return QRect(x0 + LeftMargin, y0 + TopMargin, PrintableWidth - LeftMargin - RightMargin,
                 PrintableHeight - TopMargin - BottomMargin);
}

QFont RendererFont(const QString &family, int pointSize) {
    QFont f(family);
    // Points to pixels at Dpi, at least 1. Example: 10 pt at 300 dpi is lround(41.67), which is 42
    // px.
    f.setPixelSize(std::max(1, static_cast<int>(std::lround(pointSize * TPageGeometry::Dpi / 72.0))));
    return f;
}

// Wraps each line greedily to the text area's width, then cuts the wrapped list into pages of as
// many lines as the area's height holds. An empty line fits at once and stays as a blank line; no
// lines at all give zero pages.
QList<QStringList> LayoutPages(const QStringList &lines, const QFont &font, const TPageGeometry &geometry) {
    const QRect area = geometry.TextRect();
    const QFontMetricsF fm(font);
    const double width = area.width();
    QStringList wrapped;
    for (const QString &line : lines) {
        QString rest = line;
        // Stray line breaks are removed so each entry draws as one line.
        rest.remove(QLatin1Char('\r'));
        rest.remove(QLatin1Char('\n'));
        if (fm.horizontalAdvance(rest) <= width) {
            wrapped += rest;
            continue;
        }
        while (!rest.isEmpty()) {
            if (fm.horizontalAdvance(rest) <= width) {
                wrapped += rest;
                break;
            }
            // The longest head that fits, broken at its last blank when it has one.
            int fit = 1;
            while (fit < rest.size() && fm.horizontalAdvance(rest.left(fit + 1)) <= width) ++fit;
            // The search includes one character past the fitting head, so a blank right after it
            // still counts. Example: with room for "ab c", "ab cd" gives fit 4 and blank 2, so the
            // cut is "ab" and the rest is "cd". A blank at index 0 is ignored, since it would cut
            // an empty head.
            const int blank = rest.left(fit + 1).lastIndexOf(QLatin1Char(' '));
            const int cut = blank > 0 ? blank : fit;
            wrapped += rest.left(cut);
            rest = rest.mid(cut);
            if (blank > 0) rest = rest.mid(1);
        }
    }
    // Both values are at least 1. Example: an area 2400 px high with 48 px spacing holds 50 lines
    // per page.
    const int perPage = std::max(1, static_cast<int>(area.height() / std::max(1.0, fm.lineSpacing())));
    QList<QStringList> pages;
    for (int i = 0; i < wrapped.size(); i += perPage) pages += wrapped.mid(i, perPage);
    return pages;
}

TPrintPreview::TPrintPreview(QWidget *parent) : QDialog(parent), preview_(QPrinter::HighResolution) {
    setWindowTitle(QStringLiteral("Print Preview"));
    resize(540, 656);
    if (QScreen *s = screen()) move(s->availableGeometry().center() - rect().center());
    // Resolution forced to Dpi, full page, and a paper size converted from the geometry's pixels
    // to points (px*72/Dpi); ExactMatch keeps this custom size, so the preview page matches the
    // layout's virtual page.
    preview_.setResolution(TPageGeometry::Dpi);
    preview_.setFullPage(true);
    preview_.setPageSize(QPageSize(QSize(TPageGeometry::PaperWidth * 72 / TPageGeometry::Dpi,
                                         TPageGeometry::PaperHeight * 72 / TPageGeometry::Dpi),
                                   QPageSize::Point, QString(), QPageSize::ExactMatch));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto *tools = new QToolBar(this);
    auto button = [tools](const QString &text) {
        auto *b = new QToolButton(tools);
        b->setText(text);
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        tools->addWidget(b);
        return b;
    };
    iBtnClose = button(QStringLiteral("Close"));
    iBtnEmail = button(QStringLiteral("E-Mail"));
    iBtnPrint = button(QStringLiteral("Print"));
    iBtnPrinterSetup = button(QStringLiteral("Printer"));
    tools->addSeparator();
    Fonts = new QComboBox(tools);
    Fonts->setMinimumWidth(150);
    Fonts->setEditable(false);
    tools->addWidget(Fonts);
    eFontSize = new QLineEdit(QStringLiteral("10"), tools);
    eFontSize->setFixedWidth(32);
    tools->addWidget(eFontSize);
    sBtnFontSize = new TnSpinButton(tools);
    sBtnFontSize->SetFocusControl(eFontSize);
    sBtnFontSize->SetMin(8);
    sBtnFontSize->SetMax(64);
    sBtnFontSize->SetIncrement(1);
    tools->addWidget(sBtnFontSize);
    layout->addWidget(tools);

    Body = new QPrintPreviewWidget(&preview_, this);
    Body->setViewMode(QPrintPreviewWidget::SinglePageView);
    Body->setZoomMode(QPrintPreviewWidget::CustomZoom);
    layout->addWidget(Body, 1);
    // Wheel events on the preview's internal views come to eventFilter, which zooms instead of
    // scrolling.
    for (QGraphicsView *v : Body->findChildren<QGraphicsView *>()) v->viewport()->installEventFilter(this);

    auto *status = new QWidget(this);
    auto *row = new QHBoxLayout(status);
    row->setContentsMargins(4, 2, 4, 2);
    lblPrinter = new QLabel(QStringLiteral("Printer: "), status);
    lblWidth = new QLabel(QStringLiteral("Width:"), status);
    lblHeight = new QLabel(QStringLiteral("Height: "), status);
    PageTotal = new QLabel(QStringLiteral("Total Pages:"), status);
    ZoomBar = new QSlider(Qt::Horizontal, status);
    ZoomBar->setRange(0, 60);
    ZoomBar->setValue(12);
    ZoomBar->setFixedWidth(120);
    ZoomBar->setToolTip(QStringLiteral("Mouse Wheel: +/- Zoom\nLeft Mouse:     +/- Zoom"));
    PrintImage = new QLabel(status);
    PrintImage->setFixedSize(16, 16);
    PrintImage->hide();
    row->addWidget(lblPrinter, 1);
    row->addWidget(lblWidth);
    row->addWidget(lblHeight);
    row->addWidget(PageTotal);
    row->addWidget(ZoomBar);
    row->addWidget(PrintImage);
    layout->addWidget(status);

    // Busy indicator: eight dots of rising opacity, shifted one 45° step every 100 ms so they
    // appear to turn.
    busyTimer_ = new QTimer(this);
    busyTimer_->setInterval(100);
    connect(busyTimer_, &QTimer::timeout, this, [this] {
        QPixmap pm(16, 16);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        for (int i = 0; i < 8; ++i) {
            const double a = (i + busyFrame_) * M_PI / 4;
            p.setBrush(QColor(40, 70, 140, 60 + 24 * i));
            p.setPen(Qt::NoPen);
            p.drawEllipse(QPointF(8 + 5.5 * std::cos(a), 8 + 5.5 * std::sin(a)), 1.6, 1.6);
        }
        PrintImage->setPixmap(pm);
        busyFrame_ = (busyFrame_ + 1) % 8;
    });

    connect(iBtnClose, &QToolButton::clicked, this, &QDialog::reject);
    connect(iBtnEmail, &QToolButton::clicked, this, [this] { iBtnEmailClick(); });
    connect(iBtnPrint, &QToolButton::clicked, this, [this] { iBtnPrintClick(); });
    connect(iBtnPrinterSetup, &QToolButton::clicked, this, [this] { iBtnPrinterSetupClick(); });
    connect(Fonts, &QComboBox::activated, this, [this](int) { FontsChange(); });
    connect(eFontSize, &QLineEdit::textChanged, this, [this] { eFontSizeChange(); });
    connect(ZoomBar, &QSlider::valueChanged, this, [this](int p) { ZoomBarChange(p); });
    // The preview repaints through paintPages without the per-page waits that printing uses.
    connect(Body, &QPrintPreviewWidget::paintRequested, this, [this](QPrinter *p) { paintPages(p, false); });

    // 54 percent matches the zoom bar's start position of 12. PrinterSetup fills the font list,
    // which renders the pages.
    SetScale(54);
    PrinterSetup();
}

TPrintPreview::~TPrintPreview() = default;

void TPrintPreview::SetLines(const QStringList &lines) {
    lines_ = lines;
    Render();
}

void TPrintPreview::SetScale(int percent) {
    scale_ = std::clamp(percent, kMinScale, kMaxScale);
    Body->setZoomFactor(scale_ / 100.0);
}

void TPrintPreview::ZoomBarChange(int position) { SetScale(PreviewZoomScale(position)); }

// updatePreview makes the preview emit paintRequested, which redraws pages_ through paintPages.
void TPrintPreview::Render() {
    pages_ = LayoutPages(lines_, RendererFont(fontName_, fontSize_), Geometry);
    PageTotal->setText(QStringLiteral("Total Pages: ") + QString::number(pages_.size()));
    Body->updatePreview();
}

// Nothing is drawn when begin fails. Each page but the first starts with newPage; with waits, the
// event loop gets 128 ms before every page.
void TPrintPreview::paintPages(QPrinter *printer, bool waits) {
    QPainter p;
    if (!p.begin(printer)) return;
    const QRect page = printer->pageLayout().paintRectPixels(printer->resolution());
    const QRect area = Geometry.TextRect();
    const QFont font = RendererFont(fontName_, fontSize_);
    const double lineHeight = QFontMetricsF(font).lineSpacing();
    const double ascent = QFontMetricsF(font).ascent();
    for (int i = 0; i < pages_.size(); ++i) {
        if (i > 0) printer->newPage();
        if (waits) Wait(128);
        p.save();
        // The 300 dpi page stretched over the printer's page.
        p.scale(double(page.width()) / TPageGeometry::PaperWidth, double(page.height()) / TPageGeometry::PaperHeight);
        p.fillRect(QRect(0, 0, TPageGeometry::PaperWidth, TPageGeometry::PaperHeight), Qt::white);
        p.setFont(font);
        p.setPen(Qt::black);
        // drawText places text on its baseline, so the first line starts one ascent below the
        // area's top; empty lines only move y on.
        double y = area.top() + ascent;
        for (const QString &line : pages_[i]) {
            if (!line.isEmpty()) p.drawText(QPointF(area.left(), y), line);
            y += lineHeight;
        }
        p.restore();
    }
    p.end();
}

void TPrintPreview::busy(bool on) {
    // The spinner takes the zoom bar's place while printing.
    ZoomBar->setVisible(!on);
    PrintImage->setVisible(on);
    if (on) busyTimer_->start();
    else busyTimer_->stop();
}

bool TPrintPreview::PrintTo(QPrinter &printer) {
    // Wait processes events, so a second click could start another print; printing_ turns that
    // call away with false and no message.
    if (printing_) return false;
    printing_ = true;
    busy(true);
    bool ok = true;
    // With no pages nothing is printed and the result is still true.
    if (PageCount() > 0) {
        printer.setDocName(FileName);
        Wait(32);
        paintPages(&printer, true);
        if (printer.printerState() == QPrinter::Error || printer.printerState() == QPrinter::Aborted) {
            ok = false;
            showMessage("The printer reported an error while printing.", "Printer Error", miStop);
        }
    }
    busy(false);
    printing_ = false;
    return ok;
}

void TPrintPreview::iBtnPrintClick() {
    // With a default printer the pages go to printer_ as last set up.
    if (hasPrinter_) {
        PrintTo(printer_);
        return;
    }
    // No printer on this system: the pages go into a PDF file of the user's choosing.
    QString suggested = FileName.trimmed().isEmpty() ? QStringLiteral("Advisory") : FileName.trimmed();
    // Characters not allowed in file names become '-', and the file is suggested in the Documents
    // folder.
    suggested.replace(QRegularExpression(QStringLiteral("[/\\\\:*?\"<>|]")), QStringLiteral("-"));
    suggested = QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))
                    .filePath(suggested + QStringLiteral(".pdf"));
    // When AskPdfFileName is set it replaces the file dialog; an empty answer cancels.
    QString file = AskPdfFileName ? AskPdfFileName(suggested)
                                  : QFileDialog::getSaveFileName(this, QStringLiteral("Print to PDF file"), suggested,
                                                                 QStringLiteral("PDF files (*.pdf)"));
    if (file.isEmpty()) return;
    if (!file.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive)) file += QStringLiteral(".pdf");
    QPrinter pdf(QPrinter::HighResolution);
    pdf.setOutputFormat(QPrinter::PdfFormat);
    pdf.setOutputFileName(file);
    // Success needs both a true result and a non-empty file. When printing failed but a file
    // exists no second message is shown; PrintTo reports printer errors itself.
    if (PrintTo(pdf) && QFileInfo(file).size() > 0) {
        pdfFile_ = file;
        lblPrinter->setText(QStringLiteral("Printer: PDF file, ") + QFileInfo(file).fileName());
    } else if (!QFileInfo::exists(file)) {
        showMessage(QStringLiteral("The file %1 could not be written.").arg(file).toStdString(), "Printer Error",
                    miStop);
    }
}

void TPrintPreview::iBtnEmailClick() {
    if (!ShellOpen(AdvisoryMailLink(lines_).toStdString()))
        showMessage("An error occured starting your E-Mail application.You need a default Mail application "
                    "configured for this function.",
                    "Execute E-Mail application.", miInformation);
}

void TPrintPreview::iBtnPrinterSetupClick() {
    if (!hasPrinter_) {
        // Without a printer, setup goes straight to the PDF path.
        iBtnPrintClick();  // the PDF file is the only printer there is
        return;
    }
    QPrintDialog dlg(&printer_, this);
    // On acceptance the labels and the font list are refreshed for the printer chosen.
    if (dlg.exec() == QDialog::Accepted) describePrinter();
}

void TPrintPreview::PrinterSetup() {
    lblPrinter->setText(QStringLiteral("Printer: "));
    Fonts->clear();
    // hasPrinter_ is cleared first. A printer that fails isValid returns before the fonts are
    // filled, so the list stays empty and Print falls back to PDF.
    hasPrinter_ = false;
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (info.isNull()) {
        // Printing still works, into a PDF file; the fonts are the screen's.
        lblPrinter->setText(QStringLiteral("Printer: PDF file"));
        FillFonts(QFontDatabase::families());
        return;
    }
    printer_.setPrinterName(info.printerName());
    if (!printer_.isValid()) {
        showMessage(QStringLiteral("The printer %1 cannot be used.").arg(info.printerName()).toStdString(),
                    "Printer Setup", miStop);
        return;
    }
    hasPrinter_ = true;
    describePrinter();
}

void TPrintPreview::describePrinter() {
    const QPrinterInfo info(printer_);
    // The description is preferred when present; width and height are the paint rect in the
    // printer's device pixels.
    const QString name = info.description().isEmpty() ? printer_.printerName() : info.description();
    lblPrinter->setText(QStringLiteral("Printer: ") + name + QStringLiteral(", ") + info.location());
    const QRect page = printer_.pageLayout().paintRectPixels(printer_.resolution());
    lblWidth->setText(QStringLiteral("Width: ") + QString::number(page.width()));
    lblHeight->setText(QStringLiteral("Height: ") + QString::number(page.height()));
    FillFonts(QFontDatabase::families());
}

void TPrintPreview::FillFonts(const QStringList &fonts) {
    Fonts->clear();
    Fonts->addItems(fonts);
    // The current font is kept when listed. An empty list returns before Render; otherwise Render
    // runs even when the font stays the same.
    const int i = PickFontIndex(fonts, fontName_);
    if (i < 0) return;
    Fonts->setCurrentIndex(i);
    fontName_ = fonts[i];
    Render();
}

void TPrintPreview::FontsChange() {
    const QString name = Fonts->currentText();
    // Choosing the font already in use does not redo the layout.
    if (name.isEmpty() || name == fontName_) return;
    fontName_ = name;
    Render();
}

// Runs on every keystroke. Any integer of 1 or more is taken, since the spin button's 8..64 limits
// apply only to stepping.
void TPrintPreview::eFontSizeChange() {
    const QString text = eFontSize->text().trimmed();
    if (text.isEmpty()) return;  // half-typed; the size stays
    bool ok = false;
    const int size = text.toInt(&ok);
    if (!ok || size < 1) {
        showMessage(QStringLiteral("'%1' is not a valid integer value").arg(text).toStdString(), "Print Preview",
                    miStop);
        return;
    }
    if (size == fontSize_) return;
    fontSize_ = size;
    Render();
}

bool TPrintPreview::eventFilter(QObject *watched, QEvent *event) {
    // Every wheel event is consumed, including horizontal ones with a zero y delta, so the preview
    // never scrolls by wheel.
    if (event->type() == QEvent::Wheel) {
        auto *w = static_cast<QWheelEvent *>(event);
        const int delta = w->angleDelta().y();
        if (delta != 0) {
            const int scale = PreviewWheelScale(scale_, delta > 0);
            // setValue emits valueChanged only when the position changes; the direct SetScale then
            // sets the exact scale either way.
            ZoomBar->setValue(PreviewZoomPosition(scale));
            SetScale(scale);
        }
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void PrintButtonClick(QWidget *owner, const TPrintRequest &request) {
    // Translate, when set, runs before the "%s" placeholders are replaced.
    auto tr = [&request](const char *text) {
        const QString t = QString::fromUtf8(text);
        return request.Translate ? request.Translate(t) : t;
    };
    auto info = [&tr](const QString &text) {
        showMessage(text.toStdString(), tr("Print Preview").toStdString(), miInformation);
    };
    switch (request.Page) {
    case TPrintPage::Advisory: {
        if (!request.HasAlerts) {
            info(tr("There are no %s to Print.").replace(QLatin1String("%s"), request.AdvisoryCaption));
            return;
        }
        // The dialog runs modally on the stack; FileName also names the print job and the
        // suggested PDF.
        TPrintPreview preview(owner);
        preview.FileName = request.AlertTitle;
        preview.SetLines(AdvisoryPrintLines(request.AlertTitle, request.Effective, request.Expires,
                                            request.Description, request.Place));
        preview.exec();
        return;
    }
    // Imagery and current-conditions pages only get a message that printing is not available.
    case TPrintPage::Imagery:
        info(tr("%s printing is not available.").replace(QLatin1String("%s"), request.ImageryCaption));
        return;
    case TPrintPage::Current:
        info(tr("%s printing is not available.")
                 .replace(QLatin1String("%s"), request.TitleText + QStringLiteral(", ") + request.ForecastText));
        return;
    }
}
