/*
 * Tests the message dialog, both through the blocking MsgBox family of functions and through a
 * TMsgDialog built directly. DialogSettingsScope changes the shared dialog settings for one test
 * and puts the saved copy back on destruction. Because MsgBox calls do not return until their
 * dialog closes, OnDialog starts a polling timer before the call. The timer fires inside the
 * dialog's event loop, finds the visible dialog and acts on it. The tests cover return codes,
 * button captions, icon and sound lookup, wrapping of over-wide words, and scrolling detail text.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QKeyEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>

#include "dialogs/MsgUnit.h"

namespace {
// Quiet, and with a short automatic close, for the duration of one test.
class DialogSettingsScope {
public:
    // saved_ keeps a copy of the whole settings object. The destructor assigns it back through the
    // reference that MsgDialogSettings() returns. Sounds are always switched off.
    DialogSettingsScope(bool autoClose, int interval) : saved_(MsgDialogSettings()) {
        MsgDialogSettings().AutoClose = autoClose;
        MsgDialogSettings().AutoCloseInterval = interval;
        MsgDialogSettings().PlaySounds = false;
    }
    ~DialogSettingsScope() { MsgDialogSettings() = saved_; }
private:
    TMsgDialogSettings saved_;
};

// Runs `act` on the first message dialog that shows up.
void OnDialog(std::function<void(TMsgDialog *)> act) {
    // The timer lives on the heap so it survives the caller's scope and keeps polling every 5 ms
    // until a dialog is visible. It is stopped before act runs, so a later dialog is not picked up
    // by the same poll, and deleteLater frees it once control returns to the event loop.
    auto *poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, [poll, act] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *d = qobject_cast<TMsgDialog *>(w); d && d->isVisible()) {
                poll->stop();
                poll->deleteLater();
                act(d);
                return;
            }
    });
    poll->start(5);
}
}  // namespace

TEST(MsgDialog, UnansweredDialogClosesWithTheFirstButtonsResult) {
    // Auto-close is on with a 40 ms interval. With nobody answering, MsgBox returns 1, the first
    // button's result, even though its second button is hidden.
    DialogSettingsScope scope(true, 40);
    EXPECT_EQ(MsgBox(nullptr, "Nobody answers", "Test", 48, kBtnHidden, ""), 1);
    bool ask = true;
    // With no answer, the ask flag comes back false even though it went in true.
    EXPECT_EQ(MsgBoxAsk(nullptr, "Question", "Detail", ask, 32, "No", "Yes", "Test"), 1);
    EXPECT_FALSE(ask);
}

TEST(MsgDialog, EscapeCloseBoxAndSecondButtonAnswerTwo) {
    // Auto-close is off with a long interval, so only the scripted action ends each dialog.
    DialogSettingsScope scope(false, 30000);
    OnDialog([](TMsgDialog *d) {
        QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(d, &esc);
    });
    // Escape, the window's close box and Button2 each make the call return 2.
    EXPECT_EQ(MsgBox(nullptr, "Escape", "Test", 64), 2);
    OnDialog([](TMsgDialog *d) { d->close(); });
    EXPECT_EQ(MsgBox(nullptr, "Close box", "Test", 0), 2);
    OnDialog([](TMsgDialog *d) { d->Button2->click(); });
    EXPECT_EQ(MsgBoxDetail(nullptr, "Second", "button", 16, "No", "Yes", "Test"), 2);
    bool ask = true;
    // Checking the box and pressing Button1 returns 1 and writes true back into ask.
    OnDialog([](TMsgDialog *d) {
        EXPECT_TRUE(d->cbAsk->isVisible());
        d->cbAsk->setChecked(true);
        d->Button1->click();
    });
    EXPECT_EQ(MsgBoxAsk(nullptr, "Ask", "me", ask, 32, "No", "Yes", "Test"), 1);
    EXPECT_TRUE(ask);
}

TEST(MsgDialog, CaptionsHiddenButtonsIconsAndSounds) {
    // b2 and b1 are the second and first caption arguments, and show2, text1 and text2 are what
    // the dialog should show. kBtnHidden hides Button2. Empty captions fall back to "&Ok" and
    // "&Cancel". Given captions are used as they are, so "Yes" lands on Button1.
    struct Case { std::string b2, b1; bool show2; QString text1, text2; };
    const Case cases[] = {
        {kBtnHidden, "", false, "&Ok", "&Cancel"},
        {"", "", true, "&Ok", "&Cancel"},
        {"No", "Yes", true, "Yes", "No"},
    };
    for (const Case &c : cases) {
        TMsgDialog d;
        d.Prepare("Text", "", false, 48, QPixmap(), c.b2, c.b1, "Caption");
        d.show();
        EXPECT_TRUE(d.Button1->isVisible());
        EXPECT_EQ(d.Button2->isVisible(), c.show2);
        EXPECT_EQ(d.Button1->text(), c.text1);
        if (c.show2) {
            EXPECT_EQ(d.Button2->text(), c.text2);
        }
        // With no ask flag and an empty detail, neither the checkbox nor the detail label is
        // shown.
        EXPECT_FALSE(d.cbAsk->isVisible());
        EXPECT_FALSE(d.Detail->isVisible());
        EXPECT_EQ(d.windowTitle(), "Caption");
    }
    // Stop icon: the stop picture with the hand sound; a picture object plays nothing.
    struct Icon { int code, picture, sound; const char *event; };
    // For each icon code, MsgIconLookup gives a picture index and a sound index, and SchemeSound
    // names the event for that sound.
    for (Icon i : {Icon{0, 0, 2, "message"}, Icon{16, 4, 6, "dialog-warning"}, Icon{32, 1, 5, "dialog-question"},
                   Icon{48, 3, 3, "dialog-error"}, Icon{64, 2, 4, "dialog-information"}}) {
        int pic = -1, snd = -1;
        ASSERT_TRUE(MsgIconLookup(i.code, pic, snd)) << i.code;
        EXPECT_EQ(pic, i.picture) << i.code;
        EXPECT_EQ(snd, i.sound) << i.code;
        EXPECT_EQ(SchemeSound(snd), i.event) << i.code;
    }
    int pic, snd;
    // A code that is not in the table, such as 17, makes the lookup fail.
    EXPECT_FALSE(MsgIconLookup(17, pic, snd));
    TMsgDialog d;
    QPixmap own(20, 20);
    own.fill(Qt::red);
    // A dialog given its own picture with code 0 has sound index -1, so nothing plays.
    d.Prepare("Text", "Detail", false, 0, own, "", "", "");
    EXPECT_EQ(d.SoundIndex(), -1);
    for (int n = 0; n < 5; ++n) EXPECT_EQ(MsgDialogPicture(n).size(), QSize(56, 56)) << n;
}

TEST(MsgDialog, WrapBreaksOnlyWordsWiderThanTheLabel) {
    QFont font("DejaVu Sans");
    font.setPixelSize(13);
    const QFontMetrics fm(font);
    const QChar zwsp(0x200B);
    // An address that fits keeps its characters together; so does ordinary text.
    const QString fits = "Download from http://127.0.0.1:51793/upd1/ at any time.";
    // Text whose words all fit within 260 pixels comes back unchanged, and empty text stays empty.
    EXPECT_EQ(WrapForLabel(fits, fm, 260), fits);
    EXPECT_EQ(WrapForLabel("", fm, 260), "");

    // Wider than the label: cut into pieces that fit, with no visible character added.
    const QString astral = QString::fromUtf8("\xF0\x9D\x92\x9C");  // one character, two UTF-16 units
    for (const QString &word : {QString("http://www.example.com/alerts/cap/") + QString(60, 'x') + ".xml",
                                QString::fromUtf8("Überschwemmungsgefahrenwarnungsaktualisierungsmeldungsübersichtsänderung"),
                                astral.repeated(40)}) {
        // Over-wide words get zero-width spaces inserted. Removing those gives back the original
        // text, and each piece between them is at most 120 pixels wide.
        const QString out = WrapForLabel("See " + word + " now", fm, 120);
        QString plain = out;
        plain.remove(zwsp);
        EXPECT_EQ(plain, "See " + word + " now") << word.toStdString();
        // mid(4, size - 8) strips "See " and " now", four characters each, leaving only the
        // wrapped word.
        const QStringList pieces = out.mid(4, out.size() - 8).split(zwsp);
        EXPECT_GT(pieces.size(), 1) << word.toStdString();
        for (const QString &piece : pieces) {
            EXPECT_LE(fm.horizontalAdvance(piece), 120) << piece.toStdString();
            // A piece starting with a low surrogate would mean a break fell between the two UTF-16
            // units of one character.
            EXPECT_FALSE(piece.front().isLowSurrogate()) << "a character was split";
        }
    }
}

TEST(MsgDialog, LongDetailScrollsAndTheWindowOnlyCloses) {
    DialogSettingsScope quiet(false, 30000);
    QString detail;
    // Sixty sentences overflow the scroll box, so its vertical bar gets a positive maximum and is
    // shown.
    for (int i = 0; i < 60; ++i) detail += QStringLiteral("Line %1 of a long detail text. ").arg(i);
    TMsgDialog d;
    d.Prepare("Something failed", detail.toStdString(), false, 48, QPixmap(), "btnHidden", "", "Caption");
    d.show();
    QApplication::processEvents();
    // All of the detail is there to scroll to, nothing cut away.
    QScrollBar *bar = d.ScrollBox->verticalScrollBar();
    EXPECT_GT(bar->maximum(), 0);
    EXPECT_TRUE(bar->isVisible());
    // The detail label is at least as tall as its heightForWidth and no wider than the viewport,
    // so all of its text can be reached by vertical scrolling alone.
    EXPECT_GE(d.Detail->height(), d.Detail->heightForWidth(d.Detail->width()));
    EXPECT_LE(d.Detail->width(), d.ScrollBox->viewport()->width());
    const Qt::WindowFlags f = d.windowFlags();
    EXPECT_FALSE(f & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(f & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(f & Qt::WindowCloseButtonHint);
    d.hide();
}
