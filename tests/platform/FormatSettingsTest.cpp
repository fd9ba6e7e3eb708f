/*
 * Checks that a default TFormatSettings writes Delphi-style date and time formats, reads back what
 * it writes and rejects impossible dates, and turns Qt patterns into formats that print what Qt
 * would. It also checks that Clock can be pinned, advanced and handed back to the system time.
 */
#include <gtest/gtest.h>

#include "platform/Clock.h"
#include "platform/FormatSettings.h"

TEST(FormatSettings, DelphiStyleFormats) {
    TFormatSettings fs;
    // 18:03:07 on Tuesday 23 December 2008, so 12-hour fields print 6:03 PM and 24-hour fields
    // print 18:03.
    TDateTime dt = EncodeDate(2008, 12, 23) + EncodeTime(18, 3, 7);
    struct { const char *fmt, *want; } cases[] = {
        {"mmmmm dd, h:nn AM/PM ", "December 23, 6:03 PM "},
        {"dddd", "Tuesday"},
        {"ddd d mmm yy", "Tue 23 Dec 08"},
        {"hh:mm:ss", "18:03:07"},
        {"c", "12/23/2008 6:03:07 PM"},
        {"h:nn ampm", "6:03 PM"},
    };
    for (auto &c : cases) EXPECT_EQ(FormatDateTime(c.fmt, dt, fs), c.want) << c.fmt;
    EXPECT_EQ(DateTimeToStr(EncodeDate(2008, 12, 23), fs), "12/23/2008");
}

TEST(FormatSettings, ParsesWhatItWrites) {
    TFormatSettings fs;
    // A leap day at 00:15 must survive the round trip; EXPECT_NEAR allows for a quarter hour not
    // being exact as a fraction of a day.
    TDateTime dt = EncodeDate(2024, 2, 29) + EncodeTime(0, 15, 0);
    TDateTime back = 0;
    ASSERT_TRUE(TryStrToDateTime(DateTimeToStr(dt, fs), back, fs));
    EXPECT_NEAR(back, dt, 1e-8);
    fs.ShortDateFormat = "dd/MM/yyyy";
    // With the day first, 01/02/2009 is 1 February, and 31/02 names a day February lacks, so it
    // must fail.
    ASSERT_TRUE(TryStrToDate("01/02/2009", back, fs));
    EXPECT_EQ(back, EncodeDate(2009, 2, 1));
    EXPECT_FALSE(TryStrToDate("31/02/2009", back, fs));
    EXPECT_FALSE(TryStrToDateTime("yesterday", back, fs));
}

TEST(FormatSettings, QtPatternsReadAsQtWritesThem) {
    TFormatSettings fs;
    const TDateTime dt = EncodeDate(2008, 12, 23) + EncodeTime(18, 3, 7);
    struct { const char *qt, *want; } cases[] = {
        {"M/d/yy", "12/23/08"},
        {"h:mm:ss AP t", "6:03:07 PM"},               // the zone is no second time
        {"h:mm:ss\xE2\x80\xAF" "AP t", "6:03:07\xE2\x80\xAF" "PM"},
        {"HH:mm:ss t", "18:03:07"},
        {"t HH:mm", "18:03"},
        {"H:mm:ss (t)", "18:03:07"},
        {"HH:mm 'Uhr' t", "18:03 Uhr"},
        {"dddd, d. MMMM yyyy", "Tuesday, 23. December 2008"},
        {"ddd d MMM", "Tue 23 Dec"},
        {"d 'de' MMMM 'de' yyyy", "23 de December de 2008"},  // quoted letters stay text
        {"h 'o''clock' ap", "6 o'clock PM"},
        {"yyyy-MM-ddTHH", "2008-12-23T18"},              // a letter Qt writes as it is
        {"dd.MM.yy G", "23.12.08 G"},                    // likewise an era letter
        {"'\"'d'\"'", "\"23\""},
        {"H:mm:ss.zzz", "18:03:07.000"},
        {"d/M/yyyy", "23/12/2008"},
    };
    for (auto &c : cases) EXPECT_EQ(FormatDateTime(FormatFromQtPattern(c.qt), dt, fs), c.want) << c.qt;
}

TEST(Clock, FixedAndAdvanced) {
    // Pinned at 10:20, adding 14 hours gives 00:20 the next day, so Today moves from the 11th to
    // the 12th.
    Clock::Set(EncodeDate(2026, 12, 11) + EncodeTime(10, 20, 0));
    EXPECT_EQ(Clock::Today(), EncodeDate(2026, 12, 11));
    Clock::AdvanceSeconds(14 * 3600);
    EXPECT_EQ(Clock::Today(), EncodeDate(2026, 12, 12));
    EXPECT_EQ(DayOfWeek(Clock::Today()), 7);  // a Saturday
    // Unpinning matters so later tests see real time again.
    Clock::UseSystem();
    EXPECT_FALSE(Clock::IsFixed());
}
