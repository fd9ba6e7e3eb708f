/*
 * Keeps running and pending flags for each kind, so a refresh asked for while any refresh runs is
 * deferred and then released by TakeDue once all have ended; Begin and End must pair around each
 * refresh. It also clamps the timer intervals, works out the forecast timer's delay from the
 * clock's minute, and spaces alert downloads and wake-up refreshes by Clock::Now.
 */
#include "service/RefreshScheduler.h"

#include <algorithm>
#include <cmath>

namespace {
// TDateTime counts days, so one second is 1/86400 of a day.
constexpr double kSecond = 1.0 / 86400.0;
// Timers run late by up to a few seconds; a tick two minutes after the last
// download must not count as "within two minutes" and skip a round.
constexpr double kAlertSlackSeconds = 10;
}  // namespace

int TRefreshScheduler::ClampCurrentMinutes(int minutes) { return std::clamp(minutes, kCurrentMin, kCurrentMax); }

int TRefreshScheduler::ClampForecastMinutes(int minutes) { return std::clamp(minutes, kForecastMin, kForecastMax); }

void TRefreshScheduler::SetIntervals(int currentMinutes, int forecastMinutes) {
    currentMinutes_ = ClampCurrentMinutes(currentMinutes);
    forecastMinutes_ = ClampForecastMinutes(forecastMinutes);
}

int TRefreshScheduler::ForecastRearmMs(int offsetMinutes) const {
    const TDateTime now = Clock::Now();
    // The day's fraction times 1440 gives the minute of the day, and the 1e-6 keeps a time just
    // under a whole minute from flooring to the one before. At 10:15, base is 59 - 15 = 44, so an
    // offset of 5 fires after 49 minutes, at 11:04.
    const int minuteOfDay = int(std::floor((now - std::floor(now)) * 1440.0 + 1e-6));
    const int minute = minuteOfDay % 60;
    const int base = minute >= 1 && minute <= 58 ? 59 - minute : forecastMinutes_;
    return (base + offsetMinutes) * 60000;
}

bool TRefreshScheduler::Begin(TRefreshKind kind) {
    if (running_[index(kind)]) {
        pending_[index(kind)] = true;
        return false;
    }
    running_[index(kind)] = true;
    pending_[index(kind)] = false;
    return true;
}

void TRefreshScheduler::End(TRefreshKind kind) { running_[index(kind)] = false; }

void TRefreshScheduler::Request(TRefreshKind kind) { pending_[index(kind)] = true; }

bool TRefreshScheduler::AnyRunning() const {
    return std::any_of(running_.begin(), running_.end(), [](bool b) { return b; });
}

std::vector<TRefreshKind> TRefreshScheduler::TakeDue() {
    std::vector<TRefreshKind> due;
    // While any kind runs nothing is released, so pending requests stay set until the last End.
    if (AnyRunning()) return due;
    for (size_t i = 0; i < pending_.size(); ++i)
        if (pending_[i]) {
            pending_[i] = false;
            due.push_back(static_cast<TRefreshKind>(i));
        }
    return due;
}

bool TRefreshScheduler::AlertsDue(bool haveCollection) const {
    if (!haveCollection || alertsStarted_ == 0) return true;
    const double poll = alertPollMs_ / 1000.0;
    // The slack is at most half the period: a 120000 ms poll waits 120 - 10 = 110 s, and a 4000 ms
    // poll waits 4 - 2 = 2 s.
    return Clock::Now() - alertsStarted_ >= (poll - std::min(kAlertSlackSeconds, poll / 2)) * kSecond;
}

void TRefreshScheduler::AlertsDownloaded() { alertsStarted_ = Clock::Now(); }

bool TRefreshScheduler::WakeRequested() {
    if (wakeWaiting_) return false;
    if (lastWake_ != 0 && Clock::Now() - lastWake_ < kWakeSpacingSeconds * kSecond) return false;
    wakeWaiting_ = true;
    return true;
}

void TRefreshScheduler::WakeRefreshRan() {
    wakeWaiting_ = false;
    lastWake_ = Clock::Now();
}
