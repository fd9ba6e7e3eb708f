// setup-gallery OUTDIR [--dark]: renders the setup dialog's three pages with an
// NWS service and the Location page after a search for a Washington ZIP code;
// with --dark under a dark palette, into files named dark-*.png.
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>
#include <cstdio>
#include <memory>

#include "app/IniSettings.h"
#include "controls/GrphCtrls.h"
#include "nws/NWSRegister.h"
#include "nws/Stations.h"
#include "accuweather/AcuRegister.h"
#include "service/DataMod.h"
#include "service/WxService.h"
#include "setup/WxSetup.h"
#include "DarkPalette.h"

namespace {

// The NWS station search over the shipped tables.
class TStationService : public TCustomWxService {
public:
    // The base gets a null argument; the station data is held only by pointer and must outlive the
    // service.
    TStationService(TData *data) : TCustomWxService(nullptr), data_(data) {
        SetDescription("The US National Weather Service");
    }
    void SearchLocations(const std::string &text) override {
        TCustomWxService::SearchLocations(text);
        TStationSearch r;
        ::SearchLocations(data_, text, GetLatitude(), GetLongitude(), r);
        // The search result holds display lines and ids as parallel vectors of matching length,
        // added in pairs.
        for (size_t i = 0; i < r.Lines.size(); ++i) AddSearchResult(r.Lines[i], r.Ids[i]);
    }
    TWxLocationRec LookupLocation(const std::string &id) override {
        TStationRec s;
        ::LookupLocation(data_, id, s);
        // The braces fill TWxLocationRec's fields in declaration order, so their order must match
        // the record's.
        return {s.Name, s.ID, s.Latitude, s.Longitude, s.CityState, s.County, s.State, s.ZipCode, s.Extra};
    }

private:
    TData *data_;
};

}  // namespace

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    // The output folder defaults to ".", and "--dark" is honoured only as the second argument.
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    const bool dark = argc > 2 && QLatin1String(argv[2]) == QLatin1String("--dark");
    if (dark) UseDarkPalette();
    TData data("");
    TIniSettings ini;
    RegisterNwsService(ini);
    RegisterAcuService(ini);
    // Service0 is made the default service in the in-memory settings before the service attaches
    // to them.
    ini.WriteString("Service", "Default", "Service0");
    ini.WriteString("Service0", "Radar", "24");
    TStationService svc(&data);
    svc.Attach(0, &ini);

    TWxSetupDlg dlg(nullptr, &data);
    dlg.SetService(&svc);
    // Called before show so that the dialog's pages reflect the service set just above.
    dlg.PageControlChange();
    dlg.glTempColor->SetCaption(QStringLiteral("72°"));
    dlg.show();

    auto grab = [&](const char *name) {
        // Pending events are processed first, so layout and paint changes from the last selection
        // appear in the image.
        QApplication::processEvents();
        const QString file = out + QLatin1Char('/') + (dark ? QStringLiteral("dark-") : QString()) + QLatin1String(name);
        const bool ok = dlg.grab().save(file);
        // Each file is reported as written or failed, but main returns 0 either way.
        std::printf("%s %s\n", ok ? "wrote" : "FAILED", file.toLocal8Bit().constData());
    };
    dlg.SelectPage(TWxSetupDlg::WeatherPage);
    grab("setup-weather.png");
    dlg.tvWeather->setCurrentItem(dlg.tvWeather->topLevelItem(1));
    grab("setup-advisories.png");
    dlg.tvWeather->setCurrentItem(dlg.tvWeather->topLevelItem(1)->child(3));
    grab("setup-warnings.png");
    dlg.tvWeather->setCurrentItem(dlg.tvWeather->topLevelItem(2));
    grab("setup-imagery.png");
    dlg.SelectPage(TWxSetupDlg::OptionsPage);
    grab("setup-options.png");
    dlg.SelectPage(TWxSetupDlg::LocationPage);
    grab("setup-location.png");
    // The search runs synchronously through the button handler; the drop-downs it may open are
    // closed so the grab shows the dialog itself.
    dlg.Search->setEditText(QStringLiteral("20001"));
    dlg.btnSearchClick();
    dlg.cbLocations->hidePopup();
    dlg.Search->hidePopup();
    grab("setup-location-search.png");
    return 0;
}
