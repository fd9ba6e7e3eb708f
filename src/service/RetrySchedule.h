#pragma once
// Retries after failed refreshes, for the services that ask web APIs: per kind
// of refresh the first after 30 s, doubling up to ten minutes, or after the
// time the server asked for (Retry-After).
#include <algorithm>

#include "platform/Clock.h"
#include "service/WxService.h"

class TRetrySchedule {
public:
    enum TKind { Current, Forecast, Alerts, Count };
    static constexpr int kFirstSeconds = 30, kMaxSeconds = 600;

    // serverSeconds > 0: the server's wait; hopeless: asking again cannot help, so no retry.
    void Failed(int kind, int serverSeconds, bool hopeless = false) {
        TSlot &s = slots_[kind];
        ++s.Failures;
        if (hopeless) {
            s.At = 0;
            return;
        }
        const int delay = std::min(serverSeconds > 0 ? serverSeconds : kFirstSeconds << std::min(s.Failures - 1, 5),
                                   kMaxSeconds);
        s.At = Clock::Now() + delay / 86400.0;
    }
    void Succeeded(int kind) { slots_[kind] = TSlot{}; }
    TDateTime At(int kind) const { return slots_[kind].At; }
    // The earliest retry (local time), 0 when none.
    TDateTime Next() const {
        TDateTime best = 0;
        for (const TSlot &s : slots_)
            if (s.At > 0 && (best == 0 || s.At < best)) best = s.At;
        return best;
    }
    // Runs the service's refreshes whose retry is due now.
    void RunDue(TCustomWxService &service) {
        const TDateTime now = Clock::Now();
        for (int k = 0; k < Count; ++k) {
            if (slots_[k].At <= 0 || slots_[k].At > now) continue;
            slots_[k].At = 0;
            if (k == Current) service.RefreshCurrent();
            else if (k == Forecast) service.RefreshForecast();
            else service.RefreshAlerts();
        }
    }

private:
    struct TSlot {
        int Failures = 0;
        TDateTime At = 0;
    };
    TSlot slots_[Count];
};
