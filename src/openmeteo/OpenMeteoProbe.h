#pragma once
// What the Open-Meteo service makes of saved replies, as JSON: the values the
// window would read through the service's getters. Used by tools and by tests
// that compare with saved expected output.
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

struct TOpenMeteoProbeOptions {
    int Scale = 0;     // 0 Fahrenheit, 1 Celsius
    int Speed = 0;     // 0 mph, 1 km/h
    int Periods = 12;  // 12 or 24
    std::string Language = "ENU";
    std::string Country;               // alerts: the place's country code
    std::vector<std::string> Regions;  // alerts: the place's region names
};

// kind: "current" or "forecast" (a forecast reply), "search" (a geocoding reply),
// "alerts" (a MeteoAlarm feed). A document that does not read gives {"error": ...}.
nlohmann::json ProbeOpenMeteo(const std::string &kind, const std::string &text, const TOpenMeteoProbeOptions &o);
