/*
 * Declares labels that paint themselves. TgLabel is a QWidget that carries a fill (colour pair,
 * gradient flag, direction), rounded ends, bevels and caption effects. TgCheckLabel extends it
 * with a check box and its checked, grayed and flat state. TnLabel builds on TnControl and paints
 * its caption inside the client rect that PaintClient receives. Both TgLabel and TnLabel keep
 * their caption look in a TCaptionStyle member, which is the form DrawCaption takes. Subclasses of
 * TgLabel reshape the caption area by overriding TextRect and ExtraWidth.
 */
#pragma once
// Labels that draw themselves: the gradient label TgLabel, the check label
// TgCheckLabel and the panel label TnLabel (base of the forecast day tiles).
#include <QFont>
#include <QString>
#include <QWidget>
#include <functional>

#include "controls/WinColors.h"
#include "controls/WinCtrls.h"

// Bit flags combined with | into an unsigned mask such as roundCorners_; rcLeft | rcRight gives 5.
// LabelShape only honours the ends across the label's direction.
enum TRoundCorner : unsigned { rcLeft = 1, rcTop = 2, rcRight = 4, rcBottom = 8 };

// Vertical placement of the caption inside its rect; horizontal placement comes from alignment.
enum class TTextLayout { Top, Center, Bottom };

// How a caption is drawn; shared by TgLabel and TnLabel.
struct TCaptionStyle {
    Qt::Alignment alignment = Qt::AlignLeft;
    TTextLayout layout = TTextLayout::Top;
    bool wordWrap = false;
    bool showAccelChar = true;
    int angle = 0;
    bool dropShadow = false;
    TColor shadowColor = clBtnShadow;
    int shadowWidth = 1;
    bool glow = false;
    TColor glowColor = clWhite;
    TColor fontColor = clBtnText;
    QColor paintedFont;  // fontColor as resolved for the painting, when set
    bool enabled = true;
};

// Draws text into r; with a drop shadow first the shadow copies at (1, 1),
// (2, 2), ... then the text on top. Rotation turns around r's centre.
void DrawCaption(QPainter &p, const QRect &r, const QString &text, const QFont &font, const TCaptionStyle &s);

// Shape of a label with rounded ends: only the ends across its direction count
// (top and bottom for vertical labels, left and right otherwise).
QPainterPath LabelShape(const QRectF &r, unsigned roundCorners, int radius, bool vertical);

// Caption-related getters (shadow, glow, angle, alignment, layout, word wrap, font colour) read
// straight from style_, so that struct is the only store for them. Fill, bevel, margin and shape
// settings live in the separate fields below.
class TgLabel : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString caption READ Caption WRITE SetCaption)  // reached by the language texts
public:
    using TTextEvent = std::function<void(QWidget *sender, const QString &message)>;

    explicit TgLabel(QWidget *parent = nullptr);

    QString Caption() const { return caption_; }
    void SetCaption(const QString &text);
    TColor Color() const { return color_; }
    void SetColor(TColor c);
    TColor Color2() const { return color2_; }
    void SetColor2(TColor c);
    bool Gradient() const { return gradient_; }
    void SetGradient(bool on);
    bool Vertical() const { return vertical_; }
    void SetVertical(bool on);
    unsigned RoundCorners() const { return roundCorners_; }
    void SetRoundCorners(unsigned rc);
    int Radius() const { return radius_; }
    void SetRadius(int r);
    bool DropShadow() const { return style_.dropShadow; }
    void SetDropShadow(bool on);
    TColor ShadowColor() const { return style_.shadowColor; }
    void SetShadowColor(TColor c);
    int ShadowWidth() const { return style_.shadowWidth; }
    void SetShadowWidth(int w);
    bool CaptionGlow() const { return style_.glow; }
    void SetCaptionGlow(bool on);
    TColor GlowColor() const { return style_.glowColor; }
    void SetGlowColor(TColor c);
    int Angle() const { return style_.angle; }
    void SetAngle(int a);
    int Margin() const { return margin_; }
    void SetMargin(int m);
    bool Selected() const { return selected_; }
    void SetSelected(bool on);
    bool Transparent() const { return transparent_; }
    void SetTransparent(bool on);
    bool AutoSize() const { return autoSize_; }
    void SetAutoSize(bool on);
    Qt::Alignment Alignment() const { return style_.alignment; }
    void SetAlignment(Qt::Alignment a);
    TTextLayout Layout() const { return style_.layout; }
    void SetLayout(TTextLayout l);
    bool WordWrap() const { return style_.wordWrap; }
    void SetWordWrap(bool on);
    TColor FontColor() const { return style_.fontColor; }
    void SetFontColor(TColor c);
    TBevelKind BevelOuter() const { return bevelOuter_; }
    void SetBevelOuter(TBevelKind k);
    TBevelKind BevelInner() const { return bevelInner_; }
    void SetBevelInner(TBevelKind k);
    int BevelWidth() const { return bevelWidth_; }
    void SetBevelWidth(int w);
    TBevelKind BevelKind() const { return bevelKind_; }
    void SetBevelKind(TBevelKind k);
    int BorderWidth() const { return borderWidth_; }
    void SetBorderWidth(int w);
    THintLook HintLook() const { return hint_; }
    void SetHintLook(const THintLook &h) { hint_ = h; }

    // Callbacks that get the sender and a message text; a default-constructed std::function is
    // empty until assigned.
    TTextEvent OnChange, OnChanging;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *) override;
    void changeEvent(QEvent *e) override;
    // Overridable so a subclass can keep part of the widget free of text; TgCheckLabel overrides
    // both this and ExtraWidth to make room for its box.
    virtual QRect TextRect() const;
    virtual int ExtraWidth() const { return 0; }
    int FrameWidth() const;
    void AdjustSize();

    QString caption_;
    // Defaults: colour runs from clBtnHighlight to clBtnFace, with a gradient, vertically, no
    // rounded ends and a radius of 10.
    TColor color_ = clBtnHighlight, color2_ = clBtnFace;
    bool gradient_ = true, vertical_ = true;
    unsigned roundCorners_ = 0;
    int radius_ = 10;
    int margin_ = 0;
    bool selected_ = false, transparent_ = false, autoSize_ = true;
    TCaptionStyle style_;
    // Defaults give a raised outer and a lowered inner bevel of width 1, with bevel kind None and
    // no border.
    TBevelKind bevelOuter_ = TBevelKind::Raised, bevelInner_ = TBevelKind::Lowered, bevelKind_ = TBevelKind::None;
    int bevelWidth_ = 1, borderWidth_ = 0;
    THintLook hint_;
};

// Adds check state to TgLabel; OnCheck gets only the sender. BoxSize and BoxRect are public, so
// callers can test presses against the box.
class TgCheckLabel : public TgLabel {
    Q_OBJECT
public:
    using TNotify = std::function<void(QWidget *sender)>;

    explicit TgCheckLabel(QWidget *parent = nullptr);

    bool Checked() const { return checked_; }
    void SetChecked(bool on);
    bool Grayed() const { return grayed_; }
    void SetGrayed(bool on);
    bool Flat() const { return flat_; }
    void SetFlat(bool on);

    TNotify OnCheck;

    QSize BoxSize() const;
    QRect BoxRect() const;

protected:
    void paintEvent(QPaintEvent *) override;
    void mousePressEvent(QMouseEvent *e) override;
    QRect TextRect() const override;
    // Reserves twice the box width, so a 13-pixel box adds 26 pixels.
    int ExtraWidth() const override { return 2 * BoxSize().width(); }

private:
    bool checked_ = false, grayed_ = false, flat_ = false;
};

// Whether a press at pt (control coordinates) lies on the box of a check label
// of the given height.
bool CheckBoxHit(QPoint pt, int labelHeight, QSize box);

// Panel label on TnControl: the caption is drawn in PaintClient, and the three mouse handlers
// share dragging_ and dragOffset_ so that a movable label can be dragged. savedColor2_ holds a
// colour to return to, starting at 0.
class TnLabel : public TnControl {
    Q_OBJECT
    Q_PROPERTY(QString caption READ Caption WRITE SetCaption)  // reached by the language texts
public:
    using TNotify = std::function<void(QWidget *sender)>;

    explicit TnLabel(QWidget *parent = nullptr);

    QString Caption() const { return caption_; }
    void SetCaption(const QString &text);
    Qt::Alignment Alignment() const { return style_.alignment; }
    void SetAlignment(Qt::Alignment a);
    TTextLayout Layout() const { return style_.layout; }
    void SetLayout(TTextLayout l);
    int Margin() const { return margin_; }
    void SetMargin(int m);
    bool WordWrap() const { return style_.wordWrap; }
    void SetWordWrap(bool on);
    bool ShowAccelChar() const { return style_.showAccelChar; }
    void SetShowAccelChar(bool on);
    int Angle() const { return style_.angle; }
    void SetAngle(int a);
    // This class spells it Dropshadow, while TgLabel spells it DropShadow; callers must use each
    // class's own spelling.
    bool Dropshadow() const { return style_.dropShadow; }
    void SetDropshadow(bool on);
    TColor ShadowColor() const { return style_.shadowColor; }
    void SetShadowColor(TColor c);
    int ShadowWidth() const { return style_.shadowWidth; }
    void SetShadowWidth(int w);
    bool Selected() const { return selected_; }
    void SetSelected(bool on);
    TColor SelectColor() const { return selectColor_; }
    // These two inline setters only store the field and request no repaint.
    void SetSelectColor(TColor c) { selectColor_ = c; }
    bool Movable() const { return movable_; }
    void SetMovable(bool on) { movable_ = on; }
    TColor FontColor() const { return style_.fontColor; }
    void SetFontColor(TColor c);

    TNotify OnChange;

protected:
    void PaintClient(QPainter &p, const QRect &client) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;

private:
    QString caption_;
    TCaptionStyle style_;
    int margin_ = 0;
    bool selected_ = false, movable_ = false;
    TColor selectColor_ = clHighlight, savedColor2_ = 0;
    // Set during a press-move-release sequence; dragOffset_ keeps where inside the label the press
    // landed.
    bool dragging_ = false;
    QPoint dragOffset_;
};
