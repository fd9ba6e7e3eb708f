/*
 * Drives the window by keyboard only, against a profile whose servers are closed, so no data
 * arrives. The first test walks Qt's focus chain from the location label and keeps only the
 * visible, enabled widgets that take Tab focus. It compares the leading ones with the expected
 * reading order, checks that the chain wraps, and checks that the setup button reports itself to
 * accessibility as a named button. It then sends single key presses to the scale and reads the
 * Wx/Scale setting back after each. The second test finds the window's shortcuts by key and fires
 * Ctrl+Q's signal directly.
 */
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QShortcut>

#include "app/IniSettings.h"
#include "app/Startup.h"
#include "controls/GrphCtrls.h"
#include "mainwindow/Unit01.h"
#include "platform/FormatSettings.h"
#include "platform/Paths.h"
#include "support/TestSupport.h"
#include "ClosedServers.h"

namespace {
// Only a key press is sent, with no release; Space carries a blank as its text, other keys carry
// none.
void press(QWidget *w, int key) {
    QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier, key == Qt::Key_Space ? QStringLiteral(" ") : QString());
    QApplication::sendEvent(w, &down);
}

// Returns the first QShortcut anywhere under the window whose key sequence matches exactly, or
// nullptr when there is none.
QShortcut *shortcutFor(QWidget &form, const QKeySequence &keys) {
    for (QShortcut *s : form.findChildren<QShortcut *>())
        if (s->key() == keys) return s;
    return nullptr;
}
}  // namespace

// Tab walks the window in reading order through controls that take focus,
// and Space on the scale switches it as a click does.
TEST(WxFormKeyboard, TabOrderAndSpaceActAsTheMouse) {
    TempProfile p;
    ForceDirectories(ProfilePath());
    WriteClosedServers();
    TFormatSettings::Global().LocaleId = 1033;
    TWxForm form;
    form.show();

    std::vector<QWidget *> chain;
    QWidget *w = form.glLocation;
    // Collection stops on returning to the location label, or once 40 widgets have been collected.
    do {
        if (w->isVisibleTo(&form) && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus)) chain.push_back(w);
        w = w->nextInFocusChain();
    } while (w != form.glLocation && chain.size() < 40);
    const std::vector<QWidget *> expected{form.glLocation, form.iBtnSetup, form.iBtnHelp,  form.Scale,
                                          form.glWindSpeed, form.glForecast, form.nPageControl->Tabs(),
                                          form.iBtnPrint};
    // Only the leading entries are compared, so further controls may follow the print button.
    ASSERT_GE(chain.size(), expected.size());
    EXPECT_EQ(std::vector<QWidget *>(chain.begin(), chain.begin() + long(expected.size())), expected);
    // Tab keeps going round: from the last control it comes back to the first.
    w = form.iBtnPrint;
    int steps = 0;
    // Here the raw, unfiltered chain must reach the location label before it comes back to the
    // print button, with 1000 steps bounding the loop.
    do {
        w = w->nextInFocusChain();
    } while (w != form.glLocation && w != form.iBtnPrint && ++steps < 1000);
    EXPECT_EQ(w, form.glLocation) << "the focus ring is cut";

    // The picture buttons are announced as buttons with their names.
    QAccessibleInterface *setup = QAccessible::queryAccessibleInterface(form.iBtnSetup);
    ASSERT_NE(setup, nullptr);
    EXPECT_EQ(setup->role(), QAccessible::Button);
    EXPECT_EQ(setup->text(QAccessible::Name), "Setup");

    TIniSettings &ini = form.Settings();
    // Space flips the stored scale between 0 and 1, and Return flips it back; the expectations
    // assume the value read here is 0 or 1.
    const int scale = ini.ReadInteger("Wx", "Scale", 0);
    press(form.Scale, Qt::Key_Space);
    EXPECT_EQ(ini.ReadInteger("Wx", "Scale", 0), 1 - scale);
    press(form.Scale, Qt::Key_Return);
    EXPECT_EQ(ini.ReadInteger("Wx", "Scale", 0), scale);
    press(form.Scale, Qt::Key_A);  // other keys do nothing
    EXPECT_EQ(ini.ReadInteger("Wx", "Scale", 0), scale);
}

TEST(WxFormKeyboard, ShortcutsRefreshPrintAndQuit) {
    TempProfile p;
    ForceDirectories(ProfilePath());
    WriteClosedServers();
    TWxForm form;
    for (const QKeySequence &keys : {QKeySequence(Qt::Key_F5), QKeySequence(Qt::CTRL | Qt::Key_P),
                                     QKeySequence(Qt::CTRL | Qt::Key_Q)})
        EXPECT_NE(shortcutFor(form, keys), nullptr) << keys.toString().toStdString();
    EXPECT_FALSE(form.Closing());
    // The signal is emitted directly in place of the key press, and after it the window reports
    // Closing.
    emit shortcutFor(form, QKeySequence(Qt::CTRL | Qt::Key_Q))->activated();
    EXPECT_TRUE(form.Closing());
}
