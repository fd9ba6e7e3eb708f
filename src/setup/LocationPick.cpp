/*
 * Turns each kind of location pick into a full set of eight location keys, and reads and writes
 * those keys as one block of a settings section. Each pick function starts from an empty
 * TLocationKeys, so any key the pick does not fill stays empty. ReadLocationKeys and
 * WriteLocationKeys walk LocationKeyNames and the members table side by side, by index.
 * LocationWhole then judges whether a set of keys is complete enough for a service to run on.
 */
#include "setup/LocationPick.h"

#include <cctype>
#include <charconv>
#include <cmath>

#include "app/IniSettings.h"

namespace {
std::string lower(std::string s) {
    // The cast keeps chars above 127 from reaching std::tolower as negative values, which it does
    // not accept.
    for (char &c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

std::string trim(const std::string &s) {
    size_t b = s.find_first_not_of(" \t"), e = s.find_last_not_of(" \t");
    // Only spaces and tabs are cut; text that is all blanks gives an empty string.
    return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
}

bool number(const std::string &text, double &v) {
    const std::string t = trim(text);
    if (t.empty()) return false;
    const char *first = t.data(), *last = t.data() + t.size();
    // std::from_chars rejects a leading plus sign, so it is skipped here. " +39.5 " reads as 39.5,
    // while "39.5x" fails the end check and "nan" or "inf" fail std::isfinite.
    if (*first == '+') ++first;
    auto [end, ec] = std::from_chars(first, last, v);
    return ec == std::errc() && end == last && std::isfinite(v);
}

// Services mark what they do not know with these; they are no values.
std::string known(const std::string &v) { return v == "N/A" ? std::string() : v; }
}  // namespace

bool TLocationKeys::operator==(const TLocationKeys &o) const {
    return Location == o.Location && Latitude == o.Latitude && Longitude == o.Longitude && CityName == o.CityName &&
           StateCode == o.StateCode && CountyCode == o.CountyCode && CountryCode == o.CountryCode && Site == o.Site;
}

const std::vector<const char *> &LocationKeyNames() {
    static const std::vector<const char *> names = {"Location",  "Latitude",   "Longitude",   "CityName",
                                                    "StateCode", "CountyCode", "CountryCode", "Site"};
    return names;
}

namespace {
// Pointers to the eight members, in the same order as LocationKeyNames. Reading and writing pair
// the two lists by index, so both orders must stay in step.
std::vector<std::string TLocationKeys::*> members() {
    return {&TLocationKeys::Location,  &TLocationKeys::Latitude,   &TLocationKeys::Longitude,
            &TLocationKeys::CityName,  &TLocationKeys::StateCode,  &TLocationKeys::CountyCode,
            &TLocationKeys::CountryCode, &TLocationKeys::Site};
}
}  // namespace

TLocationKeys ReadLocationKeys(const TIniSettings &ini, const std::string &section) {
    TLocationKeys k;
    const auto m = members();
    // A key that is absent from the section reads as empty.
    for (size_t i = 0; i < m.size(); ++i) k.*m[i] = ini.ReadString(section, LocationKeyNames()[i], "");
    return k;
}

void WriteLocationKeys(TIniSettings &ini, const std::string &section, const TLocationKeys &keys) {
    const auto m = members();
    for (size_t i = 0; i < m.size(); ++i) ini.WriteString(section, LocationKeyNames()[i], keys.*m[i]);
}

std::string UsCityText(const TCityMatch &place) { return place.City + ", " + place.State + " - " + place.Code; }

TLocationKeys PickUsCity(const TCityMatch &place, const TNearestZone &zone) {
    TLocationKeys k;
    k.Latitude = CoordinateText(place.Latitude);
    k.Longitude = CoordinateText(place.Longitude);
    k.CityName = UsCityText(place);
    k.StateCode = place.State;
    // The place's own county: a forecast zone may span several counties, and
    // the nearest zone row is only one of them.
    k.CountyCode = place.County.empty() ? zone.CountyName : place.County;
    // Location is left empty here. Site is the zone's office code in lower case.
    k.Site = lower(zone.Cwa);
    return k;
}

TLocationKeys PickStationNearPlace(const TLocationKeys &place, const TWxLocationRec &station) {
    // Every key of the place is kept; only Location takes the station's ID.
    TLocationKeys k = place;
    k.Location = station.ID;
    return k;
}

TLocationKeys PickServiceRecord(const TWxLocationRec &rec, bool extraIsSite) {
    TLocationKeys k;
    k.Location = rec.ID;
    k.Latitude = known(rec.Latitude);
    k.Longitude = known(rec.Longitude);
    // The record's city-and-state text, or its plain name when that text is empty or "N/A".
    k.CityName = known(rec.CityState).empty() ? known(rec.Name) : rec.CityState;
    k.StateCode = known(rec.State);
    k.CountyCode = known(rec.County);
    k.CountryCode = known(rec.Country);
    // Without extraIsSite, Site stays empty.
    if (extraIsSite) k.Site = lower(known(rec.Extra));
    return k;
}

bool LocationWhole(const TLocationKeys &keys, bool nwsFamily) {
    double lat = 0, lon = 0;
    // An ID or place name made only of blanks counts as missing.
    if (trim(keys.Location).empty() || trim(keys.CityName).empty()) return false;
    if (!number(keys.Latitude, lat) || !number(keys.Longitude, lon)) return false;
    // For example, latitude "91" or longitude "-181" fails here.
    if (std::fabs(lat) > 90 || std::fabs(lon) > 180) return false;
    if (lat == 0 && lon == 0) return false;  // what services answer when they know no place
    if (nwsFamily && (keys.StateCode.empty() || keys.CountyCode.empty())) return false;
    return true;
}

bool IsNwsFamily(const std::string &serviceName) {
    // The comparison ignores case, so "NWS", "nws" and "NwsApi" all count.
    const std::string n = lower(serviceName);
    return n == "nws" || n == "nwsapi";
}
