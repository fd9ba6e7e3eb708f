/*
 * Tests the alert-notification rules. TSeenAlerts remembers alert keys per place with a time.
 * Upkeep runs over the list shown at the previous refresh and drops keys older than a day.
 * NewAlertFound and Find then compare the alerts listed now against the kept keys, and Remember
 * stores them. The window follows this upkeep–test–remember order on every refresh, and the cases
 * replay it. Further tests cover when an alert sound plays and where its file is found, stored
 * option defaults, the notification plan and its end by timer or press, urgency of event names,
 * and the tray animation's length.
 */
#include "mainwindow/AlertNotify.h"

#include <gtest/gtest.h>

#include "app/IniSettings.h"
#include "mainwindow/AlertTestService.h"
#include "platform/FormatSettings.h"
#include "platform/Paths.h"
#include "support/TestSupport.h"

namespace {

class AlertNotifyTest : public ::testing::Test {
protected:
    void SetUp() override {
        TFormatSettings::ResetToDefaults();
        // The clock is pinned so expiries and ages in days come out the same each run. TearDown
        // hands the system clock back so later tests are not affected.
        Clock::Set(EncodeDate(2024, 5, 1) + EncodeTime(18, 0, 0));
    }
    void TearDown() override { Clock::UseSystem(); }

    // The advisory list after a ShowAlerts: one entry per item.
    static std::vector<int> allItems(const TAlerts &alerts) {
        std::vector<int> v;
        for (int i = 0; i < alerts.Count(); ++i) v.push_back(i);
        return v;
    }
    // RefreshAlertsView's upkeep, run over what the list showed last time.
    static void upkeep(TSeenAlerts &seen, TAlertTestService &svc, const std::vector<int> &shown) {
        // ListedAlerts turns the shown row indexes into alert identities, which Upkeep takes with
        // the place name and the current time.
        seen.Upkeep(ListedAlerts(svc.Alerts(), shown), svc.GetCityName(), Clock::Now());
    }
};

TEST_F(AlertNotifyTest, AlertSeenInOneRefreshIsNotNewInTheNext) {
    TAlertTestService svc(nullptr);
    TSeenAlerts seen;
    // The expiry is 0.1 day, about 2.4 hours, ahead, so the alert is still current in every
    // refresh below.
    const TDateTime exp = Clock::Now() + 0.1;

    // First refresh: nothing shown before, the service lists one alert.
    upkeep(seen, svc, {});
    svc.Mem()->AddAlert("Tornado Warning", exp);
    // Nothing has been kept yet, so the one listed alert counts as new.
    EXPECT_TRUE(NewAlertFound(&svc, allItems(*svc.Alerts()), seen));

    // Second refresh: the upkeep remembers it, the service lists it again.
    upkeep(seen, svc, allItems(*svc.Alerts()));
    // The upkeep over the shown list stored the alert's key.
    EXPECT_EQ(seen.Count(), 1);
    EXPECT_FALSE(NewAlertFound(&svc, allItems(*svc.Alerts()), seen));

    // A third refresh adds a second alert: new again, whatever its position.
    Clock::AdvanceSeconds(120);
    upkeep(seen, svc, allItems(*svc.Alerts()));
    svc.Mem()->Clear();
    // The third argument is the area. The Flood Watch is new, and the Tornado Warning at position
    // 1 matches its kept key.
    svc.Mem()->AddAlert("Flood Watch", exp, "TXC209");
    svc.Mem()->AddAlert("Tornado Warning", exp);
    EXPECT_TRUE(NewAlertFound(&svc, allItems(*svc.Alerts()), seen));
    // NewAlertFound only reports and stores nothing, so the count stays at the one key from the
    // upkeep.
    EXPECT_EQ(seen.Count(), 1);  // the same key is not added twice
}

// The window's round per refresh: the upkeep over what the list showed,
// the new-alert test over what it shows now, and the alerts remembered as
// announced. Each case is a run of refreshes; "N1 U0" reads: the second listed
// alert is new, the first an update.
TEST_F(AlertNotifyTest, EachAlertIsAnnouncedOncePerIssue) {
    // The sent time lies 0.01 day, about 14 minutes, before now.
    const TDateTime now = Clock::Now(), exp = now + 0.1, sent = now - 0.01;
    // A builds an identity from event, expiry, area, sent time and area again. The default area is
    // TXC453, so a different area makes a different alert.
    auto A = [](const char *event, TDateTime expires, TDateTime sentAt = 0, const char *area = "TXC453") {
        return TAlertIdentity{event, expires, area, sentAt, area};
    };
    using TList = std::vector<TAlertIdentity>;
    const TList warning{A("Tornado Warning", exp)};
    // Each poll pairs what the service lists with the findings expected from Find. A change of
    // expiry, or of sent time when there is no expiry, gives an update (U) rather than a new alert
    // (N).
    const struct {
        const char *name;
        std::vector<std::pair<TList, const char *>> polls;
    } cases[] = {
        {"same alert over six refreshes",
         {{warning, "N0"}, {warning, ""}, {warning, ""}, {warning, ""}, {warning, ""}, {warning, ""}}},
        {"no expiry: once while listed",
         {{{A("Special Weather Statement", 0, sent)}, "N0"},
          {{A("Special Weather Statement", 0, sent)}, ""},
          {{A("Special Weather Statement", 0, sent)}, ""}}},
        {"no expiry and no sent time", {{{A("Flood Statement", 0)}, "N0"}, {{A("Flood Statement", 0)}, ""}}},
        {"re-issued with a new expiry: one update",
         {{warning, "N0"}, {{A("Tornado Warning", exp + 0.05)}, "U0"}, {{A("Tornado Warning", exp + 0.05)}, ""}}},
        {"no expiry, sent again: one update",
         {{{A("Special Weather Statement", 0, sent)}, "N0"},
          {{A("Special Weather Statement", 0, sent + 0.01)}, "U0"},
          {{A("Special Weather Statement", 0, sent + 0.01)}, ""}}},
        {"two new in one refresh are both named",
         {{{A("Tornado Warning", exp), A("Flood Watch", exp)}, "N0 N1"},
          {{A("Flood Watch", exp), A("Tornado Warning", exp)}, ""}}},
        {"another area is another alert",
         {{warning, "N0"}, {{A("Tornado Warning", exp), A("Tornado Warning", exp, 0, "TXC209")}, "N1"}}},
        {"a refresh that lists nothing does not make it new", {{warning, "N0"}, {{}, ""}, {warning, ""}}},
    };
    for (const auto &c : cases) {
        // Every case starts from the same time with an empty memory and nothing shown.
        Clock::Set(now);
        TSeenAlerts seen;
        TList shown;
        for (std::size_t i = 0; i < c.polls.size(); ++i) {
            // Refreshes are two minutes apart, far less than the one-day age limit, so the upkeep
            // drops nothing.
            Clock::AdvanceSeconds(120);
            // The upkeep runs over the previous refresh's list before the current list is checked,
            // which is the order the window uses.
            seen.Upkeep(shown, "Austin, TX", Clock::Now());
            const TList &listed = c.polls[i].first;
            std::string got;
            for (const TAlertFinding &f : seen.Find(listed, "Austin, TX")) {
                if (!got.empty()) got += ' ';
                got += f.Update ? 'U' : 'N';
                got += std::to_string(f.Position);
            }
            // Remember comes after Find, so this refresh's alerts are known only from the next
            // refresh on.
            seen.Remember(listed, "Austin, TX", Clock::Now());
            shown = listed;
            EXPECT_EQ(got, c.polls[i].second) << c.name << ", refresh " << i;
        }
    }
    // Another place makes the same alert new.
    TSeenAlerts seen;
    seen.Remember(warning, "Austin, TX", now);
    // The key includes the place, so the same alert checked for another place is new.
    EXPECT_FALSE(seen.HasNew(warning, "Austin, TX"));
    EXPECT_TRUE(seen.HasNew(warning, "Dallas, TX"));
}

TEST_F(AlertNotifyTest, AlertWithoutExpiryFromTheServiceIsAnnouncedOnce) {
    TAlertTestService svc(nullptr);
    TSeenAlerts seen;
    // An expiry of 0 means none; the alert must still be announced only once while it stays
    // listed.
    svc.Mem()->AddAlert("Special Weather Statement", 0);
    std::vector<int> shown;
    for (int refresh = 0; refresh < 4; ++refresh) {
        upkeep(seen, svc, shown);
        // Only refresh 0 finds it new; Remember and the following upkeeps keep its key.
        EXPECT_EQ(NewAlertFound(&svc, allItems(*svc.Alerts()), seen), refresh == 0) << refresh;
        seen.Remember(ListedAlerts(svc.Alerts(), allItems(*svc.Alerts())), svc.GetCityName(), Clock::Now());
        shown = allItems(*svc.Alerts());
        Clock::AdvanceSeconds(120);
    }
    // Four refreshes of the same alert leave a single key.
    EXPECT_EQ(seen.Count(), 1);
}

TEST_F(AlertNotifyTest, UpkeepDropsEveryKeyOlderThanADay) {
    TSeenAlerts seen;
    const TDateTime now = Clock::Now();
    // Stale keys first, last, and side by side, around fresh ones. The city
    // holds a comma, so the date cannot be read back out of the key text.
    const struct {
        const char *key;
        double age;
        bool kept;
    } cases[] = {
        {"A,x,1 Austin, TX", 1.5, false}, {"B,x,2 Austin, TX", 0.5, true},  {"C,x,3 Austin, TX", 3, false},
        {"D,x,4 Austin, TX", 2, false},   {"E,x,5 Austin, TX", 0.99, true}, {"F,x,6 Austin, TX", -2, true},
        {"G,x,7 Austin, TX", 10, false},
    };
    // The age is in days before now. A negative age puts the time in the future, and such a key is
    // kept.
    for (const auto &c : cases) seen.Add(c.key, now - c.age);
    // With nothing shown, only age decides. Keys of 1.5, 3, 2 and 10 days go, while 0.5, 0.99 and
    // -2 days stay, leaving 3.
    seen.Upkeep({}, "Austin, TX", now);
    for (const auto &c : cases) EXPECT_EQ(seen.Contains(c.key), c.kept) << c.key;
    EXPECT_EQ(seen.Count(), 3);
}

TEST_F(AlertNotifyTest, ExpiredAlertListedAgainAfterUpkeepNotifiesAgain) {
    TAlertTestService svc(nullptr);
    TSeenAlerts seen;
    // The alert already expired half a day ago, yet listing it still stores its key.
    svc.Mem()->AddAlert("Winter Storm Warning", Clock::Now() - 0.5);
    upkeep(seen, svc, allItems(*svc.Alerts()));
    EXPECT_FALSE(NewAlertFound(&svc, allItems(*svc.Alerts()), seen));

    // A refresh that listed nothing, more than a day after it was last listed.
    Clock::Advance(1.0 + 1.0 / 1440);
    upkeep(seen, svc, {});
    EXPECT_EQ(seen.Count(), 0);
    // With its key gone, the same expired alert listed again counts as new.
    EXPECT_TRUE(NewAlertFound(&svc, allItems(*svc.Alerts()), seen));
}

TEST_F(AlertNotifyTest, NoNewAlertWithoutServiceCollectionOrList) {
    TSeenAlerts seen;
    TAlertTestService none(nullptr, false);
    TAlertTestService svc(nullptr);
    EXPECT_FALSE(NewAlertFound(nullptr, {0}, seen));
    EXPECT_FALSE(NewAlertFound(&none, {0}, seen));
    EXPECT_FALSE(NewAlertFound(&svc, {}, seen));
    // Index 0 names no item while the collection is empty, so nothing is found.
    EXPECT_FALSE(NewAlertFound(&svc, {0}, seen));  // an index that names no item
    svc.Mem()->AddAlert("Heat Advisory", Clock::Now() + 1);
    EXPECT_TRUE(NewAlertFound(&svc, {0}, seen));
}

// With AlSound off nothing plays. With AlSound on and AlSoundAny off, only a new alert plays. With
// both on, only a refresh with nothing new plays.
TEST(AlertSound, PlaysOnNewAlertOrOnEveryRefreshButNotBoth) {
    const struct {
        bool sound, any, isNew, plays;
    } cases[] = {
        {true, false, true, true},  {true, false, false, false}, {true, true, false, true},
        {true, true, true, false},  {false, false, true, false}, {false, true, false, false},
    };
    for (const auto &c : cases) {
        TAlertOptions o;
        o.AlSound = c.sound;
        o.AlSoundAny = c.any;
        EXPECT_EQ(AlertSoundWanted(o, c.isNew), c.plays) << c.sound << c.any << c.isNew;
    }
}

// A value wrapped in asterisks names a scheme sound with the asterisks stripped. Any other
// non-empty value becomes the data path plus "Sound/", the value and ".wav". A lone "*" and an
// empty value give None.
TEST(AlertSound, AsteriskNamesSchemeSoundElseWaveFileInTheDataFolder) {
    const struct {
        const char *value;
        TAlertSound::TKind kind;
        const char *name;
    } cases[] = {
        {"*SystemExclamation*", TAlertSound::Alias, "SystemExclamation"},
        {"Warning", TAlertSound::File, "/opt/tolvu/Sound/Warning.wav"},
        {"*", TAlertSound::None, ""},
        {"", TAlertSound::None, ""},
    };
    for (const auto &c : cases) {
        const TAlertSound s = AlertSoundFor(c.value, "/opt/tolvu/");
        EXPECT_EQ(s.Kind, c.kind) << c.value;
        EXPECT_EQ(s.Name, c.name) << c.value;
    }
}

// The wave file lies in the data folder, wherever the program is installed.
TEST(AlertSound, WaveFileIsFoundInEveryLayout) {
    // TempProfile provides a scratch root under which each layout's folders are created.
    TempProfile tmp;
    const std::string root = tmp.Root();
    const struct {
        const char *program, *data;
    } layouts[] = {
        {"tree/bin/", "tree/bin/"},                       // build tree: data beside the program
        {"usr/bin/", "usr/share/tolvu/"},                 // package
        {"usr/local/bin/", "usr/local/share/tolvu/"},     // cmake --install
    };
    for (const auto &l : layouts) {
        ASSERT_TRUE(ForceDirectories(root + l.program));
        WriteFile(root + l.data + "Sound/Warning.wav", "RIFF");
        // In the build-tree layout the program and data folders coincide, and a Lang folder is
        // created there as well. The sound is then expected beside the program, not under a share
        // folder.
        if (std::string(l.program) == l.data) {
            ASSERT_TRUE(ForceDirectories(root + l.data + "Lang"));
        }
        const TAlertSound s = AlertSoundFor("Warning", DataPathFor(root + l.program));
        EXPECT_EQ(s.Kind, TAlertSound::File) << l.program;
        EXPECT_EQ(s.Name, root + l.data + "Sound/Warning.wav") << l.program;
        EXPECT_TRUE(FileExists(s.Name)) << l.program;
    }
}

TEST(AlertOptions, DefaultsAndStoredValues) {
    TIniSettings ini;
    // A fresh TIniSettings holds no keys, so every option comes from ReadAlertOptions' defaults.
    // The keys that follow sit in the sections Wx and Options.
    TAlertOptions o = ReadAlertOptions(ini);
    EXPECT_TRUE(o.AlAuto && o.AlSwitch && o.Notify);
    EXPECT_FALSE(o.AlRestore || o.AlSound || o.AlSoundAny || o.AlAnimate);
    EXPECT_EQ(o.AlSoundFile, "Warning");
    ini.WriteBool("Wx", "AlSoundAny", true);
    ini.WriteBool("Options", "Notify", false);
    ini.WriteString("Wx", "AlSoundFile", "*SystemHand*");
    o = ReadAlertOptions(ini);
    EXPECT_TRUE(o.AlSoundAny);
    EXPECT_FALSE(o.Notify);
    EXPECT_EQ(o.AlSoundFile, "*SystemHand*");
}

// Notify takes whether the list is empty, whether an alert is new, whether the window is hidden,
// the current page and the options. RestoreWindow is set only when the window is hidden and
// AlRestore is on. The notice follows a new alert and the Notify option. The sound is Alert for
// AlSound on a new alert without AlSoundAny, or with AlSoundAny and nothing new. Otherwise it is
// Notice whenever a notice is shown, else None.
TEST(AlertNotification, PlanFollowsWindowStateAndOptions) {
    TAlertOptions restore;
    restore.AlRestore = true;
    TAlertOptions quiet;
    quiet.Notify = false;
    TAlertOptions noSwitch;
    noSwitch.AlSwitch = false;
    TAlertOptions sound;
    sound.AlSound = true;
    TAlertOptions any = sound;
    any.AlSoundAny = true;
    using S = TPollSound;
    const struct {
        const char *name;
        TAlertOptions o;
        bool isNew, hidden;
        bool restore, notice, sw;
        TPollSound sound;
    } cases[] = {
        {"hidden", TAlertOptions{}, true, true, false, true, true, S::Notice},
        {"visible: announced all the same", TAlertOptions{}, true, false, false, true, true, S::Notice},
        {"hidden, restore and announce", restore, true, true, true, true, true, S::Notice},
        {"visible, restore has nothing to do", restore, true, false, false, true, true, S::Notice},
        {"Notify off: no notice, no sound", quiet, true, true, false, false, true, S::None},
        {"no switch", noSwitch, true, true, false, true, false, S::Notice},
        {"alert sound instead of the notice's", sound, true, false, false, true, true, S::Alert},
        {"sound for any: silent alert sound, notice sound", any, true, false, false, true, true, S::Notice},
        {"sound for any, nothing new", any, false, false, false, false, false, S::Alert},
        {"nothing new", sound, false, true, false, false, false, S::None},
    };
    for (const auto &c : cases) {
        TAlertNotification n;
        const TNotifyPlan p = n.Notify(false, c.isNew, c.hidden, 0, c.o);
        EXPECT_EQ(p.RestoreWindow, c.restore) << c.name;
        EXPECT_EQ(p.Notice, c.notice) << c.name;
        EXPECT_EQ(p.SwitchToAdvisory, c.sw) << c.name;
        // AlAnimate is off in every case here, so starting the duration and running follow the
        // switch alone.
        EXPECT_EQ(p.StartDuration, c.sw) << c.name;
        EXPECT_EQ(n.Running(), c.sw) << c.name;
        EXPECT_EQ(int(p.Sound), int(c.sound)) << c.name;
    }
}

TEST(AlertNotification, RunningNotificationStillAnnouncesAndEndsByTimerOrPress) {
    TAlertOptions o;
    o.AlAnimate = true;
    o.AlSound = true;

    TAlertNotification n;
    // An empty list (first argument true) plans nothing, even with a new alert.
    TNotifyPlan p = n.Notify(true, true, false, 0, o);  // empty list
    EXPECT_FALSE(p.StartDuration || p.Notice || p.Sound != TPollSound::None || n.Running());

    // The first new alert switches to the advisory page, animates, shows the notice and plays the
    // alert sound. ReturnPage keeps the page it came from, 0.
    p = n.Notify(false, true, false, 0, o);
    EXPECT_TRUE(p.SwitchToAdvisory && p.Animate && p.Notice && n.Running());
    EXPECT_EQ(p.Sound, TPollSound::Alert);
    EXPECT_EQ(n.ReturnPage(), 0);
    // A refresh during the notification: nothing new, nothing happens.
    p = n.Notify(false, false, false, 1, o);
    EXPECT_FALSE(p.SwitchToAdvisory || p.Animate || p.Notice);
    EXPECT_EQ(p.Sound, TPollSound::None);
    // Another new alert meanwhile is announced and sounded, but the window
    // stays where it is and remembers the first page.
    p = n.Notify(false, true, true, 1, o);
    EXPECT_TRUE(p.Notice);
    EXPECT_EQ(p.Sound, TPollSound::Alert);
    EXPECT_FALSE(p.SwitchToAdvisory || p.Animate || p.StartDuration);
    EXPECT_EQ(n.ReturnPage(), 0);

    // The timer's end switches back to the page kept at the start, and a second End finds nothing
    // running.
    TEndPlan e = n.End(TAlertNotification::ecTimer, o);
    EXPECT_TRUE(e.Ended && e.SwitchBack && e.StopAnimation);
    EXPECT_EQ(e.Page, 0);
    EXPECT_FALSE(n.Running());
    EXPECT_FALSE(n.End(TAlertNotification::ecTimer, o).Ended);

    // A mouse press ends it where it is.
    n.Notify(false, true, false, 2, o);
    e = n.End(TAlertNotification::ecMousePress, o);
    EXPECT_TRUE(e.Ended && e.StopAnimation);
    EXPECT_FALSE(e.SwitchBack);

    // Animation alone also runs for a refresh with nothing new.
    o.AlSwitch = false;
    // With AlSwitch off and AlAnimate on, a refresh with nothing new still animates and starts the
    // duration. Its timer end then has no page to switch back to.
    p = n.Notify(false, false, false, 0, o);
    EXPECT_TRUE(p.Animate && p.StartDuration && !p.SwitchToAdvisory);
    e = n.End(TAlertNotification::ecTimer, o);
    EXPECT_FALSE(e.SwitchBack);
    EXPECT_TRUE(e.StopAnimation);
}

TEST(AlertNotification, WarningsAreUrgent) {
    // "Warning" in any letter case is urgent even without a severity, and the civil danger message
    // is urgent with Extreme. A watch with Severe and an advisory with Moderate are not.
    EXPECT_TRUE(IsUrgentAlert("Tornado Warning", "Extreme"));
    EXPECT_TRUE(IsUrgentAlert("WINTER STORM WARNING", ""));
    EXPECT_TRUE(IsUrgentAlert("Civil Danger Message", "Extreme"));
    EXPECT_FALSE(IsUrgentAlert("Tornado Watch", "Severe"));
    EXPECT_FALSE(IsUrgentAlert("Heat Advisory", "Moderate"));
    EXPECT_FALSE(IsUrgentAlert("Special Weather Statement", ""));
}

TEST(TrayAnimation, StopsAfterShowingTheLastFrameFourTimes) {
    // Start shows frame 0, and each true Step shows the next frame, wrapping around. The run stops
    // after the last frame's fourth showing, so 3 frames take 4 * 3 - 1 = 11 steps and 4 frames
    // take 15.
    for (int frames : {3, 4}) {
        TTrayAnimation a;
        a.Start(frames);
        EXPECT_EQ(a.Index(), 0);
        int steps = 0, lastShown = 0;
        while (a.Step()) {
            ++steps;
            lastShown = a.Index();
            ASSERT_LT(steps, 100);
        }
        // Frame 0 was shown at the start, then 4 full rounds less that one.
        EXPECT_EQ(steps, 4 * frames - 1) << frames;
        EXPECT_EQ(lastShown, frames - 1);
        EXPECT_FALSE(a.Running());
        EXPECT_EQ(a.Cycles(), 0);
    }
    TTrayAnimation a;
    a.Start(4);
    a.Step();
    // After Stop, Index reads -1 and Step returns false at once.
    a.Stop();
    EXPECT_EQ(a.Index(), -1);
    EXPECT_FALSE(a.Step());
}

}  // namespace
