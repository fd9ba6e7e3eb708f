/*
 * Tests for the alert page reader: SplitLines cuts a page into lines, TAcuAlertList walks those
 * lines and builds one record per alert block, and StripTags, TitleCase and ParseIssued are
 * checked on their own. The fixture pins the clock to a fixed moment, so page dates without a year
 * land in that moment's year. TearDown puts back the system clock and the default format settings,
 * so a test may change the locale without affecting the next one.
 */
#include <gtest/gtest.h>

#include "accuweather/AccuAlert.h"
#include "platform/FormatSettings.h"
#include "support/TestSupport.h"

using namespace AccuAlert;

namespace {

// Lines as a downloaded text list holds them: CR LF or LF ends, no empty last line for a final break.
TParseLines SplitLines(const std::string &text) {
    TParseLines lines;
    std::string cur;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' || text[i] == '\n') {
            // A CR directly followed by LF is one break, so "a\r\nb" gives two lines and no empty
            // third line between them.
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            lines.push_back(cur);
            cur.clear();
        } else {
            cur += text[i];
        }
    }
    // Text after the last break is kept, but a final break adds no empty line: "a\n" gives one
    // line, while "a\n\nb" keeps its empty middle line.
    if (!cur.empty()) lines.push_back(cur);
    return lines;
}

// The page's dates are US English in every locale.
void UseLocale(const char *shortDate, char dateSep, const char *am, const char *pm) {
    // These settings are process-wide, which is why TearDown resets them.
    TFormatSettings &fs = TFormatSettings::Global();
    fs.ShortDateFormat = shortDate;
    fs.DateSeparator = dateSep;
    fs.TimeAMString = am;
    fs.TimePMString = pm;
}

class AccuAlertTest : public ::testing::Test {
protected:
    void SetUp() override { Clock::Set(EncodeDate(2020, 12, 25) + EncodeTime(16, 0, 0)); }
    void TearDown() override {
        Clock::UseSystem();
        TFormatSettings::ResetToDefaults();
    }
};

TEST_F(AccuAlertTest, ReadsEachAlertBlockOfAPage) {
    UseLocale("dd.MM.yyyy", '.', "", "");  // a German user's settings change nothing
    TParseLines lines = SplitLines(ReadFile(FixturePath("accu/alert-page_cleveland.htm")));
    ASSERT_GT(lines.size(), 20u);
    TAcuAlertList list(lines);
    ASSERT_EQ(list.Count(), 2);  // the air quality alert names no kind of alert the parser knows

    const TAcuAlertItemRec *storm = list.Record(0);
    EXPECT_EQ(storm->Headline, "Winter Storm Warning for Cuyahoga County");
    EXPECT_EQ(storm->Title, "Winter Storm Warning For Cuyahoga County");
    EXPECT_EQ(storm->Issued, EncodeDate(2020, 12, 25) + EncodeTime(15, 45, 0));
    ASSERT_EQ(storm->Story.size(), 2u);  // the tag-only line adds nothing
    EXPECT_EQ(storm->Story[0], "...WINTER STORM WARNING REMAINS IN EFFECT UNTIL 7 PM EST SATURDAY...\n\r");
    EXPECT_EQ(storm->Story[1], "Snow, heavy at times, will continue tonight.\n\rTotal accumulations of 8 to 12 inches.\n\r");
    // Text appends CR LF after each story part, on top of the LF CR that each part already ends
    // with.
    EXPECT_EQ(storm->Text(), storm->Story[0] + "\r\n" + storm->Story[1] + "\r\n");

    // The unclassified block's date and story do not leak into its neighbours.
    const TAcuAlertItemRec *snow = list.Record(1);
    EXPECT_EQ(snow->Title, "Lake Effect Snow Advisory For Lake County");
    EXPECT_EQ(snow->Issued, EncodeDate(2020, 12, 26) + EncodeTime(6, 10, 0));
    EXPECT_EQ(snow->Story, std::vector<std::string>{"Lake effect snow bands will develop off Lake Erie.\n\r"});
    EXPECT_EQ(list.State, 0);

    // An index outside the list gives null rather than failing, and an empty set of lines gives an
    // empty list.
    EXPECT_EQ(list.Record(2), nullptr);
    EXPECT_EQ(list.Record(-1), nullptr);
    EXPECT_TRUE(TAcuAlertList(TParseLines{}).Count() == 0);
}

TEST_F(AccuAlertTest, LastLineIsNeverLookedAt) {
    // Here the marker sits on the last line, which the parser never reads, so nothing is found;
    // one more line after it makes the block count.
    TParseLines lines = {"<html>", "<div class=\"warning-body-content\">Tornado Warning for Centre County"};
    EXPECT_EQ(TAcuAlertList(lines).Count(), 0);
    lines.push_back("</html>");
    TAcuAlertList list(lines);
    ASSERT_EQ(list.Count(), 1);
    EXPECT_EQ(list.State, 1);  // still waiting for its date
    // No date line follows the block, so Issued keeps its zero.
    EXPECT_EQ(list.Record(0)->Issued, 0);
}

TEST_F(AccuAlertTest, KeywordsAreTriedInOrderAndMarkerIsCaseSensitive) {
    // The upper-case marker is not recognised. The second title holds both "statement" and
    // "warning", yet GetResults names "statement", the keyword tried first.
    TParseLines lines = {
        "<div class=\"WARNING-BODY-CONTENT\">Flood Warning for Erie County",
        "<div class=\"warning-body-content\">Special Weather Statement about a warning",
        "",
    };
    TAcuAlertList list(lines);
    ASSERT_EQ(list.Count(), 1);
    EXPECT_EQ(list.Record(0)->Title, "Special Weather Statement About A Warning");
    ASSERT_FALSE(list.GetResults().empty());
    EXPECT_EQ(list.GetResults()[0], "statement");
}

TEST_F(AccuAlertTest, SecondDateLineStartsTheStory) {
    // Neither date line lands in the story, which starts after the second one, and the tag-only
    // "</div>" line adds nothing.
    TParseLines lines = {
        "<div class=\"warning-body-content\">Winter Weather Advisory", "Fri Dec 25, 3:45 PM",
        "Updated Fri Dec 25, 4:15 PM", "Roads will be slick.", "</div>", "</html>",
    };
    TAcuAlertList list(lines);
    ASSERT_EQ(list.Count(), 1);
    EXPECT_EQ(list.Record(0)->Story, std::vector<std::string>{"Roads will be slick."});
    EXPECT_EQ(list.State, 0);
}

TEST(AccuAlertText, StripTags) {
    // StripTags trims blanks, drops tags and turns a p or div end tag of any case into LF CR. It
    // stops stripping at a ">" met before any "<", or at a "<" that never closes, and leaves the
    // text from there untouched.
    struct {
        const char *in, *out;
    } cases[] = {
        {"  <b>Flood</b> Watch \t", "Flood Watch"},
        {"<br /><b></b>", ""},
        {"one</P>two<p/>three", "one\n\rtwothree"},  // only an end tag counts
        {"<DIV>x</DIV>", "x\n\r"},
        {"<div class=\"a\">x</div>", "x\n\r"},
        {"a > b <i>c</i>", "a > b <i>c</i>"},  // a ">" before any "<" ends the stripping
        {"x <unclosed", "x <unclosed"},
        {"", ""},
    };
    for (auto &c : cases) EXPECT_EQ(StripTags(c.in), c.out) << c.in;
}

TEST(AccuAlertText, TitleCase) {
    // Each word gets an upper first letter and a lower rest, and runs of spaces are kept. A
    // one-letter word keeps its case except at the start of the text, so "a b" gives "A b".
    struct {
        const char *in, *out;
    } cases[] = {
        {"tornado warning for x", "Tornado Warning For x"},
        {"FLOOD  WATCH", "Flood  Watch"},
        {"a b", "A b"},
        {"ab", "Ab"},
        {"x", "X"},
        {"", ""},
        {" heat advisory", " Heat Advisory"},
    };
    for (auto &c : cases) EXPECT_EQ(TitleCase(c.in), c.out) << c.in;
}

TEST_F(AccuAlertTest, ParseIssuedUsesCurrentYearWhateverTheLocale) {
    Clock::Set(EncodeDate(2025, 3, 1));
    // A date line needs a weekday, month, day, comma and 12-hour time. The year always comes from
    // the clock, so January and December lines both land in the clock's year; on failure Issued
    // stays 0.
    struct {
        const char *line;
        TDateTime want;  // 0: not a date line
    } cases[] = {
        {"Mon Jan 5, 3:45 PM", EncodeDate(2025, 1, 5) + EncodeTime(15, 45, 0)},
        {"<p>Sat Dec 26, 6:10 AM</p>more, text", EncodeDate(2025, 12, 26) + EncodeTime(6, 10, 0)},
        {"Issued Jan 5, 3:45 PM", 0},   // no weekday
        {"Mon Jan 5 3:45 PM", 0},       // no comma
        {"Monday, 3:45 PM", 0},         // no month
        {"Mon Feb 31, 3:45 PM", 0},     // no such day
        {"Mon Jan 5, 3:45 PM EST", 0},  // zone name does not convert
        {"", 0},
    };
    struct {
        const char *shortDate;
        char sep;
        const char *am, *pm;
    } locales[] = {{"M/d/yyyy", '/', "AM", "PM"}, {"dd/MM/yyyy", '/', "am", "pm"}, {"dd.MM.yyyy", '.', "", ""}};
    // Every case must give the same result under US, British-style and German-style settings, the
    // last of which has empty AM and PM strings.
    for (auto &l : locales) {
        UseLocale(l.shortDate, l.sep, l.am, l.pm);
        for (auto &c : cases) {
            TAcuAlertItemRec rec;
            std::string line = c.line;
            EXPECT_EQ(ParseIssued(rec, line), c.want != 0) << c.line << " in " << l.shortDate;
            EXPECT_NEAR(rec.Issued, c.want, 1e-7) << c.line << " in " << l.shortDate;
        }
    }
    TAcuAlertItemRec rec;
    // A successful parse also rewrites the line to its tag-free form.
    std::string line = "<b>Mon Jan 5, 3:45 PM</b>";
    ParseIssued(rec, line);
    EXPECT_EQ(line, "Mon Jan 5, 3:45 PM");
}

}  // namespace
