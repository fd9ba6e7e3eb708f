/*
 * Exercises the print preview window and its free helpers: the zoom bar position to scale mapping
 * with wheel stepping, choosing a font from a printer's list, building and paginating advisory
 * lines, printing a PDF that pdftotext reads back, the PDF fallback without a printer, the mailto
 * link, and the Print button's message for pages that cannot print. User choices come from hooks
 * such as AskPdfFileName and the shell opener, and messages are read back from MsgHistory.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QFontDatabase>
#include <QGraphicsView>
#include <QLabel>
#include <QLineEdit>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPrinterInfo>
#include <QSlider>
#include <QUrl>
#include <QWheelEvent>
#include <cstdio>

#include "dialogs/MsgHook.h"
#include "mainwindow/PrintPreview.h"
#include "platform/Shell.h"
#include "support/TestSupport.h"

namespace {

// Runs pdftotext in layout mode into a .txt beside the PDF and returns its text, or a marker
// string when the tool fails so the assertions print it.
std::string pdfText(const std::string &pdf) {
    const std::string txt = pdf + ".txt";
    const std::string cmd = "pdftotext -layout '" + pdf + "' '" + txt + "' 2>/dev/null";
    if (std::system(cmd.c_str()) != 0) return "<pdftotext failed>";
    return ReadFile(txt);
}

// Description lines contain & and # so the mail link's encoding gets tested; they are joined with
// CRLF before being passed in.
QStringList advisory(int descriptionLines = 3) {
    QStringList d;
    for (int i = 0; i < descriptionLines; ++i) d << QStringLiteral("Line %1 of the statement & more #%1.").arg(i + 1);
    return AdvisoryPrintLines(QStringLiteral("Heat Advisory"), QStringLiteral("5/9/2011 12:00:00 PM"),
                              QStringLiteral("5/9/2011 8:00:00 PM"), d.join(QStringLiteral("\r\n")),
                              QStringLiteral("Washington, DC"));
}

void wheel(QWidget *target, int delta) {
    // A vertical delta of 120 is one wheel notch; sendEvent delivers it synchronously.
    QWheelEvent e(QPointF(10, 10), QPointF(10, 10), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                  Qt::NoScrollPhase, false);
    QApplication::sendEvent(target, &e);
}

}  // namespace

TEST(PrintPreviewZoom, BarAndWheelLimits) {
    struct Case { int position, scale; };
    // Scale is 30 plus twice the position: 12 gives 54, 60 gives 150, and the inverse maps back.
    for (Case c : {Case{0, 30}, Case{12, 54}, Case{60, 150}}) {
        EXPECT_EQ(PreviewZoomScale(c.position), c.scale);
        EXPECT_EQ(PreviewZoomPosition(c.scale), c.position);
    }
    EXPECT_EQ(PreviewWheelScale(30, false), 30);
    // One step down from 32 reaches the floor of 30; at 150 a step up stays at the ceiling.
    EXPECT_EQ(PreviewWheelScale(32, false), 30);
    EXPECT_EQ(PreviewWheelScale(150, true), 150);

    TPrintPreview p;
    EXPECT_EQ(p.Scale(), 54);
    EXPECT_EQ(p.ZoomBar->value(), 12);
    p.ZoomBar->setValue(0);
    EXPECT_EQ(p.Scale(), 30);
    p.ZoomBar->setValue(60);
    EXPECT_EQ(p.Scale(), 150);
    EXPECT_NEAR(p.Body->zoomFactor(), 1.5, 1e-9);
    QGraphicsView *view = p.Body->findChild<QGraphicsView *>();
    ASSERT_NE(view, nullptr);
    wheel(view->viewport(), 120);
    EXPECT_EQ(p.Scale(), 150);
    // Seventy notches exceed the 60 two-point steps from 150 down to 30, so the scale ends pinned
    // at the floor with the bar at 0.
    for (int i = 0; i < 70; ++i) wheel(view->viewport(), -120);
    EXPECT_EQ(p.Scale(), 30);
    EXPECT_EQ(p.ZoomBar->value(), 0);
    wheel(view->viewport(), 120);
    EXPECT_EQ(p.Scale(), 32);
    EXPECT_EQ(p.ZoomBar->value(), 1);
}

TEST(PrintPreviewFonts, PickFromThePrintersList) {
    const QStringList list{"DejaVu Sans", "TAHOMA", "Noto Serif"};
    // Matching ignores case; an absent name such as Verdana selects the Tahoma entry, when that is
    // absent too the first entry wins, and an empty list gives -1.
    EXPECT_EQ(PickFontIndex(list, "noto serif"), 2);
    EXPECT_EQ(PickFontIndex(list, "Verdana"), 1);
    EXPECT_EQ(PickFontIndex({"Noto Serif", "DejaVu Sans"}, "Tahoma"), 0);
    EXPECT_EQ(PickFontIndex({}, "Tahoma"), -1);

    TPrintPreview p;
    p.FillFonts({"Noto Serif", "DejaVu Sans"});
    EXPECT_EQ(p.FontName(), "Noto Serif");
    EXPECT_EQ(p.Fonts->currentText(), "Noto Serif");
}

TEST(PrintPreviewLayout, AdvisoryLinesAndPages) {
    const QStringList lines = advisory();
    ASSERT_GE(lines.size(), 5);
    // Layout: an empty line, title, place, empty line, the effective and expires lines, another
    // empty line, then the description.
    const QStringList head{"", "Heat Advisory", "Washington, DC", "", "Effective Date: 5/9/2011 12:00:00 PM",
                           "Expires Date: 5/9/2011 8:00:00 PM", "", "Line 1 of the statement & more #1."};
    EXPECT_EQ(lines.mid(0, head.size()), head);
    // Without a known place the title is followed by the empty line.
    EXPECT_EQ(AdvisoryPrintLines("T", "e", "x", "").mid(0, 4), QStringList({"", "T", "", "Effective Date: e"}));

    TPrintPreview p;
    p.FillFonts({"DejaVu Sans"});
    p.SetLines(lines);
    ASSERT_EQ(p.PageCount(), 1);
    EXPECT_EQ(p.Pages()[0][0], "");
    EXPECT_EQ(p.Pages()[0][1], "Heat Advisory");
    EXPECT_EQ(p.PageTotal->text(), "Total Pages: 1");

    // A long statement runs onto more pages; a long line wraps within the margins.
    p.SetLines(advisory(400) << QString(300, QLatin1Char('x')));
    EXPECT_GT(p.PageCount(), 1);
    EXPECT_EQ(p.PageTotal->text(), QStringLiteral("Total Pages: %1").arg(p.PageCount()));
    const QFontMetricsF fm(RendererFont(p.FontName(), p.FontSize()));
    int total = 0;
    for (const QStringList &page : p.Pages())
        for (const QString &l : page) {
            EXPECT_LE(fm.horizontalAdvance(l), p.Geometry.TextRect().width()) << l.toStdString();
            total += l.count(QLatin1Char('x')) == l.size() ? l.size() : 0;
        }
    EXPECT_EQ(total, 300);  // nothing lost in the cut

    // A larger font needs more pages; a size that is no number keeps the old one.
    const int pages10 = p.PageCount();
    p.eFontSize->setText("20");
    EXPECT_EQ(p.FontSize(), 20);
    EXPECT_GT(p.PageCount(), pages10);
    ClearMsgHistory();
    // "2O" ends in a letter O, so it is rejected with a message and the size stays 20.
    p.eFontSize->setText("2O");
    EXPECT_EQ(p.FontSize(), 20);
    ASSERT_FALSE(MsgHistory().empty());
    EXPECT_NE(MsgHistory().back().Message.find("not a valid integer"), std::string::npos);
    ClearMsgHistory();
}

TEST(PrintPreviewPrint, PdfOfAnAdvisory) {
    TempProfile profile;
    TPrintPreview p;
    p.FillFonts({"DejaVu Sans"});
    p.FileName = "Heat Advisory";
    p.SetLines(advisory());
    QPrinter pdf(QPrinter::HighResolution);
    pdf.setOutputFormat(QPrinter::PdfFormat);
    const std::string file = profile.Root() + "advisory.pdf";
    pdf.setOutputFileName(QString::fromStdString(file));
    // PrintTo shows a busy picture instead of the zoom bar while printing; afterwards the bar is
    // back and the picture hidden.
    ASSERT_TRUE(p.PrintTo(pdf));
    EXPECT_FALSE(p.ZoomBar->isHidden());  // back after the busy picture
    EXPECT_TRUE(p.PrintImage->isHidden());
    const std::string text = pdfText(file);
    // The first printed line is empty, then comes the title.
    size_t first = text.find_first_not_of(" \n\f");
    ASSERT_NE(first, std::string::npos) << text;
    EXPECT_EQ(text.compare(first, 13, "Heat Advisory"), 0) << text;
    EXPECT_NE(text.find("Washington, DC"), std::string::npos) << text;
    // Effective and Expires each on a line of their own (pdftotext makes "ff" a ligature).
    const size_t expires = text.find("Expires Date: 5/9/2011 8:00:00 PM");
    ASSERT_NE(expires, std::string::npos) << text;
    // Finds where the Expires line starts; the slice from there to the Expires text must not
    // contain the effective date, so the two sit on separate lines.
    const size_t lineStart = text.rfind('\n', expires);
    EXPECT_EQ(text.substr(lineStart + 1, expires - lineStart).find("Date: 5/9/2011 12:00:00 PM"), std::string::npos)
        << text;
    EXPECT_NE(text.find("ective Date: 5/9/2011 12:00:00 PM"), std::string::npos) << text;
    EXPECT_NE(text.find("Line 3 of the statement & more #3."), std::string::npos) << text;
}

TEST(PrintPreviewPrint, WithoutAPrinterPrintWritesThePdfTheUserNames) {
    // Only runs without a default printer, where printing falls back to writing a PDF.
    if (!QPrinterInfo::defaultPrinter().isNull()) GTEST_SKIP() << "this system has a printer";
    TempProfile profile;
    TPrintPreview p;
    EXPECT_EQ(p.lblPrinter->text(), "Printer: PDF file");
    EXPECT_GT(p.Fonts->count(), 0);
    p.FileName = "Heat Advisory";
    p.SetLines(advisory());
    QString suggested;
    const QString chosen = QString::fromStdString(profile.Root() + "heat");
    // The hook stands in for the file dialog: it records the suggested name and returns a path
    // without extension, to which .pdf is appended.
    p.AskPdfFileName = [&](const QString &s) {
        suggested = s;
        return chosen;
    };
    p.iBtnPrintClick();
    EXPECT_TRUE(suggested.endsWith("Heat Advisory.pdf")) << suggested.toStdString();
    ASSERT_EQ(p.PdfFileName(), chosen + ".pdf");
    const std::string text = pdfText(p.PdfFileName().toStdString());
    EXPECT_NE(text.find("Heat Advisory"), std::string::npos) << text;
    EXPECT_NE(text.find("Washington, DC"), std::string::npos) << text;

    // Cancelled: nothing written.
    p.AskPdfFileName = [](const QString &) { return QString(); };
    ClearMsgHistory();
    p.iBtnPrinterSetupClick();  // the Printer button leads to the same file
    EXPECT_EQ(p.PdfFileName(), chosen + ".pdf");
    EXPECT_TRUE(MsgHistory().empty());
}

TEST(PrintPreviewMail, PercentEncodedLink) {
    const QString link = AdvisoryMailLink(advisory(1));
    EXPECT_TRUE(link.startsWith("mailto:?subject=Weather%20Advisory&body="));
    const QString body = link.mid(link.indexOf("&body=") + 6);
    // &, # and space must be percent-encoded so the body survives as one query value.
    EXPECT_FALSE(body.contains('&'));
    EXPECT_FALSE(body.contains('#'));
    EXPECT_FALSE(body.contains(' '));
    EXPECT_EQ(QUrl::fromPercentEncoding(body.toLatin1()), advisory(1).join('\n'));

    TPrintPreview p;
    p.SetLines(advisory(1));
    ClearShellOpenHistory();
    ClearMsgHistory();
    // An opener that reports failure makes the click show one message; the previous opener is
    // restored right after.
    TShellOpener old = SetShellOpener([](const std::string &) { return false; });
    p.iBtnEmailClick();
    SetShellOpener(old);
    ASSERT_EQ(ShellOpenHistory().size(), 1u);
    EXPECT_EQ(ShellOpenHistory()[0], link.toStdString());
    ASSERT_EQ(MsgHistory().size(), 1u);
    EXPECT_EQ(MsgHistory()[0].Caption, "Execute E-Mail application.");
    ClearMsgHistory();
}

TEST(PrintButton, PagesThatDoNotPrint) {
    struct Case { TPrintPage page; bool alerts; const char *message; };
    const Case cases[] = {
        {TPrintPage::Advisory, false, "There are no Advisory to Print."},
        {TPrintPage::Imagery, false, "Imagery printing is not available."},
        {TPrintPage::Current, false, "Washington, DC, Forecast printing is not available."},
    };
    // Each page yields exactly one information message captioned Print Preview; the Current page's
    // message includes the title text.
    for (const Case &c : cases) {
        ClearMsgHistory();
        TPrintRequest r;
        r.Page = c.page;
        r.HasAlerts = c.alerts;
        r.TitleText = "Washington, DC";
        r.ForecastText = "Forecast";
        PrintButtonClick(nullptr, r);
        ASSERT_EQ(MsgHistory().size(), 1u);
        EXPECT_EQ(MsgHistory()[0].Message, c.message);
        EXPECT_EQ(MsgHistory()[0].Caption, "Print Preview");
        EXPECT_EQ(MsgHistory()[0].Icon, miInformation);
    }
    ClearMsgHistory();
}
