// The live NWS service's JSON documents: every reader is given the same input.
#include "FuzzSupport.h"
#include "app/IniSettings.h"
#include "nwsapi/NWSApiJson.h"
#include "nwsapi/NWSApiService.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    fuzz::Init();
    const std::string text(fuzz::View(data, size));
    NWSApi::TProblem problem;
    // Every reader gets the whole text, and a result is used only when its reader reports success.
    if (NWSApi::ReadProblem(text, problem)) fuzz::Use(problem.Kind());
    NWSApi::TPoint point;
    if (NWSApi::ReadPoint(text, point)) fuzz::Use(point.ForecastUrl + point.RadarStation);
    NWSApi::TObservation obs;
    if (NWSApi::ReadObservation(text, obs)) fuzz::Use(obs.Text);
    NWSApi::TForecastDoc forecast;
    if (NWSApi::ReadForecast(text, forecast)) fuzz::Use(std::to_string(forecast.Periods.size()));
    NWSApi::TAlertsDoc alerts;
    if (NWSApi::ReadAlerts(text, alerts)) fuzz::Use(std::to_string(alerts.Alerts.size()));
    std::vector<NWSApi::TStation> stations;
    if (NWSApi::ReadStations(text, stations)) fuzz::Use(std::to_string(stations.size()));
    // What the window reads from an observation: every number conversion.
    static TIniSettings ini;
    // Built once on the first input and kept. The ini object is constructed before the service,
    // which holds its address, so it is destroyed after it at exit; registration on ini happens
    // before the service is created.
    static std::unique_ptr<TNWSApiService> svc = [] {
        RegisterNwsApiService(ini);
        return CreateWxService<TNWSApiService>(nullptr, 0, &ini);
    }();
    if (svc->LoadObservation(text)) {
        // Every getter runs under both scale settings.
        for (int scale : {0, 1}) {
            svc->SetScale(scale);
            fuzz::Use(std::to_string(svc->GetTemperature() + svc->GetFeelsLike() + svc->GetHumidity() +
                                     svc->GetWindDirection()));
            fuzz::Use(svc->GetDewPoint() + svc->GetPressure() + svc->GetWindSpeed() + svc->GetWindGust() +
                      svc->GetVisibility() + svc->GetPrecipitation() + svc->GetWindText() + svc->GetRealFeel());
        }
    }
    // substr keeps the whole text when it is shorter than 40 characters, so short inputs reach the
    // time reader too.
    TDateTime utc = 0;
    if (NWSApi::ApiTimeToUTC(text.substr(0, 40), utc)) fuzz::Use(std::to_string(utc));
    return 0;
}
