#pragma once
// The rules of the refresh cycle in one place, away from the window: each
// kind's timer interval, whether a refresh of that kind is running, a request
// that came in meanwhile (run once afterwards, never dropped, never doubled),
// the alerts' two-minute rule and the spacing of wake-up refreshes. Time comes
// from Clock, so tests drive it.
#include <array>
#include <vector>

#include "platform/Clock.h"

enum class TRefreshKind { Current, Forecast, Alerts, Imagery, Count };

class TRefreshScheduler {
public:
    // The setup dialog's ranges, in minutes.
    static constexpr int kCurrentMin = 5, kCurrentMax = 90, kCurrentDefault = 15;
    static constexpr int kForecastMin = 15, kForecastMax = 90, kForecastDefault = 60;
    static constexpr int kAlertMs = 120000;
    // A wake-up (resume, network back) refreshes after this delay, at most once per spacing.
    static constexpr int kWakeDelayMs = 3000;
    static constexpr int kWakeSpacingSeconds = 60;

    static int ClampCurrentMinutes(int minutes);
    static int ClampForecastMinutes(int minutes);

    void SetIntervals(int currentMinutes, int forecastMinutes);
    int CurrentMinutes() const { return currentMinutes_; }
    int ForecastMinutes() const { return forecastMinutes_; }
    int CurrentIntervalMs() const { return currentMinutes_ * 60000; }
    int ForecastIntervalMs() const { return forecastMinutes_ * 60000; }
    // After a forecast refresh: to about offset minutes past the next full hour,
    // or the interval plus offset when the refresh ran in minute 0 or 59.
    int ForecastRearmMs(int offsetMinutes) const;

    // True when a refresh of kind may start now (it is then running). False
    // while one runs: the request is kept and comes back from TakeDue.
    bool Begin(TRefreshKind kind);
    void End(TRefreshKind kind);
    // Asks for a refresh of kind to run as soon as nothing runs.
    void Request(TRefreshKind kind);
    bool Running(TRefreshKind kind) const { return running_[index(kind)]; }
    bool AnyRunning() const;
    bool Pending(TRefreshKind kind) const { return pending_[index(kind)]; }
    // The kinds asked for meanwhile, once nothing runs any more; cleared by taking.
    std::vector<TRefreshKind> TakeDue();

    // Alerts: downloaded again only when the last download began at least two
    // minutes ago (give or take the timer's slack), or when there is no collection.
    bool AlertsDue(bool haveCollection) const;
    void AlertsDownloaded();  // the download began now
    // The alert timer's period when it is not two minutes (scenarios poll faster).
    void SetAlertPollMs(int ms) { alertPollMs_ = ms > 0 ? ms : kAlertMs; }

    // A wake-up signal: true when a refresh should be scheduled for it (none is
    // waiting and the last one is long enough ago).
    bool WakeRequested();
    void WakeRefreshRan();

private:
    static size_t index(TRefreshKind k) { return static_cast<size_t>(k); }
    int currentMinutes_ = kCurrentDefault, forecastMinutes_ = kForecastDefault;
    std::array<bool, static_cast<size_t>(TRefreshKind::Count)> running_{}, pending_{};
    TDateTime alertsStarted_ = 0;
    int alertPollMs_ = kAlertMs;
    bool wakeWaiting_ = false;
    TDateTime lastWake_ = 0;
};
