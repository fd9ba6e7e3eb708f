/*
 * Keeps a registry that maps service names to maker functions, so services can be created by name.
 * Lookups ignore case because every name is upper-cased before use. RegisterBuiltInServices adds
 * the four built-in service types unless a maker for that name is already present.
 * CreateServiceFor hands owner, number and settings to the chosen maker and returns what it
 * builds.
 */
#include "service/ServiceFactory.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <mutex>

#include "accuweather/AcuService.h"
#include "nws/NWSService.h"
#include "nwsapi/NWSApiService.h"
#include "openmeteo/OpenMeteoService.h"

namespace {
std::string key(std::string s) {
    // The unsigned char cast keeps std::toupper defined for bytes above 127.
    for (char &c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}
std::map<std::string, TServiceMaker> &makers() {
    // As a function-local static, the map is built on first use, so registration from other static
    // initialisers finds it ready.
    static std::map<std::string, TServiceMaker> m;
    return m;
}
}  // namespace

void RegisterServiceMaker(const std::string &name, TServiceMaker maker) {
    // A null maker removes the name instead of storing an empty entry.
    if (maker) makers()[key(name)] = std::move(maker);
    else makers().erase(key(name));
}

std::vector<std::string> RegisteredServiceNames() {
    std::vector<std::string> out;
    // Names come back upper-cased in map order; after RegisterBuiltInServices alone they are
    // "ACU", "NWS", "NWSAPI", "OPENMETEO".
    for (const auto &[k, v] : makers()) out.push_back(k);
    return out;
}

std::unique_ptr<TCustomWxService> CreateServiceFor(const std::string &name, std::uint8_t number, TIniSettings *ini,
                                                   void *owner) {
    const auto it = makers().find(key(name));
    // Unknown names give nullptr, as does an empty name even if a maker was registered under it.
    if (it == makers().end() || key(name).empty()) return nullptr;
    return it->second(owner, number, ini);
}

void RegisterBuiltInServices() {
    // A maker registered earlier (a test's) is kept.
    auto known = [](const char *name) { return makers().count(key(name)) != 0; };
    if (!known("NWS")) RegisterServiceMaker("NWS", [](void *owner, std::uint8_t n, TIniSettings *ini) {
        return std::unique_ptr<TCustomWxService>(CreateWxService<TNWxService>(owner, n, ini));
    });
    if (!known("Acu")) RegisterServiceMaker("Acu", [](void *owner, std::uint8_t n, TIniSettings *ini) {
        return std::unique_ptr<TCustomWxService>(CreateWxService<TAcuService>(owner, n, ini));
    });
    if (!known("NWSAPI")) RegisterServiceMaker("NWSAPI", [](void *owner, std::uint8_t n, TIniSettings *ini) {
        return std::unique_ptr<TCustomWxService>(CreateWxService<TNWSApiService>(owner, n, ini));
    });
    if (!known("OpenMeteo")) RegisterServiceMaker("OpenMeteo", [](void *owner, std::uint8_t n, TIniSettings *ini) {
        return std::unique_ptr<TCustomWxService>(CreateWxService<TOpenMeteoService>(owner, n, ini));
    });
}
