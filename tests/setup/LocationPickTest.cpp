#include "setup/LocationPick.h"

#include <gtest/gtest.h>

#include "app/IniSettings.h"
#include "support/TestSupport.h"

namespace {
// Every key filled by an earlier pick somewhere else.
const TLocationKeys kOld{"KDCA", "38.9122", "-77.0177", "WASHINGTON, DC - 20001", "DC", "District of Columbia",
                         "US", "lwx"};

const TCityMatch kDenver{"80201", "DENVER", "CO", 39.7348, -104.9653, "Denver"};
// Zone 040 spans Adams, Arapahoe and Denver; its first row names Adams.
const TNearestZone kDenverZone{"Adams", "BOU"};

// Location, Latitude, Longitude, CityName, StateCode, CountyCode, CountryCode, Site.
std::vector<std::string> Values(const TLocationKeys &k) {
    return {k.Location, k.Latitude, k.Longitude, k.CityName, k.StateCode, k.CountyCode, k.CountryCode, k.Site};
}

// The keys with one of them replaced. Kept out of line: inlined into the
// table below, GCC 12 warns about the string copy by mistake.
[[gnu::noinline]] TLocationKeys With(TLocationKeys k, std::string TLocationKeys::*key, const char *value) {
    k.*key = value;
    return k;
}

TWxLocationRec Rec(const char *name, const char *id, const char *lat, const char *lon, const char *cityState,
                   const char *county, const char *state, const char *extra) {
    return {name, id, lat, lon, cityState, county, state, "", extra};
}
}  // namespace

TEST(LocationPick, EachKindSetsItsKeysAndClearsTheRest) {
    const TLocationKeys denver = PickUsCity(kDenver, kDenverZone);
    struct Case {
        const char *kind;
        TLocationKeys picked, expected;
    } cases[] = {
        // A US place: no station yet, so no ID from the old place.
        {"US place", denver,
         {"", "39.7348", "-104.9653", "DENVER, CO - 80201", "CO", "Denver", "", "bou"}},
        // A place the lookup knows no county for: the nearest zone's.
        {"US place without its county",
         PickUsCity({"80201", "DENVER", "CO", 39.7348, -104.9653, ""}, kDenverZone),
         {"", "39.7348", "-104.9653", "DENVER, CO - 80201", "CO", "Adams", "", "bou"}},
        // A station near that place: the place's keys with the station's ID.
        {"station near the place",
         PickStationNearPlace(denver, Rec("Denver International Airport", "KDEN", "39.85", "-104.66",
                                          "Denver, CO", "Adams", "CO", "BOU")),
         {"KDEN", "39.7348", "-104.9653", "DENVER, CO - 80201", "CO", "Denver", "", "bou"}},
        // A station by its ID: its own place, county and office.
        {"station by ID",
         PickServiceRecord(Rec("Denver International Airport", "KDEN", "39.85", "-104.66", "Denver, CO", "Adams",
                               "CO", "BOU"),
                           true),
         {"KDEN", "39.85", "-104.66", "Denver, CO", "CO", "Adams", "", "bou"}},
        // A live-service station: its extra is a time zone, not an office.
        {"live station by ID",
         PickServiceRecord(Rec("Denver International Airport", "KDEN", "39.85", "-104.66", "", "COC001", "",
                               "America/Denver"),
                           false),
         {"KDEN", "39.85", "-104.66", "Denver International Airport", "", "COC001", "", ""}},
        // An AccuWeather city: no county, no office, no country left over.
        {"AccuWeather city",
         PickServiceRecord(Rec("Washington, Pennsylvania", "cityId|330293", "40.17", "-80.24", "", "", "PA", ""),
                           false),
         {"cityId|330293", "40.17", "-80.24", "Washington, Pennsylvania", "PA", "", "", ""}},
        // A worldwide place carries its country.
        {"worldwide place",
         [] {
             TWxLocationRec r = Rec("München", "2867714", "48.1374", "11.5755", "München, Bayern", "Oberbayern",
                                    "Bayern", "Europe/Berlin");
             r.Country = "DE";
             return PickServiceRecord(r, false);
         }(),
         {"2867714", "48.1374", "11.5755", "München, Bayern", "Bayern", "Oberbayern", "DE", ""}},
        // "N/A" is how a service says it does not know: no value.
        {"unknowns",
         PickServiceRecord(Rec("Somewhere", "X1", "1", "2", "N/A", "N/A", "N/A", "N/A"), true),
         {"X1", "1", "2", "Somewhere", "", "", "", ""}},
    };
    for (const Case &c : cases) {
        TempProfile profile;
        TIniSettings ini(profile.Root() + "/t.ini");
        WriteLocationKeys(ini, "Service0", kOld);
        WriteLocationKeys(ini, "Service0", c.picked);
        EXPECT_EQ(Values(ReadLocationKeys(ini, "Service0")), Values(c.expected)) << c.kind;
    }
}

TEST(LocationPick, WholeLocations) {
    const TLocationKeys station{"KDEN", "39.7348", "-104.9653", "DENVER, CO - 80201", "CO", "Denver", "", "bou"};
    auto with = [&](std::string TLocationKeys::*key, const char *value) { return With(station, key, value); };
    struct Case {
        const char *what;
        TLocationKeys keys;
        bool nws, whole;
    } cases[] = {
        {"a station with its place", station, true, true},
        {"no station", with(&TLocationKeys::Location, ""), true, false},
        {"no place name", with(&TLocationKeys::CityName, " "), true, false},
        {"no county for NWS alerts", with(&TLocationKeys::CountyCode, ""), true, false},
        {"no county elsewhere", with(&TLocationKeys::CountyCode, ""), false, true},
        {"no state for NWS alerts", with(&TLocationKeys::StateCode, ""), true, false},
        {"latitude not a number", with(&TLocationKeys::Latitude, "north"), false, false},
        {"latitude off the globe", with(&TLocationKeys::Latitude, "91"), false, false},
        {"longitude off the globe", with(&TLocationKeys::Longitude, "-180.5"), false, false},
        {"no longitude", with(&TLocationKeys::Longitude, ""), false, false},
        {"decimal comma", with(&TLocationKeys::Latitude, "39,73"), false, false},
        {"on the equator", with(&TLocationKeys::Latitude, "0"), false, true},
    };
    for (const Case &c : cases) EXPECT_EQ(LocationWhole(c.keys, c.nws), c.whole) << c.what;
    // Both zero is what services answer for a place they do not know.
    EXPECT_FALSE(LocationWhole(With(with(&TLocationKeys::Latitude, "0"), &TLocationKeys::Longitude, "0"), false));
}
