/*
 * Paints and drives self-drawn labels: TgLabel with its check-box variant TgCheckLabel, and
 * TnLabel, drawn inside TnControl's client area. Both share DrawCaption for rotated, glowing or
 * shadowed text, and TgLabel fills its background with LabelShape. Setters made by a macro return
 * on an unchanged value and otherwise store it and repaint, TgLabel's also refitting its size.
 * SetCaption repaints and tells screen readers, whose view comes from an accessibility factory
 * installed once by the first label constructed.
 */
#include "controls/GrphCtrls.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionFocusRect>
#include <algorithm>

namespace {

// Horizontal bits come from alignment and vertical bits from layout, so vertical bits in alignment
// are dropped.
int TextFlags(const TCaptionStyle &s) {
    int flags = int(s.alignment & Qt::AlignHorizontal_Mask);
    switch (s.layout) {
    case TTextLayout::Top: flags |= Qt::AlignTop; break;
    case TTextLayout::Center: flags |= Qt::AlignVCenter; break;
    case TTextLayout::Bottom: flags |= Qt::AlignBottom; break;
    }
    flags |= s.wordWrap ? Qt::TextWordWrap : Qt::TextSingleLine;
    flags |= s.showAccelChar ? Qt::TextShowMnemonic : 0;
    return flags;
}

// Folds any angle, negatives included, into 0..179: -90 gives 90 and 300 gives 120, both quarter
// turns; 45 and 135 are not. Quarter turns swap width and height.
bool QuarterTurn(int angle) {
    const int a = ((angle % 180) + 180) % 180;
    return a > 45 && a < 135;
}

// Draws width nested one-pixel frames moving inward. Raised puts the highlight top-left and the
// shadow bottom-right, Space draws both black, any other kind reverses Raised; None or a width of
// 0 or less draws nothing.
void DrawBevel(QPainter &p, QRect r, TBevelKind kind, int width) {
    if (kind == TBevelKind::None || width <= 0) return;
    const QColor light = ToQColor(clBtnHighlight), dark = ToQColor(clBtnShadow);
    const QColor tl = kind == TBevelKind::Raised ? light : kind == TBevelKind::Space ? QColor(Qt::black) : dark;
    const QColor br = kind == TBevelKind::Raised ? dark : kind == TBevelKind::Space ? QColor(Qt::black) : light;
    for (int i = 0; i < width; ++i) {
        const QRect q = r.adjusted(i, i, -i - 1, -i - 1);
        p.setPen(tl);
        p.drawLine(q.topLeft(), q.topRight());
        p.drawLine(q.topLeft(), q.bottomLeft());
        p.setPen(br);
        p.drawLine(q.bottomLeft(), q.bottomRight());
        p.drawLine(q.topRight(), q.bottomRight());
    }
}

}  // namespace

// Painter state is saved and restored, so rotation and pen stay local. A rotated caption is drawn
// in a rectangle centred on the origin after moving it to the centre of r, its size swapped for
// quarter turns so wrapping uses the turned extent. The glow draws the text 20 times at alpha 70,
// at each offset within the square root of 5 but the centre; the shadow draws shadowWidth copies
// stepping down-right; the text goes on top.
void DrawCaption(QPainter &p, const QRect &r, const QString &text, const QFont &font, const TCaptionStyle &s) {
    if (text.isEmpty()) return;
    p.save();
    p.setFont(font);
    QRect tr = r;
    if (s.angle % 360 != 0) {
        // Angles count counter-clockwise, as on the screen of the forms.
        p.translate(QRectF(r).center());
        p.rotate(-s.angle);
        const QSize sz = QuarterTurn(s.angle) ? r.size().transposed() : r.size();
        tr = QRect(QPoint(-sz.width() / 2, -sz.height() / 2), sz);
    }
    const int flags = TextFlags(s);
    if (s.glow) {
        QColor g = ToQColor(s.glowColor);
        g.setAlpha(70);
        p.setPen(g);
        for (int dx = -2; dx <= 2; ++dx)
            for (int dy = -2; dy <= 2; ++dy)
                if ((dx || dy) && dx * dx + dy * dy <= 5) p.drawText(tr.translated(dx, dy), flags, text);
    }
    if (s.dropShadow) {
        p.setPen(ToQColor(s.shadowColor));
        for (int i = 1; i <= s.shadowWidth; ++i) p.drawText(tr.translated(i, i), flags, text);
    }
    // A disabled caption always takes the button-shadow colour; otherwise a valid paintedFont wins
    // over fontColor.
    p.setPen(!s.enabled ? ToQColor(clBtnShadow) : s.paintedFont.isValid() ? s.paintedFont : ToQColor(s.fontColor));
    p.drawText(tr, flags, text);
    p.restore();
}

// Only the ends along the label's length round, left and right when horizontal, top and bottom
// when vertical, each flag rounding both corners of its end. The corner radius is half of radius,
// capped at half the shorter side: radius 10 on 40x16 gives 5, radius 40 gives 8, full half-round
// ends. The path runs clockwise from the top edge, each arc sweeping -90 degrees.
QPainterPath LabelShape(const QRectF &r, unsigned rc, int radius, bool vertical) {
    const unsigned ends = vertical ? (rc & (rcTop | rcBottom)) : (rc & (rcLeft | rcRight));
    const qreal rr = std::min<qreal>(radius / 2.0, std::min(r.width(), r.height()) / 2.0);
    QPainterPath path;
    if (!ends || rr <= 0) {
        path.addRect(r);
        return path;
    }
    const bool tl = vertical ? (ends & rcTop) : (ends & rcLeft);
    const bool trc = vertical ? (ends & rcTop) : (ends & rcRight);
    const bool br = vertical ? (ends & rcBottom) : (ends & rcRight);
    const bool bl = vertical ? (ends & rcBottom) : (ends & rcLeft);
    const qreal d = 2 * rr;
    path.moveTo(r.left() + (tl ? rr : 0), r.top());
    if (trc) {
        path.lineTo(r.right() - rr, r.top());
        path.arcTo(r.right() - d, r.top(), d, d, 90, -90);
    } else {
        path.lineTo(r.right(), r.top());
    }
    if (br) {
        path.lineTo(r.right(), r.bottom() - rr);
        path.arcTo(r.right() - d, r.bottom() - d, d, d, 0, -90);
    } else {
        path.lineTo(r.right(), r.bottom());
    }
    if (bl) {
        path.lineTo(r.left() + rr, r.bottom());
        path.arcTo(r.left(), r.bottom() - d, d, d, 270, -90);
    } else {
        path.lineTo(r.left(), r.bottom());
    }
    if (tl) {
        path.lineTo(r.left(), r.top() + rr);
        path.arcTo(r.left(), r.top(), d, d, 180, -90);
    }
    path.closeSubpath();
    return path;
}

// ---------------------------------------------------------------- accessibility

namespace {
// Captions carry spacing for the eye ("25.9 F "); a reader needs none of it.
QString captionOf(const QWidget *w) {
    // simplified() trims and collapses inner whitespace; any other widget gives empty.
    if (auto *g = qobject_cast<const TgLabel *>(w)) return g->Caption().simplified();
    if (auto *n = qobject_cast<const TnLabel *>(w)) return n->Caption().simplified();
    return {};
}

// Worked case: name "Humidity", no description, caption "85 % " give Name "Humidity" and both
// Description and Value "85 %". Without a name, Name and Value are the caption and Description
// comes from the base class, as it does when the widget has its own description.
class TLabelAccessible : public QAccessibleWidget {
public:
    explicit TLabelAccessible(QWidget *w) : QAccessibleWidget(w, QAccessible::StaticText) {}
    QString text(QAccessible::Text t) const override {
        const QWidget *w = widget();
        const bool named = !w->accessibleName().isEmpty();
        switch (t) {
        case QAccessible::Name:
            return named ? w->accessibleName() : captionOf(w);
        case QAccessible::Description:
            if (!w->accessibleDescription().isEmpty() || !named) return QAccessibleWidget::text(t);
            return captionOf(w);
        case QAccessible::Value:
            return named ? text(QAccessible::Description) : captionOf(w);
        default:
            return QAccessibleWidget::text(t);
        }
    }
};

// Other objects get nullptr, so Qt builds its usual interface for them.
QAccessibleInterface *labelFactory(const QString &, QObject *o) {
    auto *w = qobject_cast<QWidget *>(o);
    if (w && (qobject_cast<TgLabel *>(o) || qobject_cast<TnLabel *>(o))) return new TLabelAccessible(w);
    return nullptr;
}

// A reader that asked before keeps what it heard unless told of the change.
void announceCaption(QWidget *w) {
    // Nothing is sent while no assistive client is active.
    if (!QAccessible::isActive()) return;
    // The event names where text() puts the caption: Description for a named label, Name
    // otherwise.
    const bool asValue = !w->accessibleName().isEmpty();
    QAccessibleEvent e(w, asValue ? QAccessible::DescriptionChanged : QAccessible::NameChanged);
    QAccessible::updateAccessibility(&e);
}

// What a screen reader hears of a label that draws itself: its accessible
// name when one is set (what the value is, "Humidity") with the caption as
// its value (the description, unless one is set), else the caption as its
// name. Installed by the first label made.
void InstallLabelAccessibility() {
    // The static's initialiser runs once, even across threads; the comma yields its value after
    // installing the factory.
    static const bool installed = (QAccessible::installFactory(labelFactory), true);
    (void)installed;
}
}  // namespace

// ---------------------------------------------------------------- TgLabel

TgLabel::TgLabel(QWidget *parent) : QWidget(parent) {
    InstallLabelAccessibility();
    setFont(QFont(QStringLiteral("Tahoma")));
    AdjustSize();
}

// Setters that return on an unchanged value, else store it, refit through AdjustSize and repaint.
#define GL_SETTER(Cls, Name, Type, field) \
    void Cls::Set##Name(Type v) {         \
        if (field == v) return;           \
        field = v;                        \
        AdjustSize();                     \
        update();                         \
    }
GL_SETTER(TgLabel, Color, TColor, color_)
GL_SETTER(TgLabel, Color2, TColor, color2_)
GL_SETTER(TgLabel, Gradient, bool, gradient_)
GL_SETTER(TgLabel, Vertical, bool, vertical_)
GL_SETTER(TgLabel, RoundCorners, unsigned, roundCorners_)
GL_SETTER(TgLabel, Radius, int, radius_)
GL_SETTER(TgLabel, DropShadow, bool, style_.dropShadow)
GL_SETTER(TgLabel, ShadowColor, TColor, style_.shadowColor)
GL_SETTER(TgLabel, ShadowWidth, int, style_.shadowWidth)
GL_SETTER(TgLabel, CaptionGlow, bool, style_.glow)
GL_SETTER(TgLabel, GlowColor, TColor, style_.glowColor)
GL_SETTER(TgLabel, Angle, int, style_.angle)
GL_SETTER(TgLabel, Margin, int, margin_)
GL_SETTER(TgLabel, Selected, bool, selected_)
GL_SETTER(TgLabel, Transparent, bool, transparent_)
GL_SETTER(TgLabel, Alignment, Qt::Alignment, style_.alignment)
GL_SETTER(TgLabel, Layout, TTextLayout, style_.layout)
GL_SETTER(TgLabel, WordWrap, bool, style_.wordWrap)
GL_SETTER(TgLabel, FontColor, TColor, style_.fontColor)
GL_SETTER(TgLabel, BevelOuter, TBevelKind, bevelOuter_)
GL_SETTER(TgLabel, BevelInner, TBevelKind, bevelInner_)
GL_SETTER(TgLabel, BevelWidth, int, bevelWidth_)
GL_SETTER(TgLabel, BevelKind, TBevelKind, bevelKind_)
GL_SETTER(TgLabel, BorderWidth, int, borderWidth_)

void TgLabel::SetAutoSize(bool on) {
    // No equality check, so every call refits; switching off keeps the current size.
    autoSize_ = on;
    AdjustSize();
}

// OnChanging runs while caption_ still holds the old text; then the text is stored, the size
// refitted, the label repainted and readers told, and OnChange runs last. Equal text fires neither
// callback.
void TgLabel::SetCaption(const QString &text) {
    if (caption_ == text) return;
    if (OnChanging) OnChanging(this, text);
    caption_ = text;
    AdjustSize();
    update();
    announceCaption(this);
    if (OnChange) OnChange(this, text);
}

// Bevels count only when bevelKind_ is set, one bevelWidth_ for each bevel in use: border 1, both
// bevels, width 2 gives 5.
int TgLabel::FrameWidth() const {
    if (bevelKind_ == TBevelKind::None) return borderWidth_;
    const int bevels = (bevelOuter_ != TBevelKind::None) + (bevelInner_ != TBevelKind::None);
    return borderWidth_ + bevels * bevelWidth_;
}

// An empty caption is measured as a space, keeping one line's height. Frame and margin pad both
// sides, the shadow only right and bottom: text 40x14, frame 1, margin 2, shadow 2 give 48 +
// ExtraWidth() by 22.
QSize TgLabel::sizeHint() const {
    const QFontMetrics fm(font());
    QSize s = fm.size(style_.showAccelChar ? Qt::TextShowMnemonic : 0, caption_.isEmpty() ? QStringLiteral(" ") : caption_);
    if (QuarterTurn(style_.angle)) s.transpose();
    const int pad = 2 * (FrameWidth() + margin_);
    const int shadow = style_.dropShadow ? style_.shadowWidth : 0;
    return QSize(s.width() + pad + shadow + ExtraWidth(), s.height() + pad + shadow);
}

void TgLabel::AdjustSize() {
    // Word-wrapped labels keep the size they are given.
    if (autoSize_ && !style_.wordWrap) resize(sizeHint());
}

void TgLabel::changeEvent(QEvent *e) {
    if (e->type() == QEvent::FontChange) AdjustSize();
    if (e->type() == QEvent::EnabledChange) update();
    QWidget::changeEvent(e);
}

QRect TgLabel::TextRect() const {
    const int f = FrameWidth() + margin_;
    return rect().adjusted(f, f, -f, -f);
}

// Works on a copy of the style, so the enabled state, selection colours and painted font last one
// paint. Selection paints the highlight colour toward a blend with color2_, with highlight text.
// Bevels are drawn without antialiasing: the outer at the edge, the inner inside it and the
// border.
void TgLabel::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    TCaptionStyle s = style_;
    s.enabled = isEnabled();
    if (!transparent_) {
        TColor c1 = color_, c2 = color2_;
        if (selected_) {
            c1 = clHighlight;
            c2 = BlendToward(clHighlight, color2_, 1, 2);
            s.fontColor = clHighlightText;
        }
        // A label with colours of its own keeps its text readable on them whatever the palette.
        s.paintedFont = TextColorOn(s.fontColor, c1, gradient_ ? c2 : c1, palette());
        const QPainterPath shape = LabelShape(QRectF(rect()), roundCorners_, radius_, vertical_);
        if (gradient_) {
            QLinearGradient g(QPointF(0, 0), vertical_ ? QPointF(0, height()) : QPointF(width(), 0));
            g.setColorAt(0, ToQColor(c1));
            g.setColorAt(1, ToQColor(c2));
            p.fillPath(shape, g);
        } else {
            p.fillPath(shape, ToQColor(c1));
        }
    }
    if (bevelKind_ != TBevelKind::None) {
        p.setRenderHint(QPainter::Antialiasing, false);
        QRect r = rect();
        DrawBevel(p, r, bevelOuter_, bevelOuter_ != TBevelKind::None ? bevelWidth_ : 0);
        if (bevelOuter_ != TBevelKind::None) r.adjust(bevelWidth_, bevelWidth_, -bevelWidth_, -bevelWidth_);
        DrawBevel(p, r.adjusted(borderWidth_, borderWidth_, -borderWidth_, -borderWidth_), bevelInner_,
                  bevelInner_ != TBevelKind::None ? bevelWidth_ : 0);
        p.setRenderHint(QPainter::Antialiasing);
    }
    // Transparent: the text follows this label's palette, which a page with a fixed background sets.
    if (transparent_) s.paintedFont = ToQColor(s.fontColor, palette());
    DrawCaption(p, TextRect(), caption_, font(), s);
}

// ---------------------------------------------------------------- TgCheckLabel

bool CheckBoxHit(QPoint pt, int labelHeight, QSize box) {
    const int top = (labelHeight - box.height()) / 2;
    const bool inX = 2 * pt.x() >= box.width() && 2 * pt.x() <= 3 * box.width();
    const bool inY = pt.y() >= top && pt.y() < top + box.height();
    return inX && inY;
}

namespace {
// Space toggles a focused check label, as a click on its box does.
class TCheckKeys : public QObject {
public:
    using QObject::QObject;
    // Only a plain, non-repeating Space on an enabled label is taken: it toggles through
    // SetChecked, reports OnCheck and consumes the key. The cast holds because only TgCheckLabel's
    // constructor installs this filter.
    bool eventFilter(QObject *watched, QEvent *e) override {
        if (e->type() != QEvent::KeyPress) return false;
        auto *key = static_cast<QKeyEvent *>(e);
        auto *box = static_cast<TgCheckLabel *>(watched);
        if (key->key() != Qt::Key_Space || key->modifiers() || key->isAutoRepeat() || !box->isEnabled()) return false;
        box->SetChecked(!box->Checked());
        if (box->OnCheck) box->OnCheck(box);
        return true;
    }
};
}  // namespace

TgCheckLabel::TgCheckLabel(QWidget *parent) : TgLabel(parent) {
    style_.layout = TTextLayout::Center;
    AdjustSize();
    // StrongFocus lets Tab and clicks give the focus that Space needs; the filter is a child of
    // the label and is deleted with it.
    setFocusPolicy(Qt::StrongFocus);
    installEventFilter(new TCheckKeys(this));
}

QSize TgCheckLabel::BoxSize() const {
    return QSize(style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, this),
                 style()->pixelMetric(QStyle::PM_IndicatorHeight, nullptr, this));
}

QRect TgCheckLabel::BoxRect() const {
    const QSize b = BoxSize();
    // Left edge at (width + 2) / 2, 7 for a 13-pixel box.
    return QRect(QPoint((b.width() + 2) / 2, (height() - b.height()) / 2), b);
}

QRect TgCheckLabel::TextRect() const {
    QRect r = TgLabel::TextRect();
    // The text starts at least two box widths in, clear of the box: 26 for a 13-pixel box.
    r.setLeft(std::max(r.left(), 2 * BoxSize().width()));
    return r;
}

void TgCheckLabel::SetChecked(bool on) {
    if (checked_ == on) return;
    checked_ = on;
    update();
}

void TgCheckLabel::SetGrayed(bool on) {
    if (grayed_ == on) return;
    grayed_ = on;
    update();
}

void TgCheckLabel::SetFlat(bool on) {
    if (flat_ == on) return;
    flat_ = on;
    update();
}

// The base paint lays down background and caption first; the focus frame surrounds the text and
// the box goes on top. A flat box is drawn by hand, grayed filling it with button face and checked
// adding a tick inset 3 pixels; otherwise the style's indicator shows the partial state when
// grayed, whatever checked_ is.
void TgCheckLabel::paintEvent(QPaintEvent *e) {
    TgLabel::paintEvent(e);
    QPainter p(this);
    if (hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.rect = TextRect();
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &p, this);
    }
    const QRect box = BoxRect();
    if (flat_) {
        p.setPen(ToQColor(clBtnShadow));
        p.setBrush(grayed_ ? ToQColor(clBtnFace) : ToQColor(clWindow));
        p.drawRect(box.adjusted(0, 0, -1, -1));
        if (checked_) {
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(QPen(isEnabled() ? ToQColor(clWindowText) : ToQColor(clBtnShadow), 2));
            const QRectF b = QRectF(box).adjusted(3, 3, -3, -3);
            p.drawPolyline(QPolygonF({QPointF(b.left(), b.center().y()), QPointF(b.center().x() - 1, b.bottom()),
                                      QPointF(b.right(), b.top())}));
        }
        return;
    }
    QStyleOptionButton opt;
    opt.initFrom(this);
    opt.rect = box;
    opt.state &= ~(QStyle::State_On | QStyle::State_Off | QStyle::State_NoChange);
    opt.state |= grayed_ ? QStyle::State_NoChange : checked_ ? QStyle::State_On : QStyle::State_Off;
    style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &opt, &p, this);
}

void TgCheckLabel::mousePressEvent(QMouseEvent *e) {
    // A left click on the box toggles and reports OnCheck as Space does; every press still reaches
    // the base handler.
    if (e->button() == Qt::LeftButton && CheckBoxHit(e->position().toPoint(), height(), BoxSize())) {
        checked_ = !checked_;
        update();
        if (OnCheck) OnCheck(this);
    }
    TgLabel::mousePressEvent(e);
}

// ---------------------------------------------------------------- TnLabel

TnLabel::TnLabel(QWidget *parent) : TnControl(parent) {
    InstallLabelAccessibility();
    style_.shadowColor = clGray;
    resize(64, 32);
}

#undef GL_SETTER
// TnLabel's setters only repaint and never resize.
#define GL_SETTER(Cls, Name, Type, field) \
    void Cls::Set##Name(Type v) {         \
        if (field == v) return;           \
        field = v;                        \
        update();                         \
    }
GL_SETTER(TnLabel, Alignment, Qt::Alignment, style_.alignment)
GL_SETTER(TnLabel, Layout, TTextLayout, style_.layout)
GL_SETTER(TnLabel, Margin, int, margin_)
GL_SETTER(TnLabel, WordWrap, bool, style_.wordWrap)
GL_SETTER(TnLabel, ShowAccelChar, bool, style_.showAccelChar)
GL_SETTER(TnLabel, Angle, int, style_.angle)
GL_SETTER(TnLabel, Dropshadow, bool, style_.dropShadow)
GL_SETTER(TnLabel, ShadowColor, TColor, style_.shadowColor)
GL_SETTER(TnLabel, ShadowWidth, int, style_.shadowWidth)
GL_SETTER(TnLabel, FontColor, TColor, style_.fontColor)
#undef GL_SETTER

void TnLabel::SetCaption(const QString &text) {
    if (caption_ == text) return;
    caption_ = text;
    update();
    announceCaption(this);
    // OnChange receives only the label, and no OnChanging runs.
    if (OnChange) OnChange(this);
}

// Selecting saves clientColor2_ and tints it toward selectColor_; deselecting restores it. The
// equality check keeps a second select from saving the tinted colour over the original.
void TnLabel::SetSelected(bool on) {
    if (selected_ == on) return;
    selected_ = on;
    if (on) {
        savedColor2_ = clientColor2_;
        clientColor2_ = BlendToward(clientColor2_, selectColor_, 20, 24);
    } else {
        clientColor2_ = savedColor2_;
    }
    update();
}

void TnLabel::PaintClient(QPainter &p, const QRect &client) {
    TnControl::PaintClient(p, client);
    p.setRenderHint(QPainter::Antialiasing);
    TCaptionStyle s = style_;
    s.enabled = isEnabled();
    // The text colour is chosen against both client colours, after the base class has painted the
    // client.
    s.paintedFont = TextColorOn(s.fontColor, clientColor_, clientColor2_, palette());
    DrawCaption(p, client.adjusted(margin_, margin_, -margin_, -margin_), caption_, font(), s);
}

void TnLabel::mousePressEvent(QMouseEvent *e) {
    if (movable_ && e->button() == Qt::LeftButton) {
        // The press point in label coordinates; each move places the label so this point stays
        // under the cursor, with OnMoving firing before the move.
        dragging_ = true;
        dragOffset_ = e->position().toPoint();
    }
    TnControl::mousePressEvent(e);
}

void TnLabel::mouseMoveEvent(QMouseEvent *e) {
    if (dragging_) {
        if (OnMoving) OnMoving(this);
        move(mapToParent(e->position().toPoint() - dragOffset_));
    }
    TnControl::mouseMoveEvent(e);
}

void TnLabel::mouseReleaseEvent(QMouseEvent *e) {
    // Any button's release ends a drag.
    dragging_ = false;
    TnControl::mouseReleaseEvent(e);
}
