#pragma once
// Decisions behind the new-alert notification: which alerts were seen, whether
// a refresh brought a new one, what the window does about it and how it ends.
// No Qt here; the window owns the timers and widgets and asks these functions.
#include <string>
#include <vector>

#include "platform/Clock.h"

class TAlerts;
class TCustomWxService;
class TIniSettings;

// The alert keys of [Wx] and [Options] Notify, with their defaults.
struct TAlertOptions {
    bool AlAuto = true;
    bool AlRestore = false;
    bool AlSwitch = true;
    bool AlSound = false;
    bool AlSoundAny = false;
    bool AlAnimate = false;
    std::string AlSoundFile = "Warning";
    bool Notify = true;
};
TAlertOptions ReadAlertOptions(const TIniSettings &ini);

// What makes one alert the same alert on the next refresh.
struct TAlertIdentity {
    std::string Event;
    TDateTime Expires = 0;
    std::string Geocode;  // the first geocode
    TDateTime Sent = 0;   // the alert's own sent time; 0 when unknown
    std::string Area;     // the first geocode, else the first area's description
};

// Identities of the alert items behind the advisory list entries, in list
// order. Indexes that no longer name an item are skipped.
std::vector<TAlertIdentity> ListedAlerts(const TAlerts *alerts, const std::vector<int> &itemIndexes);

// Which alert it is, whatever its current issue: event, area and place.
std::string AlertIdentityKey(const TAlertIdentity &alert, const std::string &cityName);
// Which issue of it: the expiry, or for an alert without one its sent time.
std::string AlertVersion(const TAlertIdentity &alert);

// One listed alert that has not been announced in this version.
struct TAlertFinding {
    int Position = 0;      // in the list handed in
    bool Update = false;   // an earlier version of it was announced
    std::string Identity;  // AlertIdentityKey
};

// The alerts already announced during this run (never saved), by identity
// with the versions announced. An alert without expiry is the same alert as
// long as its event, sent time and area stay, so it is announced once; one
// re-issued with another expiry is announced once more, as an update.
class TSeenAlerts {
public:
    // Before the service is asked again: forget alerts whose time (their
    // expiry, or the last refresh that listed them when later) lies more than
    // a day before now, then remember every alert shown since the last refresh.
    void Upkeep(const std::vector<TAlertIdentity> &shown, const std::string &cityName, TDateTime now);
    // The listed alerts not announced in their present version, in list order.
    std::vector<TAlertFinding> Find(const std::vector<TAlertIdentity> &listed, const std::string &cityName) const;
    bool HasNew(const std::vector<TAlertIdentity> &listed, const std::string &cityName) const {
        return !Find(listed, cityName).empty();
    }
    // Marks the listed alerts announced in their present version.
    void Remember(const std::vector<TAlertIdentity> &listed, const std::string &cityName, TDateTime now);

    // An identity with no version yet (a stamp for the day rule).
    void Add(const std::string &identity, TDateTime stamp);
    bool Contains(const std::string &identity) const;
    std::vector<std::string> Keys() const;
    int Count() const { return static_cast<int>(entries_.size()); }
    void Clear() { entries_.clear(); }

private:
    struct TEntry {
        std::string Identity;
        std::vector<std::string> Versions;
        TDateTime Stamp = 0;
    };
    TEntry *entry(const std::string &identity);
    const TEntry *entry(const std::string &identity) const;
    std::vector<TEntry> entries_;
};

// The new-alert test: nothing without a service, without an alert collection
// or with an empty advisory list. Positions are those of listedItems.
std::vector<TAlertFinding> FindNewAlerts(TCustomWxService *service, const std::vector<int> &listedItems,
                                         const TSeenAlerts &seen);
bool NewAlertFound(TCustomWxService *service, const std::vector<int> &listedItems, const TSeenAlerts &seen);

// Warnings (and anything of extreme severity) are urgent; watches,
// advisories and statements are not.
bool IsUrgentAlert(const std::string &event, const std::string &severity);

// ---------------------------------------------------------------------------
// Sound

struct TAlertSound {
    enum TKind { None, Alias, File };
    TKind Kind = None;
    std::string Name;  // desktop sound alias, or the wave file's native path
};
// "*SystemExclamation*" names a scheme sound; anything else is a wave file in
// the Sound folder of the data folder (DataPath).
TAlertSound AlertSoundFor(const std::string &soundFile, const std::string &dataPath);
// The sound plays for a new alert or for every listed refresh (AlSoundAny),
// but not both: with AlSoundAny a new alert stays silent.
bool AlertSoundWanted(const TAlertOptions &options, bool newAlert);
// Asynchronous; yields to a sound already playing. A wave file that is not
// there gives way to the desktop's warning sound. False when nothing started.
bool PlayAlertSound(const TAlertSound &sound);

// The one sound of a refresh: the alert sound, or else the notice's own
// (the warning sound) when a new alert was announced.
enum class TPollSound { None, Alert, Notice };

// ---------------------------------------------------------------------------
// Notification state

struct TNotifyPlan {
    bool NewAlert = false;
    bool Notice = false;           // announce the new alerts (pop-up or desktop notification)
    bool RestoreWindow = false;    // hidden in the tray with AlRestore
    bool SwitchToAdvisory = false; // remember the page, show the Advisory page
    TPollSound Sound = TPollSound::None;
    bool Animate = false;          // animated tray icon
    bool StartDuration = false;    // start the 30-second notification timer
};

struct TEndPlan {
    bool Ended = false;            // false: no notification was running
    bool SwitchBack = false;
    int Page = -1;                 // page to switch back to
    bool StopAnimation = false;    // redraw the temperature icon, stop animating
};

// Idle, or a notification running (its timer on) with the page to return to.
class TAlertNotification {
public:
    static constexpr int DurationMs = 30000;
    enum TEndCause { ecTimer, ecMousePress };

    bool Running() const { return running_; }
    int ReturnPage() const { return returnPage_; }

    // NotifyAlerts after a list was shown. Nothing happens for an empty list.
    // New alerts are announced (with Notify) and sounded even while a
    // notification runs; restoring, switching and animating wait until it has
    // ended. A plan that starts the timer makes the notification running.
    TNotifyPlan Notify(bool listEmpty, bool newAlert, bool hiddenInTray, int currentPage,
                       const TAlertOptions &options);
    // The timer fired or the user pressed a mouse button on the page. Only the
    // timer switches back, and only to a page remembered by this notification.
    TEndPlan End(TEndCause cause, const TAlertOptions &options);

private:
    bool running_ = false;
    bool animated_ = false;
    int returnPage_ = -1;
};

// The tray animation: frame 0 shows at the start, each step shows the next
// frame, and having shown the last frame four times it stops by itself.
class TTrayAnimation {
public:
    static constexpr int DelayMs = 192;
    static constexpr int MaxCycles = 4;

    void Start(int frameCount);
    // The next frame; false (and stopped) when nothing more is to be shown.
    bool Step();
    void Stop();  // index -1, no frames

    bool Running() const { return running_; }
    int Index() const { return index_; }
    int Cycles() const { return cycles_; }
    int FrameCount() const { return frames_; }

private:
    bool running_ = false;
    int index_ = -1;
    int cycles_ = 0;
    int frames_ = 0;
};
