#pragma once
// Every server at a closed local port, so no window test reaches for the public ones.
#include <functional>

#include "app/IniSettings.h"
#include "platform/Paths.h"

// more adds a test's own keys to the same profile before it is written.
inline void WriteClosedServers(const std::function<void(TIniSettings &)> &more = {}) {
    TIniSettings ini(ProfilePath() + SettingsFileName());
    for (const char *key : {"NWSWeb", "NWSForecast", "NWSAlerts", "NWSRadar", "USNO", "AccuData", "AccuWeb",
                            "AccuIcons", "AccuImages", "Update", "NWSApi", "NWSRegion"})
        ini.WriteString("Servers", key, "http://127.0.0.1:1");
    if (more) more(ini);
    ini.UpdateFile();
}
