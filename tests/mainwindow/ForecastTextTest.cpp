// The strip's text rules: period names, ordinals, shortened summaries, the
// inset text, temperature captions and the forecast balloon's header.
#include <gtest/gtest.h>

#include "mainwindow/ForecastText.h"
#include "platform/FormatSettings.h"
#include "service/WxModel.h"

namespace {

// The date plus the time as a fraction of a day; minutes default to 0.
TDateTime At(int y, int m, int d, int h, int n = 0) { return EncodeDate(y, m, d) + EncodeTime(h, n, 0); }

// Wednesday, 13 March 2024, 09:30.
const TDateTime kNow = At(2024, 3, 13, 9, 30);

}  // namespace

// Names depend on the start's day relative to kNow and on its hour. An earlier day gives
// OVERNIGHT. On the same day, a start before 12:00 gives TODAY and a start from 12:00 gives
// TONIGHT. The next day gives TOMORROW in the morning and NIGHT in the evening. Later days give
// weekday names in the morning and NIGHT in the evening.
TEST(ForecastText, PeriodNamesFollowTheDayAndTheHourOfTheStart) {
    struct Case {
        TDateTime start;
        const char *key;
        bool night;
        // With this flag set, an afternoon start is named as a day (13 March 16:00 gives TODAY,
        // not night), but a start on an earlier day stays OVERNIGHT and night.
        bool dayPeriod = false;  // named as a day by the service
    } cases[] = {
        {At(2024, 3, 12, 18), "OVERNIGHT", true},  // started yesterday evening
        {At(2024, 3, 13, 6), "TODAY", false},
        {At(2024, 3, 13, 11, 59), "TODAY", false},
        {At(2024, 3, 13, 12), "TONIGHT", true},  // noon itself counts as the afternoon
        {At(2024, 3, 13, 18), "TONIGHT", true},
        {At(2024, 3, 14, 6), "TOMORROW", false},
        {At(2024, 3, 14, 18), "NIGHT", true},
        {At(2024, 3, 15, 6), "Friday", false},
        {At(2024, 3, 17, 6), "Sunday", false},
        {At(2024, 3, 18, 18), "NIGHT", true},
        {At(2024, 3, 13, 16), "TODAY", false, true},  // "This Afternoon"
        {At(2024, 3, 14, 13), "TOMORROW", false, true},
        {At(2024, 3, 12, 16), "OVERNIGHT", true, true},
    };
    for (const Case &c : cases) {
        const TPeriodName n = NamePeriod(c.start, kNow, c.dayPeriod);
        EXPECT_EQ(n.Key, c.key) << DateTimeToStr(c.start);
        EXPECT_EQ(n.Night, c.night) << DateTimeToStr(c.start);
    }
}

TEST(ForecastText, PeriodTextIsBuiltInOnlyWhileTheLanguageTableIsEmpty) {
    const TPeriodName tonight = NamePeriod(At(2024, 3, 13, 18), kNow);
    // An empty TLangView gives the built-in English words.
    EXPECT_EQ(PeriodText(tonight, TLangView()), "Tonight");

    const std::vector<std::string> spanish = {"TONIGHT=Esta noche", "friday=Viernes"};
    EXPECT_EQ(PeriodText(tonight, TLangView(&spanish)), "Esta noche");
    // Keys match regardless of case, as in the language files.
    EXPECT_EQ(PeriodText(NamePeriod(At(2024, 3, 15, 6), kNow), TLangView(&spanish)), "Viernes");
    // A table without the key shows nothing rather than mixing languages.
    EXPECT_EQ(PeriodText(NamePeriod(At(2024, 3, 14, 6), kNow), TLangView(&spanish)), "");
}

TEST(ForecastText, OrdinalDays) {
    const std::pair<int, const char *> cases[] = {{1, "1st"},   {2, "2nd"},   {3, "3rd"},   {4, "4th"},
                                                  {11, "11th"}, {12, "12th"}, {13, "13th"}, {21, "21st"},
                                                  {22, "22nd"}, {23, "23rd"}, {30, "30th"}, {31, "31st"}};
    // 11 to 13 take "th" although they end in 1 to 3, while 21 to 23 take "st", "nd" and "rd";
    // OrdinalDay applies the same rule to the date's day of the month.
    for (const auto &[day, text] : cases) EXPECT_EQ(std::to_string(day) + OrdinalSuffix(day), text);
    EXPECT_EQ(OrdinalDay(At(2024, 3, 22, 18)), "22nd");
}

// Three shortenings each apply once: the first " y " becomes a space, the first "probabilidad" in
// any case becomes "probable", and the first "oportunidad" becomes "azar". "Probabilidad y
// oportunidad" shows all three working together.
TEST(ForecastText, SummaryShorteningsReplaceOnlyTheFirstOccurrence) {
    const std::pair<const char *, const char *> cases[] = {
        {"Lluvia y nieve", "Lluvia nieve"},
        {"Sol y nubes y viento", "Sol nubes y viento"},
        {"PROBABILIDAD de lluvia", "probable de lluvia"},
        {"Oportunidad de tormentas", "azar de tormentas"},
        {"Probabilidad y oportunidad", "probable azar"},
        {"Mostly Sunny", "Mostly Sunny"},
        {"Heavy rain", "Heavy rain"},  // "y" inside a word stays
    };
    for (const auto &[in, out] : cases) EXPECT_EQ(ShortenSummary(in), out) << in;
}

namespace {
// The item comes from fc.Add() and stays owned by fc; the helper only fills its date and detail.
TForecastItem *AddPeriod(TForecasts &fc, TDateTime date, const std::string &detail) {
    TForecastItem *p = fc.Add();
    p->Date = date;
    p->Detail = detail;
    return p;
}
}  // namespace

// Leading periods with an empty detail are skipped. With the flag true, the following period joins
// after a blank line. On 13 March, 14 March 06:00 joins, but a start of exactly 13 March 00:00 is
// not after that midnight and is left out. Empty forecasts give "".
TEST(ForecastText, InsetTextStartsAtTheFirstPeriodWithADetail) {
    const TDateTime today = EncodeDate(2024, 3, 13);
    TForecasts fc(nullptr);
    AddPeriod(fc, At(2024, 3, 13, 6), "");
    AddPeriod(fc, At(2024, 3, 13, 18), "Tonight: Clear.");
    AddPeriod(fc, At(2024, 3, 14, 6), "Thursday: Sunny.");

    EXPECT_EQ(InsetText(fc, true, today), "Tonight: Clear.\r\n\r\nThursday: Sunny.");
    EXPECT_EQ(InsetText(fc, false, today), "Tonight: Clear.");
    // The next period only joins when it starts after today's midnight.
    fc.Items(2)->Date = today;
    EXPECT_EQ(InsetText(fc, true, today), "Tonight: Clear.");

    TForecasts lone(nullptr);
    AddPeriod(lone, At(2024, 3, 13, 6), "");
    EXPECT_EQ(InsetText(lone, true, today), "");
    EXPECT_EQ(InsetText(TForecasts(nullptr), true, today), "");
}

// Captions are chosen from the flag and the period's name. A Name containing "Night", or the name
// "Tonight", picks the low temperature.
TEST(ForecastText, TemperatureCaptionsFor24And12HourPeriods) {
    TForecasts fc(nullptr);
    TForecastItem *p = fc.Add();
    p->HighTemp = 72;
    p->LowTemp = 55;
    p->Name = "Wednesday";
    const std::vector<std::string> noHigh = {"TODAY=Hoy"};
    const std::vector<std::string> spanish = {"HIGH=Max", "LOW=Min"};
    const std::vector<std::string> emptyValues = {"HIGH=", "LOW="};

    // 24-hour periods take the language values only.
    TTempCaptions c = TemperatureCaptions(*p, false, TLangView(&noHigh));
    EXPECT_TRUE(c.High.Visible);
    EXPECT_TRUE(c.Low.Visible);
    EXPECT_EQ(c.High.Text, ": 72\xC2\xB0");
    EXPECT_EQ(c.High.Align, TTempAlign::Left);
    EXPECT_EQ(c.Low.Text, ": 55\xC2\xB0");
    EXPECT_EQ(c.Low.Align, TTempAlign::Right);
    EXPECT_EQ(TemperatureCaptions(*p, false, TLangView(&spanish)).High.Text, "Max: 72\xC2\xB0");

    // 12-hour periods show one centred caption, with English when the value is empty.
    c = TemperatureCaptions(*p, true, TLangView(&emptyValues));
    EXPECT_TRUE(c.High.Visible);
    EXPECT_FALSE(c.Low.Visible);
    EXPECT_EQ(c.High.Align, TTempAlign::Center);
    EXPECT_EQ(c.High.Text, "High: 72\xC2\xB0");

    p->Name = "Wednesday Night";
    c = TemperatureCaptions(*p, true, TLangView(&spanish));
    EXPECT_FALSE(c.High.Visible);
    EXPECT_TRUE(c.Low.Visible);
    EXPECT_EQ(c.Low.Align, TTempAlign::Center);
    EXPECT_EQ(c.Low.Text, "Min: 55\xC2\xB0");
    p->Name = "Tonight";
    EXPECT_EQ(TemperatureCaptions(*p, true, TLangView()).Low.Text, "Low: 55\xC2\xB0");
}

// The heading is the text before the colon. The built-in header adds it after two spaces, and the
// body is the rest after five spaces.
TEST(ForecastText, BalloonHeaderFromTheHintHeading) {
    TBalloonText t = ForecastBalloonText("Friday Night: Rain likely.", TLangView());
    EXPECT_EQ(t.Header, "Forecast for  Friday Night");
    EXPECT_EQ(t.Body, "     Rain likely.");

    // A one-word heading is the second word.
    EXPECT_EQ(ForecastBalloonText("Tonight: Clear.", TLangView()).Header, "Forecast for  Tonight");

    // No colon: no heading to translate.
    t = ForecastBalloonText("Detail not available.", TLangView());
    EXPECT_EQ(t.Header, "Forecast for . . .");
    EXPECT_EQ(t.Body, "Detail not available.");

    // The header key includes its trailing space, and the translated header joins the words with
    // single spaces.
    const std::vector<std::string> spanish = {"Forecast for =Pron\xC3\xB3stico para", "Friday=Viernes",
                                              "Night=Noche", "Tonight=Esta noche"};
    const TLangView es(&spanish);
    EXPECT_EQ(ForecastBalloonText("Friday Night: Rain likely.", es).Header, "Pron\xC3\xB3stico para Viernes Noche");
    EXPECT_EQ(ForecastBalloonText("Tonight: Clear.", es).Header, "Pron\xC3\xB3stico para Esta noche");
    // The second word is translated only when the first one was.
    EXPECT_EQ(ForecastBalloonText("Saturday Night: Snow.", es).Header, "Pron\xC3\xB3stico para Saturday Night");
}

// The time is written with the date and minutes, as in "3/13/2024 10:00 AM". A language value
// takes it in place of %s. Empty or unparsable input gives "".
TEST(ForecastText, ForecastTimeCaption) {
    const std::string written = "3/13/2024 10:00 AM";  // date and minutes
    const std::vector<std::string> spanish = {"glForecastTime=Pron\xC3\xB3stico: %s"};
    EXPECT_EQ(ForecastTimeCaption("2024-03-13T10:00:00", TLangView(&spanish)), "Pron\xC3\xB3stico: " + written);
    EXPECT_EQ(ForecastTimeCaption("2024-03-13T10:00:00", TLangView()), "Forecast for " + written);
    EXPECT_EQ(ForecastTimeCaption("", TLangView()), "");
    EXPECT_EQ(ForecastTimeCaption("yesterday", TLangView()), "");
}

TEST(ForecastText, InsetScrollBarOnlyForTallText) {
    // The bar shows when the first value exceeds the second (300 > 160) and then takes 18 from the
    // label width. BarMax here is 300 × 0.72 = 216, the same ratio that ForecastView checks
    // against the label height.
    TInsetScroll s = InsetScrollLayout(300, 160, 190, 16, 40, 1);
    EXPECT_TRUE(s.BarVisible);
    EXPECT_EQ(s.LabelWidth, 190 - 18);
    EXPECT_EQ(s.BarMax, 216);
    EXPECT_EQ(s.LabelTop, -21);

    s = InsetScrollLayout(120, 160, 190, 16, 40, 1);
    EXPECT_FALSE(s.BarVisible);
    EXPECT_EQ(s.LabelWidth, 190);
    EXPECT_EQ(s.LabelTop, 0);
}
