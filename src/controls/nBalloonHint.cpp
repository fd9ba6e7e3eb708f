/*
 * Keeps one application-wide balloon hint window, and one component that gives it a common look
 * and routes widget tooltips into it. Both Create functions build their instance on first call and
 * keep it in a file-scope pointer, which each destructor clears. When the balloon shows, its
 * OnShow handler finds the component and calls PrepareHint, which copies the component's images,
 * colours, fonts and header onto the balloon. The component's application event filter turns
 * ToolTip events into the shared balloon at the cursor and starts a single-shot timer to hide it.
 * ShowBalloon shows free text with a separate timer.
 */
#include "controls/nBalloonHint.h"

#include <QApplication>
#include <QHelpEvent>
#include <QScreen>
#include <QToolTip>

namespace {
// Set by the Create functions and cleared only by the destructor of the object they point to.
TBalloonHint *gBalloon = nullptr;
TBalloonHints *gBalloonHints = nullptr;

QFont HintHeaderFont() {
    QFont f = QToolTip::font();
    // A font sized in pixels reports a point size of -1, so its pixel size is grown instead.
    if (f.pointSizeF() > 0) f.setPointSizeF(f.pointSizeF() + 1);
    else f.setPixelSize(f.pixelSize() + 1);
    f.setBold(true);
    return f;
}

// PrepareHint uses this to treat a black glow as unset; an invalid colour does not count as black.
bool IsBlack(const QColor &c) { return c.isValid() && c.rgb() == qRgb(0, 0, 0); }
}  // namespace

// ---------------------------------------------------------------------------

TCustomHintWindow::TCustomHintWindow(QWidget *owner) : TCustomPopUp(owner) {
    balloon_ = true;
    headerSetsShow_ = false;
    mayAnimate_ = false;
    const QPalette pal = QApplication::palette();
    SetHeaderFont(HintHeaderFont());
    SetHeaderColor(QToolTip::palette().color(QPalette::ToolTipText));
    SetFrameColor(pal.color(QPalette::ButtonText));
    SetHeaderGlow(pal.color(QPalette::Light));
}

QRect TCustomHintWindow::CalcHintRect(int maxWidth, const QString &text, void *data) {
    return CalcRect(maxWidth, text, data);
}

void TCustomHintWindow::ActivateHint(const QRect &rect, const QString &text) {
    Activate(rect, text);
}

// data_ is set before activation and stays until the next call replaces it.
void TCustomHintWindow::ActivateHintData(const QRect &rect, const QString &text, void *data) {
    data_ = data;
    ActivateHint(rect, text);
}

// ---------------------------------------------------------------------------

TBalloonHint::TBalloonHint(QWidget *owner) : TCustomHintWindow(owner) {
    // Looked up when the balloon shows, so a component made later still
    // gives it the common look.
    OnShow = [](QObject *sender, QString &text, void *data, bool &handled) {
        // When no TBalloonHints exists yet, nothing is prepared and handled is left as the caller
        // passed it.
        if (TBalloonHints *c = TBalloonHints::Instance())
            c->PrepareHint(static_cast<TCustomHintWindow *>(sender), text, data, handled);
    };
}

TBalloonHint *TBalloonHint::Create(QWidget *owner) {
    // Only the first call creates the balloon; the owner passed on later calls is ignored and the
    // existing balloon is returned.
    if (!gBalloon) gBalloon = new TBalloonHint(owner);
    return gBalloon;
}

TBalloonHint *TBalloonHint::Instance() { return gBalloon; }

// The pointer is cleared only if it is this balloon, so deleting some other instance leaves the
// shared one registered.
TBalloonHint::~TBalloonHint() {
    if (gBalloon == this) gBalloon = nullptr;
}

// ---------------------------------------------------------------------------

int TBalloonHints::HintHidePause = 2500;

QColor TBalloonHints::InfoBackground() { return QApplication::palette().color(QPalette::ToolTipBase); }

// As with the balloon, only the first form passed becomes the parent; later calls return the
// existing component.
TBalloonHints *TBalloonHints::Create(QWidget *form) {
    if (!gBalloonHints) gBalloonHints = new TBalloonHints(form);
    return gBalloonHints;
}

TBalloonHints *TBalloonHints::Instance() { return gBalloonHints; }

// Defaults come from the tooltip palette and font as they are at construction, and that palette is
// kept so the destructor can restore it.
TBalloonHints::TBalloonHints(QWidget *form) : QObject(form) {
    const QPalette pal = QApplication::palette();
    oldToolTipPalette_ = QToolTip::palette();
    color_ = oldToolTipPalette_.color(QPalette::ToolTipBase);
    FrameColor = pal.color(QPalette::ButtonText);
    HeaderGlow = pal.color(QPalette::Light);
    Font = QToolTip::font();
    FontColor = oldToolTipPalette_.color(QPalette::ToolTipText);
    HeaderFont = HintHeaderFont();
    HeaderFontColor = FontColor;
    balloonTimer_.setSingleShot(true);
    connect(&balloonTimer_, &QTimer::timeout, this, &TBalloonHints::HideBalloon);
    hintTimer_.setSingleShot(true);
    connect(&hintTimer_, &QTimer::timeout, this, &TBalloonHints::HideToolTip);
    // The filter is installed only when there is a form, and filterOn_ records this so the
    // destructor removes only what was added.
    if (form && qApp) {
        qApp->installEventFilter(this);
        filterOn_ = true;
    }
}

TBalloonHints::~TBalloonHints() {
    // Set first so that ShowBalloon and HideBalloon do nothing while teardown runs.
    destroying_ = true;
    if (filterOn_ && qApp) qApp->removeEventFilter(this);
    // The application's balloon served the hints this component switched on;
    // it goes with them rather than outliving the window.
    if (filterOn_) delete TBalloonHint::Instance();
    // Undoes any tooltip palette change made through SetColor.
    QToolTip::setPalette(oldToolTipPalette_);
    if (gBalloonHints == this) gBalloonHints = nullptr;
}

void TBalloonHints::SetColor(const QColor &c) {
    color_ = c;
    QPalette pal = QToolTip::palette();
    pal.setColor(QPalette::ToolTipBase, c);
    QToolTip::setPalette(pal);
}

// handled ends true only after the whole look is copied. If OnHintShow sets it true, the copy is
// skipped. If any setter throws, handled stays false and header and sound settings are not
// applied.
void TBalloonHints::PrepareHint(TCustomHintWindow *balloon, QString &text, void *data, bool &handled) {
    handled = false;
    if (!balloon) return;
    if (OnHintShow) {
        OnHintShow(balloon, text, data, handled);
        if (handled) return;
    }
    current_ = balloon;
    try {
        balloon->SetImage(UseImage ? Image : QPixmap());
        balloon->SetImageStretch(ImageStretch);
        balloon->SetImages(Images);
        if (ShowIcon) balloon->SetPicture(Picture);
        // A colour equal to the palette's tooltip base is not pushed, so the balloon keeps its own
        // colour in that case.
        if (color_.rgb() != InfoBackground().rgb()) balloon->SetColor(color_);
        balloon->SetAlphaValue(AlphaValue);
        balloon->SetBodyFont(Font);
        // An invalid colour is skipped, leaving the balloon's current body colour.
        if (FontColor.isValid()) balloon->SetBodyColor(FontColor);
        balloon->SetFrameColor(FrameColor);
        balloon->SetHeaderFont(HeaderFont);
        if (HeaderFontColor.isValid()) balloon->SetHeaderColor(HeaderFontColor);
        if (!IsBlack(HeaderGlow)) balloon->SetHeaderGlow(HeaderGlow);
        balloon->SetIcon(Icon);
        balloon->SetShowIcon(ShowIcon);
        balloon->SetStemSize(StemSize);
        // A header already set on the balloon takes precedence over the component's Header.
        if (balloon->Header().isEmpty()) balloon->SetHeader(Header);
    } catch (...) {
        return;
    }
    balloon->SetShowHeader(ShowHeader);
    balloon->SetPlaySound(PlaySound);
    handled = true;
}

// Places the balloon 8 px right of and 24 px below point. A long hint stays 6000 ms and others
// stay HintHidePause ms. Empty text, or a balloon that is already visible, shows nothing.
void TBalloonHints::ShowBalloon(const QPoint &point, int maxWidth, bool longHint, void *data, const QString &text) {
    if (destroying_) return;
    // balloon_ is cleared by HideBalloon and by tooltips, so the shared instance is fetched again
    // here.
    if (!balloon_) balloon_ = TBalloonHint::Create();
    if (text.isEmpty() || !balloon_ || balloon_->isVisible()) return;
    QRect r = balloon_->CalcHintRect(maxWidth, text, data);
    r.translate(point.x() + 8, point.y() + 24);
    balloon_->ActivateHintData(r, text, data);
    balloonTimer_.start(longHint ? 6000 : HintHidePause);
}

void TBalloonHints::HideBalloon() {
    if (destroying_ || !balloon_ || !balloon_->isVisible()) return;
    balloonTimer_.stop();
    balloon_->hide();
    // Cleared so the next ShowBalloon looks up the shared instance again.
    balloon_ = nullptr;
}

void TBalloonHints::HideToolTip() {
    hintTimer_.stop();
    // Hides the balloon only when a control's tooltip is what it is showing; hintControl_ is
    // cleared either way.
    if (TBalloonHint *b = TBalloonHint::Instance(); b && hintControl_ && b->isVisible()) b->hide();
    hintControl_ = nullptr;
}

bool TBalloonHints::eventFilter(QObject *watched, QEvent *event) {
    switch (event->type()) {
    case QEvent::ToolTip: {
        auto *w = qobject_cast<QWidget *>(watched);
        if (!w || w->toolTip().isEmpty()) break;  // Qt passes it on to the parent
        TBalloonHint *b = TBalloonHint::Create();
        // A repeated tooltip request from the same control keeps the showing hint, and returning
        // true stops Qt's own tooltip.
        if (b->isVisible() && hintControl_ == w) return true;
        // The component's own balloon gives way to the control's hint.
        balloonTimer_.stop();
        balloon_ = nullptr;
        auto *he = static_cast<QHelpEvent *>(event);
        QScreen *s = w->screen();
        // Falls back to a width of 1024 when the widget has no screen.
        const int maxWidth = s ? s->geometry().width() : 1024;
        // The widget itself is passed as the data pointer, so PrepareHint and the show handler
        // receive the control being hinted.
        QRect r = b->CalcHintRect(maxWidth, w->toolTip(), w);
        r.translate(he->globalPos() + QPoint(8, 24));
        b->ActivateHintData(r, w->toolTip(), w);
        hintControl_ = w;
        hintTimer_.start(HintHidePause);
        return true;
    }
    case QEvent::Leave:
    case QEvent::MouseButtonPress:
    case QEvent::Wheel:
    case QEvent::KeyPress:
        // Only events on the hinted control end its hint early; events on other objects pass
        // through untouched.
        if (hintControl_ && watched == hintControl_) HideToolTip();
        break;
    default:
        break;
    }
    // Events other than a handled ToolTip are passed on, not consumed.
    return QObject::eventFilter(watched, event);
}
