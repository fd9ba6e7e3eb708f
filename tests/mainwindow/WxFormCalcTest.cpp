/*
 * Pins the pure helpers behind the main window's texts, colours and icons with table-driven cases:
 * colour blending in twentieths, the forecast timer's alignment, feels-like, dew point, barometer
 * parsing and trend, gust captions, moon phases, icon names, connection-failure texts and which
 * links may be opened. Each helper is called directly with literal inputs, so no window, server or
 * settings file is involved. The last test is the exception: a stub service feeds extreme values
 * through PlausibleReadings to show which readings are dropped as not known and which pass
 * unchanged.
 */
#include <gtest/gtest.h>

#include <map>

#include "app/IniSettings.h"
#include "mainwindow/WxFormCalc.h"
#include "service/WxService.h"

#include <climits>

TEST(ColourBlend, MovesEachChannelByTwentieths) {
    // Each channel moves step/20 of the way from start to end: 0x14 is 20, and 20 * 10 / 20 gives
    // 10, so every byte becomes 0x0A.
    EXPECT_EQ(ColourBlend(0x000000, 0x141414, 10), 0x0A0A0Au);
    // Red in the lowest byte moves up, blue down; truncation toward the start.
    EXPECT_EQ(ColourBlend(0xFF0000, 0x0000FF, 5), 0xC0003Fu);
    // Per byte, low to high: 0 toward 0xA6 (166) moves 166 * 3 / 20 = 24.9, kept as 24 (0x18); 0
    // toward 0xCA moves 30.3, kept as 30 (0x1E); 0x80 toward 0xF0 moves 16.8, kept as 16, giving
    // 0x90.
    EXPECT_EQ(ColourBlend(0x800000, 0xF0CAA6, 3), 0x901E18u);
    // Limits and equal colours.
    EXPECT_EQ(ColourBlend(0x123456, 0xABCDEF, 0), 0x123456u);
    // A negative step is held at the start colour, just as step 0 is.
    EXPECT_EQ(ColourBlend(0x123456, 0xABCDEF, -3), 0x123456u);
    // Step 20 reaches the end colour exactly, and any larger step stays there.
    EXPECT_EQ(ColourBlend(0x123456, 0xABCDEF, 20), 0xABCDEFu);
    EXPECT_EQ(ColourBlend(0x123456, 0xABCDEF, 25), 0xABCDEFu);
    // Equal colours give the same value at every step. In the system-colour case that follows,
    // only the low bytes 0x000009 of the end count: 9 * 16 / 20 gives 7, and 0x80 falls by 102 to
    // 0x1A.
    EXPECT_EQ(ColourBlend(0x445566, 0x445566, 7), 0x445566u);
    // A system colour counts by its low bytes and the result has no high byte.
    EXPECT_EQ(ColourBlend(0x800000, 0xFF000009, 16), 0x1A0007u);
}

// The cases show the delay as 59 minus the minute plus the offset, except at minute 0 and minute
// 59, where it is the full forecast interval plus the offset. For example, minute 58 with offset
// 15 gives 1 + 15 = 16.
TEST(ForecastTimer, AlignsToTheNextFullHour) {
    struct Case { int minute, fc, offset, expectMinutes; };
    const Case cases[] = {
        {20, 60, 15, 54},  // 10:20 -> 39 + 15
        {0, 60, 15, 75},   // 10:00 -> fcInterval + 15
        {59, 60, 15, 75},  // 10:59 -> fcInterval + 15
        {1, 60, 0, 58},
        {58, 120, 15, 16},
        {0, 120, 0, 120},
    };
    // The result is in milliseconds, hence the factor 60000 per expected minute.
    for (const Case &c : cases)
        EXPECT_EQ(ForecastTimerInterval(c.minute, c.fc, c.offset), c.expectMinutes * 60000) << c.minute;
}

// The sum is halved with truncation toward zero: -5 and -10 give -7.5, read as -7, and 33 and 30
// give 31.
TEST(CurrentTexts, FeelsLikeIsTheTruncatedMean) {
    EXPECT_EQ(FeelsLikeMean(90, 100), 95);
    EXPECT_EQ(FeelsLikeMean(-5, -10), -7);
    EXPECT_EQ(FeelsLikeMean(41, 0), 41);  // no feels-like: the temperature itself
    EXPECT_EQ(FeelsLikeMean(33, 30), 31);
}

TEST(CurrentTexts, DewPointAndTemplates) {
    // Everything up to the opening parenthesis is kept, trailing blank included; text with no
    // parenthesis comes back whole.
    EXPECT_EQ(DewPointText("54 F (12 C)"), "54 F ");
    EXPECT_EQ(DewPointText("54"), "54");
    // %s is replaced by the argument; a template without %s comes back unchanged.
    EXPECT_EQ(FillTemplate("From %s", "NWS"), "From NWS");
    EXPECT_EQ(FillTemplate("Latitude", "1"), "Latitude");
}

// Millibars are converted to inches (1013 mb gives 29.91) and a bare number is taken as inches.
// Anything that does not parse, including empty text and 29.9x, reads as 0.
TEST(Barometer, ParsesInchesAndMillibars) {
    struct Case { const char *text; double inches; };
    const Case cases[] = {
        {"30.01 in.", 30.01}, {"1013 mb", 29.91}, {"29.92", 29.92}, {"30.015", 30.01},
        {"0.0 in.", 0},       {"n/a", 0},         {"", 0},         {"29.9x in.", 0},
        {"1013mb", 29.91},  // no blank and no point: the leading number
    };
    // EXPECT_DOUBLE_EQ allows only a few units in the last place, so 30.015 must come out as
    // 30.01, not 30.02.
    for (const Case &c : cases) EXPECT_DOUBLE_EQ(ParseBarometer(c.text), c.inches) << c.text;
    // The text drops trailing zeros: 30 prints as 30, not 30.00.
    EXPECT_EQ(BarometerText(29.91), "29.91 in.");
    EXPECT_EQ(BarometerText(30), "30 in.");
}

// Numbers alone pick the glyph by comparing previous with current, and a previous of 0 counts as
// no earlier reading, giving steady. Words in the text win over the numbers: falling with equal
// readings, and decreasing even while the value rises, both give the falling glyph.
TEST(Barometer, TrendGlyphs) {
    struct Case { double previous, current; const char *text; int glyph; };
    const Case cases[] = {
        {29.95, 30.01, "30.01 in.", pgRising},
        {30.01, 30.01, "30.01 in.", pgSteady},
        {30.01, 29.95, "29.95 in.", pgFalling},
        {0, 0, "n/a", pgSteady},
        {0, 30.01, "30.01 in.", pgSteady},     // first reading, no words
        {0, 30.01, "30.01 and rising", pgRising},
        {30.01, 30.01, "30.01 falling", pgFalling},
        {30.01, 30.05, "30.05 decreasing", pgFalling},
    };
    for (const Case &c : cases)
        EXPECT_EQ(BarometerTrend(c.previous, c.current, c.text), c.glyph) << c.text << " after " << c.previous;
}

// An empty caption gives the built-in texts with their blanks. Otherwise the caption is split at
// the slash, the half chosen by the flag is trimmed and a colon is added, whatever the language.
TEST(CurrentTexts, GustCaptions) {
    EXPECT_EQ(GustCaption("", true), " Gusts to: ");
    EXPECT_EQ(GustCaption("", false), " Steady ");
    EXPECT_EQ(GustCaption("Steady /Gusts to", true), "Gusts to:");
    EXPECT_EQ(GustCaption("Steady /Gusts to", false), "Steady:");
    EXPECT_EQ(GustCaption("Konstant /Böen bis", false), "Konstant:");
}

// Rows are found case-insensitively by words in the text, with -1 for empty or unknown text. The
// same row numbers index the resource keys and built-in names checked at the end.
TEST(CurrentTexts, MoonPhaseTable) {
    EXPECT_EQ(MoonPhaseRow(""), -1);
    EXPECT_EQ(MoonPhaseRow("Blue moon"), -1);
    EXPECT_EQ(MoonPhaseRow("Waxing Crescent"), 1);
    EXPECT_EQ(MoonPhaseRow("First Quarter"), 2);
    EXPECT_EQ(MoonPhaseRow("WAXING GIBBOUS"), 3);
    EXPECT_EQ(MoonPhaseRow("Full"), 4);
    EXPECT_EQ(MoonPhaseRow("Waning Gibbous"), 5);
    EXPECT_EQ(MoonPhaseRow("Last Quarter"), 6);
    EXPECT_EQ(MoonPhaseRow("Waning Crescent"), 7);
    // "new" anywhere wins over every later row.
    EXPECT_EQ(MoonPhaseRow("Full moon, renewed"), 0);
    // Row 0 maps to its key and row 6 to its built-in name.
    EXPECT_STREQ(MoonPhaseKey(0), "MOON_NEW");
    EXPECT_STREQ(MoonPhaseBuiltIn(6), "Last Quarter");
}

// The picture's file base name, without path or extension, is looked up in the condition table,
// and its number becomes the file name. A miss or an empty lookup gives 54.PNG.
TEST(ProgramIcon, ConditionTableAndGenericPictures) {
    const std::map<std::string, std::string> table = {{"ovc", "26"}, {"few", "40"}, {"nfew", "41"}, {"ra", "12"}};
    const TConditionLookup lookup = [&](const std::string &base) {
        const auto it = table.find(base);
        return it == table.end() ? std::string() : it->second;
    };
    EXPECT_EQ(ProgramIconName("http://x/icons/ovc.png", "", lookup), "26.PNG");
    EXPECT_EQ(ProgramIconName("unknown.jpg", "Rain", lookup), "54.PNG");
    EXPECT_EQ(ProgramIconName("ovc.png", "", {}), "54.PNG");  // table closed
    // The generic day and night pictures are refined by the words.
    struct Case { const char *file, *words, *picture; };
    const Case cases[] = {
        {"few.png", "Light Rain", "36.PNG"},  {"nfew.png", "Light Rain", "37.PNG"},
        {"few.png", "Snow Showers", "34.PNG"}, {"few.png", "Flurries", "34.PNG"},
        {"few.png", "Mostly Cloudy", "38.PNG"}, {"nfew.png", "Blustery", "39.PNG"},
        {"few.png", "Fair", "40.PNG"},        {"nfew.png", "Clear", "41.PNG"},
        {"few.png", "", "40.PNG"},
    };
    // Only the few and nfew pictures are refined: light rain gives 36 by day and 37 by night, snow
    // words give 34, mostly cloudy 38 and blustery 39. Fair, clear or no words keep the table's 40
    // or 41.
    for (const Case &c : cases) EXPECT_EQ(ProgramIconName(c.file, c.words, lookup), c.picture) << c.words;
}

// Only refused connections and failed name lookups say the server could not be reached. When the
// server answered, the detail says the last values are kept. The host is taken from the report,
// and a null report gives the generic message.
TEST(ConnectFailure, TheReportNamesTheHostAndTheCause) {
    struct Case { TTransferFailure cause; int status; const char *message, *detail; };
    for (const Case c : {
             Case{TTransferFailure::Refused, 0, "Could not connect to the Remote Server. ",
                  " The server w.gov refused the connection. Make sure you have a valid Network connection."},
             Case{TTransferFailure::NameLookup, 0, "Could not connect to the Remote Server. ",
                  " The name w.gov could not be looked up. Make sure you have a valid Network connection."},
             // The server answered: no "could not connect".
             Case{TTransferFailure::HttpStatus, 503, "The server w.gov answered with HTTP status 503. ",
                  " The values shown are the last ones received."},
             Case{TTransferFailure::Empty, 200, "The server w.gov sent an empty reply. ",
                  " The values shown are the last ones received."},
             Case{TTransferFailure::NotDocument, 200,
                  "The server w.gov sent a reply that is not the expected document. ",
                  " The values shown are the last ones received."},
             Case{TTransferFailure::Stalled, 0, "The server w.gov sent nothing for 20 seconds. ",
                  " The values shown are the last ones received."}}) {
        // Fields in order: the address, the host named in the texts, the cause and the HTTP
        // status.
        TTransferReport r{"http://w.gov/x", "w.gov", c.cause, c.status};
        const TFailureTexts t = ConnectFailureTexts(&r);
        EXPECT_EQ(t.Message, c.message);
        EXPECT_EQ(t.Detail, c.detail);
    }
    EXPECT_EQ(ConnectFailureTexts(nullptr).Message, "Could not connect to the Remote Server. ");
}

// Only an http or https address opens; an empty text, a file path and a file URL that merely
// contains http are all refused.
TEST(OpenLinkTargets, OnlyWebAddresses) {
    EXPECT_FALSE(LinkTargetOpenable(""));
    EXPECT_FALSE(LinkTargetOpenable("/etc/passwd"));
    EXPECT_FALSE(LinkTargetOpenable("file:///etc/passwd#http"));
    EXPECT_TRUE(LinkTargetOpenable("https://www.weather.gov/"));
}

namespace {
// A service that reads whatever a hostile document put in it.
class THostileWx : public TCustomWxService {
public:
    // Each getter below returns the matching public field, so a test can set any reading directly.
    explicit THostileWx(void *owner) : TCustomWxService(owner) { name_ = "Hostile"; }
    int temperature = 0, feels = 0, direction = 0, humidity = 0;
    std::string speed, gust, dew, pressure, visibility;
    int GetTemperature() override { return temperature; }
    int GetFeelsLike() override { return feels; }
    int GetWindDirection() override { return direction; }
    int GetHumidity() override { return humidity; }
    std::string GetWindSpeed() override { return speed; }
    std::string GetWindGust() override { return gust; }
    std::string GetDewPoint() override { return dew; }
    std::string GetPressure() override { return pressure; }
    std::string GetVisibility() override { return visibility; }
};
}  // namespace

TEST(PlausibleReadings, ValuesNoStationCanMeasureReadAsNotKnown) {
    TIniSettings ini;
    // The settings the service is created with, where Scale and Speed are both 0.
    ini.SetStrings({"[Service0]", "Name=Hostile", "[Wx]", "Scale=0", "Speed=0"});
    auto svc = CreateWxService<THostileWx>(nullptr, 0, &ini);
    svc->temperature = INT_MIN;
    svc->feels = 2000;
    svc->direction = INT_MIN;
    svc->humidity = 32767;
    svc->speed = "1e308";
    svc->gust = "NaN";
    svc->dew = "-1e308 F (-1e308 C)";
    svc->pressure = "999999 mb";
    svc->visibility = "inf";
    // Out-of-range numbers and unparsable or infinite texts are dropped: direction and humidity
    // become -1 and the texts become empty, except the gust, which becomes 0.
    TCurrentReadings r = PlausibleReadings(*svc);
    EXPECT_FALSE(r.TemperatureKnown);
    EXPECT_EQ(r.Direction, -1);  // not known: the compass shows no pointer
    EXPECT_EQ(r.Humidity, -1);
    EXPECT_EQ(r.WindSpeed, "");
    EXPECT_EQ(r.WindGust, "0");
    EXPECT_EQ(r.DewPoint, "");
    EXPECT_EQ(r.Pressure, "");
    EXPECT_EQ(r.Visibility, "");

    // Ordinary readings pass unchanged.
    svc->temperature = -4;
    svc->feels = -15;
    svc->direction = 360;
    svc->humidity = 100;
    svc->speed = "12";
    svc->gust = "25";
    svc->dew = "45 F (7 C)";
    svc->pressure = "30.31 in. (1026.4 mb)";
    svc->visibility = "10.00";
    r = PlausibleReadings(*svc);
    EXPECT_TRUE(r.TemperatureKnown);
    EXPECT_EQ(r.Temperature, -4);
    EXPECT_EQ(r.FeelsLike, -15);
    EXPECT_EQ(r.Direction, 0);  // 360 is north
    EXPECT_EQ(r.Humidity, 100);
    EXPECT_EQ(r.WindSpeed, "12");
    EXPECT_EQ(r.WindGust, "25");
    EXPECT_EQ(r.DewPoint, "45 F (7 C)");
    EXPECT_EQ(r.Pressure, "30.31 in. (1026.4 mb)");
    EXPECT_EQ(r.Visibility, "10.00");
}
