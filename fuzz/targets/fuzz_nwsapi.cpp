// The live NWS service's JSON documents: every reader is given the same input.
#include "FuzzSupport.h"
#include "nwsapi/NWSApiJson.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    fuzz::Init();
    const std::string text(fuzz::View(data, size));
    NWSApi::TProblem problem;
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
    TDateTime utc = 0;
    if (NWSApi::ApiTimeToUTC(text.substr(0, 40), utc)) fuzz::Use(std::to_string(utc));
    return 0;
}
