/*
 * Decides what happens when a refresh brings alerts: which listed alerts are new or changed, which
 * sound plays, and whether the window is restored, the Advisory page shown or the tray icon
 * animated. TSeenAlerts keeps one entry per alert identity with the versions already noticed.
 * FindNewAlerts compares the listed alerts against those entries, and Remember or Upkeep records
 * them afterwards. TAlertNotification::Notify turns the findings and the options into a plan, and
 * End closes it, with running_ preventing a second notification from starting while one lasts.
 * TTrayAnimation counts the tray frames.
 */
#include "mainwindow/AlertNotify.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "app/IniSettings.h"
#include "platform/FormatSettings.h"
#include "platform/Paths.h"
#include "platform/Sound.h"
#include "service/WxService.h"

TAlertOptions ReadAlertOptions(const TIniSettings &ini) {
    // Each option falls back to its TAlertOptions default when its key is absent. All keys are
    // under "Wx" except Notify, which is under "Options".
    TAlertOptions o;
    o.AlAuto = ini.ReadBool("Wx", "AlAuto", o.AlAuto);
    o.AlRestore = ini.ReadBool("Wx", "AlRestore", o.AlRestore);
    o.AlSwitch = ini.ReadBool("Wx", "AlSwitch", o.AlSwitch);
    o.AlSound = ini.ReadBool("Wx", "AlSound", o.AlSound);
    o.AlSoundAny = ini.ReadBool("Wx", "AlSoundAny", o.AlSoundAny);
    o.AlAnimate = ini.ReadBool("Wx", "AlAnimate", o.AlAnimate);
    o.AlSoundFile = ini.ReadString("Wx", "AlSoundFile", o.AlSoundFile);
    o.Notify = ini.ReadBool("Options", "Notify", o.Notify);
    return o;
}

std::vector<TAlertIdentity> ListedAlerts(const TAlerts *alerts, const std::vector<int> &itemIndexes) {
    std::vector<TAlertIdentity> out;
    if (!alerts) return out;
    for (int i : itemIndexes) {
        const TCustomAlertItem *item = alerts->Items(i);
        // Indexes without an item are skipped, so the result may be shorter than itemIndexes.
        if (!item) continue;
        TAlertIdentity a{item->GetIdentityEvent(), item->GetExpires(), item->GetGeocode(0), item->GetSent(),
                         item->GetIdentityArea()};
        out.push_back(std::move(a));
    }
    return out;
}

std::string AlertIdentityKey(const TAlertIdentity &alert, const std::string &cityName) {
    // Event "Flood Warning", area "North" and city "Town" give the key "Flood Warning,North Town";
    // the same alert in another city gets another key.
    return alert.Event + "," + alert.Area + " " + cityName;
}

std::string AlertVersion(const TAlertIdentity &alert) {
    // The expiry takes precedence over the sent time, so a re-issue with a new expiry counts as a
    // new version. With neither date the version is "sent ?".
    if (alert.Expires != 0) return "expires " + DateTimeToStr(alert.Expires);
    return alert.Sent != 0 ? "sent " + DateTimeToStr(alert.Sent) : std::string("sent ?");
}

TSeenAlerts::TEntry *TSeenAlerts::entry(const std::string &identity) {
    for (TEntry &e : entries_)
        if (e.Identity == identity) return &e;
    return nullptr;
}

const TSeenAlerts::TEntry *TSeenAlerts::entry(const std::string &identity) const {
    return const_cast<TSeenAlerts *>(this)->entry(identity);
}

void TSeenAlerts::Upkeep(const std::vector<TAlertIdentity> &shown, const std::string &cityName, TDateTime now) {
    // Stamps count in days, and an entry is dropped once now is more than 1.0 past its stamp.
    // Removal runs before Remember, so an alert still shown is re-stamped rather than lost.
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(),
                                  [now](const TEntry &e) { return now - e.Stamp > 1.0; }),
                   entries_.end());
    Remember(shown, cityName, now);
}

std::vector<TAlertFinding> TSeenAlerts::Find(const std::vector<TAlertIdentity> &listed,
                                             const std::string &cityName) const {
    std::vector<TAlertFinding> out;
    for (std::size_t i = 0; i < listed.size(); ++i) {
        const std::string id = AlertIdentityKey(listed[i], cityName);
        const TEntry *e = entry(id);
        // An unknown identity is a new alert, reported with the flag false.
        if (!e) {
            out.push_back({int(i), false, id});
            continue;
        }
        const std::string version = AlertVersion(listed[i]);
        // A known identity with an unseen version is reported as changed, with the flag true; a
        // version already seen is not reported.
        if (std::find(e->Versions.begin(), e->Versions.end(), version) == e->Versions.end())
            out.push_back({int(i), true, id});
    }
    return out;
}

void TSeenAlerts::Remember(const std::vector<TAlertIdentity> &listed, const std::string &cityName, TDateTime now) {
    for (const TAlertIdentity &a : listed) {
        const std::string id = AlertIdentityKey(a, cityName);
        TEntry *e = entry(id);
        if (!e) {
            entries_.push_back({id, {}, 0});
            e = &entries_.back();
        }
        const std::string version = AlertVersion(a);
        if (std::find(e->Versions.begin(), e->Versions.end(), version) == e->Versions.end())
            e->Versions.push_back(version);
        // Kept while listed, and for a day after its expiry or its last listing.
        e->Stamp = std::max({e->Stamp, a.Expires, now});
    }
}

void TSeenAlerts::Add(const std::string &identity, TDateTime stamp) {
    // An existing identity is left as it is, stamp included. A new entry has no versions, so Find
    // reports its alert as changed until Remember stores one.
    if (!Contains(identity)) entries_.push_back({identity, {}, stamp});
}

bool TSeenAlerts::Contains(const std::string &identity) const { return entry(identity) != nullptr; }

std::vector<std::string> TSeenAlerts::Keys() const {
    std::vector<std::string> out;
    out.reserve(entries_.size());
    for (const TEntry &e : entries_) out.push_back(e.Identity);
    return out;
}

std::vector<TAlertFinding> FindNewAlerts(TCustomWxService *service, const std::vector<int> &listedItems,
                                         const TSeenAlerts &seen) {
    if (!service || !service->Alerts() || listedItems.empty()) return {};
    // ListedAlerts skips indexes without an item: keep positions aligned.
    std::vector<TAlertIdentity> listed;
    std::vector<int> positions;
    for (std::size_t p = 0; p < listedItems.size(); ++p) {
        // Each index goes through ListedAlerts alone, so a skipped one can be detected. With
        // listedItems {4, 9, 5} and no item 9, listed holds two alerts and positions holds {0, 2}.
        const std::vector<TAlertIdentity> one = ListedAlerts(service->Alerts(), {listedItems[p]});
        if (one.empty()) continue;
        listed.push_back(one.front());
        positions.push_back(int(p));
    }
    std::vector<TAlertFinding> found = seen.Find(listed, service->GetCityName());
    // Maps positions in listed back to positions in listedItems; in the example above, a finding
    // at 1 becomes 2.
    for (TAlertFinding &f : found) f.Position = positions[f.Position];
    return found;
}

bool NewAlertFound(TCustomWxService *service, const std::vector<int> &listedItems, const TSeenAlerts &seen) {
    return !FindNewAlerts(service, listedItems, seen).empty();
}

int AlertPollMs() {
    // Values from 5 to 120 seconds are used. Anything else, including text atoi reads as 0, gives
    // the 120-second default.
    if (const char *v = std::getenv("TOLVU_ALERT_POLL_SECONDS"); v && *v) {
        const int seconds = std::atoi(v);
        if (seconds >= 5 && seconds <= 120) return seconds * 1000;
    }
    return 120000;
}

bool IsUrgentAlert(const std::string &event, const std::string &severity) {
    auto lower = [](std::string s) {
        for (char &c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
        return s;
    };
    // An event containing "warning" in any case, such as "Severe Thunderstorm Warning", is urgent;
    // otherwise only a severity of "extreme", in any case, is.
    return lower(event).find("warning") != std::string::npos || lower(severity) == "extreme";
}

// ---------------------------------------------------------------------------

TAlertSound AlertSoundFor(const std::string &soundFile, const std::string &dataPath) {
    TAlertSound s;
    const auto last = soundFile.rfind('*');
    // A name ending in an asterisk is an alias: for "*Alarm*" the last asterisk is at 6, giving
    // "Alarm". When the last asterisk is at 0 or 1, as in "*" or "**", the kind stays at its
    // default.
    if (last != std::string::npos) {
        // From the second character up to the one before the last asterisk.
        if (last > 1) {
            s.Kind = TAlertSound::Alias;
            s.Name = soundFile.substr(1, last - 1);
        }
        return s;
    }
    if (soundFile.empty()) return s;
    s.Kind = TAlertSound::File;
    // Any other non-empty name is a .wav file in the Sound folder under dataPath, with separators
    // converted by NativePath.
    s.Name = dataPath + NativePath("Sound\\" + soundFile + ".wav");
    return s;
}

bool AlertSoundWanted(const TAlertOptions &options, bool newAlert) {
    // Sound requires AlSound and a newAlert that differs from AlSoundAny. With AlSoundAny off,
    // only refreshes that bring a new alert play it; with it on, only refreshes that bring none
    // do.
    return options.AlSound && (newAlert != options.AlSoundAny);
}

bool PlayAlertSound(const TAlertSound &sound) {
    try {
        switch (sound.Kind) {
        case TAlertSound::Alias: return PlayEventSound(EventIdForAlias(sound.Name));
        case TAlertSound::File:
            if (FileExists(sound.Name)) return PlaySoundFile(sound.Name);
            // A missing file falls back to the scheme's exclamation sound.
            return PlayEventSound(SchemeEventId(TSchemeSound::Exclamation));
        case TAlertSound::None: break;
        }
    } catch (...) {
        // A sound never stops a notification.
    }
    return false;
}

// ---------------------------------------------------------------------------

TNotifyPlan TAlertNotification::Notify(bool listEmpty, bool newAlert, bool hiddenInTray, int currentPage,
                                       const TAlertOptions &options) {
    TNotifyPlan p;
    // An empty list plans nothing and leaves the running state as it was.
    if (listEmpty) return p;
    p.NewAlert = newAlert;
    p.Notice = newAlert && options.Notify;
    // One sound per refresh however many alerts are new; the every-refresh
    // sound of AlSoundAny waits while a notification runs.
    if (AlertSoundWanted(options, newAlert) && (newAlert || !running_))
        p.Sound = TPollSound::Alert;
    else if (p.Notice)
        p.Sound = TPollSound::Notice;
    // While a notification lasts, only the sound is planned: no switch, restore or animation
    // starts, and returnPage_ keeps the page saved first.
    if (running_) return p;
    if (newAlert) {
        p.RestoreWindow = hiddenInTray && options.AlRestore;
        if (options.AlSwitch) {
            p.SwitchToAdvisory = true;
            p.StartDuration = true;
            returnPage_ = currentPage;
        }
    }
    // Animation does not depend on newAlert: with AlAnimate on, it starts on any non-empty refresh
    // when nothing is running.
    if (options.AlAnimate) {
        p.Animate = true;
        p.StartDuration = true;
        animated_ = true;
    }
    // Only a page switch or an animation opens a duration. A restore or a notice alone leaves
    // running_ false, so End then does nothing.
    if (p.StartDuration) running_ = true;
    return p;
}

TEndPlan TAlertNotification::End(TEndCause cause, const TAlertOptions &options) {
    TEndPlan e;
    if (!running_) return e;
    running_ = false;
    e.Ended = true;
    // The page switches back only when the timer ends the notification and a page was saved; other
    // causes leave the user on the current page.
    if (options.AlSwitch && cause == ecTimer && returnPage_ >= 0) {
        e.SwitchBack = true;
        e.Page = returnPage_;
    }
    returnPage_ = -1;
    // An animation started by this notification stops even if the option
    // was switched off meanwhile.
    e.StopAnimation = options.AlAnimate || animated_;
    animated_ = false;
    return e;
}

// ---------------------------------------------------------------------------

void TTrayAnimation::Start(int frameCount) {
    // A negative count becomes 0, which leaves the animation stopped with index -1.
    frames_ = std::max(0, frameCount);
    cycles_ = 0;
    running_ = frames_ > 0;
    index_ = running_ ? 0 : -1;
}

bool TTrayAnimation::Step() {
    if (!running_) return false;
    // With 4 frames the index runs 0, 1, 2, 3. Each arrival at 3 counts a cycle, and the cycle
    // that reaches MaxCycles stops the animation on that last frame.
    index_ = (index_ + 1) % frames_;
    if (index_ == frames_ - 1 && ++cycles_ >= MaxCycles) {
        running_ = false;
        cycles_ = 0;
    }
    // Returns true also on the step that stops, so the caller still shows that final frame.
    return true;
}

void TTrayAnimation::Stop() {
    // Resets every counter, so Step returns false until Start runs again.
    running_ = false;
    index_ = -1;
    frames_ = 0;
    cycles_ = 0;
}
