/*
 * Shows a fixed-width dialog for choosing one of four languages from an owner-drawn combo box that
 * draws a flag before each name. Each entry's data is a "name=imageIndex" string, while its
 * visible text is the name alone. LayoutLanguageItem splits that string, and
 * TLanguageList::DrawItem paints it both in the popup rows, through TLanguageDelegate, and in the
 * closed box, through paintEvent. A user's choice reaches SelectLanguage, which finds the matching
 * kTexts row, stores its code and rewrites the caption, query and note in that language. fitTexts
 * then lays the labels out again and resizes the dialog to fit them.
 */
#include "lang/LangDlg.h"

#include <algorithm>

#include <QAbstractItemView>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPushButton>
#include <QStyleOptionComboBox>
#include <QStyledItemDelegate>
#include <QStylePainter>

#include "platform/Paths.h"

namespace {
// One row per language: Key is searched for in the entry's visible name, Code is what LanguageCode
// returns, and the other three replace the window title, the query label and the note label.
struct TDlgTexts {
    const char *Key;  // looked for in the item text
    const char *Code;
    const char *Caption;
    const char *Query;
    const char *Note;
};

// Rows keep the order of kItems and kFlags. Preset passes a row's position as the combo index, so
// reordering one array without the others would select the wrong entry.
constexpr TDlgTexts kTexts[] = {
    {"Deu", "DEU", "Sprache", "Wählen Sie bitte eine Sprache. . .",
     "Note: Verzeichnete Sprachen werden durch alle Dienstleistungen nicht unterstützt. Siehe Hilfe für "
     "Informationen."},
    {"Eng", "ENU", "Language", "Please select a language. . .",
     "Note: These languages are not supported by all services. See help for information."},
    {"Esp", "ESN", "Lengua", "Escoja una lengua por favor. . .",
     "Note: Estas lenguas no son apoyadas por todos los servicios.Consulte la ayuda de la información."},
    {"Fra", "FRA", "Langue", "S'il vous plaît, choisissez une langue. . .",
     "Note: Ces langues ne sont pas supportées par tous les services. Voir l'aide pour des informations."},
};

// The number after "=" is an index into kFlags; AddItem keeps only the part before it as the
// entry's visible text.
const char *const kItems[] = {"Deutsch (Deutschland)=0", "English (United States)=1", "Español (Internacional)=2",
                              "Français (France)=3"};
// Base file names under Images/flags/, loaded in this order, so position i here is image index i
// in kItems.
const char *const kFlags[] = {"de", "us", "es", "fr"};
constexpr QSize kFlagSize(16, 11);

// A plain stand-in flag when the picture is missing, so the list still lines up.
QPixmap loadFlag(const char *name) {
    QPixmap p;
    QString file = QString::fromStdString(DataPath() + "Images/flags/") + name + ".png";
    if (QFile::exists(file)) p.load(file);
    // A file that is absent or fails to load leaves p null, and both cases get the grey rectangle.
    if (p.isNull()) {
        p = QPixmap(kFlagSize);
        p.fill(QColor(0xC0, 0xC0, 0xC0));
    } else if (p.size() != kFlagSize) {
        // Ignoring the aspect ratio forces each flag to exactly 16 by 11, which lets DrawItem use
        // the first image's width for all of them.
        p = p.scaled(kFlagSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    return p;
}

// Builds the 64 by 64 globe used when Images/globe.png is absent or unreadable: a shaded disc with
// one meridian ellipse and vertical, equator and two latitude lines in translucent white.
QPixmap drawGlobe() {
    QPixmap p(64, 64);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    QRadialGradient sea(QPointF(24, 22), 40);
    sea.setColorAt(0, QColor(0x7F, 0xB8, 0xF0));
    sea.setColorAt(1, QColor(0x1F, 0x4F, 0x9F));
    g.setBrush(sea);
    g.setPen(QPen(QColor(0x10, 0x30, 0x70), 1.5));
    g.drawEllipse(QRectF(4, 4, 56, 56));
    g.setBrush(Qt::NoBrush);
    g.setPen(QPen(QColor(255, 255, 255, 150), 1));
    g.drawEllipse(QRectF(18, 4, 28, 56));
    g.drawLine(QPointF(32, 4), QPointF(32, 60));
    g.drawLine(QPointF(4, 32), QPointF(60, 32));
    g.drawLine(QPointF(8, 19), QPointF(56, 19));
    g.drawLine(QPointF(8, 45), QPointF(56, 45));
    return p;
}

class TLanguageDelegate : public QStyledItemDelegate {
public:
    explicit TLanguageDelegate(TLanguageList *list) : QStyledItemDelegate(list), list_(list) {}
    // Picks highlight or base colours from the selection state and hands the full
    // "name=imageIndex" string from Qt::UserRole to DrawItem, so popup rows match the closed box.
    void paint(QPainter *p, const QStyleOptionViewItem &opt, const QModelIndex &index) const override {
        bool sel = opt.state & QStyle::State_Selected;
        QColor brush = sel ? opt.palette.color(QPalette::Highlight) : opt.palette.color(QPalette::Base);
        QColor pen = sel ? opt.palette.color(QPalette::HighlightedText) : opt.palette.color(QPalette::Text);
        list_->DrawItem(*p, index.data(Qt::UserRole).toString(), opt.rect, brush, pen);
    }
    // Widens Qt's own hint by the flag width plus a 4-pixel gap, and makes the row at least 15
    // pixels high, the flag height plus 4.
    QSize sizeHint(const QStyleOptionViewItem &opt, const QModelIndex &index) const override {
        QSize s = QStyledItemDelegate::sizeHint(opt, index);
        return {s.width() + kFlagSize.width() + 4, std::max(s.height(), kFlagSize.height() + 4)};
    }

private:
    TLanguageList *list_;
};
}  // namespace

// With rect at left 10 and top 20, and 4 images 16 wide, "English (United States)=1" gives the
// text "English (United States)", flag 1 at (12, 22) and the text at x 32. With no "=", or with
// nothing or a non-number after it, the whole item is written at x 12 with no flag. A number
// outside 0..imageCount-1 drops the flag but still cuts the text.
TLanguageItemLayout LayoutLanguageItem(const QString &item, const QRect &rect, int imageCount, int imageWidth) {
    TLanguageItemLayout l;
    l.Text = item;
    l.TextPos = QPoint(rect.left() + 2, rect.top());
    int eq = item.indexOf(QLatin1Char('='));
    if (eq < 0) return l;
    QString after = item.mid(eq + 1);
    if (after.isEmpty()) return l;
    bool ok = false;
    int index = after.toInt(&ok);
    if (!ok) return l;  // drawing it would fail: the whole text goes out instead
    l.Text = item.left(eq);
    if (index >= 0 && index < imageCount) {
        l.ImageIndex = index;
        l.ImagePos = QPoint(rect.left() + 2, rect.top() + 2);
        l.TextPos.setX(l.TextPos.x() + imageWidth + 4);
    }
    return l;
}

TLanguageList::TLanguageList(QWidget *parent) : QComboBox(parent) {
    setItemDelegate(new TLanguageDelegate(this));
}

// A screen reader reads the item's text: it carries the name alone, and the
// drawn "name=imageIndex" form rides along.
void TLanguageList::AddItem(const QString &item) {
    // Laying out against zero images only strips the "=index" suffix; the full string goes in as
    // user data for DrawItem.
    addItem(LayoutLanguageItem(item, QRect(), 0, 0).Text, item);
}

void TLanguageList::DrawItem(QPainter &p, const QString &item, const QRect &rect, const QColor &brush,
                             const QColor &pen) const {
    p.save();
    // The pen takes the fill colour and the rectangle shrinks by one pixel, so the outline lands
    // inside rect and blends with the fill.
    p.setPen(brush);
    p.setBrush(brush);
    p.drawRect(rect.adjusted(0, 0, -1, -1));
    int width = images_.isEmpty() ? 0 : images_.first().width();
    TLanguageItemLayout l = LayoutLanguageItem(item, rect, images_.size(), width);
    if (l.ImageIndex >= 0) p.drawPixmap(l.ImagePos, images_[l.ImageIndex]);
    p.setPen(pen);
    p.setBackgroundMode(Qt::TransparentMode);
    // The text box runs from the computed text position to rect's bottom-right corner, with the
    // text centred vertically in it.
    QRect textRect(l.TextPos, QPoint(rect.right(), rect.bottom()));
    p.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, l.Text);
    p.restore();
}

void TLanguageList::paintEvent(QPaintEvent *) {
    QStylePainter p(this);
    QStyleOptionComboBox opt;
    initStyleOption(&opt);
    // Clearing the text and icon makes the style draw only the frame and arrow; DrawItem then
    // paints the current entry, flag included, into the edit-field area.
    opt.currentText.clear();
    opt.currentIcon = QIcon();
    p.drawComplexControl(QStyle::CC_ComboBox, opt);
    QRect r = style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, this);
    DrawItem(p, currentData().toString(), r, palette().color(QPalette::Button), palette().color(QPalette::ButtonText));
}

TLanguageDlg::TLanguageDlg(QWidget *parent) : QDialog(parent) {
    setObjectName(QStringLiteral("LanguageDlg"));
    setWindowTitle(QStringLiteral("Language"));
    setFixedSize(372, 126);
    setWindowFlags((windowFlags() | Qt::MSWindowsFixedSizeDialogHint) & ~Qt::WindowContextHelpButtonHint);

    globe_ = new QLabel(this);
    globe_->setGeometry(8, 8, 64, 64);
    QString globeFile = QString::fromStdString(DataPath() + "Images/globe.png");
    QPixmap globe;
    if (QFile::exists(globeFile)) globe.load(globeFile);
    // A found picture is scaled to fit 64 by 64 while keeping its shape; otherwise the drawn globe
    // is used.
    globe_->setPixmap(globe.isNull() ? drawGlobe() : globe.scaled(64, 64, Qt::KeepAspectRatio, Qt::SmoothTransformation));

    query_ = new QLabel(QStringLiteral("Please choose a language. . ."), this);
    query_->setObjectName(QStringLiteral("Query"));
    QFont qf(QStringLiteral("Tahoma"));
    qf.setPointSize(10);
    query_->setFont(qf);
    query_->setGeometry(84, 8, 280, 20);

    languages_ = new TLanguageList(this);
    languages_->setObjectName(QStringLiteral("Languages"));
    // Entries are added in kItems order, so combo position i corresponds to kTexts row i.
    for (const char *item : kItems) languages_->AddItem(QString::fromUtf8(item));
    QList<QPixmap> flags;
    for (const char *f : kFlags) flags << loadFlag(f);
    languages_->SetImages(flags);
    languages_->setGeometry(84, 32, 200, 22);

    note_ = new QLabel(
        QStringLiteral("Note: These languages are not supported by all services. See help for more information."), this);
    note_->setObjectName(QStringLiteral("Note"));
    note_->setWordWrap(true);
    note_->setGeometry(84, 58, 280, 32);

    ok_ = new QPushButton(QStringLiteral("&OK"), this);
    ok_->setObjectName(QStringLiteral("btnOK"));
    ok_->setDefault(true);
    ok_->setGeometry(372 - 84, 126 - 32, 76, 25);
    connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
    // activated fires only on a user's choice, so SelectLanguage's own setCurrentIndex call does
    // not loop back here.
    connect(languages_, qOverload<int>(&QComboBox::activated), this, [this](int) { LanguagesCloseUp(); });

    FormCreate();
}

const char *TLanguageDlg::CodeAt(int position) {
    return position >= 0 && position < int(std::size(kTexts)) ? kTexts[position].Code : nullptr;
}

void TLanguageDlg::FormCreate() {
    // Starts on English, position 1, without calling SelectLanguage, so the English texts set in
    // the constructor stay in place.
    code_ = "ENU";
    languages_->setCurrentIndex(1);
    fitTexts();
}

void TLanguageDlg::LanguagesCloseUp() { SelectLanguage(languages_->currentIndex()); }

void TLanguageDlg::SelectLanguage(int position) {
    // Positions outside 0..3, or past the entries present, are ignored and leave the code and
    // texts unchanged.
    if (position < 0 || position > 3 || position >= languages_->count()) return;
    languages_->setCurrentIndex(position);
    const QString item = languages_->itemText(position);
    for (const TDlgTexts &t : kTexts) {
        // "Deutsch (Deutschland)" contains "Deu" and "Español (Internacional)" contains "Esp".
        // When no row matches, the code and texts stay as they were, but the layout is still
        // refitted.
        if (!item.contains(QLatin1String(t.Key))) continue;
        code_ = t.Code;
        setWindowTitle(QString::fromUtf8(t.Caption));
        query_->setText(QString::fromUtf8(t.Query));
        note_->setText(QString::fromUtf8(t.Note));
        break;
    }
    fitTexts();
}

// The query and the note wrap, and the dialog grows below them, so a language
// with longer texts is never cut (English keeps the designed 372 by 126).
void TLanguageDlg::fitTexts() {
    constexpr int left = 84, width = 280, gap = 4;
    query_->setWordWrap(true);
    // heightForWidth gives the height of the wrapped query at 280 pixels, with 20 as the floor.
    const int queryHeight = std::max(20, query_->heightForWidth(width));
    query_->setGeometry(left, 8, width, queryHeight);
    languages_->move(left, 8 + queryHeight + gap);
    const int noteTop = languages_->geometry().bottom() + 1 + gap;
    const int noteHeight = std::max(32, note_->heightForWidth(width));
    note_->setGeometry(left, noteTop, width, noteHeight);
    // With a 20-pixel query, the list sits at y 32 and its 22 pixels end at 53. The note then
    // starts at 58, and with its 32-pixel floor the sum 58 + 32 + 4 + 25 + 7 gives the designed
    // 126. Here 4 is the gap above the button, 25 its height and 7 the margin below it.
    const int height = std::max(126, noteTop + noteHeight + 4 + 25 + 7);
    setFixedSize(372, height);
    // The OK button keeps a fixed distance from the bottom edge, its top 32 pixels above it.
    ok_->move(372 - 84, height - 32);
}

void TLanguageDlg::Preset(const std::string &code) {
    // An equal code returns at once, and an unknown code is ignored, leaving the current choice.
    if (code == code_) return;
    for (int i = 0; i < int(std::size(kTexts)); ++i)
        if (code == kTexts[i].Code) {
            SelectLanguage(i);
            return;
        }
}

void TLanguageDlg::paintEvent(QPaintEvent *) {
    // The dialog's background is a gradient, as the program's panels are.
    QPainter p(this);
    // The gradient spans the current height, so it stretches when fitTexts makes the dialog
    // taller.
    QLinearGradient g(0, 0, 0, height());
    g.setColorAt(0, QColor(0xF8, 0xF8, 0xFF));
    g.setColorAt(1, QColor(0xA6, 0xCA, 0xF0));
    p.fillRect(rect(), g);
}
