/*
 * Implements two QListWidget lists with custom delegates. TclListBox stores each item's whole
 * "name<sep>value" line under Qt::UserRole and shows only the name. The free helpers split such
 * lines at the first separator. Its delegate paints alternating row colours, an optional image
 * picked from the value or from OnGetImageIndex, and records the widest text for horizontal
 * scrolling. TclCheckListBox paints style-drawn check boxes and toggles them on mouse release over
 * the box. It draws header-group rows as bold gradient bands that cannot be checked, and can show
 * a header band that sits in the viewport's top margin.
 */
#include "controls/Lists.h"

#include <QApplication>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>
#include <algorithm>

// Text before the first separator, or the whole line when there is none; with '=', "Rain=3" gives
// "Rain".
QString ItemName(const QString &line, QChar sep) {
    const int i = line.indexOf(sep);
    return i < 0 ? line : line.left(i);
}

// Everything after the first separator, so "a=b=c" gives "b=c"; a line without a separator gives
// an empty string.
QString ItemValue(const QString &line, QChar sep) {
    const int i = line.indexOf(sep);
    return i < 0 ? QString() : line.mid(i + 1);
}

// Keeps the name and replaces the value, adding a separator if the line had none: "Rain" with
// value "5" becomes "Rain=5".
QString WithItemValue(const QString &line, QChar sep, const QString &value) {
    const int i = line.indexOf(sep);
    return (i < 0 ? line : line.left(i)) + sep + value;
}

// A separator at the very start (empty name) or very end (empty value) gives -1, as do unparsable
// and negative values. The value is trimmed, so "Sun= 2 " gives 2.
int ItemImageIndex(const QString &line, QChar sep) {
    const int i = line.indexOf(sep);
    if (i <= 0 || i == line.size() - 1) return -1;
    bool ok = false;
    const int v = line.mid(i + 1).trimmed().toInt(&ok);
    return ok && v >= 0 ? v : -1;
}

// Selection overrides the palette with the system highlight pair. Row 0 and other even rows use
// color1/textColor1, and odd rows use color2/textColor2.
TRowColors RowColors(const TRowPalette &pal, int row, bool selected) {
    if (selected) return {clHighlight, clHighlightText};
    return row % 2 == 0 ? TRowColors{pal.color1, pal.textColor1} : TRowColors{pal.color2, pal.textColor2};
}

// ---------------------------------------------------------------- TclListBox

class TclItemDelegate : public QStyledItemDelegate {
public:
    explicit TclItemDelegate(TclListBox *list) : QStyledItemDelegate(list), list_(list) {}

    // Rows take the full view width unless horizontal scrolling is on. Then the width is the
    // name's advance plus 4, plus the width of the row's image if it has one.
    QSize sizeHint(const QStyleOptionViewItem &opt, const QModelIndex &idx) const override {
        int w = opt.rect.width();
        if (list_->HScrollBar()) {
            w = opt.fontMetrics.horizontalAdvance(list_->Name(idx.row())) + 4;
            const int img = list_->ImageIndexOf(idx.row());
            if (img >= 0) w += list_->ImageList()[size_t(img)].width();
        }
        return QSize(w, list_->ItemHeight());
    }

    // An assigned OnDrawItem takes over the whole row, so the colours, image and width note below
    // are all skipped.
    void paint(QPainter *p, const QStyleOptionViewItem &opt, const QModelIndex &idx) const override {
        const int row = idx.row();
        const bool selected = opt.state & QStyle::State_Selected;
        const QRect r = opt.rect;
        if (list_->OnDrawItem) {
            list_->OnDrawItem(list_, *p, row, r, opt.state);
            return;
        }
        const TRowColors c = RowColors(list_->RowPalette(), row, selected);
        p->save();
        p->fillRect(r, BackgroundColorUnder(c.background, c.text, list_->palette()));
        const bool rtl = opt.direction == Qt::RightToLeft;
        // Text keeps a 2-pixel inset from both row edges.
        int textLeft = r.left() + 2, textRight = r.right() - 2;
        const int img = list_->ImageIndexOf(row);
        if (img >= 0) {
            const QPixmap &pm = list_->ImageList()[size_t(img)];
            // Centres the image vertically: with a 20-pixel row and a 16-pixel image, y is top +
            // 2. Unselected, unfocused rows draw it at 60% opacity.
            const int y = r.top() + (r.height() - pm.height()) / 2;
            const bool bright = selected || (opt.state & QStyle::State_HasFocus);
            p->setOpacity(bright ? 1.0 : 0.6);
            p->drawPixmap(rtl ? r.right() - pm.width() + 1 : r.left(), y, pm);
            p->setOpacity(1.0);
            // In right-to-left layout the image sits at the right edge, so the text loses room on
            // that side.
            if (rtl)
                textRight -= pm.width();
            else
                textLeft += pm.width();
        }
        const QString text = list_->Name(row);
        p->setPen(TextColorOn(c.text, c.background, c.background, list_->palette()));
        p->setFont(opt.font);
        const QRect tr(QPoint(textLeft, r.top()), QPoint(textRight, r.bottom()));
        p->drawText(tr, Qt::AlignVCenter | Qt::TextSingleLine | (rtl ? Qt::AlignRight : Qt::AlignLeft), text);
        p->restore();
        // Records painted widths only while horizontal scrolling is on.
        if (list_->HScrollBar()) list_->NoteTextWidth(opt.fontMetrics.horizontalAdvance(text) + 4);
    }

private:
    TclListBox *list_;
};

// Uniform item sizes let the view size every row from one hint. Horizontal scrolling starts off.
// Row height is at least 16, so a 13-pixel font gives 16 and an 18-pixel font gives 20.
TclListBox::TclListBox(QWidget *parent) : QListWidget(parent) {
    setItemDelegate(new TclItemDelegate(this));
    setUniformItemSizes(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    itemHeight_ = std::max(16, fontMetrics().height() + 2);
}

void TclListBox::SetColor1(TColor c) { pal_.color1 = c; viewport()->update(); }
void TclListBox::SetColor2(TColor c) { pal_.color2 = c; viewport()->update(); }
void TclListBox::SetTextColor1(TColor c) { pal_.textColor1 = c; viewport()->update(); }
void TclListBox::SetTextColor2(TColor c) { pal_.textColor2 = c; viewport()->update(); }
void TclListBox::SetImages(bool on) { images_ = on; viewport()->update(); }
void TclListBox::SetImageList(std::vector<QPixmap> images) {
    imageList_ = std::move(images);
    viewport()->update();
}
// Re-running the layout makes the delegate's sizeHint widths apply under the new scroll policy.
void TclListBox::SetHScrollBar(bool on) {
    hScroll_ = on;
    setHorizontalScrollBarPolicy(on ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    doItemsLayout();
}
// The stored lines stay unchanged; only each item's shown name is derived again under the new
// separator.
void TclListBox::SetNameValueSeperator(QChar c) {
    separator_ = c;
    for (int i = 0; i < count(); ++i) item(i)->setText(Name(i));
    viewport()->update();
}
// Heights below 1 become 1. The layout is rerun because the uniform row size is cached.
void TclListBox::SetItemHeight(int h) {
    itemHeight_ = std::max(1, h);
    doItemsLayout();
}

// Shows the name part and keeps the whole line as item data, which Line, SetValue and ImageIndexOf
// read back.
void TclListBox::AddItem(const QString &line) {
    auto *it = new QListWidgetItem(ItemName(line, separator_));
    it->setData(Qt::UserRole, line);
    addItem(it);
}

// Clearing also resets the widest-text record, which only grows otherwise.
void TclListBox::SetLines(const QStringList &lines) {
    clear();
    scrollWidth_ = 0;
    for (const QString &l : lines) AddItem(l);
}

QStringList TclListBox::Lines() const {
    QStringList out;
    for (int i = 0; i < count(); ++i) out << Line(i);
    return out;
}

// Rows out of range give an empty string.
QString TclListBox::Line(int row) const {
    const QListWidgetItem *it = item(row);
    return it ? it->data(Qt::UserRole).toString() : QString();
}

// Rewrites both the stored line and the shown name, then repaints only that item's rect; a row out
// of range is ignored.
void TclListBox::SetValue(int row, const QString &value) {
    QListWidgetItem *it = item(row);
    if (!it) return;
    const QString line = WithItemValue(Line(row), separator_, value);
    it->setData(Qt::UserRole, line);
    it->setText(ItemName(line, separator_));
    viewport()->update(visualItemRect(it));
}

// Splits at delimiter_, so an empty text gives one empty line.
void TclListBox::SetDelimitedText(const QString &text) { SetLines(text.split(delimiter_)); }
QString TclListBox::DelimitedText() const { return Lines().join(delimiter_); }

// With images off or no images loaded, returns -1 without calling OnGetImageIndex. The callback,
// when set, replaces parsing of the value. Either result is bounds-checked: with 3 images, index 3
// gives -1.
int TclListBox::ImageIndexOf(int row) const {
    if (!images_ || imageList_.empty()) return -1;
    const int i = OnGetImageIndex ? OnGetImageIndex(const_cast<TclListBox *>(this), row)
                                  : ItemImageIndex(Line(row), separator_);
    return i >= 0 && size_t(i) < imageList_.size() ? i : -1;
}

// Keeps the maximum; smaller widths are ignored.
void TclListBox::NoteTextWidth(int w) {
    if (w <= scrollWidth_) return;
    scrollWidth_ = w;
}

// ---------------------------------------------------------------- TclCheckListBox

class TclCheckDelegate : public QStyledItemDelegate {
public:
    explicit TclCheckDelegate(TclCheckListBox *list) : QStyledItemDelegate(list), list_(list) {}

    // With horizontal scrolling on, the width covers the text, the style's indicator width and 8
    // pixels of padding.
    QSize sizeHint(const QStyleOptionViewItem &opt, const QModelIndex &idx) const override {
        int w = opt.rect.width();
        if (list_->HScrollBar())
            w = opt.fontMetrics.horizontalAdvance(idx.data().toString()) + BoxWidth() + 8;
        return QSize(w, list_->ItemHeight());
    }

    // BeforeDrawItem is only a notification; painting goes on regardless, unlike TclListBox's
    // OnDrawItem.
    void paint(QPainter *p, const QStyleOptionViewItem &opt, const QModelIndex &idx) const override {
        const int row = idx.row();
        const QRect r = opt.rect;
        if (list_->BeforeDrawItem) list_->BeforeDrawItem(list_, row, r, opt.state);
        p->save();
        // Header-group rows get a highlight gradient, lighter at the top, and bold text with no
        // box. The painter is restored before the early return to keep save and restore balanced.
        if (list_->HeaderGroups().contains(row)) {
            QLinearGradient g(r.topLeft(), r.bottomLeft());
            g.setColorAt(0, ToQColor(clHighlight).lighter(130));
            g.setColorAt(1, ToQColor(clHighlight));
            p->fillRect(r, g);
            QFont f = opt.font;
            f.setBold(true);
            p->setFont(f);
            p->setPen(ToQColor(clHighlightText));
            p->drawText(r.adjusted(4, 0, -2, 0), Qt::AlignVCenter | Qt::TextSingleLine, idx.data().toString());
            p->restore();
            return;
        }
        const bool selected = opt.state & QStyle::State_Selected;
        const TRowColors c = RowColors(list_->RowPalette(), row, selected);
        p->fillRect(r, BackgroundColorUnder(c.background, c.text, list_->palette()));
        QStyleOptionButton box;
        // The box sits 2 pixels from the left and is centred vertically.
        box.rect = QRect(r.left() + 2, r.top() + (r.height() - BoxWidth()) / 2, BoxWidth(), BoxWidth());
        box.state = QStyle::State_Enabled;
        // Clears the enabled state from the box when the row is disabled.
        if (!(opt.state & QStyle::State_Enabled)) box.state &= ~QStyle::State_Enabled;
        box.state |= idx.data(Qt::CheckStateRole).toInt() == Qt::Checked ? QStyle::State_On : QStyle::State_Off;
        list_->style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, p, list_);
        p->setPen(TextColorOn(c.text, c.background, c.background, list_->palette()));
        p->setFont(opt.font);
        p->drawText(r.adjusted(BoxWidth() + 6, 0, -2, 0), Qt::AlignVCenter | Qt::TextSingleLine,
                    idx.data().toString());
        p->restore();
    }

    // Header-group rows refuse all editor events, so they never toggle. A left-button release
    // inside a strip starting 2 pixels from the left, as wide as the box plus 2 and as tall as the
    // row, flips the check state and consumes the event.
    bool editorEvent(QEvent *e, QAbstractItemModel *model, const QStyleOptionViewItem &opt,
                     const QModelIndex &idx) override {
        if (list_->HeaderGroups().contains(idx.row())) return false;
        if (e->type() == QEvent::MouseButtonRelease) {
            auto *me = static_cast<QMouseEvent *>(e);
            const QRect box(opt.rect.left() + 2, opt.rect.top(), BoxWidth() + 2, opt.rect.height());
            if (me->button() == Qt::LeftButton && box.contains(me->position().toPoint())) {
                const bool on = idx.data(Qt::CheckStateRole).toInt() == Qt::Checked;
                model->setData(idx, on ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
                return true;
            }
        }
        return QStyledItemDelegate::editorEvent(e, model, opt, idx);
    }

private:
    // Asked from the list's style on each use, so drawing and hit-testing agree with the current
    // style.
    int BoxWidth() const { return list_->style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, list_); }
    TclCheckListBox *list_;
};

namespace {
// Child of the list, placed by UpdateHeader over the top viewport margin. It paints a
// button-colour gradient, a shadow line along its bottom and the bold HeaderText.
class THeaderBand : public QWidget {
public:
    explicit THeaderBand(TclCheckListBox *list) : QWidget(list), list_(list) {}

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        QLinearGradient g(0, 0, 0, height());
        g.setColorAt(0, ToQColor(clBtnHighlight));
        g.setColorAt(1, ToQColor(clBtnFace));
        p.fillRect(rect(), g);
        p.setPen(ToQColor(clBtnShadow));
        p.drawLine(0, height() - 1, width(), height() - 1);
        QFont f = list_->font();
        f.setBold(true);
        p.setFont(f);
        p.setPen(ToQColor(clBtnText));
        p.drawText(rect().adjusted(4, 0, -4, 0), Qt::AlignVCenter | Qt::TextSingleLine, list_->HeaderText());
    }

private:
    TclCheckListBox *list_;
};
}  // namespace

// Row height is at least 18, or the font height plus 4.
TclCheckListBox::TclCheckListBox(QWidget *parent) : QListWidget(parent) {
    setItemDelegate(new TclCheckDelegate(this));
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    itemHeight_ = std::max(18, fontMetrics().height() + 4);
}

void TclCheckListBox::SetColor1(TColor c) { pal_.color1 = c; viewport()->update(); }
void TclCheckListBox::SetColor2(TColor c) { pal_.color2 = c; viewport()->update(); }
void TclCheckListBox::SetTextColor1(TColor c) { pal_.textColor1 = c; viewport()->update(); }
void TclCheckListBox::SetTextColor2(TColor c) { pal_.textColor2 = c; viewport()->update(); }
void TclCheckListBox::SetHScrollBar(bool on) {
    hScroll_ = on;
    setHorizontalScrollBarPolicy(on ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    doItemsLayout();
}
void TclCheckListBox::SetHasHeader(bool on) {
    hasHeader_ = on;
    UpdateHeader();
}
void TclCheckListBox::SetHeaderText(const QString &t) {
    headerText_ = t;
    if (header_) header_->update();
}
// Every row index is kept for the delegate. Only rows that already exist lose their checkable and
// selectable flags and their check state, so rows added later are painted as headers without these
// flag changes.
void TclCheckListBox::SetHeaderGroups(const QList<int> &rows) {
    headerGroups_ = rows;
    for (int i = 0; i < count(); ++i) {
        QListWidgetItem *it = item(i);
        if (rows.contains(i)) {
            it->setFlags(it->flags() & ~(Qt::ItemIsUserCheckable | Qt::ItemIsSelectable));
            it->setData(Qt::CheckStateRole, QVariant());
        }
    }
    viewport()->update();
}

void TclCheckListBox::AddItem(const QString &text, bool checked) {
    auto *it = new QListWidgetItem(text);
    it->setFlags(it->flags() | Qt::ItemIsUserCheckable);
    it->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    addItem(it);
}

// Rows out of range give false; a partially checked row also counts as unchecked.
bool TclCheckListBox::Checked(int row) const {
    const QListWidgetItem *it = item(row);
    return it && it->checkState() == Qt::Checked;
}

void TclCheckListBox::SetChecked(int row, bool on) {
    if (QListWidgetItem *it = item(row)) it->setCheckState(on ? Qt::Checked : Qt::Unchecked);
}

// With a header, the viewport is pushed down by the row height plus 2, for example 22 pixels for
// 20-pixel rows. The band is created once, on first need, then only shown or hidden. It fills the
// top of contentsRect, which is exactly that margin.
void TclCheckListBox::UpdateHeader() {
    const int h = hasHeader_ ? itemHeight_ + 2 : 0;
    setViewportMargins(0, h, 0, 0);
    if (hasHeader_ && !header_) header_ = new THeaderBand(this);
    if (header_) {
        header_->setVisible(hasHeader_);
        const QRect cr = contentsRect();
        header_->setGeometry(cr.left(), cr.top(), cr.width(), h);
    }
}

// The band's width has to follow the list's new size.
void TclCheckListBox::resizeEvent(QResizeEvent *e) {
    QListWidget::resizeEvent(e);
    UpdateHeader();
}
