#include <gtest/gtest.h>
#include <cstdlib>

#include "platform/Paths.h"
#include "support/TestSupport.h"

// Shipped data beside the program wins; an installed program finds it in
// share/tolvu/ beside its bin/; with neither, the program folder stands.
TEST(DataPathTest, FindsDataBesideOrInstalled) {
    TempProfile tmp;
    const std::string root = tmp.Root();

    ASSERT_TRUE(ForceDirectories(root + "tree/bin/Lang"));
    ASSERT_TRUE(ForceDirectories(root + "tree/share/tolvu"));
    EXPECT_EQ(DataPathFor(root + "tree/bin"), root + "tree/bin/");  // a build tree beside an install

    ASSERT_TRUE(ForceDirectories(root + "usr/bin"));
    ASSERT_TRUE(ForceDirectories(root + "usr/share/tolvu"));
    EXPECT_EQ(DataPathFor(root + "usr/bin/"), root + "usr/share/tolvu/");

    ASSERT_TRUE(ForceDirectories(root + "bare/bin"));
    EXPECT_EQ(DataPathFor(root + "bare/bin/"), root + "bare/bin/");

    WriteFile(root + "copy/Station.dat", "x");
    ASSERT_TRUE(ForceDirectories(root + "share/tolvu"));
    EXPECT_EQ(DataPathFor(root + "copy/"), root + "copy/");
}

TEST(DataPathTest, AFolderSetByATestIsTakenAsItStands) {
    TempProfile tmp;
    SetProgramPath(tmp.Root() + "empty");
    EXPECT_EQ(DataPath(), tmp.Root() + "empty/");
    SetProgramPath("");
}

TEST(ProfileFolders, FollowTheXdgVariables) {
    TempProfile tmp;
    tmp.SeparateCache();
    EXPECT_EQ(ProfilePath(), tmp.Root() + "data/Tolvu/");
    EXPECT_EQ(CachePath(), tmp.Root() + "cache/Tolvu/");
    EXPECT_EQ(OldProfilePath(), tmp.Root() + "share/Tolvu/");
    // A relative value is ignored, as the XDG rules ask.
    setenv("XDG_CONFIG_HOME", "relative/config", 1);
    EXPECT_EQ(ProfilePath(), std::string(getenv("HOME")) + "/.config/Tolvu/");
}

// A profile left by an earlier version: settings and stored tables go to the
// settings folder, downloads to the cache; nothing is lost and the move
// happens once.
TEST(ProfileFolders, AnOldProfileIsMovedOnce) {
    TempProfile tmp;
    tmp.SeparateCache();
    const std::string old = OldProfilePath();
    WriteFile(old + "Tolvu.ini", "[Service]\nDefault=Service0\n");
    WriteFile(old + "ImageSet.wxd", "stored");
    WriteFile(old + "Cache/NWSStations.xml", "<stations/>");
    WriteFile(old + "Images/NWS/PNG/sct.png", "png");
    // The cache folder exists already with a file of its own, which must survive.
    WriteFile(CachePath() + "Cache/Other.xml", "new");

    EXPECT_TRUE(MoveOldProfile(old, ProfilePath(), CachePath(), "Tolvu.ini"));
    EXPECT_EQ(ReadFile(ProfilePath() + "Tolvu.ini"), "[Service]\nDefault=Service0\n");
    EXPECT_EQ(ReadFile(ProfilePath() + "ImageSet.wxd"), "stored");
    EXPECT_EQ(ReadFile(CachePath() + "Cache/NWSStations.xml"), "<stations/>");
    EXPECT_EQ(ReadFile(CachePath() + "Images/NWS/PNG/sct.png"), "png");
    EXPECT_EQ(ReadFile(CachePath() + "Cache/Other.xml"), "new");
    EXPECT_FALSE(DirectoryExists(old));

    // Once settled, a profile that reappears in the old place is left alone.
    WriteFile(old + "Tolvu.ini", "[Service]\nDefault=Service1\n");
    EXPECT_FALSE(MoveOldProfile(old, ProfilePath(), CachePath(), "Tolvu.ini"));
    EXPECT_EQ(ReadFile(ProfilePath() + "Tolvu.ini"), "[Service]\nDefault=Service0\n");
    EXPECT_EQ(ReadFile(old + "Tolvu.ini"), "[Service]\nDefault=Service1\n");
}

// A file of the same name on both sides is not replaced: the old copy stays
// where it was rather than being lost.
TEST(ProfileFolders, AClashKeepsBothCopies) {
    TempProfile tmp;
    tmp.SeparateCache();
    const std::string old = OldProfilePath();
    WriteFile(old + "Tolvu.ini", "old settings");
    WriteFile(old + "Cache/NWSStations.xml", "old list");
    WriteFile(CachePath() + "Cache/NWSStations.xml", "new list");

    EXPECT_TRUE(MoveOldProfile(old, ProfilePath(), CachePath(), "Tolvu.ini"));
    EXPECT_EQ(ReadFile(ProfilePath() + "Tolvu.ini"), "old settings");
    EXPECT_EQ(ReadFile(CachePath() + "Cache/NWSStations.xml"), "new list");
    EXPECT_EQ(ReadFile(old + "Cache/NWSStations.xml"), "old list");

    // No old profile at all: nothing to do.
    TempProfile fresh;
    EXPECT_FALSE(MoveOldProfile(OldProfilePath(), ProfilePath(), CachePath(), "Tolvu.ini"));
    EXPECT_FALSE(DirectoryExists(ProfilePath()));
}
