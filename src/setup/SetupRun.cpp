/*
 * Runs the setup dialog against a host of callbacks, then applies or undoes its effects.
 * RunSetupDialog refuses a second dialog, snapshots the settings and wires the dialog to the
 * current service. It shows the dialog, then either restores the snapshot on Cancel or collects
 * the flags and colours into a TSetupOutcome. Apply turns that outcome into host callbacks in the
 * order SetupActions gives. This happens only after the dialog has been destroyed and
 * SetupOpen(false) has been called.
 */
#include "setup/SetupRun.h"

#include "app/IniSettings.h"
#include "controls/GrphCtrls.h"
#include "service/WxService.h"
#include "setup/WxSetup.h"

#include <QLineEdit>

namespace {

// Host callbacks may be left empty; an empty one is skipped.
void Call(const std::function<void()> &f) {
    if (f) f();
}

// What OK leaves to apply once the dialog is gone.
struct TSetupOutcome {
    TSetupFlags Flags;
    TColor Color = 0, Color1 = 0, Color2 = 0;
};

void Apply(TSetupHost &host, const TSetupOutcome &outcome) {
    const TSetupFlags &flags = outcome.Flags;
    // On a first start, the splash that was hidden for the dialog comes back.
    if (host.SplashUp && host.SplashUp()) Call(host.ShowSplashAgain);

    const TColor color = outcome.Color, color1 = outcome.Color1, color2 = outcome.Color2;
    // The colours are handed on and stored only when at least one of the three differs from the
    // host's.
    if (color != host.Color || color1 != host.Color1 || color2 != host.Color2) {
        if (host.ApplyColours)
            host.ApplyColours(color != host.Color ? color : host.Color, color1 != host.Color1 ? color1 : host.Color1,
                              color2 != host.Color2 ? color2 : host.Color2);
        host.Color = color;
        host.Color1 = color1;
        host.Color2 = color2;
    }

    for (TSetupAction a : SetupActions(flags)) {
        switch (a) {
        case TSetupAction::FlushSettings: Call(host.FlushSettings); break;
        case TSetupAction::MarkUpdateCheckDue: Call(host.MarkUpdateCheckDue); break;
        case TSetupAction::LoadService: Call(host.LoadService); break;
        case TSetupAction::ApplyImageFilter: Call(host.ApplyImageFilter); break;
        case TSetupAction::RefreshForecast: Call(host.RefreshForecast); break;
        case TSetupAction::RefreshAlerts: Call(host.RefreshAlerts); break;
        case TSetupAction::RefreshCurrent: Call(host.RefreshCurrent); break;
        case TSetupAction::LoadDisplaySettings: Call(host.LoadDisplaySettings); break;
        case TSetupAction::RedrawTray: Call(host.RedrawTray); break;
        case TSetupAction::InsetCheck: Call(host.InsetCheck); break;
        case TSetupAction::RefreshImagery: Call(host.RefreshImagery); break;
        // The Update option is written before the check runs.
        case TSetupAction::RequestUpdate:
            if (host.Settings) host.Settings->WriteBool("Options", "Update", true);
            Call(host.RunUpdateCheck);
            break;
        }
    }
}

}  // namespace

int RunSetupDialog(TSetupHost &host, int page, const std::function<int(TWxSetupDlg &)> &exec) {
    // Shared across calls. A call made while a dialog is already showing, or while the window is
    // closing, returns -1 and touches nothing.
    static bool open = false;
    if (host.Closing || open) return -1;
    open = true;
    if (host.SetupOpen) host.SetupOpen(true);

    // Stays Rejected unless the dialog reports otherwise.
    int result = QDialog::Rejected;
    TSetupOutcome outcome;
    // Everything the dialog writes goes into the live settings from here on.
    const std::vector<std::string> snapshot = host.Settings ? host.Settings->GetStrings() : std::vector<std::string>();
    {
        bool dirty = false;
        // The dialog lives only in this block, so it is destroyed before SetupOpen(false) and
        // before any action runs.
        TWxSetupDlg dlg(host.Parent, host.Data);
        dlg.SelectPage(page);
        if (host.ApplyLanguage) host.ApplyLanguage(dlg);
        TCustomWxService *service = host.Service ? host.Service() : nullptr;
        dlg.SetService(service);
        dlg.PageControlChange();
        bool serviceSwitched = false;
        // Switching service inside the dialog first writes the settings file if options changed.
        // It then detaches the dialog from the old service while LoadService re-creates it, and
        // attaches the new one. serviceSwitched lets Cancel reload the earlier service.
        dlg.OnServiceChange = [&host, &serviceSwitched](TWxSetupDlg &d) {
            serviceSwitched = true;
            if (d.OptionsModified()) Call(host.FlushSettings);
            d.SetService(nullptr);
            Call(host.LoadService);
            d.SetService(host.Service ? host.Service() : nullptr);
        };
        dlg.glTempColor->SetCaption(host.TemperatureText);
        if (host.Settings) dlg.URL->setText(QString::fromStdString(
                               host.Settings->ReadString("Options", "URL", dlg.URL->text().toStdString())));
        if (host.SplashUp && host.SplashUp()) Call(host.HideSplash);
        dlg.SetImages(host.Glyphs);

        result = exec ? exec(dlg) : dlg.exec();
        // Read whatever the result, so Cancel knows whether the dialog saved anything.
        dirty = dlg.Flags().Any();

        if (result == QDialog::Accepted) {
            outcome.Flags = dlg.Flags();
            // The three outcome colours come from the dialog's three colour controls; the third
            // takes its control's second colour.
            outcome.Color = dlg.glColor1->Color();
            outcome.Color1 = dlg.glColor2->Color();
            outcome.Color2 = dlg.glColor3->Color2();
        } else if (host.Settings) {
            // Cancel brings back every setting from the snapshot taken before the dialog opened.
            host.Settings->SetStrings(snapshot);
            // The dialog may have saved its changes before closing; put the
            // file back as well, and the service that was active before.
            if (dirty) Call(host.FlushSettings);
            if (serviceSwitched) Call(host.LoadService);
        }
    }
    // Read after the dialog has closed; on Cancel it decides whether the program ends.
    const bool firstStart = host.SplashUp && host.SplashUp();
    if (host.SetupOpen) host.SetupOpen(false);
    open = false;
    // The refreshes run with the dialog gone and the window no longer in setup.
    if (result == QDialog::Accepted) Apply(host, outcome);
    else if (firstStart) Call(host.EndProgram);
    return result;
}
