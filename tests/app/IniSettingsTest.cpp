/*
 * Exercises TIniSettings, an in-memory store of sections and keys that loads from one file and
 * writes back to it, along with the start-up report for a file it could not read. Section and key
 * names match without regard to case, and a value that does not parse as an integer yields the
 * caller's default. A snapshot taken with GetStrings and restored with SetStrings undoes later
 * writes. A failed UpdateFile leaves the earlier file unchanged. A file that is unreadable, not
 * text, or a directory is marked write-protected and never replaced, while a damaged file is
 * copied to a .bad file before its first rewrite.
 */
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <csignal>

#include <sys/stat.h>

#include "app/IniSettings.h"
#include "app/SettingsStartup.h"
#include "dialogs/MsgHook.h"
#include "support/TestSupport.h"

TEST(IniSettings, ReadRules) {
    TIniSettings ini;
    ini.SetStrings({"[Options]", "Color1=0x800000", "Tray=True", "Notify=0", "Body=-16777196", "[wx]", "Periods=abc"});
    EXPECT_EQ(ini.ReadColor("options", "COLOR1", 0), 0x800000u);     // navy, names without case
    EXPECT_TRUE(ini.ReadBool("Options", "Tray", true));              // non-integer: the default
    EXPECT_FALSE(ini.ReadBool("Options", "Tray", false));
    // Notify=0 is an integer, so it gives false even though the default is true.
    EXPECT_FALSE(ini.ReadBool("Options", "Notify", true));
    // The negative integer is taken as its 32-bit pattern: 2^32 − 16777196 = 0xFF000014.
    EXPECT_EQ(ini.ReadColor("Options", "Body", 0), 0xFF000014u);     // system colour 20
    // Periods=abc does not parse, so the default 12 comes back; "Wx" finds the section written as
    // [wx].
    EXPECT_EQ(ini.ReadInteger("Wx", "Periods", 12), 12);
    EXPECT_EQ(ini.ReadString("Wx", "Missing", "dflt"), "dflt");
}

TEST(IniSettings, RoundTripKeepsOrderAndSnapshotRestores) {
    TempProfile p;
    std::string file = p.Root() + "Tolvu.ini";
    TIniSettings ini(file);
    ini.WriteString("Services", "Service0", "The US National Weather Service");
    ini.WriteString("Service0", "Name", "NWS");
    ini.WriteInteger("Wx", "NumDays", 5);
    // auto deduces a value, so snap holds its own copy of the lines and is unaffected by the write
    // and erase that follow.
    auto snap = ini.GetStrings();
    ini.WriteString("Service", "Default", "Service1");
    ini.EraseSection("Wx");
    ini.SetStrings(snap);
    EXPECT_FALSE(ini.SectionExists("Service"));
    EXPECT_EQ(ini.ReadInteger("Wx", "NumDays", 0), 5);
    // The reload must give the sections in first-written order and text identical to the object
    // that wrote it.
    ASSERT_TRUE(ini.UpdateFile());
    TIniSettings again(file);
    EXPECT_EQ(again.ReadSections(), (std::vector<std::string>{"Services", "Service0", "Wx"}));
    EXPECT_EQ(again.Text(), ini.Text());
}

TEST(IniSettings, FailedWriteLeavesOldFile) {
    TempProfile p;
    std::string file = p.Root() + "Tolvu.ini";
    TIniSettings ini(file);
    ini.WriteString("Service", "Default", "Service0");
    ASSERT_TRUE(ini.UpdateFile());
    const std::string before = ReadFile(file);

    // A child with a tiny file-size limit stands in for a full disk.
    pid_t pid = fork();
    if (pid == 0) {
        // By default, exceeding the size limit raises SIGXFSZ and kills the process; ignoring it
        // makes the write fail instead, so UpdateFile can report the failure.
        signal(SIGXFSZ, SIG_IGN);
        // A 16-byte soft and hard limit is far below the 4096-byte filler, so the write cannot
        // complete.
        rlimit lim{16, 16};
        setrlimit(RLIMIT_FSIZE, &lim);
        TIniSettings big(file);
        big.WriteString("Wx", "Filler", std::string(4096, 'x'));
        // Exit status 0 means UpdateFile refused. _exit keeps the child from running the test
        // framework's exit handlers.
        _exit(big.UpdateFile() ? 1 : 0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the write should have been refused";
    // The file must still hold exactly what the first successful write left.
    EXPECT_EQ(ReadFile(file), before);
}

namespace {
// Loads file in a child that cannot read it (it drops to an ordinary user
// when run as root) and reports what the settings object made of it.
int loadAsOtherUser(const std::string &file) {
    pid_t pid = fork();
    if (pid == 0) {
        // A non-root owner already cannot read a mode-0 file, but root could. The group is changed
        // before the user because a process that is no longer root could not change it afterwards.
        // Exit code 9 marks a drop that did not take.
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(9);
        TIniSettings ini(file);
        ini.WriteString("Service", "Default", "Service1");
        // The child exits 0 only if all three hold: the object is write-protected, it refuses the
        // write, and it records a load problem.
        const bool refused = ini.WriteProtected() && !ini.UpdateFile() && !ini.LoadProblem().empty();
        _exit(refused ? 0 : 1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    // -1 stands for a child that did not exit normally, such as one ended by a signal.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
}  // namespace

TEST(IniSettings, UnreadableFileIsNeverWrittenOver) {
    TempProfile p;
    const std::string file = p.Root() + "Tolvu.ini";
    const std::string content = "[Service]\nDefault=Service0\n[Service0]\nName=NWS\nLocation=KSEA\n";
    WriteFile(file, content);
    // Mode 0 removes every permission, so the load in the child fails.
    chmod(file.c_str(), 0);
    EXPECT_EQ(loadAsOtherUser(file), 0);
    chmod(file.c_str(), 0600);
    // Permissions are restored first so the parent can read the content back and see it untouched.
    EXPECT_EQ(ReadFile(file), content);

    // Not text, and not a file at all: the same.
    const char bytes[] = "[Wx]\nA=1\n\0\x01\x02";
    // The literal carries its own terminating NUL; subtracting one drops only that, keeping the
    // embedded NUL and control bytes.
    const std::string binary(bytes, sizeof bytes - 1);
    WriteFile(file, binary);
    TIniSettings bin(file);
    // Content with NUL and control bytes loads as Unreadable, not Damaged, even though valid lines
    // come first.
    EXPECT_EQ(bin.LoadState(), TIniLoad::Unreadable);
    EXPECT_FALSE(bin.UpdateFile());
    EXPECT_EQ(ReadFile(file), binary);

    const std::string dir = p.Root() + "Dir.ini";
    // A directory at the settings path is treated as write-protected too.
    mkdir(dir.c_str(), 0700);
    TIniSettings notFile(dir);
    EXPECT_TRUE(notFile.WriteProtected());
    EXPECT_FALSE(notFile.UpdateFile());

    // The message names the file.
    ClearMsgHistory();
    // The queued answer replies to the message box so the report does not wait for a user. The
    // report returns true for the unreadable file and false for a missing one.
    QueueMsgAnswer(1);
    EXPECT_TRUE(ReportUnreadableSettings(bin));
    ASSERT_FALSE(MsgHistory().empty());
    EXPECT_NE(MsgHistory().back().Message.find(file), std::string::npos);
    TIniSettings missing(p.Root() + "None.ini");
    EXPECT_EQ(missing.LoadState(), TIniLoad::Missing);
    EXPECT_FALSE(ReportUnreadableSettings(missing));
}

TEST(IniSettings, DamagedFileKeptAsBadBeforeTheFirstWrite) {
    TempProfile p;
    const std::string file = p.Root() + "Tolvu.ini";
    // Text before any section and a line without '=' make the load Damaged, while NumDays under
    // [Wx] is still parsed.
    const std::string content = "stray text before any section\n[Wx]\nNumDays=7\nno equals sign here\n";
    WriteFile(file, content);
    TIniSettings ini(file);
    EXPECT_EQ(ini.LoadState(), TIniLoad::Damaged);
    EXPECT_EQ(ini.ReadInteger("Wx", "NumDays", 0), 7);  // what could be read is kept
    ini.WriteString("Service", "Default", "Service0");
    // The first successful write copies the damaged original to file + ".bad" before replacing the
    // file with the repaired text.
    ASSERT_TRUE(ini.UpdateFile());
    EXPECT_EQ(ReadFile(file + ".bad"), content);
    EXPECT_NE(ReadFile(file).find("NumDays=7"), std::string::npos);

    // A later write does not overwrite the kept copy with the repaired file.
    ASSERT_TRUE(ini.UpdateFile());
    EXPECT_EQ(ReadFile(file + ".bad"), content);
    // A fresh load of the rewritten file is clean.
    TIniSettings clean(file);
    EXPECT_EQ(clean.LoadState(), TIniLoad::Loaded);
}
