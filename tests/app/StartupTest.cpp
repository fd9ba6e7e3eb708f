/*
 * Tests start-up housekeeping of files: seeding the profile's settings file from the program
 * folder, emptying the cache folders of both, and removing half-written downloads. Seeding copies
 * only when the profile lacks the file and reports whether it copied. Cache emptying keeps
 * NWSStations.xml, removes the Images and Radar folders, does not descend into other sub-folders,
 * removes symbolic links without touching what they point to, and leaves a Cache folder that is
 * itself a link alone.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "app/Startup.h"
#include "platform/Paths.h"
#include "support/TestSupport.h"

namespace fs = std::filesystem;

TEST(Startup, SeedCopiesOnlyIntoAnEmptyProfile) {
    TempProfile p;
    const std::string prog = p.Root() + "prog/", prof = p.Root() + "prof/";
    fs::create_directories(prof);
    WriteFile(prog + "Tolvu.ini", "[Wx]\nNumDays=3\n");
    EXPECT_TRUE(SeedSettingsFile(prog, prof, "Tolvu.ini"));
    EXPECT_EQ(ReadFile(prof + "Tolvu.ini"), "[Wx]\nNumDays=3\n");
    WriteFile(prog + "Tolvu.ini", "[Wx]\nNumDays=9\n");
    // The profile already has its copy, so a changed program copy is not seeded again and the
    // first content stays.
    EXPECT_FALSE(SeedSettingsFile(prog, prof, "Tolvu.ini"));
    EXPECT_EQ(ReadFile(prof + "Tolvu.ini"), "[Wx]\nNumDays=3\n");
    // With neither folder present nothing is copied and the result is false.
    EXPECT_FALSE(SeedSettingsFile(prog + "none/", prof + "x/", "Tolvu.ini"));
}

TEST(Startup, CacheEmptyingKeepsStationListAndNeverFollowsLinks) {
    TempProfile t;
    const std::string prog = t.Root() + "prog/", prof = t.Root() + "prof/", outside = t.Root() + "outside/";
    WriteFile(outside + "precious.txt", "keep");
    WriteFile(outside + "dir/inner.txt", "keep");
    WriteFile(prof + "Cache/NWSStations.xml", "<stations/>");
    WriteFile(prof + "Cache/NWSCurrent.xml", "x");
    WriteFile(prof + "Cache/Sub/deep.xml", "sub-folders are not descended into");
    WriteFile(prof + "Cache/Images/radar.gif", "x");
    WriteFile(prog + "Cache/Radar/frame1.gif", "x");
    // One link points at a file and one at a folder outside the cache; emptying must drop the
    // links without reaching their targets.
    ASSERT_EQ(symlink((outside + "precious.txt").c_str(), (prof + "Cache/link.txt").c_str()), 0);
    ASSERT_EQ(symlink(outside.c_str(), (prof + "Cache/linkdir").c_str()), 0);

    EmptyCaches(prog, prof);

    EXPECT_TRUE(fs::exists(prof + "Cache/NWSStations.xml"));
    EXPECT_FALSE(fs::exists(prof + "Cache/NWSCurrent.xml"));
    EXPECT_FALSE(fs::exists(prof + "Cache/Images"));
    EXPECT_FALSE(fs::exists(prog + "Cache/Radar"));
    EXPECT_TRUE(fs::exists(prof + "Cache/Sub/deep.xml"));
    // is_symlink does not follow links, so false means the link itself is gone.
    EXPECT_FALSE(fs::is_symlink(prof + "Cache/link.txt"));
    EXPECT_FALSE(fs::is_symlink(prof + "Cache/linkdir"));
    EXPECT_EQ(ReadFile(outside + "precious.txt"), "keep");
    EXPECT_EQ(ReadFile(outside + "dir/inner.txt"), "keep");
}

TEST(Startup, CacheFolderThatIsALinkIsLeftAlone) {
    TempProfile t;
    const std::string prof = t.Root() + "prof/", outside = t.Root() + "outside/";
    WriteFile(outside + "Images/photo.jpg", "keep");
    WriteFile(outside + "notes.txt", "keep");
    fs::create_directories(prof);
    // Cache itself is a link to the outside folder, so nothing reached through it may be deleted.
    ASSERT_EQ(symlink(outside.c_str(), (prof + "Cache").c_str()), 0);
    EmptyCaches(t.Root() + "prog/", prof);
    EXPECT_EQ(ReadFile(outside + "notes.txt"), "keep");
    EXPECT_EQ(ReadFile(outside + "Images/photo.jpg"), "keep");
}

TEST(Startup, PartialDownloadsLeftByACrashAreRemoved) {
    TempProfile t;
    const std::string prof = t.Root() + "prof/";
    ForceDirectories(prof + "Cache/Images/");
    // Each partial name ends in .part- followed by six letters or digits. They sit in Cache, in
    // Cache/Images and at the top of the profile.
    for (const char *f : {"Cache/NWSCurrent.xml.part-a1B2c3", "Cache/Images/KLWX_0.gif.part-Zz9yX8", "Update.exe.part-000000"})
        WriteFile(prof + f, "half");
    // notes.part-short has only five characters after .part-, so it is not taken for a partial
    // download.
    for (const char *f : {"Cache/NWSStations.xml", "Cache/notes.part-short", "Cache/Images/KLWX_0.gif", "Tolvu.ini"})
        WriteFile(prof + f, "whole");
    // The return value counts the files removed: exactly the three partial ones.
    EXPECT_EQ(RemovePartialDownloads(prof), 3);
    EXPECT_FALSE(FileExists(prof + "Cache/NWSCurrent.xml.part-a1B2c3"));
    EXPECT_FALSE(FileExists(prof + "Cache/Images/KLWX_0.gif.part-Zz9yX8"));
    for (const char *f : {"Cache/NWSStations.xml", "Cache/notes.part-short", "Cache/Images/KLWX_0.gif", "Tolvu.ini"})
        EXPECT_TRUE(FileExists(prof + f)) << f;
}
