/*
 * Checks the XML reading helpers and the schema date-time conversions against fixed texts. One
 * table of inputs is read three ways, so the integer, unsigned-count and percent-reading
 * conversions can be compared side by side: rounding, clamping, and the kNoReading marker for
 * values a humidity cannot take. The loading tests build small documents in memory and check that
 * NodeText gives UTF-8 with plain line feeds, whether the source declared Latin-1, was UTF-16
 * without a mark, or held CDATA. The date-time test pins the time zone with ZoneGuard, so offsets
 * and local times are predictable.
 */
#include <gtest/gtest.h>

#include "nws/XmlBinding.h"
#include "nws/XmlDateTime.h"
#include "ZoneGuard.h"

TEST(XmlReadingRules, IntegersAndCounts) {
    // asHumidity: the same text read as a measurement in per cent.
    const int none = kNoReading;
    // Halves round to the even neighbour: "2.5" gives 2 and "3.5" gives 4, while "23.6" gives 24
    // and "-13.4" gives -13. Counts never go below 0. Values too large clamp: "99999999999" gives
    // 2147483647 as an int and 4294967295 as a count. "-1e308" gives the lowest int. Text with
    // trailing letters, NaN, infinity and "1e400" read as 0. A percent reading is kNoReading for
    // negatives and for values far above 100, such as 32767, but "100.4" still reads 100.
    struct { const char *text; int asInt; unsigned asCount; int asHumidity; } cases[] = {
        {"", 0, 0, 0},           {"NA", 0, 0, 0},         {"na", 0, 0, 0},          {" 72 ", 72, 72, 72},
        {"72.0", 72, 72, 72},    {"23.6", 24, 24, 24},    {"-4", -4, 0, none},      {"-13.4", -13, 0, none},
        {"2.5", 2, 2, 2},        {"3.5", 4, 4, 4},        {"abc", 0, 0, none},      {"12abc", 0, 0, none},
        {"+7", 7, 7, 7},         {"99999999999", 2147483647, 4294967295u, none},
        {"NaN", 0, 0, none},     {"inf", 0, 0, none},     {"1e400", 0, 0, none},    {"32767", 32767, 32767, none},
        {"100.4", 100, 100, 100}, {"-1e308", -2147483647 - 1, 0, none},
    };
    for (auto &c : cases) {
        // The input is printed in quotes so that empty and space-padded cases can be told apart in
        // a failure message.
        EXPECT_EQ(xmlb::ToInt(c.text), c.asInt) << '"' << c.text << '"';
        EXPECT_EQ(xmlb::ToCount(c.text), c.asCount) << '"' << c.text << '"';
        EXPECT_EQ(xmlb::ToReading(c.text, TQuantity::Percent), c.asHumidity) << '"' << c.text << '"';
    }
    // Missing values become the text "0", but numeric text is passed through as written rather
    // than reformatted.
    EXPECT_EQ(xmlb::TextOrZero("NA"), "0");
    EXPECT_EQ(xmlb::TextOrZero(""), "0");
    EXPECT_EQ(xmlb::TextOrZero("3.45"), "3.45");
}

TEST(XmlLoading, Latin1DeclaredDocumentsBecomeUtf8) {
    // 0xB0 is the degree sign in ISO-8859-1, 0x92 a right quote in windows-1252.
    const std::string latin = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n<r><t>24\xB0 F</t><q>NOAA\x92s</q></r>";
    auto doc = xmlb::Parse(latin);
    ASSERT_TRUE(doc);
    EXPECT_EQ(xmlb::NodeText(doc->child("r").child("t")), "24\xC2\xB0 F");
    EXPECT_EQ(xmlb::NodeText(doc->child("r").child("q")), "NOAA\xE2\x80\x99s");

    // Text already in UTF-8 is left alone.
    auto utf8 = xmlb::Parse("<?xml version='1.0' encoding='UTF-8'?><r><t>24\xC2\xB0 F</t></r>");
    ASSERT_TRUE(utf8);
    EXPECT_EQ(xmlb::NodeText(utf8->child("r").child("t")), "24\xC2\xB0 F");

    // UTF-16 without a byte order mark is all 7-bit bytes too; it must not be taken for ASCII.
    std::string utf16;
    // Each character followed by a zero byte gives little-endian UTF-16 code units.
    for (char c : std::string("<?xml version=\"1.0\"?><r><t>wide</t></r>")) utf16 += std::string{c, '\0'};
    auto wide = xmlb::Parse(utf16);
    ASSERT_TRUE(wide);
    EXPECT_EQ(xmlb::NodeText(wide->child("r").child("t")), "wide");

    std::string error;
    // A truncated document fails and fills the error text; empty input and a file that cannot be
    // opened fail as well.
    EXPECT_FALSE(xmlb::Parse("<r><t>cut off", &error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(xmlb::Parse(""));
    EXPECT_FALSE(xmlb::ParseFile("/nonexistent/none.xml", &error));
}

TEST(XmlLoading, TextJoinsCdataAndMultiLineTextHasPlainLineFeeds) {
    // The CDATA content is joined to the text around it without its markers, and the CR LF pair
    // becomes a single line feed.
    auto doc = xmlb::Parse("<r><d>one\r\ntwo<![CDATA[ <three>]]></d><e/></r>");
    ASSERT_TRUE(doc);
    EXPECT_EQ(xmlb::NodeText(doc->child("r").child("d")), "one\ntwo <three>");
    EXPECT_EQ(xmlb::NodeText(doc->child("r").child("e")), "");
    // An element with no content and a child that does not exist both read as empty text.
    EXPECT_EQ(xmlb::NodeText(doc->child("r").child("missing")), "");
}

TEST(XmlList, CountsIndexesAndAnswersSafelyPastTheEnd) {
    auto doc = xmlb::Parse("<r><v>1</v><x/><v>2</v><v>3</v></r>");
    ASSERT_TRUE(doc);
    // Only the <v> children are collected, so the <x/> between them is not counted: 1, 2 and 3
    // give a count of 3 and a sum of 6.
    xmlb::TXmlList<xmlb::TXMLCount> list(doc->child("r"), "v");
    EXPECT_EQ(list.Count(), 3u);
    EXPECT_EQ(list[2].Value(), 3u);
    // An index past the end yields an item that does not exist and reads 0, rather than failing.
    EXPECT_FALSE(list[3].Exists());
    EXPECT_EQ(list[3].Value(), 0u);
    unsigned sum = 0;
    for (auto v : list) sum += v.Value();
    EXPECT_EQ(sum, 6u);
    // Add appends a new <v> element, which is then counted and indexed like the others.
    list.Add().SetNodeText("4");
    EXPECT_EQ(list.Count(), 4u);
    EXPECT_EQ(list[3].Value(), 4u);

    // A list built without a parent node cannot add, and every index reads 0.
    xmlb::TXmlList<xmlb::TXMLCount> none;
    EXPECT_EQ(none.Count(), 0u);
    EXPECT_FALSE(none.Add().Exists());
    EXPECT_EQ(none[0].Value(), 0u);
}

TEST(XmlDateTime, ReadsAndWritesSchemaTexts) {
    // Central time with daylight saving from the second Sunday of March to the first Sunday of
    // November. So 15 March 2012 is UTC-5, and the -05:00 text keeps its wall time of 22:08.
    ZoneGuard zone("CST6CDT,M3.2.0,M11.1.0");
    TDateTime t = 0;
    ASSERT_TRUE(XmlDateTimeToLocal("2012-03-15T22:08:00-05:00", t));
    EXPECT_NEAR(t, EncodeDate(2012, 3, 15) + EncodeTime(22, 8, 0), 1e-9);
    // December is standard time, UTC-6, so 21:46:52 UTC becomes 15:46:52 local.
    ASSERT_TRUE(XmlDateTimeToLocal("2008-12-23T21:46:52Z", t));
    EXPECT_NEAR(t, EncodeDate(2008, 12, 23) + EncodeTime(15, 46, 52), 1e-9);
    ASSERT_TRUE(XmlDateTimeWritten("2023-02-26T19:00:00-06:00", t));
    EXPECT_NEAR(t, EncodeDate(2023, 2, 26) + EncodeTime(19, 0, 0), 1e-9);
    // A time with no offset is taken as local, and 24:00:00 rolls over to midnight of the next
    // day.
    ASSERT_TRUE(XmlDateTimeToLocal("2008-12-23T24:00:00", t));
    EXPECT_NEAR(t, EncodeDate(2008, 12, 24), 1e-9);
    EXPECT_EQ(XmlDateTimeHour("2023-02-27T06:00:00-06:00"), 6);

    // Each rejects: a date without a time, month 13, 30 February, a one-digit offset hour,
    // trailing text after a valid value, and a plain word.
    for (const char *bad : {"", "2012-03-15", "2012-13-01T00:00:00", "2012-02-30T00:00:00",
                            "2012-03-15T22:08:00-5:00", "2012-03-15T22:08:00 junk", "yesterday"}) {
        EXPECT_FALSE(XmlDateTimeToLocal(bad, t)) << bad;
        EXPECT_EQ(XmlDateTimeHour(bad), -1) << bad;
    }

    // The offset written is the one in force on that date: -05:00 in mid-March under daylight
    // time, -06:00 in January.
    EXPECT_EQ(DateTimeToXml(EncodeDate(2012, 3, 15) + EncodeTime(22, 8, 0)), "2012-03-15T22:08:00-05:00");
    EXPECT_EQ(DateTimeToXml(EncodeDate(2012, 1, 5) + EncodeTime(7, 5, 9)), "2012-01-05T07:05:09-06:00");
    const TDateTime back = EncodeDate(2026, 7, 1) + EncodeTime(23, 59, 58);
    // A round trip through the text keeps the time to the second, here in July under daylight
    // time.
    ASSERT_TRUE(XmlDateTimeToLocal(DateTimeToXml(back), t));
    EXPECT_NEAR(t, back, 1e-9);
}
