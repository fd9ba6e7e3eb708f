/*
 * Tests that ParseNwsForecasts turns NWS DWML documents into a TForecasts list. The input is an
 * NDFD by-day forecast, optionally paired with a MapClick worded forecast, either built by hand or
 * loaded from fixture files. Ndfd12 and Worded build small documents whose values give away the
 * input index of each output item: precipitation 10·(i+1), summary "Sky i" and icon p{i}.png. Each
 * call passes the NDFD document, the worded document or null, the 12-hour flag, the temperature
 * scale and the number of days. ZoneGuard pins the local zone so that the written start times
 * decode to the Date values asserted. The last tests check that a parse with nothing usable
 * returns false and leaves the output list as it was.
 */
#include "nws/NWSForecast.h"

#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <string>
#include <vector>

#include "support/TestSupport.h"
#include "ZoneGuard.h"

namespace {

// Fixture files are resolved through FixturePath. kNyc is read in 24-hour mode as four days.
// kSpringfield is a SOAP envelope, so it is read through SoapInner. kMapClick supplies a worded
// forecast.
const char *const kNyc = "nws/dwml_ndfd/ndfd_byday_24hourly_4day_nyc_2008-12-23.xml";
const char *const kSpringfield = "nws/dwml_ndfd/ndfd_soap_NDFDgenByDay_24hourly_3day_springfield-mo_2014-02-26.xml";
const char *const kMapClick = "nws/dwml_mapclick/mapclick_dwml_austin-tx_2023-02-26.xml";

// One period as written in a start-valid-time element: its period-name attribute and its start
// time.
struct TPeriod {
    std::string name;
    std::string start;
};

// Writes one start-valid-time element per period, in order. The period-name attribute is added
// only when named is true: the 12-hour layouts carry names and the NDFD day layout does not.
std::string Starts(const std::vector<TPeriod> &periods, bool named) {
    std::string s;
    for (const TPeriod &p : periods) {
        s += "<start-valid-time";
        if (named) s += " period-name=\"" + p.name + "\"";
        s += ">" + p.start + "</start-valid-time>";
    }
    return s;
}

// Writes one value element per integer, keeping the order of the list.
std::string Values(const std::vector<int> &v) {
    std::string s;
    for (int x : v) s += "<value>" + std::to_string(x) + "</value>";
    return s;
}

// An NDFD by-day document in 12-hour periods, laid out as the server writes it:
// day starts, night starts, then the named 12-hour periods.
std::string Ndfd12(const std::vector<TPeriod> &periods, const std::vector<int> &highs, const std::vector<int> &lows,
                   bool withTemps = true) {
    // Keeps every other period (indices 0, 2, 4, ...) as the day starts, so the ten day/night
    // periods of kFiveDays give five days.
    std::vector<TPeriod> days;
    for (std::size_t i = 0; i < periods.size(); i += 2) days.push_back(periods[i]);
    std::string d = "<dwml version=\"1.0\"><head><product><creation-date>2026-12-13T05:00:00-05:00</creation-date>"
                    "</product></head><data>";
    // Layout keys have the form k-p{hours}h-n{count}-{index}. Key 1 is the day layout, and it is
    // the only 24-hour layout that carries start times.
    d += "<time-layout><layout-key>k-p24h-n" + std::to_string(days.size()) + "-1</layout-key>" + Starts(days, false) +
         "</time-layout>";
    // The night layout, key 2, carries no start times, so the lows must be placed by the parser
    // rather than by this layout.
    d += "<time-layout><layout-key>k-p24h-n" + std::to_string(days.size()) + "-2</layout-key></time-layout>";
    // Key 3 is the named 12-hour layout. Precipitation, weather and icons below have one entry per
    // period of this layout.
    d += "<time-layout><layout-key>k-p12h-n" + std::to_string(periods.size()) + "-3</layout-key>" +
         Starts(periods, true) + "</time-layout>";
    d += "<parameters applicable-location=\"point1\">";
    // With withTemps false both temperature elements are left out entirely.
    // ShortListsLeaveValuesOut uses this to check that items keep temperatures of 0.
    if (withTemps) {
        d += "<temperature type=\"maximum\" time-layout=\"k-p24h-n5-1\">" + Values(highs) + "</temperature>";
        d += "<temperature type=\"minimum\" time-layout=\"k-p24h-n5-2\">" + Values(lows) + "</temperature>";
    }
    d += "<probability-of-precipitation>";
    // Period i gets 10·(i+1) percent. Period 0 therefore reads 10% and period 9 reads 100%, as
    // TwelveHourPeriodsOfFiveDays expects.
    for (std::size_t i = 0; i < periods.size(); ++i) d += "<value>" + std::to_string(10 * (i + 1)) + "</value>";
    d += "</probability-of-precipitation><weather>";
    // Summaries and icons are numbered by period index. An output item's Summary "Sky 0" or
    // IconName "p0.png" shows which input entry it took.
    for (std::size_t i = 0; i < periods.size(); ++i)
        d += "<weather-conditions weather-summary=\"Sky " + std::to_string(i) + "\"/>";
    d += "</weather><conditions-icon>";
    for (std::size_t i = 0; i < periods.size(); ++i)
        d += "<icon-link>http://h/icons/p" + std::to_string(i) + ".png</icon-link>";
    d += "</conditions-icon></parameters></data></dwml>";
    return d;
}

// A MapClick worded forecast: the 12-hour periods, an optional 24-hour layout
// and `texts` texts named t0, t1, ...
std::string Worded(const std::vector<TPeriod> &periods, int texts, const std::vector<TPeriod> &days = {}) {
    // The worded forecast's 12-hour layout is key 1. Its texts are read against that layout's
    // names, and the names prefix each Detail as "Name: text".
    std::string d = "<dwml version=\"1.0\"><head/><data type=\"forecast\">";
    d += "<time-layout><layout-key>k-p12h-n" + std::to_string(periods.size()) + "-1</layout-key>" +
         Starts(periods, true) + "</time-layout>";
    // The 24-hour layout is added only when days are given. TwentyFourHourDetailWithEvening is the
    // one caller that passes them.
    if (!days.empty())
        d += "<time-layout><layout-key>k-p24h-n" + std::to_string(days.size()) + "-1</layout-key>" +
             Starts(days, true) + "</time-layout>";
    d += "<parameters><wordedForecast><name>Text Forecast</name>";
    // The number of texts is independent of the number of periods, so the tests can give more or
    // fewer texts than there are named periods.
    for (int i = 0; i < texts; ++i) d += "<text>t" + std::to_string(i) + "</text>";
    d += "</wordedForecast></parameters></data></dwml>";
    return d;
}

// Five consecutive days at -05:00, each a 06:00 day period followed by an 18:00 night period.
const std::vector<TPeriod> kFiveDays = {
    {"Today", "2026-12-13T06:00:00-05:00"},     {"Tonight", "2026-12-13T18:00:00-05:00"},
    {"Monday", "2026-12-14T06:00:00-05:00"},    {"Monday Night", "2026-12-14T18:00:00-05:00"},
    {"Tuesday", "2026-12-15T06:00:00-05:00"},   {"Tuesday Night", "2026-12-15T18:00:00-05:00"},
    {"Wednesday", "2026-12-16T06:00:00-05:00"}, {"Wednesday Night", "2026-12-16T18:00:00-05:00"},
    {"Thursday", "2026-12-17T06:00:00-05:00"},  {"Thursday Night", "2026-12-17T18:00:00-05:00"},
};

// Collects each item's Detail in list order, so a whole forecast can be compared in one EXPECT_EQ.
std::vector<std::string> Details(const TForecasts &f) {
    std::vector<std::string> v;
    for (int i = 0; i < f.Count(); ++i) v.push_back(f.Items(i)->Detail);
    return v;
}

// Collects each item's Name in list order, for the same kind of whole-list comparison.
std::vector<std::string> Names(const TForecasts &f) {
    std::vector<std::string> v;
    for (int i = 0; i < f.Count(); ++i) v.push_back(f.Items(i)->Name);
    return v;
}

// The SOAP reply carries the DWML as the text of its dwmlByDayOut element. That text is parsed as
// a second document. If the envelope fails to load, a default-constructed TXMLDwml is returned.
TXMLDwml SoapInner(const std::string &path) {
    pugi::xml_document soap;
    const std::string envelope = ReadFile(FixturePath(path));
    if (!soap.load_string(envelope.c_str())) return TXMLDwml();
    return TXMLDwml::LoadFromBuffer(soap.select_node("//dwmlByDayOut").node().text().get());
}

}  // namespace

TEST(NwsForecast, ToScaleRoundsToNearest) {
    // Scale 1 converts Fahrenheit to Celsius, rounded to the nearest integer: 33 F is 0.56 C,
    // giving 1; 0 F is -17.8 C, giving -18; 28 F is -2.2 C, giving -2; 100 F is 37.8 C, giving 38.
    // Scale 0 returns the value unchanged.
    struct { int f, scale, expected; } cases[] = {
        {50, 1, 10}, {33, 1, 1}, {32, 1, 0}, {0, 1, -18}, {-40, 1, -40}, {28, 1, -2}, {100, 1, 38}, {50, 0, 50},
    };
    for (const auto &c : cases) EXPECT_EQ(NwsToScale(c.f, c.scale), c.expected) << c.f << "F scale " << c.scale;
}

TEST(NwsForecast, TwelveHourPeriodsOfFiveDays) {
    ZoneGuard zone("EST5");
    const TXMLDwml ndfd = TXMLDwml::LoadFromBuffer(Ndfd12(kFiveDays, {50, 33, 40, 41, 42}, {20, 21, 22, 23, 24}));
    ASSERT_TRUE(ndfd.Active());
    TForecasts out(nullptr);
    // In 12-hour mode, five days of day/night pairs give ten items, one per named period.
    ASSERT_TRUE(ParseNwsForecasts({&ndfd, nullptr, true, 0, 5}, out));
    ASSERT_EQ(out.Count(), 10);
    // Day names are kept, and Tonight is kept. A weekday night loses its weekday, leaving " Night"
    // with its leading space.
    EXPECT_EQ(Names(out), (std::vector<std::string>{"Today", "Tonight", "Monday", " Night", "Tuesday", " Night",
                                                    "Wednesday", " Night", "Thursday", " Night"}));
    const TForecastItem &today = *out.Items(0);
    // A day item carries only the high and a night item only the low; the other temperature stays
    // 0.
    EXPECT_EQ(today.HighTemp, 50);
    EXPECT_EQ(today.LowTemp, 0);
    EXPECT_EQ(today.Date, EncodeDate(2026, 12, 13) + EncodeTime(6, 0, 0));
    EXPECT_EQ(today.PrecipText, "Precip. :10%");
    EXPECT_EQ(today.Summary, "Sky 0");
    EXPECT_EQ(today.IconBase, "http://h/icons/");
    EXPECT_EQ(today.IconName, "p0.png");
    EXPECT_TRUE(today.Detail.empty());
    // Highs fill the even items and lows the odd ones, in order. Item 2 takes the second high, 33,
    // and item 9 takes the fifth low, 24.
    EXPECT_EQ(out.Items(1)->LowTemp, 20);
    EXPECT_EQ(out.Items(1)->HighTemp, 0);
    EXPECT_EQ(out.Items(2)->HighTemp, 33);
    EXPECT_EQ(out.Items(9)->LowTemp, 24);
    // Item 9 reads 10·(9+1) = 100%. In 12-hour mode no space follows the colon.
    EXPECT_EQ(out.Items(9)->PrecipText, "Precip. :100%");

    TForecasts celsius(nullptr);
    // In Celsius, 50 F gives 10, 33 F gives 1, and the first low of 20 F (-6.7 C) gives -7.
    ASSERT_TRUE(ParseNwsForecasts({&ndfd, nullptr, true, 1, 5}, celsius));
    EXPECT_EQ(celsius.Items(0)->HighTemp, 10);
    EXPECT_EQ(celsius.Items(2)->HighTemp, 1);
    EXPECT_EQ(celsius.Items(1)->LowTemp, -7);
}

// The hour of the written start time, not the period's name, decides between day and night. 18:00
// starts are nights and take the low; 02:00, 06:00 and 07:00 starts are days and take the high. A
// holiday name loses its trailing "Day".
TEST(NwsForecast, TwelveHourNamingByWrittenHour) {
    ZoneGuard zone("EST5");
    struct {
        const char *period, *start, *name;
        bool night;
    } cases[] = {
        {"Tonight", "2026-12-13T18:00:00-05:00", "Tonight", true},
        {"Monday Night", "2026-12-14T18:00:00-05:00", " Night", true},
        {"Overnight", "2026-12-14T02:00:00-05:00", "Monday", false},  // a night word before dawn: the weekday
        {"Christmas Day", "2026-12-25T06:00:00-05:00", "Christmas ", false},
        {"Today", "2026-12-13T07:00:00-05:00", "Today", false},
    };
    for (const auto &c : cases) {
        const TXMLDwml ndfd = TXMLDwml::LoadFromBuffer(
            Ndfd12({{c.period, c.start}, {"Later", "2026-12-26T06:00:00-05:00"}}, {70}, {40}));
        TForecasts out(nullptr);
        ASSERT_TRUE(ParseNwsForecasts({&ndfd, nullptr, true, 0, 1}, out)) << c.period;
        ASSERT_EQ(out.Count(), 2);
        EXPECT_EQ(out.Items(0)->Name, c.name) << c.period;
        EXPECT_EQ(out.Items(0)->LowTemp, c.night ? 40 : 0) << c.period;
        EXPECT_EQ(out.Items(0)->HighTemp, c.night ? 0 : 70) << c.period;
    }
}

// The NDFD document has two days, four periods. Each case pairs it with a worded forecast that
// starts at, after or before the same point. The texts are read with a cursor that moves along the
// NDFD periods.
TEST(NwsForecast, TwelveHourWordedTextsFollowTheCursor) {
    const std::vector<TPeriod> ndfdPeriods(kFiveDays.begin(), kFiveDays.begin() + 4);
    const TXMLDwml ndfd = TXMLDwml::LoadFromBuffer(Ndfd12(ndfdPeriods, {50, 51}, {30, 31}));
    struct {
        const char *what;
        std::vector<TPeriod> periods;
        int texts;
        std::vector<std::string> details;
    } cases[] = {
        {"same first period",
         {{"Today", "2026-12-13T06:00:00-05:00"}, {"Tonight", "2026-12-13T18:00:00-05:00"},
          {"Monday", "2026-12-14T06:00:00-05:00"}, {"Monday Night", "2026-12-14T18:00:00-05:00"}},
         4,
         {"Today: t0", "Tonight: t1", "Monday: t2", "Monday Night: t3"}},
        {"worded forecast starts at noon",
         {{"This Afternoon", "2026-12-13T12:00:00-05:00"}, {"Tonight", "2026-12-13T18:00:00-05:00"},
          {"Monday", "2026-12-14T06:00:00-05:00"}, {"Monday Night", "2026-12-14T18:00:00-05:00"}},
         4,
         {"This Afternoon: t0", "Tonight: t1", "Monday: t2", "Monday Night: t3"}},
        {"worded forecast a period later",
         {{"Tonight", "2026-12-13T18:00:00-05:00"}, {"Monday", "2026-12-14T06:00:00-05:00"},
          {"Monday Night", "2026-12-14T18:00:00-05:00"}},
         3,
         {"", "Tonight: t0", "Monday: t1", "Monday Night: t2"}},
        {"fewer texts than periods",
         {{"Today", "2026-12-13T06:00:00-05:00"}, {"Tonight", "2026-12-13T18:00:00-05:00"}},
         2,
         {"Today: t0", "Tonight: t1", "", ""}},
        {"more texts than worded periods",
         {{"Today", "2026-12-13T06:00:00-05:00"}},
         4,
         {"Today: t0", "Tonight: t1", "Monday: t2", "Monday Night: t3"}},
    };
    // In the cases above: a worded forecast starting later by one period leaves the first item
    // without a Detail. Missing texts leave the trailing items empty. Texts beyond the worded
    // layout still fill items and take the NDFD period names.
    for (const auto &c : cases) {
        const TXMLDwml text = TXMLDwml::LoadFromBuffer(Worded(c.periods, c.texts));
        ASSERT_TRUE(text.Active()) << c.what;
        TForecasts out(nullptr);
        // 12-hour mode, Fahrenheit, two days: four items whose Details are compared as a whole
        // list.
        ASSERT_TRUE(ParseNwsForecasts({&ndfd, &text, true, 0, 2}, out)) << c.what;
        EXPECT_EQ(Details(out), c.details) << c.what;
    }
}

// In 24-hour mode, a day's Detail can join the day text and the following night text, separated by
// "\n\nEvening: ".
TEST(NwsForecast, TwentyFourHourDetailWithEvening) {
    ZoneGuard zone("EST5");
    const TXMLDwml ndfd = TXMLDwml::LoadFromFile(FixturePath(kNyc));
    const TXMLDwml text = TXMLDwml::LoadFromBuffer(Worded({{"Today", "2008-12-23T06:00:00-05:00"},
                                                          {"Tonight", "2008-12-23T18:00:00-05:00"},
                                                          {"Monday", "2008-12-24T06:00:00-05:00"},
                                                          {"Monday Night", "2008-12-24T18:00:00-05:00"},
                                                          {"Tuesday", "2008-12-25T06:00:00-05:00"}},
                                                         5,
                                                         {{"Today", "2008-12-23T06:00:00-05:00"},
                                                          {"Monday Night", "2008-12-24T18:00:00-05:00"},
                                                          {"Tuesday", "2008-12-25T06:00:00-05:00"}}));
    ASSERT_TRUE(ndfd.Active());
    TForecasts out(nullptr);
    // The 12-hour flag is false here, so the four NYC days give four items, one per day.
    ASSERT_TRUE(ParseNwsForecasts({&ndfd, &text, false, 0, 4}, out));
    ASSERT_EQ(out.Count(), 4);
    // Names come from the worded forecast. The fourth day has no worded period, so its name and
    // Detail are empty.
    EXPECT_EQ(Names(out), (std::vector<std::string>{"Today", "Monday", "Tuesday", ""}));
    // Only Monday gets an Evening part (t3). Today's Detail is t0 alone, although t1 belongs to
    // Tonight. t1 is skipped, and Tuesday takes t4.
    EXPECT_EQ(Details(out), (std::vector<std::string>{"Today: t0", "Monday: t2\n\nEvening: t3", "Tuesday: t4", ""}));

    // The numbers of the real document.
    const int highs[] = {32, 49, 43, 41}, lows[] = {31, 41, 33, 39};
    const char *precip[] = {"Precip. : 5%", "Precip. : 94%", "Precip. : 22%", "Precip. : 50%"};
    const char *summary[] = {"Rain", "Rain", "Slight Chance Rain", "Chance Rain"};
    const char *icon[] = {"ra80.jpg", "ra90.jpg", "ra20.jpg", "ra50.jpg"};
    for (int i = 0; i < 4; ++i) {
        const TForecastItem &it = *out.Items(i);
        EXPECT_EQ(it.HighTemp, highs[i]) << i;
        EXPECT_EQ(it.LowTemp, lows[i]) << i;
        EXPECT_EQ(it.PrecipText, precip[i]) << i;
        EXPECT_EQ(it.Summary, summary[i]) << i;
        EXPECT_EQ(it.IconBase, "http://www.nws.noaa.gov/weather/images/fcicons/") << i;
        EXPECT_EQ(it.IconName, icon[i]) << i;
        // Each day item is dated 06:00 local, on consecutive days.
        EXPECT_EQ(it.Date, EncodeDate(2008, 12, 23 + i) + EncodeTime(6, 0, 0)) << i;
    }
}

// The NYC numbers are paired with the Austin worded forecast, in Celsius and in a zone one hour
// west. The first worded period is Tonight, so the first day is named after it.
TEST(NwsForecast, RealDocumentsMapToSensiblePeriods) {
    ZoneGuard zone("CST6");
    const TXMLDwml ndfd = TXMLDwml::LoadFromFile(FixturePath(kNyc));
    const TXMLDwml mapclick = TXMLDwml::LoadFromFile(FixturePath(kMapClick));
    ASSERT_TRUE(mapclick.Active());
    TForecasts out(nullptr);
    ASSERT_TRUE(ParseNwsForecasts({&ndfd, &mapclick, false, 1, 4}, out));
    ASSERT_EQ(out.Count(), 4);
    EXPECT_EQ(Names(out), (std::vector<std::string>{"Tonight", "Monday", "Tuesday", "Wednesday"}));
    // Tonight's Detail starts with its own text and has no Evening part. Monday's Detail has one.
    EXPECT_EQ(out.Items(0)->Detail.rfind("Tonight: A 20 percent chance of showers after midnight.", 0), 0u);
    EXPECT_EQ(out.Items(0)->Detail.find("Evening:"), std::string::npos);
    const std::string &monday = out.Items(1)->Detail;
    EXPECT_EQ(monday.rfind("Monday: Partly sunny, then gradually becoming sunny", 0), 0u) << monday;
    EXPECT_NE(monday.find("\n\nEvening: Mostly clear, with a low around 50."), std::string::npos) << monday;
    EXPECT_EQ(out.Items(0)->HighTemp, 0);  // 32 F
    EXPECT_EQ(out.Items(1)->HighTemp, 9);  // 49 F

    // The SOAP reply's document without a worded forecast keeps its own (empty) names.
    const TXMLDwml springfield = SoapInner(kSpringfield);
    ASSERT_TRUE(springfield.Active());
    TForecasts mo(nullptr);
    // Springfield has no worded forecast, so only the NDFD values are checked: temperatures,
    // precipitation, summary and icon.
    ASSERT_TRUE(ParseNwsForecasts({&springfield, nullptr, false, 0, 3}, mo));
    ASSERT_EQ(mo.Count(), 3);
    EXPECT_EQ(mo.Items(0)->HighTemp, 28);
    EXPECT_EQ(mo.Items(2)->LowTemp, 26);
    EXPECT_EQ(mo.Items(0)->PrecipText, "Precip. : 20%");
    EXPECT_EQ(mo.Items(2)->PrecipText, "Precip. : 60%");
    EXPECT_EQ(mo.Items(2)->Summary, "Sleet Likely");
    EXPECT_EQ(mo.Items(2)->IconName, "ip60.jpg");
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(mo.Items(i)->Detail.empty());
}

// Values no station measures are left out. Each replaced entry leaves its item field at 0, or its
// precipitation text without the "Precip. :" prefix, while its neighbours keep their values.
TEST(NwsForecast, ValuesNoStationForecastsAreLeftOut) {
    ZoneGuard zone("EST5");
    std::string doc = Ndfd12(kFiveDays, {50, 33, 40, 41, 42}, {20, 21, 22, 23, 24});
    // Replaces only the first match, and the text must be present: find returning npos would make
    // replace throw.
    auto replace = [&](const std::string &from, const std::string &to) {
        doc.replace(doc.find(from), from.size(), to);
    };
    replace("<value>50</value>", "<value>-1e308</value>");       // first high
    replace("<value>21</value>", "<value>NaN</value>");          // second low
    // "30" first appears as the third precipitation value, since highs and lows hold no 30. That
    // entry belongs to item 2.
    replace("<value>30</value>", "<value>4294967295</value>");   // third chance
    const TXMLDwml ndfd = TXMLDwml::LoadFromBuffer(doc);
    TForecasts out(nullptr);
    ASSERT_TRUE(ParseNwsForecasts({&ndfd, nullptr, true, 1, 5}, out));
    EXPECT_EQ(out.Items(0)->HighTemp, 0);
    EXPECT_EQ(out.Items(2)->HighTemp, 1);
    EXPECT_EQ(out.Items(3)->LowTemp, 0);
    // Item 2's chance is unusable, so its text is the bare "0%". Item 3 still shows its own 40%.
    EXPECT_EQ(out.Items(2)->PrecipText, "0%");
    EXPECT_EQ(out.Items(3)->PrecipText, "Precip. :40%");

    // A day of the 24-hour product shows the half that has a chance.
    ASSERT_TRUE(ParseNwsForecasts({&ndfd, nullptr, false, 0, 5}, out));
    // The first high and the second low are still unusable, so in 24-hour mode day 0's high and
    // day 1's low stay 0. Day 1 shows 40%, the chance from its night half, since its day half has
    // none.
    EXPECT_EQ(out.Items(0)->HighTemp, 0);
    EXPECT_EQ(out.Items(1)->LowTemp, 0);
    EXPECT_EQ(out.Items(1)->PrecipText, "Precip. : 40%");
}

// Four unusable inputs: a null document, a truncated fixture, a document without data and one
// whose time layout is empty. Each must return false.
TEST(NwsForecast, NothingUsableLeavesThePreviousForecast) {
    const std::string full = ReadFile(FixturePath(kNyc));
    const TXMLDwml truncated = TXMLDwml::LoadFromBuffer(full.substr(0, full.size() / 2));
    const TXMLDwml noData = TXMLDwml::LoadFromBuffer("<dwml><head/></dwml>");
    const TXMLDwml noPeriods = TXMLDwml::LoadFromBuffer("<dwml><data><time-layout/></data></dwml>");
    const TXMLDwml *docs[] = {nullptr, &truncated, &noData, &noPeriods};
    for (const TXMLDwml *doc : docs) {
        TForecasts out(nullptr);
        // A sentinel item shows whether a failed parse cleared the list.
        out.Add()->Name = "previous";
        EXPECT_FALSE(ParseNwsForecasts({doc, nullptr, true, 0, 5}, out));
        ASSERT_EQ(out.Count(), 1);
        EXPECT_EQ(out.Items(0)->Name, "previous");
    }
}

TEST(NwsForecast, ShortListsLeaveValuesOut) {
    ZoneGuard zone("EST5");
    // No temperatures at all: names and dates still come through, temperatures stay 0.
    const TXMLDwml noTemps = TXMLDwml::LoadFromBuffer(Ndfd12(kFiveDays, {}, {}, false));
    TForecasts out(nullptr);
    ASSERT_TRUE(ParseNwsForecasts({&noTemps, nullptr, true, 1, 5}, out));
    ASSERT_EQ(out.Count(), 10);
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(out.Items(i)->HighTemp, 0) << i;
        EXPECT_EQ(out.Items(i)->LowTemp, 0) << i;
    }
    EXPECT_EQ(out.Items(3)->Name, " Night");

    // Only lows: the lows are not taken for highs.
    std::string onlyLows = Ndfd12(kFiveDays, {50, 51, 52, 53, 54}, {20, 21, 22, 23, 24});
    // Swaps the 14-character type="maximum" for a type the parser does not read, so only the
    // minimum temperature element remains.
    onlyLows.replace(onlyLows.find("type=\"maximum\""), 14, "type=\"dewpoint\"");
    const TXMLDwml lows = TXMLDwml::LoadFromBuffer(onlyLows);
    ASSERT_TRUE(ParseNwsForecasts({&lows, nullptr, true, 0, 5}, out));
    // Item 0, a day, keeps a high of 0 instead of taking the first low. Item 1 still gets its low
    // of 20.
    EXPECT_EQ(out.Items(0)->HighTemp, 0);
    EXPECT_EQ(out.Items(1)->LowTemp, 20);

    // A 24-hour document read in 12-hour mode: twice the days, but only one named
    // period, one icon per day and one summary per day.
    const TXMLDwml nyc = TXMLDwml::LoadFromFile(FixturePath(kNyc));
    // The NYC document has only its 24-hour day layout, so 12-hour mode gives eight items. Only
    // item 0 has a name and a high, and only the first four items have icons.
    ASSERT_TRUE(ParseNwsForecasts({&nyc, nullptr, true, 0, 4}, out));
    ASSERT_EQ(out.Count(), 8);
    EXPECT_EQ(out.Items(0)->HighTemp, 32);
    EXPECT_EQ(out.Items(3)->IconName, "ra50.jpg");
    // Items past the icons and summaries get fallbacks: an empty IconBase, "na.jpg" and "No
    // Info..".
    EXPECT_EQ(out.Items(4)->IconName, "na.jpg");
    EXPECT_EQ(out.Items(4)->IconBase, "");
    EXPECT_EQ(out.Items(4)->Summary, "No Info..");
    EXPECT_EQ(out.Items(7)->PrecipText, "Precip. :50%");
    for (int i = 1; i < 8; ++i) {
        EXPECT_EQ(out.Items(i)->Name, "") << i;
        EXPECT_EQ(out.Items(i)->HighTemp, 0) << i;
    }

    // A cut worded forecast does not parse: periods keep the NDFD names, no details.
    const std::string mapclick = ReadFile(FixturePath(kMapClick));
    // Dropping the last 300 characters leaves the MapClick XML unclosed. The NDFD part still
    // parses, keeps its own names and gives no Details.
    const TXMLDwml cut = TXMLDwml::LoadFromBuffer(mapclick.substr(0, mapclick.size() - 300));
    ASSERT_TRUE(ParseNwsForecasts({&noTemps, &cut, true, 0, 5}, out));
    EXPECT_EQ(out.Items(0)->Name, "Today");
    for (int i = 0; i < out.Count(); ++i) EXPECT_TRUE(out.Items(i)->Detail.empty()) << i;
}
