// The main window's setup dialog, language packs, update check and Print button.
#include "mainwindow/Unit01.h"

#include <QApplication>
#include <QIcon>
#include <QLabel>
#include <QPlainTextEdit>
#include <QList>
#include <QTimer>

#include "controls/GrphCtrls.h"
#include "controls/Lists.h"
#include "dialogs/Splash.h"
#include "app/Startup.h"
#include "lang/LangApply.h"
#include "lang/LangTable.h"
#include "lang/ResourceMap.h"
#include "mainwindow/AdvisoryView.h"
#include "mainwindow/IconLibrary.h"
#include "mainwindow/PrintPreview.h"
#include "mainwindow/UpdateCheck.h"
#include "platform/Clock.h"
#include "service/DataMod.h"
#include "setup/SetupRun.h"
#include "setup/WxSetup.h"

namespace {
// progressThreshold_ holds kNormalThreshold except while the setup dialog is open. SetupOpen
// switches it to kDialogThreshold when the dialog opens and back when it closes.
constexpr int kNormalThreshold = 430080;
constexpr int kDialogThreshold = 48000;

// Built on the first call only, since a function-local static is initialised once, with one icon
// per Art glyph from 0 to GlyphCount - 1. The list lives for the whole program, so host.Glyphs can
// keep its address.
const QList<QIcon> &FormGlyphs() {
    static const QList<QIcon> glyphs = [] {
        QList<QIcon> list;
        for (int i = 0; i < Art::GlyphCount; ++i) list.append(QIcon(Art::Glyph(i)));
        return list;
    }();
    return glyphs;
}

// Converts with QString::fromStdString, which reads the bytes as UTF-8.
QString q(const std::string &s) { return QString::fromStdString(s); }
}  // namespace

// Each hook is installed only if nothing has set it yet, so hooks assigned earlier survive and a
// second call replaces nothing. The update checker is created once. Its host lambdas read form
// state at each call, so a later location or language change is seen.
void TWxForm::InstallSetupHooks() {
    if (!UpdateChecker) {
        TUpdateHost host;
        host.Settings = &settings_;
        host.Closing = [this] { return closing_; };
        host.ConnectionTest = [this] { return UpdateConnectionIndicator(); };
        host.Location = [this] { return service_ ? service_->GetLocation() : std::string(); };
        // With no language indicator the checker reports "ENU".
        host.Language = [this] { return iLanguage ? iLanguage->Caption().toStdString() : std::string("ENU"); };
        host.Splash = [this] { return qobject_cast<TSplashScreen *>(splash_.data()); };
        host.OpenLink = [this](const std::string &target) { return OpenLink(target); };
        host.CloseProgram = [this] { EndProgram(); };
        host.Progress = [this] { return progress_.data(); };
        host.Owner = this;
        UpdateChecker = std::make_shared<TUpdateCheck>(std::move(host));
    }
    if (!Hooks.DailyUpdateCheck)
        Hooks.DailyUpdateCheck = [this](bool) {
            if (UpdateChecker) UpdateChecker->DailyUpdateCheck();
        };
    if (!Hooks.LoadLanguageData)
        Hooks.LoadLanguageData = [this](const std::string &code, std::vector<std::string> &table) {
            return LoadLanguageFiles(code, table);
        };
    if (!Hooks.RunSetup) Hooks.RunSetup = [this](int page) { return RunSetupFromForm(page); };
    // The form receives the Print button's events through its own eventFilter.
    if (iBtnPrint) iBtnPrint->installEventFilter(this);
    SetHelpOpener([this](const std::string &topic) { ShowHelp(topic); });
}

// ---------------------------------------------------------------- setup

void TWxForm::ShowSetup(int page) {
    // Nothing runs while closing or while a setup dialog is already open, so setup is never
    // re-entered. Exceptions from the dialog become an application error message instead of
    // leaving the slot.
    if (closing_ || setupOpen_ || !Hooks.RunSetup) return;
    try {
        Hooks.RunSetup(page);
    } catch (const std::exception &e) {
        ShowApplicationError(e.what());
    }
}

// Requests are deferred through one single-shot timer. A request made while one is pending only
// replaces the page, so the last page wins: asking for page 2 and then page 3 before the timer
// fires opens page 3 once.
void TWxForm::ServiceSetupRequest(int page) {
    if (closing_ || setupOpen_) return;
    // Asked while the first start still shows its splash: Cancel then ends the program.
    if (startup_.FirstStart && !splash_.isNull()) firstStartSetup_ = true;
    setupRequestPage_ = page;
    if (!setupRequestTimer_) {
        setupRequestTimer_ = new QTimer(this);
        setupRequestTimer_->setObjectName("SetupRequestTimer");
        setupRequestTimer_->setSingleShot(true);
        connect(setupRequestTimer_, &QTimer::timeout, this, [this] {
            if (closing_) return;
            // While the form is still constructing or any of the three refreshes is busy, it
            // retries every 20 ms instead of opening over that work.
            if (constructing_ || currentBusy_ || forecastBusy_ || alertsBusy_) {
                setupRequestTimer_->start(20);
                return;
            }
            ShowSetup(setupRequestPage_);
            // ShowSetup has returned by now, so the first-start flag applies only to the dialog it
            // was raised for.
            firstStartSetup_ = false;
        });
    }
    if (!setupRequestTimer_->isActive()) setupRequestTimer_->start(0);
}

// Wires the form into a TSetupHost and runs the dialog modally. It returns true only when the
// dialog was accepted.
bool TWxForm::RunSetupFromForm(int page) {
    TSetupHost host;
    host.Parent = this;
    host.Settings = &settings_;
    host.Data = Data;
    host.Service = [this] { return service_.get(); };
    host.Glyphs = &FormGlyphs();
    // The temperature caption and the Closing flag are copied when the dialog opens; the lambdas
    // below read live state instead.
    host.TemperatureText = glTemperature ? glTemperature->Caption() : QString();
    host.Closing = closing_;
    // The dialog counts as covering the splash only during a first start, or one flagged by
    // ServiceSetupRequest, and only while no location has been set.
    host.SplashUp = [this] {
        return (firstStartSetup_ || (startup_.FirstStart && !splash_.isNull())) &&
               (!service_ || service_->GetLocation().empty());
    };
    host.SetupOpen = [this](bool open) {
        setupOpen_ = open;
        if (open) {
            // On disk what Cancel comes back to: a cancelled first start
            // leaves the file exactly as the dialog found it.
            settings_.UpdateFile();
            // The current and alert refreshes are held so they do not run while the dialog changes
            // settings. On close, all three timers restart.
            CurrentTimer->stop();
            AlertTimer->stop();
            progressThreshold_ = kDialogThreshold;
        } else {
            progressThreshold_ = kNormalThreshold;
            // After Cancel too: the refreshes would otherwise stop for good.
            if (!closing_)
                for (QTimer *t : {CurrentTimer, ForecastTimer, AlertTimer}) t->start();
        }
    };
    host.ApplyLanguage = [this](TWxSetupDlg &dlg) {
        // Recording the dialog lets LoadLanguageFiles pass it to ApplyLanguage, so a language
        // change made inside setup translates the dialog as well.
        SetupDialog = &dlg;
        if (service_ && !language_.empty())
            ApplyLanguageToForm(ResourceMap(), LanguageBasePath(), service_->GetLanguage(), &dlg);
    };
    host.HideSplash = [this] {
        if (splash_) splash_->hide();
        // Handed over already, the splash lingers on its own timer; not over the dialog.
        for (QWidget *w : QApplication::topLevelWidgets())
            if (qobject_cast<TSplashScreen *>(w)) w->hide();
    };
    host.ShowSplashAgain = [this] {
        if (splash_) splash_->show();
    };
    // The closing flag is set first so ShowSetup, ServiceSetupRequest and the restart of the
    // timers all stand down.
    host.EndProgram = [this] {
        closing_ = true;
        close();
        // Other windows (a lingering splash) must not keep it running; before
        // the loop runs, the start-up sees the closing flag instead.
        if (!constructing_) QApplication::quit();
    };
    host.Color = color_;
    host.Color1 = color1_;
    host.Color2 = color2_;
    host.ApplyColours = [this](TColor c, TColor c1, TColor c2) {
        SetColor(c);
        SetColor1(c1);
        SetColor2(c2);
    };
    host.FlushSettings = [this] { settings_.UpdateFile(); };
    host.MarkUpdateCheckDue = [this] {
        if (UpdateChecker) UpdateChecker->LastCheck = Clock::Now() - 1;
    };
    host.LoadService = [this] { LoadService(); };
    host.RefreshCurrent = [this] { RefreshCurrentView(); };
    host.RefreshForecast = [this] { RefreshForecastView(); };
    host.RefreshAlerts = [this] { RefreshAlertsView(); };
    host.RefreshImagery = [this] { RefreshImageryView(); };
    // Applying an image filter is served by the same full imagery redraw.
    host.ApplyImageFilter = [this] { RefreshImageryView(); };
    host.LoadDisplaySettings = [this] { LoadDisplaySettings(); };
    host.RedrawTray = [this] {
        if (Hooks.DrawTrayIcon) Hooks.DrawTrayIcon();
    };
    host.InsetCheck = [this] { RefreshActivePage(); };
    host.RunUpdateCheck = [this] {
        if (UpdateChecker) UpdateChecker->UpdateNow();
    };
    // With no SetupExec set, the shared static from DefaultSetupExec is passed. It starts as an
    // empty function object.
    const int result = RunSetupDialog(host, page, SetupExec ? SetupExec : DefaultSetupExec());
    // Cleared so that later language loads do not reach a dialog that has closed.
    SetupDialog = nullptr;
    return result == QDialog::Accepted;
}

// ---------------------------------------------------------------- language

bool TWxForm::LoadLanguageFiles(const std::string &code, std::vector<std::string> &table) {
    // The resource names and IDs are handed to Data before the language is applied.
    if (Data) {
        std::vector<TResourceEntry> rows;
        for (const TResourceRow &r : ResourceMap()) rows.push_back({r.Name, r.ID});
        Data->LoadResourceRows(rows);
    }
    TLanguageTable &shared = ::LanguageTable();
    // If ApplyLanguage fails, table is left untouched and false is returned. On success the caller
    // gets a copy of the shared table's lines.
    if (!ApplyLanguage(shared, &settings_, code, SetupDialog.data(), this, LanguageBasePath())) return false;
    table = shared.Lines();
    return true;
}

// The caption changes even when no valid flag is found. The tooltip changes only when a display
// name exists; otherwise the previous tooltip stays.
void TWxForm::ShowLanguageIndicator(const std::string &code) {
    iLanguage->SetCaption(q(code));
    const TLanguageFlag flag = LoadLanguageFlag(LanguageBasePath(), code);
    if (!flag.Valid) return;
    if (!flag.DisplayName.isEmpty()) iLanguage->setToolTip(flag.DisplayName);
}

// ---------------------------------------------------------------- print

TPrintRequest TWxForm::PrintRequest() const {
    TPrintRequest r;
    // Tab 1 prints the advisory and tab 2 the imagery. Index 0, or any other index, prints current
    // conditions.
    switch (pageIndex_) {
    case 1: r.Page = TPrintPage::Advisory; break;
    case 2: r.Page = TPrintPage::Imagery; break;
    default: r.Page = TPrintPage::Current; break;
    }
    r.AdvisoryCaption = nPageControl->tabText(1);
    r.ImageryCaption = nPageControl->tabText(2);
    r.TitleText = q(LangText("glTitle", "Current Conditions"));
    r.ForecastText = glForecast ? glForecast->Caption() : QString();
    // The first advisory view among the form's children supplies the alert fields. Each of its
    // parts is null-checked, and missing ones leave the field empty.
    if (auto *view = findChild<TAdvisoryView *>()) {
        r.HasAlerts = view->clbAdvisories && view->clbAdvisories->count() > 0;
        r.AlertTitle = view->CurrentHeadline();
        r.Effective = view->glEffective ? view->glEffective->text() : QString();
        r.Expires = view->glExpires ? view->glExpires->text() : QString();
        r.Description = view->mAdvisory ? view->mAdvisory->toPlainText() : QString();
    }
    r.Place = glLocation ? glLocation->property("place").toString() : QString();
    // Looks up the English text and falls back to that same English when the table has no entry.
    r.Translate = [this](const QString &english) {
        const std::string t = ::LanguageTable().TextOr(english.toStdString(), english.toStdString());
        return q(t);
    };
    return r;
}

void TWxForm::PrintClick() { PrintButtonClick(this, PrintRequest()); }

// One function object is shared by every form through a function-local static, so assigning to it
// sets the default for all of them.
std::function<int(TWxSetupDlg &)> &TWxForm::DefaultSetupExec() {
    static std::function<int(TWxSetupDlg &)> exec;
    return exec;
}
