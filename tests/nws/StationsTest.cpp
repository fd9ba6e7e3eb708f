#include "nws/Stations.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/Paths.h"
#include "service/DataMod.h"
#include "support/TestSupport.h"

namespace {

// Points the program folder at the built tables (or another folder) for one test.
class ProgramFolder {
public:
    explicit ProgramFolder(const std::string &dir) : old_(ProgramPath()) { SetProgramPath(dir); }
    ~ProgramFolder() { SetProgramPath(old_); }

private:
    std::string old_;
};

double LeadingMiles(const std::string &line)
{
    return std::strtod(line.c_str(), nullptr);
}

}  // namespace

TEST(StationSearch, StationIdLooksUpDirectly)
{
    ProgramFolder folder(TOLVU_BIN_DIR "/");
    TData data("");
    TStationSearch r;
    ASSERT_EQ(SearchLocations(&data, "kdca", "", "", r), 1);
    EXPECT_EQ(r.Lines[0], "Washington DC, Reagan National Airport");
    EXPECT_EQ(r.Ids[0], "KDCA");

    TStationRec rec;
    ASSERT_TRUE(GetSearchResult(&data, r, 0, rec));
    EXPECT_EQ(rec.ID, "KDCA");
    EXPECT_EQ(rec.Latitude, "38.86");
    EXPECT_EQ(rec.Longitude, "-77.03");
    EXPECT_EQ(rec.State, "VA");
    EXPECT_EQ(rec.CityState, "Arlington, VA");
    EXPECT_EQ(rec.County, "Arlington");
    EXPECT_EQ(rec.Extra, "LWX");  // its forecast office
    EXPECT_EQ(rec.ZipCode, "22243");
    EXPECT_FALSE(GetSearchResult(&data, r, 1, rec));

    // An unknown ID finds nothing rather than a station called "Invalid Station".
    EXPECT_EQ(SearchLocations(&data, "QQQQ", "", "", r), 0);
    EXPECT_TRUE(r.Ids.empty());
}

TEST(StationSearch, InvalidIdsLeaveTheRecordAlone)
{
    ProgramFolder folder(TOLVU_BIN_DIR "/");
    TData data("");
    for (const char *id : {"KDCAXYZ", "", "KNOWHERE"}) {
        TStationRec rec;
        rec.ID = "keep";
        rec.Latitude = "1.5";
        EXPECT_FALSE(LookupLocation(&data, id, rec)) << id;
        EXPECT_EQ(rec.Name, "Invalid Station");
        EXPECT_EQ(rec.ID, "keep");
        EXPECT_EQ(rec.Latitude, "1.5");
    }
    TStationRec rec;
    EXPECT_FALSE(LookupLocation(nullptr, "KDCA", rec));
    EXPECT_EQ(rec.Name, "Invalid Station");
}

TEST(StationSearch, PlaceSearchListsNearestFirstAndPicksTheZone)
{
    ProgramFolder folder(TOLVU_BIN_DIR "/");
    TData data("");
    TStationSearch r;
    int n = SearchLocations(&data, "Washington", "38.85", "-77.03", r);
    ASSERT_GT(n, 1);
    ASSERT_EQ(r.Ids.size(), r.Lines.size());
    EXPECT_EQ(r.Ids[0], "KDCA");
    EXPECT_EQ(r.Lines[0], "0.69 mi., Washington DC, Reagan National Airport");
    // Weather stations, nearest first, then the other kinds (the Potomac tide
    // gauge WASD2 is nearer than most airports but comes after them all).
    bool others = false;
    size_t gauge = r.Ids.size();
    for (size_t i = 0; i < r.Ids.size(); ++i) {
        const bool weather = IsWeatherStationId(r.Ids[i]);
        EXPECT_FALSE(others && weather) << r.Ids[i] << " after a station of another kind";
        others = others || !weather;
        if (r.Ids[i] == "WASD2") gauge = i;
        if (i > 0 && IsWeatherStationId(r.Ids[i - 1]) == weather) {
            EXPECT_LE(LeadingMiles(r.Lines[i - 1]), LeadingMiles(r.Lines[i])) << r.Lines[i];
        }
        EXPECT_LE(LeadingMiles(r.Lines[i]), 32 * 1.5) << r.Lines[i];  // box corners reach sqrt(2) x radius
        EXPECT_NE(r.Lines[i].find(" mi., "), std::string::npos);
    }
    ASSERT_LT(gauge, r.Ids.size());
    EXPECT_TRUE(others);

    // Any pick gets the station's own county, not the zone row the search left current.
    TStationRec rec;
    ASSERT_TRUE(GetSearchResult(&data, r, 0, rec));
    EXPECT_EQ(rec.County, "Arlington");

    // An ID search afterwards still finds stations outside that box.
    ASSERT_EQ(SearchLocations(&data, "KLAX", "", "", r), 1);
    EXPECT_EQ(r.Ids[0], "KLAX");
}

TEST(StationSearch, EmptyBoxBadCoordinatesAndMissingTables)
{
    {
        ProgramFolder folder(TOLVU_BIN_DIR "/");
        TData data("");
        TStationSearch r;
        r.Lines = {"stale"};
        r.Ids = {"stale"};
        EXPECT_EQ(SearchLocations(&data, "middle of the ocean", "0", "-150", r), 0);
        EXPECT_TRUE(r.Lines.empty());
        EXPECT_TRUE(r.Ids.empty());
        EXPECT_EQ(SearchLocations(&data, "somewhere", "north", "-77", r), 0);
        EXPECT_EQ(SearchLocations(nullptr, "somewhere", "38.85", "-77.03", r), 0);
    }
    TempProfile empty;
    ProgramFolder folder(empty.Root());
    TData data("");
    TStationSearch r;
    EXPECT_EQ(SearchLocations(&data, "KDCA", "", "", r), 0);
    EXPECT_EQ(SearchLocations(&data, "Washington", "38.85", "-77.03", r), 0);
}
