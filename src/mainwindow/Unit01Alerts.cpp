// The main window's Advisory page, new-alert notification and tray icon.
#include <QApplication>
#include <QLabel>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QToolTip>
#include <QVBoxLayout>

#include "controls/GrphCtrls.h"
#include "controls/Lists.h"
#include "controls/nBalloonHint.h"
#include "mainwindow/AdvisoryView.h"
#include "mainwindow/AlertNotify.h"
#include "mainwindow/ImageryView.h"
#include "mainwindow/Notifications.h"
#include "mainwindow/Tray.h"
#include "mainwindow/TrayRules.h"
#include "mainwindow/Unit01.h"
#include "platform/Clock.h"
#include "platform/Paths.h"
#include "platform/Sound.h"
#include "service/WxService.h"

namespace {

std::string s8(const QString &s) { return s.toStdString(); }

// Gives the container a zero-margin vertical layout whose only widget is the body, so the body
// fills the whole page area.
void fillBody(QWidget *container, QWidget *body) {
    auto *lay = new QVBoxLayout(container);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->addWidget(body);
}

}  // namespace

// Wires the Advisory page, the tray icon, desktop notifications, balloon hints, the Imagery page
// and the default hooks. It dereferences nAdvisory, nImagery, DurationTimer, AlertTimer,
// nPageControl and the header labels, so those must exist before this runs.
void TWxForm::BuildAlertsTrayImagery() {
    AdvisoryView = new TAdvisoryView(nAdvisory);
    AdvisoryView->setObjectName("AdvisoryView");
    fillBody(nAdvisory, AdvisoryView);
    // Each callback reads the window's state at call time, so a service swapped in later is seen
    // without rewiring. Page index 1 is the Advisory tab throughout this file.
    AdvisoryView->CurrentService = [this] { return service_.get(); };
    AdvisoryView->IsPageActive = [this] { return pageIndex_ == 1; };
    AdvisoryView->OnCurrentTime = [this](const QString &t) { glCurrentTime->setText(t); };
    AdvisoryView->OpenLink = [this](const std::string &target) { return OpenLink(target); };
    connect(AdvisoryView, &TAdvisoryView::PagePressed, this,
            [this] { Guarded([this] { DoDurationTimer(TAlertNotification::ecMousePress); }); });
    // Remembers the user's pick by identity key (alert plus city name), not by row, so it survives
    // a rebuilt list. Rows changed while rebuildingAlertList_ is set come from the rebuild itself
    // and are ignored. The row is mapped through ListedItems to the alert's item index.
    connect(AdvisoryView->clbAdvisories, &QListWidget::currentRowChanged, this, [this](int row) {
        if (rebuildingAlertList_ || row < 0 || !service_ || !service_->Alerts()) return;
        const std::vector<int> items = AdvisoryView->ListedItems();
        if (row >= int(items.size())) return;
        const std::vector<TAlertIdentity> one = ListedAlerts(service_->Alerts(), {items[row]});
        if (!one.empty()) SelectedAlertIdentity = AlertIdentityKey(one.front(), service_->GetCityName());
    });
    connect(DurationTimer, &QTimer::timeout, this,
            [this] { Guarded([this] { DoDurationTimer(TAlertNotification::ecTimer); }); });

    // The timer and the scheduler get the same interval so they keep the same polling rate.
    AlertTimer->setInterval(AlertPollMs());
    scheduler_.SetAlertPollMs(AlertPollMs());

    Tray = new TTray(this);
    // An ordinary minimised window (no tray to hide in when it was minimised, or a
    // desktop that minimises without telling) counts as away too: the click brings it back.
    Tray->IsHidden = [this] { return hiddenInTray_ || isMinimized(); };
    Tray->IsClosing = [this] { return closing_; };
    Tray->LoadPopUpColours = [this] { return ReadPopUpColours(settings_); };
    // Builds a fresh snapshot of the header captions each time the tray asks. Fixed labels come
    // from LangText with the English text as fallback.
    Tray->Summary = [this] {
        TTraySummary s;
        TTraySummaryFields &f = s.Fields;
        f.TabCaption = s8(nPageControl->tabText(0));
        f.Weather = s8(glWeather->Caption());
        f.HeatIndex = s8(glHeatIndex->Caption());
        f.HumidityLabel = LangText("HumidityLabel", "Humidity");
        f.Humidity = s8(glHumidity->Caption());
        f.BarometerLabel = LangText("BarometerLabel", "Barometer");
        f.Barometer = s8(glBarometer->Caption());
        f.SunRiseLabel = LangText("SunRiseLabel", "Sunrise");
        f.SunRise = s8(glSunRise->Caption());
        f.SunsetLabel = LangText("SunsetLabel", "Sunset");
        f.SunDown = s8(glSunDown->Caption());
        f.Wind = s8(glWind->Caption());
        f.ForecastFor = LangText("FCC_HINT_HDR", "Forecast for ");
        // The header's place line; the service dropped its document long ago.
        f.Location = s8(glLocation->text());
        s.Temperature = s8(glTemperature->Caption());
        s.ScaleCaption = s8(Scale->Caption());
        // The picture is copied only when the label holds one; otherwise ConditionPicture keeps
        // its default.
        if (!CurrentPic->pixmap().isNull()) s.ConditionPicture = CurrentPic->pixmap();
        return s;
    };
    connect(Tray, &TTray::MinimizeClicked, this, [this] { Guarded([this] { MinimizeToTray(); }); });
    connect(Tray, &TTray::RestoreClicked, this, [this] { Guarded([this] { RestoreFromTray(); }); });
    connect(Tray, &TTray::RestoreRequested, this, [this] { Guarded([this] { TrayIconClick(); }); });
    connect(Tray, &TTray::AboutClicked, this, [this] { Guarded([this] { ShowAboutWindow(); }); });
    connect(Tray, &TTray::PreferencesClicked, this, [this] { Guarded([this] { ShowSetup(1); }); });
    connect(Tray, &TTray::ExitClicked, this, [this] { Guarded([this] { ExitClick(); }); });
    // LastNoticeIdentity is set by AnnounceAlerts, so this opens the first alert of the latest
    // tray notice.
    connect(Tray, &TTray::AlertNoticeClicked, this,
            [this] { Guarded([this] { OpenAdvisory(LastNoticeIdentity); }); });

    Notifier = new TDesktopNotifier(this);
    connect(Notifier, &TDesktopNotifier::AlertActionInvoked, this,
            [this](const QString &identity, const QString &) {
                Guarded([this, identity] { OpenAdvisory(identity.toStdString()); });
            });

    // Every tool tip of the program becomes a balloon with the window's look.
    TBalloonHints *hints = TBalloonHints::Create(this);
    const QPalette pal = QApplication::palette();
    hints->AlphaValue = 212;
    hints->Font = QToolTip::font();
    hints->Font.setPointSize(8);
    hints->FontColor = QToolTip::palette().color(QPalette::ToolTipText);
    hints->FrameColor = ToQColor(0x494949);
    hints->SetColor(TBalloonHints::InfoBackground());
    hints->Icon = ikInformation;
    // This header is only the initial text. OnHintShow replaces it with the translated text each
    // time a balloon appears.
    hints->Header = QStringLiteral("Click here to. . .");
    hints->HeaderFont.setPointSize(10);
    hints->HeaderFontColor = pal.color(QPalette::Link);  // the hot-track colour
    hints->HeaderGlow = QColor(0, 255, 255);
    hints->ShowHeader = true;
    hints->ShowIcon = true;
    hints->StemSize = ssNormal;
    hints->UseImage = false;
    hints->PlaySound = false;
    // Runs before each balloon shows: it caps the balloon's width at 200 and rereads the header
    // from LangText, so a language change applies without rebuilding the hints.
    hints->OnHintShow = [this](QObject *sender, QString &, void *, bool &) {
        if (auto *balloon = qobject_cast<TCustomHintWindow *>(sender)) balloon->SetMaxWidth(200);
        if (TBalloonHints *c = TBalloonHints::Instance())
            c->Header = QString::fromStdString(LangText("CLICK_HINT_HDR", "Click here to. . ."));
    };

    ImageryView = new TImageryView(nImagery);
    ImageryView->setObjectName("ImageryView");
    fillBody(nImagery, ImageryView);
    // Tab 2 is Imagery. The view decides whether it is shown, then TabHideShow adjusts the page
    // control.
    ImageryView->OnTabVisible = [this](bool visible) {
        nPageControl->setTabVisible(2, visible);
        TabHideShow();
    };
    ImageryView->OnCurrentTime = [this](const QString &t) { glCurrentTime->setText(t); };
    BuildImageryOptions();

    // Hooks a caller set before the window was made stay as they are.
    TWxFormHooks &h = Hooks;
    if (!h.ShowAlerts)
        h.ShowAlerts = [this] {
            // Every poll rebuilds the list; the alert being read stays selected.
            rebuildingAlertList_ = true;
            // The flag brackets only the rebuild. The stored identity is reapplied afterwards, and
            // notification follows, so a restored selection is in place before the page may be
            // switched.
            AdvisoryView->ShowAlerts(service_.get());
            rebuildingAlertList_ = false;
            if (!SelectedAlertIdentity.empty()) selectAlert(SelectedAlertIdentity);
            NotifyAlerts();
        };
    if (!h.UpdateSeenAlerts)
        h.UpdateSeenAlerts = [this] {
            if (!service_) return;
            // Upkeep gets exactly the alerts currently listed, with the city and the current time.
            SeenAlerts.Upkeep(ListedAlerts(service_->Alerts(), AdvisoryView->ListedItems()), service_->GetCityName(),
                              Clock::Now());
        };
    if (!h.AdvisoryLink)
        h.AdvisoryLink = [this] {
            return s8(AdvisoryView->CurrentLink());
        };
    if (!h.AlertNotifying) h.AlertNotifying = [this] { return AlertNotification.Running(); };
    if (!h.DrawTrayIcon) h.DrawTrayIcon = [this] { DrawTrayIcon(); };
    if (!h.TrayPopUp)
        h.TrayPopUp = [this](const std::string &header, const std::string &) {
            // The header is the display name, a line break and the caption.
            const size_t nl = header.find('\n');
            // For example "Station\nNo connection" gives "No connection". A header without a line
            // break is used whole. The hook returns false when there is no tray.
            const std::string caption = nl == std::string::npos ? header : header.substr(nl + 1);
            return Tray && Tray->ConnectFailurePopUp(QString::fromStdString(caption), false);
        };
    if (!h.RefreshImagery) h.RefreshImagery = [this] { ImageryView->RefreshImageryView(); };
    if (!h.StopImageryAnimation) h.StopImageryAnimation = [this] { StopImageryAnimation(); };
    if (!h.ImagerySourcePage) h.ImagerySourcePage = [this] { return ImagerySourcePage(); };
}

// Missing keys default to true, so a fresh settings file has the tray and notifications on.
void TWxForm::LoadTrayOptions() {
    if (!Tray) return;
    Tray->SetActive(settings_.ReadBool("Options", "Tray", true));
    Tray->SetNotify(settings_.ReadBool("Options", "Notify", true));
    Tray->SetPopUpColours(ReadPopUpColours(settings_));
    // The icon went away while the window lived behind it.
    if (hiddenInTray_ && !TrayUsable()) RestoreFromTray();
}

void TWxForm::DrawTrayIcon() {
    if (!Tray || !glTemperature) return;
    // Works on a bold copy of the temperature label's font; the label itself is not changed.
    QFont font = glTemperature->font();
    font.setBold(true);
    const std::uint32_t color = settings_.ReadColor("Options", "TempColor", 0xFF00001Du);
    Tray->UpdateTemperatureIcon(glTemperature->Caption(), service_.get(), color, font);
}

// Looks for alerts not yet in SeenAlerts, then records every listed alert as seen. The search must
// come first, or every alert would already count as seen. The plan from AlertNotification then
// decides which of restore, notice, duration timer, page switch, sound and tray animation happen.
void TWxForm::NotifyAlerts() {
    if (!AdvisoryView || closing_) return;
    const std::vector<int> listed = AdvisoryView->ListedItems();
    if (listed.empty()) return;
    const TAlertOptions options = ReadAlertOptions(settings_);
    const std::vector<TAlertFinding> found = FindNewAlerts(service_.get(), listed, SeenAlerts);
    // Announced now, in the version listed: the next refresh finds it seen.
    if (service_) SeenAlerts.Remember(ListedAlerts(service_->Alerts(), listed), service_->GetCityName(), Clock::Now());
    const TNotifyPlan plan = AlertNotification.Notify(false, !found.empty(), hiddenInTray_, pageIndex_, options);
    if (plan.RestoreWindow) RestoreFromTray();
    if (plan.Notice) AnnounceAlerts(found, listed);
    if (plan.StartDuration) DurationTimer->start(TAlertNotification::DurationMs);
    // Switching also reveals the Advisory tab if it was hidden, because selecting a hidden tab
    // would not show it.
    if (plan.SwitchToAdvisory && pageIndex_ != 1) {
        if (!nPageControl->isTabVisible(1)) nPageControl->setTabVisible(1, true);
        nPageControl->setCurrentIndex(1);
    }
    if (plan.Sound == TPollSound::Alert) {
        PlayAlertSound(AlertSoundFor(options.AlSoundFile, DataPath()));
        Wait(200);
    } else if (plan.Sound == TPollSound::Notice) {
        // Each finding's Position indexes into listed, giving the alert's item index. If any found
        // alert counts as urgent, the exclamation sound plays; otherwise the asterisk sound plays.
        bool urgent = false;
        if (TAlerts *alerts = service_ ? service_->Alerts() : nullptr)
            for (const TAlertFinding &f : found)
                if (const TCustomAlertItem *a = alerts->Items(listed[f.Position]))
                    urgent = urgent || IsUrgentAlert(a->GetEvent(), a->GetSeverity());
        PlayEventSound(SchemeEventId(urgent ? TSchemeSound::Exclamation : TSchemeSound::Asterisk));
        Wait(200);
    }
    if (plan.Animate && Tray) Tray->StartAnimation();
}

// Tries three channels in order, and the first that succeeds ends the call: a tray notice with one
// line per alert, then one desktop notification per alert, then a pop-up at the screen's
// bottom-right corner. Each line is the trimmed headline, or the event name when the headline is
// empty.
void TWxForm::AnnounceAlerts(const std::vector<TAlertFinding> &found, const std::vector<int> &listed) {
    TAlerts *alerts = service_ ? service_->Alerts() : nullptr;
    if (!alerts || found.empty()) return;
    std::vector<TAlertNotice> notices;
    QStringList lines;
    for (const TAlertFinding &f : found) {
        const TCustomAlertItem *a = alerts->Items(listed[f.Position]);
        if (!a) continue;
        notices.push_back({f.Identity, a->GetEvent(), a->GetHeadline(), a->GetSeverity(), a->GetExpires(), f.Update});
        const QString headline = QString::fromStdString(a->GetHeadline()).trimmed();
        lines << (headline.isEmpty() ? QString::fromStdString(a->GetEvent()) : headline);
    }
    if (notices.empty()) return;
    const QString caption = nPageControl->tabText(1);
    // Only the first alert's identity is kept, so a click on the combined tray notice opens that
    // alert.
    LastNoticeIdentity = notices.front().Identity;
    // Every new alert is named, one line each.
    const QString body = lines.join(QLatin1Char('\n'));
    // AlertNotice returns false when the tray cannot show it, and the next channel is tried.
    if (Tray && Tray->AlertNotice(caption, body)) return;
    if (Notifier && Notifier->Available()) {
        TNoticeWords words;
        if (!caption.isEmpty()) words.ShowAction = caption;
        words.Expires = AdvisoryView->gLabel12->text();
        for (const TAlertNotice &n : notices) Notifier->NotifyAlert(n, words);
        return;
    }
    // Neither a tray icon with a place nor a notification server: the pop-up
    // in the corner of the screen, where the tray would be.
    if (Tray) {
        // Uses the window's own screen when it has one, else the primary screen; with neither,
        // nothing is shown.
        QScreen *scr = screen() ? screen() : QGuiApplication::primaryScreen();
        if (scr) Tray->AlertNoticeAt(scr->availableGeometry().bottomRight(), caption, body);
    }
}

// Does nothing while closing. A hidden, invisible or minimised window is restored; a visible one
// is brought to the front.
void TWxForm::OpenAdvisory(const std::string &identity) {
    if (closing_) return;
    if (hiddenInTray_ || !isVisible() || isMinimized()) {
        RestoreFromTray();
    } else {
        raise();
        activateWindow();
    }
    // The user took over: the notification ends where it is.
    if (AlertNotification.Running()) DoDurationTimer(TAlertNotification::ecMousePress);
    if (!service_ || !service_->Alerts()) return;
    // The Advisory tab is made visible before switching to it, since the alert may arrive while
    // that tab is hidden.
    nPageControl->setTabVisible(1, true);
    // The user's pick, also for a list rebuilt meanwhile (the click may come in while a poll runs).
    SelectedAlertIdentity = identity;
    if (pageIndex_ != 1) nPageControl->setCurrentIndex(1);
    selectAlert(identity);
}

// Scans the listed items in order and compares each one's identity key with the given key. It
// returns what SelectItem reports for the first match, or false when nothing matches or there is
// no alert list.
bool TWxForm::selectAlert(const std::string &identity) {
    TAlerts *alerts = service_ ? service_->Alerts() : nullptr;
    if (!alerts || !AdvisoryView) return false;
    for (int index : AdvisoryView->ListedItems()) {
        const std::vector<TAlertIdentity> one = ListedAlerts(alerts, {index});
        if (!one.empty() && AlertIdentityKey(one.front(), service_->GetCityName()) == identity)
            return AdvisoryView->SelectItem(index);
    }
    return false;
}

// Stops the timer first, so a mouse press and a timeout cannot both end the same notification.
// AlertNotification.End may decline, and then nothing changes. The saved page is switched back to
// only when it is a valid tab index other than the current one.
void TWxForm::DoDurationTimer(TAlertNotification::TEndCause cause) {
    DurationTimer->stop();
    const TEndPlan end = AlertNotification.End(cause, ReadAlertOptions(settings_));
    if (!end.Ended) return;
    if (end.SwitchBack && end.Page >= 0 && end.Page < nPageControl->count() && end.Page != pageIndex_)
        nPageControl->setCurrentIndex(end.Page);
    if (end.StopAnimation && Tray) {
        // The temperature icon is drawn again before the animation stops, so the tray shows the
        // current temperature once the animation ends.
        DrawTrayIcon();
        Tray->StopAnimation();
    }
}
