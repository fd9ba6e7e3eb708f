/*
 * Prepares the settings at start-up and reads them into the display structure. RunSettingsStartup
 * registers the weather services and saves; on a first start (no [Service] section) it also writes
 * the defaults. chooseActive then picks the active service section, filling [Service] Default from
 * the locale when it is empty, and reports that section's number, its name and whether it has a
 * location. ReportUnreadableSettings, ConvertRadarSetting and ReadDisplaySettings work on the same
 * TIniSettings.
 */
#include "app/SettingsStartup.h"

#include <cctype>

#include "accuweather/AcuRegister.h"
#include "app/IniSettings.h"
#include "dialogs/MsgHook.h"
#include "nws/NWSRegister.h"
#include "nwsapi/NWSApiService.h"
#include "openmeteo/OpenMeteoService.h"
#include "service/Servers.h"
#include "service/ServiceSections.h"

std::string DefaultUpdateUrl() { return ServerBase(TServer::Update) + "/"; }

namespace {
// Section names of the two services that can become the default, as their registration calls
// return them.
struct TLiveSections {
    std::string Nws, World;
};

TLiveSections registerServices(TIniSettings &ini) {
    RegisterNwsService(ini);
    RegisterAcuService(ini);
    TLiveSections s;
    s.Nws = RegisterNwsApiService(ini);
    s.World = RegisterOpenMeteoService(ini);
    return s;
}

// US English starts on the live NWS service (the older NWS section reads feeds
// the weather service has retired); everyone else on Open-Meteo, which covers
// the world without a key (AccuWeather's feeds are gone).
std::string firstActiveSection(int localeId, const TLiveSections &live) {
    // 1033 is en_US, as WindowsLocaleId reports it.
    return localeId == 1033 ? live.Nws : live.World;
}

TSettingsStartup chooseActive(TIniSettings &ini, int localeId, const TLiveSections &live);

// Only the last character is read: "Service3" gives 3, and a name that does not end in a digit
// gives -1.
int sectionNumber(const std::string &section) {
    if (section.empty()) return -1;
    unsigned char c = static_cast<unsigned char>(section.back());
    return std::isdigit(c) ? c - '0' : -1;
}
}  // namespace

TSettingsStartup RunSettingsStartup(TIniSettings &ini, int localeId) {
    TSettingsStartup r;
    const TLiveSections live = registerServices(ini);
    // Saves what the registrations wrote; on an unreadable file UpdateFile returns false without
    // writing.
    ini.UpdateFile();

    if (!ini.SectionExists("Service")) {
        r.FirstStart = true;
        registerServices(ini);
        // An empty Default makes chooseActive pick the locale's service below.
        ini.WriteString("Service", "Default", "");
        WriteWxDefaults(ini);
        ini.UpdateFile();
    }

    const bool first = r.FirstStart;
    // chooseActive returns a fresh result, so FirstStart is saved and restored around it.
    r = chooseActive(ini, localeId, live);
    r.FirstStart = first;
    return r;
}

TSettingsStartup ChooseActiveSection(TIniSettings &ini, int localeId) {
    TLiveSections live;
    int others = 0;
    live.Nws = FindServiceSection(ini, kNwsApiServiceName, others);
    // When no section carries the service's name, falls back to "Service" followed by the number
    // FindServiceSection left in others.
    if (live.Nws.empty()) live.Nws = "Service" + std::to_string(others);
    others = 0;
    live.World = FindServiceSection(ini, kOpenMeteoServiceName, others);
    if (live.World.empty()) live.World = "Service" + std::to_string(others);
    return chooseActive(ini, localeId, live);
}

namespace {
TSettingsStartup chooseActive(TIniSettings &ini, int localeId, const TLiveSections &live) {
    TSettingsStartup r;
    // A [Service] section without its Default key is treated like an empty
    // Default, so the program never starts without an active section.
    std::string active = ini.ReadString("Service", "Default", "");
    // The chosen default is written to memory only, and nothing here calls UpdateFile. Example:
    // localeId 1033 with an empty Default gets live.Nws.
    if (active.empty()) {
        active = firstActiveSection(localeId, live);
        ini.WriteString("Service", "Default", active);
    }
    r.ActiveSection = active;
    r.ServiceNumber = sectionNumber(active);
    // A missing Name falls back to "NWS"; the location counts as missing only when both Location
    // and Site are empty.
    r.ServiceName = ini.ReadString(active, "Name", "NWS");
    r.LocationMissing = ini.ReadString(active, "Location", "").empty() && ini.ReadString(active, "Site", "").empty();
    return r;
}
}  // namespace

bool ReportUnreadableSettings(const TIniSettings &ini) {
    // Shows nothing and returns false unless the last load marked the file unreadable; otherwise
    // shows one message and returns true.
    if (!ini.WriteProtected()) return false;
    TMsgRequest r;
    r.Message = "The settings file " + ini.FileName() + " cannot be read (" + ini.LoadProblem() + ").";
    r.Detail = "The program runs on its default settings and leaves the file as it is; changes made now are "
               "not saved. Check the file's owner and permissions, then start the program again.";
    r.Icon = miCaution;
    r.Button2 = "btnHidden";
    r.Caption = "Settings File";
    RequestMessage(r);
    return true;
}

bool ConvertRadarSetting(TIniSettings &ini, const std::string &section, int serviceNumber,
                         const TImageSetLookup &lookup) {
    const std::string radar = ini.ReadString(section, "Radar", "");
    std::int64_t ignored;
    // Only a non-empty, non-numeric Radar value is converted; once it holds an integer, later
    // calls return false.
    if (radar.empty() || TIniSettings::ParseInteger(radar, ignored) || !lookup) return false;
    int key = 0;
    if (!lookup(radar, key)) return false;
    // Service 0 stores the key the lookup found, and any other service number stores 168; the file
    // is then saved at once.
    ini.WriteInteger(section, "Radar", serviceNumber == 0 ? key : 168);
    ini.UpdateFile();
    return true;
}

void WriteWxDefaults(TIniSettings &ini) {
    ini.WriteString("Wx", "CurrentConditions", "True");
    ini.WriteString("Wx", "NumDays", "5");
    ini.WriteBool("Wx", "AlAuto", true);
    ini.WriteBool("Wx", "AlRestore", false);
    ini.WriteBool("Wx", "AlSwitch", true);
    ini.WriteBool("Wx", "AlSound", true);
    ini.WriteBool("Wx", "AlSoundAny", false);
    ini.WriteBool("Wx", "AlAnimate", true);
    ini.WriteString("Options", "URL", DefaultUpdateUrl());
}

bool EnsureWxDefaults(TIniSettings &ini) {
    // Defaults go in only when [Wx] is absent, so an existing [Wx] is never overwritten; nothing
    // is saved here.
    if (ini.SectionExists("Wx")) return false;
    WriteWxDefaults(ini);
    return true;
}

TDisplaySettings ReadDisplaySettings(const TIniSettings &ini) {
    TDisplaySettings s;
    // Each helper passes the field's current value as the default, so a missing or unparsable key
    // keeps TDisplaySettings' own initial value.
    auto i = [&](const char *key, int &v) { v = ini.ReadInteger("Wx", key, v); };
    auto b = [&](const char *sec, const char *key, bool &v) { v = ini.ReadBool(sec, key, v); };
    auto c = [&](const char *key, std::uint32_t &v) { v = ini.ReadColor("Options", key, v); };
    i("ccInterval", s.ccInterval);
    i("fcInterval", s.fcInterval);
    i("NumDays", s.NumDays);
    i("Periods", s.Periods);
    i("Scale", s.Scale);
    i("Speed", s.Speed);
    i("fbTransparency", s.fbTransparency);
    // Only the low byte is kept: 300 becomes 44.
    s.fbTransparency &= 0xFF;
    b("Wx", "AlAuto", s.AlAuto);
    b("Wx", "AlRestore", s.AlRestore);
    b("Wx", "AlSwitch", s.AlSwitch);
    b("Wx", "AlSound", s.AlSound);
    b("Wx", "AlSoundAny", s.AlSoundAny);
    b("Wx", "AlAnimate", s.AlAnimate);
    s.AlSoundFile = ini.ReadString("Wx", "AlSoundFile", s.AlSoundFile);
    b("Wx", "WebImages", s.WebImages);

    // Falls back to the update server's base address with a trailing slash.
    s.URL = ini.ReadString("Options", "URL", DefaultUpdateUrl());
    s.Language = ini.ReadString("Options", "Language", "");
    c("Color1", s.Color1);
    c("Color2", s.Color2);
    c("Color3", s.Color3);
    c("TempColor", s.TempColor);
    b("Options", "Tray", s.Tray);
    b("Options", "Notify", s.Notify);
    b("Options", "cNotifySound", s.cNotifySound);
    b("Options", "fNotifySound", s.fNotifySound);
    b("Options", "Minimize", s.Minimize);
    b("Options", "ServiceIcons", s.ServiceIcons);
    b("Options", "AllowTemp", s.AllowTemp);
    b("Options", "Update", s.Update);
    c("PopUp", s.PopUp);
    c("Header", s.Header);
    c("Body", s.Body);
    c("HeaderGlow", s.HeaderGlow);
    c("ePopUp", s.ePopUp);
    c("eHeader", s.eHeader);
    c("eBody", s.eBody);
    c("eHeaderGlow", s.eHeaderGlow);
    c("wPopUpColor", s.wPopUpColor);
    c("wHeader", s.wHeader);
    c("wBody", s.wBody);
    c("wHeaderGlow", s.wHeaderGlow);
    return s;
}
