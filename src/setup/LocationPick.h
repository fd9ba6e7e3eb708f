#pragma once
// What one pick in the setup dialog makes of a service's location: every key
// that belongs to a location is set together, and a key the pick does not
// fill is emptied, so no value of an older place survives beside a new one.
#include <string>
#include <vector>

#include "service/WxService.h"
#include "setup/LocationSearch.h"

class TIniSettings;

// The location keys of a service section.
struct TLocationKeys {
    std::string Location;   // station ID or the service's location code
    std::string Latitude, Longitude;
    std::string CityName;
    std::string StateCode;
    std::string CountyCode;
    std::string CountryCode;
    std::string Site;       // forecast office, lower case
    bool operator==(const TLocationKeys &o) const;
    bool operator!=(const TLocationKeys &o) const { return !(*this == o); }
};

// The key names in the order above.
const std::vector<const char *> &LocationKeyNames();

TLocationKeys ReadLocationKeys(const TIniSettings &ini, const std::string &section);
// Writes every key, the empty ones too.
void WriteLocationKeys(TIniSettings &ini, const std::string &section, const TLocationKeys &keys);

// A US place from the city and ZIP lookup, with its nearest forecast zone
// (the office; the county too when the lookup does not know the place's).
// No station yet: Location stays empty until one is chosen near the place.
TLocationKeys PickUsCity(const TCityMatch &place, const TNearestZone &zone);
// A station found near a picked place: the place's keys with the station's ID.
TLocationKeys PickStationNearPlace(const TLocationKeys &place, const TWxLocationRec &station);
// A location a service found on its own (a station by its ID, an AccuWeather
// city): everything from the service's record. For the NWS station tables the
// record's Extra is the station's forecast office.
TLocationKeys PickServiceRecord(const TWxLocationRec &rec, bool extraIsSite);

// The place's text in the search box and the location panel: "CITY, ST - CODE".
std::string UsCityText(const TCityMatch &place);

// A location the service can run on: an ID, coordinates that are numbers on
// the globe, a place name, and for the US weather service (nwsFamily) the
// state and county its alerts are filtered by.
bool LocationWhole(const TLocationKeys &keys, bool nwsFamily);

// "NWS" and the live NWS service search US places first, then stations.
bool IsNwsFamily(const std::string &serviceName);
