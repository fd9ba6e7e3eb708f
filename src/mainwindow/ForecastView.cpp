/*
 * Draws the forecast strip: a horizontally scrolling row of day tiles beside a collapsible inset
 * with the worded forecast, plus a balloon hint. TForecastStrip::ShowForecast drives each refresh.
 * It fills the inset from InsetText, then creates or reuses tiles with GetTile and fills each with
 * FillTile from a service forecast item and a picture from the service or an icon library. After
 * that it plays the forecast sound, deletes surplus tiles and returns the forecast-time caption.
 * Tiles are found again by their object names Day0, Day1 and so on under the tile host, so
 * TileCount and Tile depend on those names staying consecutive. The text rules come from
 * ForecastText; this file turns them into widget state.
 */
#include "mainwindow/ForecastView.h"
#include "mainwindow/WxFormCalc.h"
#include "imagery/ImageIO.h"

#include <malloc.h>

#include <QFileInfo>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <algorithm>
#include <cctype>
#include <exception>

#include "dialogs/MsgHook.h"
#include "mainwindow/IconLibrary.h"
#include "platform/Paths.h"
#include "platform/Sound.h"
#include "service/WxService.h"

namespace {

QString Q(const std::string &s) { return QString::fromUtf8(s.c_str(), int(s.size())); }
std::string S(const QString &s) { return s.toUtf8().toStdString(); }

std::string Lower(std::string s) {
    for (char &c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

constexpr TColor kNightGray = 0x494949;
constexpr TColor kNightFont = 0xF0F0F0;
constexpr TColor kGlow = 0xFFFF00;
constexpr TColor kBalloonColor = 0xF9E9DB;

// These are the inset tab's texts. InsetOpen compares the tab text with kOpenMarker, so these
// exact strings, padding included, carry the open or closed state.
const QString kOpenMarker = QStringLiteral("   \u00BB   ");
const QString kClosedMarker = QStringLiteral("   \u00AB   ");

// Any value other than Center or Right maps to left alignment.
Qt::Alignment ToAlign(TTempAlign a) {
    switch (a) {
    case TTempAlign::Center: return Qt::AlignHCenter;
    case TTempAlign::Right: return Qt::AlignRight;
    default: return Qt::AlignLeft;
    }
}

// Labels are fixed-size and transparent to the mouse, so tooltip and leave events go to the tile
// underneath, whose event handler shows the balloon.
TgLabel *MakeLabel(QWidget *parent, const char *name, const QFont &font) {
    auto *l = new TgLabel(parent);
    l->setObjectName(QLatin1String(name));
    l->SetAutoSize(false);
    l->SetTransparent(true);
    l->setFont(font);
    l->setAttribute(Qt::WA_TransparentForMouseEvents);
    return l;
}

// This fallback balloon icon is drawn at run time: a sun disc behind a cloud. The cloud is two
// ellipses and a rounded bar, merged with simplified() so their overlaps draw as a single outline.
QPixmap DrawnBalloonPicture() {
    QPixmap pm(32, 32);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 200, 40));
    p.drawEllipse(QRectF(3, 3, 16, 16));
    p.setBrush(QColor(250, 250, 255));
    p.setPen(QPen(QColor(90, 110, 140), 1.2));
    QPainterPath cloud;
    cloud.addEllipse(QRectF(8, 13, 12, 11));
    cloud.addEllipse(QRectF(14, 9, 13, 14));
    cloud.addRoundedRect(QRectF(6, 18, 24, 9), 4.5, 4.5);
    p.drawPath(cloud.simplified());
    return pm;
}

}  // namespace

// ---------------------------------------------------------------------------

TForecastOptions TForecastOptions::WithColours(TColor window, TColor centre, TColor bottom) {
    // Only the three base colours are set directly. The tile, detail and shadow font colours are
    // ColourBlend results from them, and every other field keeps its default.
    TForecastOptions o;
    o.WindowColor = window;
    o.CentreColor = centre;
    o.BottomColor = bottom;
    o.TileFontColor = ColourBlend(window, clBtnText, 12);
    o.DetailFontColor = ColourBlend(window, 0xFF000009u, 16);
    o.DetailShadowColor = ColourBlend(centre, clBtnHighlight, 10);
    return o;
}

std::string ChooseByWords(const std::string &pictureName, const std::string &words) {
    // Only names containing "40" or "41" are replaced. Words are tested in order: rain gives 36;
    // snow or "flur" gives 34; cloud or "blust" gives 38; anything else gives 40. A night name
    // adds one, so "41.PNG" with "Light Snow" becomes "35.PNG".
    const bool day = pictureName.find("40") != std::string::npos;
    const bool night = pictureName.find("41") != std::string::npos;
    if (words.empty() || (!day && !night)) return pictureName;
    const std::string w = Lower(words);
    int n = 40;
    if (w.find("rain") != std::string::npos) n = 36;
    else if (w.find("snow") != std::string::npos || w.find("flur") != std::string::npos) n = 34;
    else if (w.find("cloud") != std::string::npos || w.find("blust") != std::string::npos) n = 38;
    if (night) ++n;
    return std::to_string(n) + ".PNG";
}

QPixmap DefaultProgramIcon(TIconLibrary &lib, const std::string &iconName, const std::string &words) {
    // The directory and extension are stripped from the service's icon name. The library is asked
    // for base + ".PNG" exactly as written, and only a match is upper-cased and used; otherwise
    // the picture is "54.PNG". Example: "icons/40.png" with the words "Rain" gives "36.PNG".
    std::string base = iconName;
    const size_t slash = base.find_last_of("/\\");
    if (slash != std::string::npos) base = base.substr(slash + 1);
    const size_t dot = base.rfind('.');
    if (dot != std::string::npos) base = base.substr(0, dot);
    std::string name = "54.PNG";
    if (!base.empty() && lib.Contains(Q(base + ".PNG"))) {
        name = base + ".PNG";
        for (char &c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    name = ChooseByWords(name, words);
    return lib.Resource(Q(name));
}

// ---------------------------------------------------------------------------

TPictureBox::TPictureBox(QWidget *parent) : QWidget(parent) {}

void TPictureBox::SetPicture(const QPixmap &p) {
    picture_ = p;
    // Kept at the size it is drawn: a tile shows a 128-pixel picture in about half that.
    if (Stretch && !p.isNull() && !size().isEmpty()) {
        const QSize shown = p.size().scaled(size() * devicePixelRatioF(),
                                            Proportional ? Qt::KeepAspectRatio : Qt::IgnoreAspectRatio);
        if (shown.width() < p.width() && shown.height() < p.height())
            picture_ = p.scaled(shown, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    update();
}

void TPictureBox::paintEvent(QPaintEvent *) {
    if (picture_.isNull()) return;
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    QSize s = picture_.size();
    // Without Stretch the picture is drawn at its own size, centred, and clipped by the widget.
    if (Stretch) s.scale(size(), Proportional ? Qt::KeepAspectRatio : Qt::IgnoreAspectRatio);
    const QRect r(QPoint((width() - s.width()) / 2, (height() - s.height()) / 2), s);
    p.drawPixmap(r, picture_);
}

// ---------------------------------------------------------------------------

TForecastBalloon::TForecastBalloon(QWidget *owner) : TCustomHintWindow(owner) {
    SetColor(ColorFromBGR(kBalloonColor));
    SetIcon(ikCustom);
    SetShowIcon(true);
    QFont hf = HeaderFont();
    hf.setPointSize(10);
    SetHeaderFont(hf);
    SetHeaderColor(ColorFromBGR(clNavy));
    SetFrameColor(ColorFromBGR(0x494949));
    SetPlaySound(true);
    SetShowHeader(true);
    // Before the balloon shows, this handler rewrites the hint text into a header and a body, then
    // marks the event handled.
    OnShow = [this](QObject *, QString &text, void *, bool &handled) {
        FormatHint(text);
        handled = true;
    };
}

// Only the low byte is kept, so 0x1C8 gives 200.
void TForecastBalloon::SetOpacity(int fbTransparency) { opacity_ = fbTransparency & 0xFF; }

void TForecastBalloon::FormatHint(QString &text) {
    try {
        // A default TLangView is empty, so without a table the balloon uses the built-in English
        // texts.
        static const TLangView kNone;
        SetShowIcon(true);
        const TBalloonText t = ForecastBalloonText(S(text), lang_ ? *lang_ : kNone);
        SetHeader(Q(t.Header));
        text = Q(t.Body);
        SetShowHeader(true);
        SetAlphaValue(opacity_);
        SetHeaderGlow(ColorFromBGR(kGlow));
    } catch (const std::exception &e) {
        TMsgRequest r;
        r.Message = e.what();
        r.Icon = miCaution;
        r.Button2 = "btnHidden";
        r.Caption = "Hint method";
        RequestMessage(r);
    }
}

void TForecastBalloon::ShowHintAt(const QPoint &globalPos, const QString &text, int maxWidth, int timeOut) {
    SetMaxWidth(maxWidth);
    QRect r = CalcHintRect(maxWidth, text);
    // The rect is measured for the text at maxWidth and placed 8 pixels right of and 24 pixels
    // below the cursor. A timeOut of zero or less keeps the balloon up until HideHint.
    r.translate(globalPos + QPoint(8, 24));
    ActivateHint(r, text);
    if (timeOut > 0) StartHideTimer(timeOut);
}

void TForecastBalloon::HideHint() {
    StopHideTimer();
    if (isVisible()) hide();
}

// ---------------------------------------------------------------------------

TDayControl::TDayControl(TForecastStrip *strip, QWidget *parent) : TnLabel(parent), strip_(strip) {
    // The tile's fixed 114×156 size matches the drawn edge picture in EdgePicture. Day0 keeps this
    // position; later tiles are moved by GetTile.
    resize(114, 156);
    move(TForecastStrip::FirstLeft, 2);
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    QFont f(QStringLiteral("Arial"));
    f.setPointSize(9);
    setFont(f);
    SetBevelKind(TBevelKind::Raised);
    SetBevelEdges(beLeft | beRight | beBottom);
    SetBorderWidth(1);
    SetAlignment(Qt::AlignHCenter);
    SetLayout(TTextLayout::Bottom);
    SetRadius(20);
    SetRoundCorners(true);
    SetHintColor(clBtnHighlight);
    SetHintTimeOut(30000);
    SetHintMaxWidth(232);

    image_ = new TPictureBox(this);
    image_->setObjectName(QStringLiteral("FImage"));
    image_->setAttribute(Qt::WA_TransparentForMouseEvents);

    QFont dateFont = f;
    dateFont.setPointSize(14);
    dateFont.setBold(true);
    dateText_ = MakeLabel(this, "FDateText", dateFont);
    dateText_->SetAlignment(Qt::AlignRight);
    dateText_->SetLayout(TTextLayout::Center);
    dateText_->SetFontColor(clWhite);
    dateText_->SetDropShadow(true);

    QFont weekFont = f;
    weekFont.setPointSize(11);
    ofWeek_ = MakeLabel(this, "FOfWeek", weekFont);
    ofWeek_->SetTransparent(false);
    ofWeek_->SetAlignment(Qt::AlignHCenter);
    ofWeek_->SetLayout(TTextLayout::Center);
    ofWeek_->SetCaptionGlow(true);
    ofWeek_->SetShadowColor(kGlow);
    ofWeek_->SetGlowColor(kGlow);
    ofWeek_->SetRoundCorners(rcBottom);
    ofWeek_->SetRadius(20);
    ofWeek_->SetCaption(QStringLiteral("Today"));

    info_ = MakeLabel(this, "FInfo", f);
    info_->SetAlignment(Qt::AlignHCenter);
    info_->SetLayout(TTextLayout::Center);

    QFont summaryFont = f;
    summaryFont.setPointSize(8);
    summary_ = MakeLabel(this, "FSummary", summaryFont);
    summary_->SetDropShadow(true);
    summary_->SetAlignment(Qt::AlignHCenter);
    summary_->SetWordWrap(true);
    summary_->SetCaption(QStringLiteral("Summary"));

    high_ = MakeLabel(this, "FHigh", f);
    high_->SetDropShadow(true);
    high_->SetAlignment(Qt::AlignLeft);
    high_->SetCaption(QStringLiteral("High"));

    low_ = MakeLabel(this, "FLow", f);
    low_->SetDropShadow(true);
    low_->SetAlignment(Qt::AlignRight);
    low_->SetCaption(QStringLiteral("Low"));

    // The edge overlay is created last and raised in Arrange, so it is drawn over every other
    // child.
    edge_ = new TPictureBox(this);
    edge_->setObjectName(QStringLiteral("FEdge"));
    edge_->Proportional = false;
    edge_->setAttribute(Qt::WA_TransparentForMouseEvents);

    Arrange();
}

void TDayControl::Arrange() {
    const QRect c = ClientRect();
    const int w = width();
    const int imageHeight = 72;
    // The high and low labels share one row at the foot of the 72-pixel image, and their alignment
    // tells them apart. The summary geometry is set before FitSummary because fitting measures the
    // summary's width and height.
    image_->setGeometry(c.left(), c.top() + 4, c.width(), imageHeight);
    dateText_->setGeometry(w - 56, 4, 48, 24);
    ofWeek_->setGeometry(c.left(), c.bottom() + 1 - 20, c.width(), 20);
    info_->setGeometry(c.left(), ofWeek_->y() - 16, c.width(), 16);
    summary_->setGeometry(7, imageHeight + 15, w - 16, 32);
    FitSummary();
    high_->setGeometry(8, imageHeight, w - 24, 18);
    low_->setGeometry(8, imageHeight, w - 24, 18);
    edge_->setGeometry(rect());
    edge_->raise();
}

void TDayControl::resizeEvent(QResizeEvent *e) {
    TnLabel::resizeEvent(e);
    Arrange();
}

// What a screen reader hears of a tile: the day as its name, high or low,
// summary and precipitation as its value.
static void Describe(TDayControl *t) {
    QString day = t->OfWeek()->Caption().trimmed();
    const QString date = t->DateText()->Caption().trimmed();
    if (!date.isEmpty()) day += QStringLiteral(", ") + date;
    t->setAccessibleName(day);
    QStringList parts;
    // Hidden labels and blank captions are left out, and the rest are joined in the order high,
    // low, summary, precipitation, for example "High: 72°, Sunny, 20%".
    for (TgLabel *l : {t->HighLabel(), t->LowLabel(), t->SummaryLabel(), t->InfoLabel()})
        if (!l->isHidden() && !l->Caption().trimmed().isEmpty()) parts << l->Caption().simplified();
    t->setAccessibleDescription(parts.join(QStringLiteral(", ")));
}

QString TDayControl::Summary() const { return summary_->Caption(); }
void TDayControl::SetSummary(const QString &text) {
    // The caption stores the shortened text, so Summary() returns the shortened form.
    summary_->SetCaption(Q(ShortenSummary(S(text))));
    FitSummary();
    Describe(this);
}

// The live service's summaries run long ("Chance Light Snow then Mostly
// Cloudy"): a smaller font, down to 6 points, before the third line spills
// over the precipitation line.
void TDayControl::FitSummary() {
    QFont f = summary_->font();
    f.setPointSize(8);
    const QRect room(0, 0, summary_->width(), 1000);
    // Not laid out yet: Arrange fits it again once the tile has its size.
    for (int pt = 7; pt >= 6 && room.width() > 0; --pt) {
        if (QFontMetrics(f).boundingRect(room, Qt::TextWordWrap | Qt::AlignHCenter, summary_->Caption()).height() <=
            summary_->height())
            break;
        f.setPointSize(pt);
    }
    summary_->setFont(f);
}
QString TDayControl::High() const { return high_->Caption(); }
void TDayControl::SetHigh(const QString &text) {
    high_->SetCaption(text);
    Describe(this);
}
QString TDayControl::Low() const { return low_->Caption(); }
void TDayControl::SetLow(const QString &text) {
    low_->SetCaption(text);
    Describe(this);
}
QString TDayControl::Info() const { return info_->Caption(); }
void TDayControl::SetInfo(const QString &text) {
    info_->SetCaption(text);
    Describe(this);
}
TColor TDayControl::TagColor() const { return ofWeek_->FontColor(); }
void TDayControl::SetTagColor(TColor c) { ofWeek_->SetFontColor(c); }

void TDayControl::SetDateTime(TDateTime x, bool dayPeriod) {
    dateTime_ = x;
    const TLangView &lang = strip_->Options().Lang;
    // The name is relative to Clock::Now at the time of the call, so it stays until the tile is
    // filled again.
    const TPeriodName name = NamePeriod(x, Clock::Now(), dayPeriod);
    // The caption must be set before SetNight, because SetNight compares it with TONIGHT to decide
    // whether the date shows.
    ofWeek_->SetCaption(Q(PeriodText(name, lang)));
    night_ = name.Night;
    SetNight(night_);
    Describe(this);
}

void TDayControl::SetNight(bool night) {
    night_ = night;
    // Labels drawn in the tile's font follow it.
    auto tileFont = [this](TColor c) {
        SetFontColor(c);
        summary_->SetFontColor(c);
        high_->SetFontColor(c);
        low_->SetFontColor(c);
        info_->SetFontColor(c);
    };
    if (night) {
        SetClientColor2(kNightGray);
        SetColor2(kNightGray);
        ofWeek_->SetColor(kNightGray);
        ofWeek_->SetShadowColor(kGlow);
        ofWeek_->SetGlowColor(kGlow);
        ofWeek_->SetCaptionGlow(true);
        tileFont(kNightFont);
        summary_->SetShadowColor(clBlack);
        low_->SetShadowColor(clBlack);
        info_->SetShadowColor(clBlack);
        SetTagColor(clBtnHighlight);
        dateText_->SetShadowColor(clGray);
        const bool first = strip_->Tile(0) == this;
        const QString tonight = Q(strip_->Options().Lang.Value("TONIGHT"));
        // Night tiles show the ordinal date only as the first tile, and only when the caption
        // equals the language table's TONIGHT value (Value, not the built-in text).
        dateText_->SetCaption(first && ofWeek_->Caption() == tonight ? Q(OrdinalDay(dateTime_)) : QString());
    } else {
        SetClientColor2(clBtnFace);
        SetColor2(clBtnFace);
        ofWeek_->SetColor(clBtnFace);
        ofWeek_->SetCaptionGlow(false);
        // Day fonts take the tag's Color2, which GetTile set to the window colour. Every day tile
        // shows its ordinal date.
        tileFont(ofWeek_->Color2());
        summary_->SetShadowColor(clGray);
        high_->SetShadowColor(clGray);
        info_->SetShadowColor(clGray);
        SetTagColor(clSkyBlue);
        dateText_->SetShadowColor(ofWeek_->Color2());
        dateText_->SetCaption(Q(OrdinalDay(dateTime_)));
    }
}

bool TDayControl::event(QEvent *e) {
    switch (e->type()) {
    case QEvent::ToolTip:
        // The strip's balloon replaces the standard tooltip, and returning true consumes the
        // event. Without a hint or a balloon, the event goes to the base handler.
        if (ShowHints && !hint_.isEmpty()) {
            if (TForecastBalloon *b = strip_->Balloon()) {
                auto *he = static_cast<QHelpEvent *>(e);
                b->ShowHintAt(he->globalPos(), hint_, HintMaxWidth(), HintTimeOut());
                return true;
            }
        }
        break;
    case QEvent::Leave:
        // Leaving the tile hides the balloon whether or not this tile showed it.
        if (TForecastBalloon *b = strip_->Balloon()) b->HideHint();
        break;
    default:
        break;
    }
    return TnLabel::event(e);
}

// ---------------------------------------------------------------------------

TForecastInset::TForecastInset(TForecastStrip *strip) : QWidget(strip), strip_(strip), tabText_(kOpenMarker) {
    setObjectName(QStringLiteral("nInset"));
    QFont f = font();
    f.setPointSize(12);
    setFont(f);
}

void TForecastInset::SetBodyWidth(int w) {
    // A repaint happens only when the width actually changes.
    if (w == bodyWidth_) return;
    bodyWidth_ = w;
    update();
}

QRect TForecastInset::TabRect() const { return QRect(0, 0, TabWidth, height()); }

QRect TForecastInset::ClientRect() const {
    // The client area lies right of the tab and inside the border. Both sizes are clamped at zero,
    // so a closed or short inset gives an empty rect, not a negative size.
    return QRect(TabWidth + Border, Border, std::max(0, bodyWidth_ - 2 * Border), std::max(0, height() - 2 * Border));
}

void TForecastInset::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const TForecastOptions &o = strip_->Options();
    // The tab: a soft-bevelled handle in the button-shadow colour.
    const QRectF tab = QRectF(TabRect()).adjusted(0.5, 8.5, -0.5, -8.5);
    QPainterPath tp;
    tp.addRoundedRect(tab, 6, 6);
    p.fillPath(tp, ToQColor(clBtnShadow));
    p.setPen(QPen(ToQColor(clBtnHighlight), 1));
    p.drawPath(tp);
    QFont f = font();
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(TabRect(), Qt::AlignCenter, tabText_.trimmed());

    const QRect body(TabWidth, 0, bodyWidth_, height());
    // A closed body is zero wide, so only the tab is drawn.
    if (body.width() <= 0) return;
    FillGradient(p, body, o.CentreColor, o.BottomColor, true, true);
    if (!Picture.isNull()) p.drawPixmap(body, Picture);
    p.setPen(QPen(ToQColor(o.WindowColor), Border));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(body).adjusted(0.5, 0.5, -0.5, -0.5));
}

void TForecastInset::mousePressEvent(QMouseEvent *e) {
    // Only a left click inside the tab toggles the inset; the event still goes on to the base
    // class.
    if (e->button() == Qt::LeftButton && TabRect().contains(e->position().toPoint())) strip_->ToggleInset();
    QWidget::mousePressEvent(e);
}

// ---------------------------------------------------------------------------

TForecastStrip::TForecastStrip(QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("nForecastStrip"));
    options_ = TForecastOptions::WithColours(0x800000, 0xF0CAA6, 0xC0DCC0);
    resize(585, 175);

    nForecasts = new QScrollArea(this);
    nForecasts->setObjectName(QStringLiteral("nForecasts"));
    nForecasts->setFrameShape(QFrame::NoFrame);
    nForecasts->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    nForecasts->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The tile host is not resized by the scroll area. ResizeTileHost sets its width from the
    // tiles, which gives the horizontal scroll range.
    nForecasts->setWidgetResizable(false);
    nForecasts->viewport()->setAutoFillBackground(false);
    nForecasts->setAutoFillBackground(false);
    tileHost_ = new QWidget;
    tileHost_->setAutoFillBackground(false);
    tileHost_->resize(10, 160);
    nForecasts->setWidget(tileHost_);

    spacer_ = new QWidget(this);
    spacer_->setObjectName(QStringLiteral("Spacer"));

    nInset = new TForecastInset(this);
    // glDetail lives in a clip widget, so it can be moved above the clip's top to scroll while its
    // overflow stays hidden.
    detailClip_ = new QWidget(nInset);
    detailClip_->setObjectName(QStringLiteral("DetailClip"));
    glDetail = new TgLabel(detailClip_);
    glDetail->setObjectName(QStringLiteral("glDetail"));
    glDetail->SetAutoSize(false);
    glDetail->SetTransparent(true);
    glDetail->SetWordWrap(true);
    glDetail->SetFontColor(clNavy);
    QFont df(QStringLiteral("Arial"));
    df.setPointSize(9);
    glDetail->setFont(df);
    InsetScrollBar = new QScrollBar(Qt::Vertical, nInset);
    InsetScrollBar->setObjectName(QStringLiteral("InsetScrollBar"));
    InsetScrollBar->hide();
    connect(InsetScrollBar, &QScrollBar::valueChanged, this, &TForecastStrip::InsetScrolled);

    balloon_ = new TForecastBalloon(this);
    // The balloon reads the strip's own language table through a pointer, so text copied in later
    // by SetOptions reaches it.
    balloon_->SetLang(&options_.Lang);
    balloon_->SetPicture(DrawnBalloonPicture());
    balloon_->SetOpacity(options_.BalloonAlpha);

    Arrange();
}

TForecastStrip::~TForecastStrip() {
    // The balloon is a top-level window of its own.
    delete balloon_;
}

void TForecastStrip::SetOptions(const TForecastOptions &options) {
    options_ = options;
    balloon_->SetLang(&options_.Lang);
    balloon_->SetOpacity(options_.BalloonAlpha);
    balloon_->SetFrameColor(ColorFromBGR(options_.BalloonFrameColor));
    balloon_->SetPicture(options_.BalloonPicture.isNull() ? DrawnBalloonPicture() : options_.BalloonPicture);
    glDetail->SetFontColor(options_.DetailFontColor);
    glDetail->SetShadowColor(options_.DetailShadowColor);
    update();
    nInset->update();
}

int TForecastStrip::TileCount() const {
    // This counts Day0, Day1 and so on by name and stops at the first missing name, so every call
    // walks all the tiles.
    int n = 0;
    while (Tile(n)) ++n;
    return n;
}

TDayControl *TForecastStrip::Tile(int i) const {
    if (i < 0) return nullptr;
    // Only direct children of the tile host are searched, and a negative index gives null.
    return tileHost_->findChild<TDayControl *>(QStringLiteral("Day%1").arg(i), Qt::FindDirectChildrenOnly);
}

QPixmap TForecastStrip::EdgePicture() const {
    if (!options_.EdgePicture.isNull()) return options_.EdgePicture;
    // With no picture in the options, the rim is drawn on first use and cached for every later
    // tile.
    if (drawnEdge_.isNull()) {
        // A soft light rim over the tile's rounded shape.
        drawnEdge_ = QPixmap(114, 156);
        drawnEdge_.fill(Qt::transparent);
        QPainter p(&drawnEdge_);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(QColor(255, 255, 255, 110), 1.5));
        p.drawRoundedRect(QRectF(1.5, 1.5, 111, 153), 9, 9);
        QLinearGradient g(0, 0, 0, 40);
        g.setColorAt(0, QColor(255, 255, 255, 70));
        g.setColorAt(1, QColor(255, 255, 255, 0));
        QPainterPath top;
        top.addRoundedRect(QRectF(2, 2, 110, 60), 8, 8);
        p.fillPath(top, g);
    }
    return drawnEdge_;
}

TDayControl *TForecastStrip::GetTile(int i) {
    if (TDayControl *t = Tile(i)) return t;
    // Tiles are made in order, so the one before exists.
    if (i > 0 && !Tile(i - 1)) GetTile(i - 1);
    auto *t = new TDayControl(this, tileHost_);
    t->setObjectName(QStringLiteral("Day%1").arg(i));
    t->SetColor(options_.CentreColor);
    t->SetClientColor(options_.CentreColor);
    t->SetColor2(clBtnFace);
    t->SetClientColor2(clBtnFace);
    t->SetFontColor(options_.TileFontColor);
    t->OfWeek()->SetColor2(options_.WindowColor);
    if (i > 0) {
        const TDayControl *prev = Tile(i - 1);
        // Each later tile sits TileGap to the right of the one before, at the same top.
        t->move(prev->x() + prev->width() + TileGap, prev->y());
    }
    t->EdgeImage()->SetPicture(EdgePicture());
    t->show();
    // Growing the host widens the scroll range so the new tile can be reached.
    ResizeTileHost();
    return t;
}

void TForecastStrip::FillTile(int i, TCustomWxService &svc, TIconLibrary &lib) {
    TDayControl *t = Tile(i);
    TForecastItem *p = svc.Forecasts().Items(i);
    // A missing tile or forecast item leaves the tile unchanged.
    if (!t || !p) return;
    t->SetColor(options_.CentreColor);
    t->SetClientColor(options_.CentreColor);
    t->Image()->Clear();

    // A period without a picture address of the service's own takes the program's picture.
    if (options_.ServiceIcons && !p->IconBase.empty()) {
        // The service-picture path frees a loaded icon library before asking the service for the
        // picture file.
        if (lib.Loaded()) lib.Free();
        std::string path;
        svc.LoadPicture(p->IconBase, p->IconName, path);
        if (!path.empty()) t->Image()->SetPicture(QPixmap::fromImage(LoadImageFile(path)));
    } else {
        const std::string words =
            p->Detail.empty() || p->Detail.find("avail") != std::string::npos ? p->Summary : p->Detail;
        lib.Load();
        t->Image()->SetPicture(options_.ProgramIcon ? options_.ProgramIcon(lib, p->IconName, words)
                                                    : DefaultProgramIcon(lib, p->IconName, words));
    }

    t->SetSummary(Q(p->Summary));
    t->SetInfo(Q(p->PrecipText));
    // In 12-hour periods, a named period without "ight" counts as a day period, so an afternoon
    // start is still named for its day.
    t->SetDateTime(p->Date, periods12_ && !p->Name.empty() && p->Name.find("ight") == std::string::npos);
    t->SetHint(p->Detail.empty() ? QStringLiteral("Forecast Detail not available.") : Q(p->Detail));

    const TTempCaptions c = TemperatureCaptions(*p, periods12_, options_.Lang);
    t->HighLabel()->setVisible(c.High.Visible);
    t->LowLabel()->setVisible(c.Low.Visible);
    if (c.High.Visible) {
        t->HighLabel()->SetAlignment(ToAlign(c.High.Align));
        t->SetHigh(Q(c.High.Text));
    }
    if (c.Low.Visible) {
        t->LowLabel()->SetAlignment(ToAlign(c.Low.Align));
        t->SetLow(Q(c.Low.Text));
    }
}

QString TForecastStrip::ShowForecast(TCustomWxService &svc, const TForecastOptions &options) {
    SetOptions(options);
    return ShowForecast(svc);
}

QString TForecastStrip::ShowForecast(TCustomWxService &svc) {
    TForecasts &fc = svc.Forecasts();
    // With no forecast periods, nothing changes: the existing tiles and inset stay, and the
    // caption is empty.
    if (fc.Count() < 1) return {};
    periods12_ = svc.GetPeriods12();

    // 1. The inset.
    InsetScrollBar->setValue(0);
    const std::string detail = InsetText(fc, periods12_, Clock::Today());
    // Without a worded forecast, the inset shows the language table's glDetail text.
    SetDetailText(detail.empty() ? Q(options_.Lang.Value("glDetail")) : Q(detail));

    // 2. The tiles.
    {
        // The library lives only inside this block, so it is destroyed once the tiles are filled.
        TIconLibrary lib(options_.IconLibraryFile);
        for (int i = 0; i < fc.Count(); ++i) {
            GetTile(i);
            FillTile(i, svc, lib);
        }
    }

    // 3. The forecast sound (AccuWeather's forecast comes with its current conditions).
    if (svc.GetName() != "Acu" && options_.NotifySound && !options_.AlertRunning) {
        const std::string path = DataPath() + NativePath("Sound\\Connect.wav");
        if (options_.PlaySound) options_.PlaySound(path);
        else PlaySoundFile(path);
    }

    // 4. Tiles beyond the periods go.
    for (int i = TileCount() - 1; i >= fc.Count(); --i) delete Tile(i);
    ResizeTileHost();

    // 6. The tiles' pictures are decoded and freed on every refresh; give the heap back.
    malloc_trim(0);

    // 5. The caption for glForecastTime.
    return Q(ForecastTimeCaption(svc.GetForecastTime(), options_.Lang));
}

void TForecastStrip::InsetTimerTick(TCustomWxService *svc) {
    // The inset shows only when a service is given and reports an inset, and Arrange then
    // recomputes the tile area's width.
    nInset->setVisible(svc && svc->HasInset());
    Arrange();
}

// The open state is read from the tab text, not from the body width.
bool TForecastStrip::InsetOpen() const { return nInset->TabText() == kOpenMarker; }

void TForecastStrip::KeepOpenInsetWide() {
    if (InsetOpen()) {
        nInset->SetBodyWidth(TForecastInset::OpenWidth);
        Arrange();
    }
}

void TForecastStrip::ToggleInset() {
    // A body narrower than 5 pixels counts as closed and is opened; any wider body is closed. The
    // tab text is set to match, so InsetOpen follows.
    if (nInset->BodyWidth() < 5) {
        nInset->SetTabText(kOpenMarker);
        nInset->SetBodyWidth(TForecastInset::OpenWidth);
    } else {
        nInset->SetTabText(kClosedMarker);
        nInset->SetBodyWidth(TForecastInset::ClosedWidth);
    }
    Arrange();
}

void TForecastStrip::SetInsetPicture(const QPixmap &p) {
    nInset->Picture = p;
    nInset->update();
}

void TForecastStrip::ClearInset() {
    SetInsetPicture(QPixmap());
    SetDetailText(QString());
}

void TForecastStrip::ApplyDayFontColor(TColor f, TColor detailShadow) {
    for (int i = 0; TDayControl *t = Tile(i); ++i) {
        // Night tiles keep their night font colour and are skipped.
        if (t->Night()) continue;
        t->SetFontColor(f);
        t->SummaryLabel()->SetFontColor(f);
        t->HighLabel()->SetFontColor(f);
        t->LowLabel()->SetFontColor(f);
        t->InfoLabel()->SetFontColor(f);
    }
    // The colours are stored in the options so Options() reports them. A later SetOptions
    // overwrites them with its own values.
    options_.DetailFontColor = f;
    options_.DetailShadowColor = detailShadow;
    glDetail->SetFontColor(f);
    glDetail->SetShadowColor(detailShadow);
}

void TForecastStrip::SetDetailText(const QString &text) {
    glDetail->SetCaption(text);
    UpdateInsetScroll();
}

void TForecastStrip::UpdateInsetScroll() {
    const QRect client = nInset->ClientRect();
    detailClip_->setGeometry(client);
    // The text is measured at the full width less 4 pixels. If it overflows, it is measured again
    // at the narrower width that leaves room for the bar, because narrower wrapping makes it
    // taller, and the second layout takes its BarMax from that height.
    const int fullWidth = std::max(1, client.width() - 4);
    auto heightAt = [this](int w) {
        const QFontMetrics fm(glDetail->font());
        return fm.boundingRect(QRect(0, 0, w, 100000), Qt::TextWordWrap, glDetail->Caption()).height() + 4;
    };
    const int barWidth = InsetScrollBar->sizeHint().width();
    int h = heightAt(fullWidth);
    TInsetScroll s = InsetScrollLayout(h, client.height(), fullWidth, barWidth, InsetScrollBar->value(), 0);
    if (s.BarVisible) {
        h = heightAt(std::max(1, s.LabelWidth));
        s = InsetScrollLayout(h, client.height(), fullWidth, barWidth, InsetScrollBar->value(), 0);
        // Signals are blocked so that range changes and the reset to zero do not call
        // InsetScrolled and move the label in the middle of the layout.
        const QSignalBlocker block(InsetScrollBar);
        InsetScrollBar->setRange(0, s.BarMax);
        InsetScrollBar->setPageStep(std::max(1, client.height()));
        InsetScrollBar->setGeometry(client.right() + 1 - barWidth, client.top(), barWidth, client.height());
        InsetScrollBar->show();
    } else {
        const QSignalBlocker block(InsetScrollBar);
        InsetScrollBar->setValue(0);
        InsetScrollBar->hide();
    }
    glDetail->setGeometry(2, s.LabelTop, std::max(1, s.LabelWidth), h);
}

// Moves the label up by the bar's position in pixels; the clip widget hides what lies outside.
void TForecastStrip::InsetScrolled(int position) { glDetail->move(glDetail->x(), -position); }

void TForecastStrip::ResizeTileHost() {
    int right = 0;
    for (int i = 0; TDayControl *t = Tile(i); ++i) right = std::max(right, t->x() + t->width());
    // The width runs to the rightmost tile's right edge plus a FirstLeft margin; with no tiles it
    // is FirstLeft alone.
    tileHost_->resize(right + FirstLeft, 160);
}

void TForecastStrip::Arrange() {
    const bool insetShown = !nInset->isHidden();
    // A hidden inset takes no width and no gap. Otherwise the tiles get whatever remains after the
    // gap and the tab-plus-body width, clamped at zero.
    const int iw = insetShown ? TForecastInset::TabWidth + nInset->BodyWidth() : 0;
    const int tilesWidth = std::max(0, width() - (insetShown ? TileGap + iw : 0));
    nForecasts->setGeometry(0, 0, tilesWidth, height());
    spacer_->setGeometry(tilesWidth, 0, insetShown ? TileGap : 0, height());
    nInset->setGeometry(width() - iw, 0, iw, height());
    UpdateInsetScroll();
}

void TForecastStrip::resizeEvent(QResizeEvent *) { Arrange(); }

void TForecastStrip::paintEvent(QPaintEvent *) {
    QPainter p(this);
    // The strip's background uses the same centre-to-bottom gradient as the inset body.
    FillGradient(p, rect(), options_.CentreColor, options_.BottomColor, true, true);
}
