#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>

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

namespace {
// A short silent PCM wave file.
std::string SilentWave(double seconds) {
    const std::uint32_t rate = 22050, bytes = static_cast<std::uint32_t>(rate * seconds) * 2;
    std::string w = "RIFF";
    auto u32 = [&w](std::uint32_t v) { for (int i = 0; i < 4; ++i) w += static_cast<char>(v >> (8 * i)); };
    auto u16 = [&w](std::uint16_t v) { w += static_cast<char>(v); w += static_cast<char>(v >> 8); };
    u32(36 + bytes);
    w += "WAVEfmt ";
    u32(16), u16(1), u16(1), u32(rate), u32(rate * 2), u16(2), u16(16);
    w += "data";
    u32(bytes);
    w.append(bytes, '\0');
    return w;
}
}  // namespace

// Exit closes the sound output while a sound may still be playing. Letting go
// of canberra's context then unloaded its output module under the player
// thread's feet: a crash at exit now and then.
TEST(SoundOutput, ClosingWhileASoundPlaysNeverCrashes) {
    TempProfile tmp;
    const std::string wave = tmp.Root() + "silence.wav";
    WriteFile(wave, SilentWave(0.3));
    // ALSA's default device through a pipe, which makes closing it slow as a sound card's can be.
    WriteFile(tmp.Root() + ".asoundrc",
              "pcm.!default {\n type file\n slave.pcm \"null\"\n file \"|cat > /dev/null\"\n format \"wav\"\n}\n");
    int crashed = 0, hung = 0;
    for (int i = 0; i < 40; ++i) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            alarm(10);
            setenv("HOME", tmp.Root().c_str(), 1);
            setenv("CANBERRA_DRIVER", "alsa", 1);
            SetSoundOutputEnabled(true);
            PlaySoundFile(wave);
            usleep(1000 * (i % 20));
            CloseSoundOutput();
            usleep(3000);  // the rest of an exit
            _exit(0);
        }
        int status = 0;
        waitpid(child, &status, 0);
        if (WIFSIGNALED(status)) (WTERMSIG(status) == SIGALRM ? hung : crashed)++;
    }
    EXPECT_EQ(crashed, 0);
    EXPECT_EQ(hung, 0);
}
