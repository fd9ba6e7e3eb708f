#include <gtest/gtest.h>

#include "platform/Clock.h"
#include "service/RefreshScheduler.h"

namespace {
using K = TRefreshKind;

struct RefreshScheduler : ::testing::Test {
    void SetUp() override { Clock::Set(EncodeDate(2026, 12, 11) + EncodeTime(10, 20, 0)); }
    void TearDown() override { Clock::UseSystem(); }
    TRefreshScheduler s;
};
}  // namespace

TEST_F(RefreshScheduler, IntervalsStayInsideTheSetupRanges) {
    struct Case { int cc, fc, wantCc, wantFc; };
    for (const Case c : {Case{0, 0, 5, 15}, Case{-3, 10, 5, 15}, Case{15, 60, 15, 60}, Case{5, 90, 5, 90},
                         Case{91, 1000, 90, 90}, Case{30, 45, 30, 45}}) {
        s.SetIntervals(c.cc, c.fc);
        EXPECT_EQ(s.CurrentIntervalMs(), c.wantCc * 60000) << c.cc;
        EXPECT_EQ(s.ForecastIntervalMs(), c.wantFc * 60000) << c.fc;
    }
}

TEST_F(RefreshScheduler, ForecastRearmFollowsTheHour) {
    s.SetIntervals(15, 60);
    struct Case { int hour, minute, wantMinutes; };
    for (const Case c : {Case{10, 0, 75}, Case{10, 20, 54}, Case{10, 58, 16}, Case{10, 59, 75}}) {
        Clock::Set(EncodeDate(2026, 12, 11) + EncodeTime(c.hour, c.minute, 0));
        EXPECT_EQ(s.ForecastRearmMs(15), c.wantMinutes * 60000) << c.minute;
    }
}

TEST_F(RefreshScheduler, ARequestWhileRunningRunsOnceAfterwards) {
    ASSERT_TRUE(s.Begin(K::Current));
    // Three asks while it runs (a click, the timer, a setup OK) make one rerun.
    EXPECT_FALSE(s.Begin(K::Current));
    EXPECT_FALSE(s.Begin(K::Current));
    s.Request(K::Current);
    EXPECT_TRUE(s.TakeDue().empty());  // nothing is handed out while a refresh runs
    // Another kind may run meanwhile (nested) and keeps the rerun waiting.
    ASSERT_TRUE(s.Begin(K::Forecast));
    s.End(K::Current);
    EXPECT_TRUE(s.TakeDue().empty());
    s.End(K::Forecast);
    EXPECT_EQ(s.TakeDue(), std::vector<K>{K::Current});
    EXPECT_TRUE(s.TakeDue().empty());  // taken once
    // The rerun itself starts cleanly and clears the request.
    ASSERT_TRUE(s.Begin(K::Current));
    s.End(K::Current);
    EXPECT_TRUE(s.TakeDue().empty());
    EXPECT_FALSE(s.AnyRunning());
}

TEST_F(RefreshScheduler, AlertsEveryTwoMinutesNotEveryFour) {
    EXPECT_TRUE(s.AlertsDue(false));
    EXPECT_TRUE(s.AlertsDue(true));  // never downloaded yet
    s.AlertsDownloaded();
    Clock::AdvanceSeconds(30);
    EXPECT_FALSE(s.AlertsDue(true));  // a page switch half a minute later reads nothing
    EXPECT_TRUE(s.AlertsDue(false));  // without a collection it always asks
    // Timer ticks two minutes apart, each a little early or late, all download.
    int downloads = 0;
    for (double tick : {90.0, 119.0, 121.0, 118.0, 120.0}) {
        Clock::AdvanceSeconds(tick);
        if (s.AlertsDue(true)) {
            ++downloads;
            s.AlertsDownloaded();
        }
    }
    EXPECT_EQ(downloads, 5);
}

TEST_F(RefreshScheduler, WakeUpsDoNotBurst) {
    // Resume and "network back" arrive together: one refresh.
    EXPECT_TRUE(s.WakeRequested());
    EXPECT_FALSE(s.WakeRequested());
    s.WakeRefreshRan();
    Clock::AdvanceSeconds(5);
    EXPECT_FALSE(s.WakeRequested());  // a flapping network right after
    Clock::AdvanceSeconds(TRefreshScheduler::kWakeSpacingSeconds);
    EXPECT_TRUE(s.WakeRequested());
}
