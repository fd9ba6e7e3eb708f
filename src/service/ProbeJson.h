#pragma once
// What wxprobe prints of any service's readings and forecast, so the live
// services' probes answer in one shape.
#include <nlohmann/json.hpp>

#include "service/WxService.h"

// The readings every service words itself, added to j.
inline void AddReadingTexts(nlohmann::json &j, TCustomWxService &s) {
    j["dewPoint"] = s.GetDewPoint();
    j["pressure"] = s.GetPressure();
    j["precipitation"] = s.GetPrecipitation();
    j["windSpeed"] = s.GetWindSpeed();
    j["windDirection"] = s.GetWindDirection();
    j["windGust"] = s.GetWindGust();
    j["windText"] = s.GetWindText();
    j["visibility"] = s.GetVisibility();
    j["conditions"] = s.GetConditions();
}

inline nlohmann::json ForecastPeriodsJson(TCustomWxService &s, bool withIconBase) {
    nlohmann::json list = nlohmann::json::array();
    for (int i = 0; i < s.Forecasts().Count(); ++i) {
        const TForecastItem &p = *s.Forecasts().Items(i);
        nlohmann::json period{{"name", p.Name},      {"date", DateTimeToStr(p.Date)}, {"high", p.HighTemp},
                              {"low", p.LowTemp},    {"summary", p.Summary},          {"precip", p.PrecipText},
                              {"iconName", p.IconName}, {"detail", p.Detail}};
        if (withIconBase) period["iconBase"] = p.IconBase;
        list.push_back(std::move(period));
    }
    return list;
}
