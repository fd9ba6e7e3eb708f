// Keyboard use of the main window: the picture buttons and click-to-act labels
// take focus and act on Enter or Space, a ring shows where the focus is on the
// dark pages, and the usual shortcuts refresh, print, quit and open help.
#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QShortcut>
#include <QTabBar>
#include <vector>

#include "controls/GrphCtrls.h"
#include "mainwindow/Unit01.h"

namespace {
const char *const kPictureButton = "tolvuPictureButton";

// A picture label that acts as a button: announced as one, named by its tip,
// and pressed through the same path as a click.
class TPictureButtonAccessible : public QAccessibleWidget {
public:
    explicit TPictureButtonAccessible(QWidget *w) : QAccessibleWidget(w, QAccessible::Button) {}
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty()) return widget()->toolTip();
        return QAccessibleWidget::text(t);
    }
    QStringList actionNames() const override {
        return QStringList{pressAction()} + QAccessibleWidget::actionNames();
    }
    void doAction(const QString &name) override {
        if (name == pressAction()) {
            QKeyEvent key(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
            QCoreApplication::sendEvent(widget(), &key);
        } else {
            QAccessibleWidget::doAction(name);
        }
    }
};

QAccessibleInterface *pictureButtonFactory(const QString &, QObject *object) {
    auto *w = qobject_cast<QWidget *>(object);
    if (w && w->property(kPictureButton).toBool()) return new TPictureButtonAccessible(w);
    return nullptr;
}

// Enter or Space on a focused control does what a left click does: the window
// watches the release of the click, so the key sends one.
class TKeyClick : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject *watched, QEvent *e) override {
        if (e->type() != QEvent::KeyPress) return false;
        auto *key = static_cast<QKeyEvent *>(e);
        const int k = key->key();
        if ((k != Qt::Key_Space && k != Qt::Key_Return && k != Qt::Key_Enter) ||
            (key->modifiers() & ~Qt::KeypadModifier) || key->isAutoRepeat())
            return false;
        auto *w = qobject_cast<QWidget *>(watched);
        if (!w || !w->isEnabled()) return false;
        const QPointF centre = QRectF(w->rect()).center();
        const QPointF global = w->mapToGlobal(centre);
        QMouseEvent press(QEvent::MouseButtonPress, centre, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QMouseEvent release(QEvent::MouseButtonRelease, centre, global, Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
        // Each key its own click: the window counts a click passed from a label to
        // the panel under it once, by its time stamp (or, without one, its address,
        // which two of these events on the stack may share).
        static quint64 clicks = 0;
        const quint64 stamp = (quint64(1) << 62) + ++clicks;
        press.setTimestamp(stamp);
        release.setTimestamp(stamp);
        QPointer<QWidget> alive(w);
        QCoreApplication::sendEvent(w, &press);
        if (alive) QCoreApplication::sendEvent(w, &release);
        return true;
    }
};

// A ring around the focused control, drawn above it in a colour that stands
// out on the window's navy and on its lighter gradients alike.
class TFocusRing : public QWidget {
public:
    explicit TFocusRing(QWidget *window) : QWidget(window) {
        setObjectName(QStringLiteral("FocusRing"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_TranslucentBackground);
        setFocusPolicy(Qt::NoFocus);
        hide();
        connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) { follow(now); });
    }
    QWidget *Target() const { return target_; }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF r = QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5);
        p.setPen(QPen(QColor(0, 0, 0, 160), 3));
        p.drawRoundedRect(r, 3, 3);
        p.setPen(QPen(QColor(255, 214, 0), 2));
        p.drawRoundedRect(r, 3, 3);
    }
    bool eventFilter(QObject *watched, QEvent *e) override {
        if (watched == target_ && (e->type() == QEvent::Move || e->type() == QEvent::Resize ||
                                   e->type() == QEvent::Show || e->type() == QEvent::Hide))
            place();
        return false;
    }

private:
    void follow(QWidget *now) {
        if (target_) target_->removeEventFilter(this);
        QWidget *win = parentWidget();
        // Only controls of this window that draw no focus of their own.
        const bool own = now && win->isAncestorOf(now) && now != this &&
                         (now->inherits("QLabel") || now->inherits("TgLabel") || now->inherits("QTabBar") ||
                          now->property(kPictureButton).toBool());
        target_ = own ? now : nullptr;
        if (target_) target_->installEventFilter(this);
        place();
    }
    void place() {
        if (!target_ || !target_->isVisible()) {
            hide();
            return;
        }
        const QRect r(target_->mapTo(parentWidget(), QPoint(0, 0)), target_->size());
        setGeometry(r.adjusted(-3, -3, 3, 3));
        raise();
        show();
        update();
    }
    QPointer<QWidget> target_;
};
}  // namespace

void TWxForm::InstallKeyboard() {
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(pictureButtonFactory);
        return true;
    }();
    (void)factoryInstalled;

    auto *keyClick = new TKeyClick(this);
    struct TNamed { QWidget *w; const char *name; };
    for (const TNamed &b : {TNamed{iBtnSetup, "Setup"}, TNamed{iBtnHelp, "Help"}, TNamed{iBtnHistory, "History"},
                            TNamed{iBtnPrint, "Print"}}) {
        b.w->setProperty(kPictureButton, true);
        // An interface made earlier (a name set while the window was built) would stay a picture.
        if (QAccessibleInterface *made = QAccessible::queryAccessibleInterface(b.w);
            made && made->role() != QAccessible::Button)
            QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
        b.w->setAccessibleName(QString::fromLatin1(b.name));
    }
    // Reading order: the header, the page's own controls, then the tabs and the small buttons below them.
    const std::initializer_list<QWidget *> own{glLocation, iBtnSetup, iBtnHelp, Scale, glWindSpeed, glForecast,
                                               iBtnHistory, iBtnPrint};
    for (QWidget *w : own) {
        w->setFocusPolicy(Qt::StrongFocus);
        w->installEventFilter(keyClick);
    }
    nPageControl->Tabs()->setFocusPolicy(Qt::StrongFocus);
    // The Advisory and Imagery pages keep their own order, after these: moving their compound
    // controls (lists, combo boxes) with setTabOrder can cut the window's focus ring.
    const std::vector<QWidget *> order{glLocation, iBtnSetup, iBtnHelp, Scale, glWindSpeed, glForecast,
                                       nPageControl->Tabs(), iBtnHistory, iBtnPrint};
    for (std::size_t i = 1; i < order.size(); ++i) setTabOrder(order[i - 1], order[i]);
    new TFocusRing(centralWidget());

    auto shortcut = [this](QKeySequence keys, std::function<void()> act) {
        auto *s = new QShortcut(keys, this);
        s->setContext(Qt::WindowShortcut);
        connect(s, &QShortcut::activated, this, [this, act] { Guarded(act); });
    };
    shortcut(QKeySequence(Qt::Key_F5), [this] { RefreshActivePage(); });
    shortcut(QKeySequence(Qt::CTRL | Qt::Key_P), [this] { PrintClick(); });
    shortcut(QKeySequence(Qt::CTRL | Qt::Key_Q), [this] { ExitClick(); });
}
