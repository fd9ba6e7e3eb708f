#include <gtest/gtest.h>

#include "platform/Sound.h"
#include "support/TestSupport.h"

// Every scheme sound ends in an event the stock freedesktop theme has; a
// theme that lacks one takes the next of its kind.
TEST(SoundTheme, SchemeSoundsResolveToEventsTheThemeHas) {
    TempProfile tmp;
    const std::string stock = tmp.Root() + "stock", poor = tmp.Root() + "poor", none = tmp.Root() + "none";
    // What sound-theme-freedesktop ships of the ids in question.
    for (const char *id : {"bell", "dialog-error", "dialog-information", "dialog-warning", "message",
                           "message-new-instant", "window-question"})
        WriteFile(stock + "/freedesktop/stereo/" + id + ".oga", "OggS");
    WriteFile(poor + "/freedesktop/stereo/bell.oga", "OggS");
    WriteFile(poor + "/freedesktop/stereo/dialog-error.wav", "RIFF");

    const struct {
        TSchemeSound sound;
        const char *stock, *poor;
    } cases[] = {
        {TSchemeSound::Notification, "message", "bell"},
        {TSchemeSound::Hand, "dialog-error", "dialog-error"},
        {TSchemeSound::Asterisk, "dialog-information", "bell"},
        {TSchemeSound::Question, "window-question", "bell"},
        {TSchemeSound::Exclamation, "dialog-warning", "dialog-error"},
    };
    for (const auto &c : cases) {
        const std::string id = SchemeEventId(c.sound);
        EXPECT_EQ(ResolveEventId(id, {none, stock}), c.stock) << id;
        EXPECT_EQ(ResolveEventId(id, {poor}), c.poor) << id;
        // Nothing found: the id goes to the sound system as it is.
        EXPECT_EQ(ResolveEventId(id, {none}), id);
    }
    EXPECT_EQ(ResolveEventId(EventIdForAlias("SystemExclamation"), {stock}), "dialog-warning");
}
