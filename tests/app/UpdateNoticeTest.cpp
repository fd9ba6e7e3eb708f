/*
 * Tests how the update notice text is read, along with its helpers. The code on the first line,
 * taken between its last dot and its first blank, chooses an action. Later lines carry a picture
 * and link for a promotion, or a package file and digest for each system kind and architecture,
 * plus a download page. Further helpers build the download user agent and user name, decide once a
 * day whether a check is due, split a message file into caption and text, and decide which notice
 * addresses may name a package.
 */
#include <gtest/gtest.h>

#include "app/UpdateNotice.h"

TEST(UpdateNotice, ActionCodeBetweenLastDotAndFirstBlank) {
    struct Case { const char *line; int code; };
    const Case cases[] = {
        {"1.0.0.1 word", 1},
        {"2.0.0.10 a newer build is out", 10},
        {"1.0.0.21 Message of the day", 21},
        {"1.0.0.1 word. more", 0},  // the last '.' lies beyond the blank
        {"1.0.0.21", 0},            // no blank
        {"1.0.0.x word", 0},
        {"1.0.0. word", 0},
        {"", 0},
        {"7 plain", 7},
    };
    for (const Case &c : cases) EXPECT_EQ(NoticeActionCode(c.line), c.code) << c.line;
}

TEST(UpdateNotice, NewVersionOnlyWhileUpdatesAreWanted) {
    // Code 1 is reported only while updates are wanted; otherwise the action is 0.
    EXPECT_EQ(ReadUpdateNotice({"1.0.0.1 word"}, false).Action, 0);
    EXPECT_EQ(ReadUpdateNotice({"1.0.0.1 word"}, true).Action, 1);
    // Lines 2 and 3 belong to the codes above 1.
    TUpdateNotice v = ReadUpdateNotice({"1.0.0.1 word", "x", "y"}, true);
    EXPECT_TRUE(v.Line2.empty());
    TUpdateNotice p = ReadUpdateNotice({"1.0.0.10 promo", "http://h/Promo.png", "See more=http://h/"}, false);
    EXPECT_EQ(p.Action, 10);
    EXPECT_EQ(p.Line2, "http://h/Promo.png");
    EXPECT_EQ(p.Line3, "See more=http://h/");
    // A promotion is read whether or not updates are wanted; with no second line, Line2 stays
    // empty.
    EXPECT_EQ(ReadUpdateNotice({"1.0.0.10 promo"}, true).Line2, "");
    // A file that cannot be read gives action 0.
    EXPECT_EQ(ReadUpdateNoticeFile("/nonexistent/Version.txt", true).Action, 0);
}

TEST(UpdateNotice, ActionRanges) {
    struct Case { int code; TNoticeAction action; };
    // Of the codes tried between 1 and 60, only 1, 10 and 21 have actions of their own; 0, a
    // negative and 61 mean NoUpdate.
    const Case cases[] = {
        {1, TNoticeAction::NewVersion}, {10, TNoticeAction::Promotion}, {2, TNoticeAction::Nothing},
        {20, TNoticeAction::Nothing},   {21, TNoticeAction::Message},   {22, TNoticeAction::Nothing},
        {41, TNoticeAction::Nothing},   {60, TNoticeAction::Nothing},   {0, TNoticeAction::NoUpdate},
        {61, TNoticeAction::NoUpdate},  {-3, TNoticeAction::NoUpdate},
    };
    for (const Case &c : cases) EXPECT_EQ(NoticeActionOf(c.code), c.action) << c.code;
}

TEST(UpdateNotice, DownloadIdentity) {
    EXPECT_EQ(UpdateUserAgent(WindowDownloadVersion(FileVersionText(1, 2, 3, 4), "c", "ENU")),
              "Mozilla/3.0 (compatible; Tolvu:1.2.3.4c-ENU)");
    EXPECT_EQ(UpdateUserAgent(FileVersionText(1, 0, 0, 0)), "Mozilla/3.0 (compatible; Tolvu:1.0.0.0)");
    EXPECT_EQ(UpdateUserName("KDCA"), "Tolvu&KDCA");
}

TEST(UpdateNotice, OnceADay) {
    // last starts at 0, far in the past, so the first check is due and stores now into last.
    TDateTime last = 0;
    const TDateTime now = EncodeDate(2011, 5, 9) + 0.5;
    EXPECT_TRUE(DailyCheckDue(last, now));
    EXPECT_EQ(last, now);
    EXPECT_FALSE(DailyCheckDue(last, now));
    // Just under a day later the check is not due; just over a day later it is.
    EXPECT_FALSE(DailyCheckDue(last, now + 0.99));
    EXPECT_TRUE(DailyCheckDue(last, now + 1.01));
    // The setup dialog's "a day ago" makes the next refresh check.
    last = now + 2 - 1;
    EXPECT_TRUE(DailyCheckDue(last, now + 2 + 1e-6));
}

TEST(UpdateNotice, MessageFile) {
    // CRLF separates the caption from the text, and the trailing line break is dropped.
    TMessageNotice two = ReadMessageNotice("Tolvu News\r\nRadar loops are faster now.\r\n");
    EXPECT_TRUE(two.Show);
    EXPECT_EQ(two.Caption, "Tolvu News");
    EXPECT_EQ(two.Text, "Radar loops are faster now.");
    // "Hi\r\nthere" is 9 bytes, within the 10-byte limit, so it is not shown.
    EXPECT_FALSE(ReadMessageNotice("Hi\r\nthere").Show);  // 10 bytes or fewer
    TMessageNotice one = ReadMessageNotice("A single line of news");
    EXPECT_TRUE(one.Show);
    EXPECT_EQ(one.Text, "A single line of news");
    // A single line becomes the text, and the caption falls back to Tolvu.
    EXPECT_EQ(one.Caption, "Tolvu");
}

TEST(UpdateNotice, PromotionLink) {
    std::string caption, target;
    // The split is at the first '=', so an '=' inside the address stays in the target.
    SplitPromotionLink("See the new radar=http://example.invalid/a=b", caption, target);
    EXPECT_EQ(caption, "See the new radar");
    EXPECT_EQ(target, "http://example.invalid/a=b");
    // With no '=', the whole text is the caption and the target is empty.
    SplitPromotionLink("no target", caption, target);
    EXPECT_EQ(caption, "no target");
    EXPECT_EQ(target, "");
}

TEST(UpdateNotice, PackageLinesForThisSystem) {
    const std::string digest(64, 'a');
    const std::vector<std::string> lines = {
        "2.1.0.1 New version",
        "rpm-x86_64=tolvu-2.1.0.x86_64.rpm " + std::string(64, 'b'),
        "DEB-amd64 = tolvu_2.1.0_amd64.deb  " + std::string(64, 'A'),
        "deb-arm64=../tolvu_2.1.0_arm64.deb " + digest,
        "deb-i386=tolvu_2.1.0_i386.deb 1234",
        "deb-armhf=tolvu_2.1.0_armhf.exe " + digest,
        "page=https://example.org/download/",
    };
    // Kind and architecture match without regard to case. Blanks around '=' and before the digest
    // are allowed, and the 64-character digest given in upper case comes back in lower case.
    const TUpdatePackage amd64 = FindUpdatePackage(lines, "deb", "amd64");
    ASSERT_TRUE(amd64.Valid());
    EXPECT_EQ(amd64.File, "tolvu_2.1.0_amd64.deb");
    EXPECT_EQ(amd64.Sha256, digest);  // any case in the notice, lower case to compare
    EXPECT_EQ(FindUpdatePackage(lines, "rpm", "x86_64").File, "tolvu-2.1.0.x86_64.rpm");
    // A path, a short digest, another kind's file, a missing line: nothing to install.
    for (const char *arch : {"arm64", "i386", "armhf", "riscv64"})
        EXPECT_FALSE(FindUpdatePackage(lines, "deb", arch).Valid()) << arch;
    // An empty kind matches no line.
    EXPECT_FALSE(FindUpdatePackage(lines, "", "amd64").Valid());
    EXPECT_EQ(NoticeDownloadPage(lines), "https://example.org/download/");
    // The https page is returned; a file: page gives an empty string.
    EXPECT_EQ(NoticeDownloadPage({"x y", "page=file:///etc/passwd"}), "");

    // The first line still gives the action; the package lines ride along.
    const TUpdateNotice n = ReadUpdateNotice(lines, true);
    EXPECT_EQ(n.Action, 1);
    // Lines keeps every notice line as given, while Line2 stays empty because action 1 does not
    // use it.
    EXPECT_EQ(n.Lines, lines);
    EXPECT_TRUE(n.Line2.empty());
}

TEST(UpdateNotice, OnlyHttpsOrThisMachineMayNameAPackage) {
    const struct { const char *url; bool trusted; } cases[] = {
        {"https://tolvu.app/Version.txt", true},
        {"HTTPS://tolvu.app/Version.txt", true},
        {"http://tolvu.app/Version.txt", false},
        {"http://127.0.0.1:8080/upd/Version.txt", true},
        {"http://localhost/Version.txt", true},
        {"http://[::1]:99/Version.txt", true},
        {"http://127.0.0.1.evil.example/Version.txt", false},
        {"http://user@127.evil.example/Version.txt", false},
        {"ftp://127.0.0.1/Version.txt", false},
        {"", false},
    };
    for (const auto &c : cases) EXPECT_EQ(NoticeSourceTrusted(c.url), c.trusted) << c.url;
}
