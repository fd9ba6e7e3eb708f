/*
 * Checks the US city and ZIP lookup against the shipped CSV table and against small hand-made
 * inputs. The CityZip fixture connects once per test. Its Lookup wrapper checks that the returned
 * count, the out-parameter and RecordCount agree, so every test also checks that the three stay in
 * step. Results are read back by one-based record number through Record, Current, RecNo and the
 * First/Next/SetRecNo cursor. Later tests feed raw rows to AddRecord, load a CSV with broken rows
 * through TCityZipIndex, and parse the JSON printed by ZipLookupJson.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <clocale>

#include "setup/USPSData.h"
#include "support/TestSupport.h"

namespace {
// TOLVU_BIN_DIR comes from the build, so the fixture's SetUp fails at once when the table was not
// built next to the tests.
const std::string kTable = std::string(TOLVU_BIN_DIR) + "/USCtyZip.csv";

class CityZip : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(zip.Connect(kTable)); }
    // count starts at -1 so that a hit which never writes it fails the check. It is compared only
    // when something was found, because a lookup that finds nothing may leave it untouched: the
    // empty query below keeps a 7.
    int Lookup(const std::string &q) {
        int count = -1;
        int r = zip.Lookup(q, count);
        if (r > 0) {
            EXPECT_EQ(count, r) << q;
        }
        EXPECT_EQ(r, zip.RecordCount()) << q;
        return r;
    }
    TUSCityZip zip;
};
}  // namespace

// A ZIP code gives exactly one record, and the cursor already stands on record 1. No Distance is
// set by a plain lookup.
TEST_F(CityZip, ZipCodeFindsDenver) {
    ASSERT_EQ(Lookup("80202"), 1);
    const TCityZipRecord *r = zip.Current();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(zip.RecNo(), 1);
    EXPECT_EQ(r->Code, "80202");
    EXPECT_EQ(r->City, "DENVER");
    EXPECT_EQ(r->State, "CO");
    EXPECT_DOUBLE_EQ(r->Latitude, 39.7491);
    EXPECT_DOUBLE_EQ(r->Longitude, -104.9946);
    EXPECT_FALSE(r->Distance.has_value());
}

// A bare city name matches by prefix. Exact names come first, then longer ones such as DENVER
// CITY. Each city and state pair appears once, so a second exact DENVER must be in another state.
// Portland, OR before Portland, ME shows that the order is not alphabetical by state.
TEST_F(CityZip, CityNameFindsEachPlaceOnceWithExactNamesFirst) {
    int n = Lookup("Denver");
    ASSERT_GT(n, 1);
    const TCityZipRecord &first = zip.Record(1);
    EXPECT_EQ(first.City, "DENVER");
    EXPECT_EQ(first.State, "CO");
    EXPECT_EQ(first.Code.substr(0, 3), "802");
    EXPECT_NEAR(first.Latitude, 39.75, 0.3);
    EXPECT_NEAR(first.Longitude, -104.99, 0.3);
    // prefixSeen turns true at the first longer name, and any exact name after that point fails.
    bool prefixSeen = false;
    for (int i = 1; i <= n; ++i) {
        const TCityZipRecord &r = zip.Record(i);
        EXPECT_EQ(r.City.rfind("DENVER", 0), 0u) << r.City;
        if (r.City != "DENVER") prefixSeen = true;
        else EXPECT_FALSE(prefixSeen) << "exact name after a longer one: " << r.City << ", " << r.State;
        if (i > 1 && r.City == "DENVER") {
            EXPECT_NE(r.State, "CO");  // one record per city and state
        }
    }
    EXPECT_TRUE(prefixSeen);  // DENVER CITY, TX

    // Of one name, the larger place first, not the first state in the alphabet.
    ASSERT_GT(Lookup("Portland"), 2);
    EXPECT_EQ(zip.Record(1).State, "OR");
    EXPECT_EQ(zip.Record(2).State, "ME");
}

TEST_F(CityZip, CityRecordsKeepTheirPointUnderADecimalCommaLocale) {
    // The program runs with the user's LC_NUMERIC (Qt sets it): "39,7387" would split the record.
    const std::string old = std::setlocale(LC_NUMERIC, nullptr);
    // Machines without the German locale skip the test rather than pass it without checking
    // anything.
    if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8")) GTEST_SKIP() << "no de_DE.UTF-8 locale";
    const int n = Lookup("Denver, CO");
    // The old locale comes back before any ASSERT can return early, so a failure cannot leave the
    // other tests under a decimal comma.
    std::setlocale(LC_NUMERIC, old.c_str());
    ASSERT_EQ(n, 1);
    EXPECT_NEAR(zip.Record(1).Latitude, 39.74, 0.01);
    EXPECT_NEAR(zip.Record(1).Longitude, -104.98, 0.01);
    EXPECT_EQ(zip.Record(1).County, "Denver");
}

// Each form must find records whose first code starts with codePrefix. The forms are lower case
// with a comma, stray blanks, a state alone, a three-digit prefix, ZIP+4 cut to five digits, a
// partial name, and St or Ft written out as SAINT and FORT.
TEST_F(CityZip, QueryForms) {
    struct Case {
        const char *query;
        const char *state;  // every record in this state, or "" for no check
        const char *codePrefix;
        const char *city;   // some record has this city, or ""
    } cases[] = {
        {"denver, co", "CO", "802", "DENVER"},
        {"  Denver   CO ", "CO", "802", "DENVER"},
        {"CO", "CO", "8", "DENVER"},
        {"802", "CO", "802", ""},
        {"80202-1234", "CO", "80202", "DENVER"},
        {"San Fran", "CA", "941", "SAN FRANCISCO"},
        {"St Louis, MO", "MO", "631", "SAINT LOUIS"},
        {"Ft. Collins", "CO", "805", "FORT COLLINS"},
    };
    for (const Case &c : cases) {
        int n = Lookup(c.query);
        ASSERT_GT(n, 0) << c.query;
        // An empty city starts out as found, so only the state and code checks apply.
        bool cityFound = !*c.city;
        for (int i = 1; i <= n; ++i) {
            const TCityZipRecord &r = zip.Record(i);
            if (*c.state) {
                EXPECT_EQ(r.State, c.state) << c.query;
            }
            cityFound |= r.City == c.city;
        }
        EXPECT_EQ(zip.Record(1).Code.rfind(c.codePrefix, 0), 0u) << c.query << " " << zip.Record(1).Code;
        EXPECT_TRUE(cityFound) << c.query;
    }
    // A state code alone returns every place in the state, which for CA is well over a thousand.
    EXPECT_GT(Lookup("CA"), 1000);
}

// An empty query returns 0 and changes neither the table nor count. Every other miss clears the
// table, so Current becomes null. The misses include codes that are too short, too long or
// unknown, and bare punctuation.
TEST_F(CityZip, NothingFoundLeavesAnEmptyTable) {
    ASSERT_EQ(Lookup("80202"), 1);
    int count = 7;
    EXPECT_EQ(zip.Lookup("", count), 0);  // no query: the table stays as it is
    EXPECT_EQ(zip.RecordCount(), 1);
    EXPECT_EQ(count, 7);
    for (const char *q : {"Qqqqzz", "12", "1234567", "99999", "80202x", ",", "ZZ"}) {
        EXPECT_EQ(Lookup(q), 0) << q;
        EXPECT_EQ(zip.Current(), nullptr) << q;
    }
}

TEST_F(CityZip, SecondLookupReplacesTheFirst) {
    ASSERT_GT(Lookup("Boulder"), 1);
    ASSERT_EQ(Lookup("10001"), 1);
    EXPECT_EQ(zip.Record(1).City, "NEW YORK");
    EXPECT_EQ(zip.Record(1).State, "NY");
}

// The walk starts with First and counts records until Next fails, then expects Eof. Positions 0
// and n+1 are rejected and leave the cursor on record 3.
TEST_F(CityZip, RecordNumbersHoldWhileWalking) {
    int n = Lookup("Springfield");
    ASSERT_GT(n, 5);
    zip.First();
    int seen = 0;
    do ++seen;
    while (zip.Next());
    EXPECT_EQ(seen, n);
    EXPECT_TRUE(zip.Eof());
    ASSERT_TRUE(zip.SetRecNo(3));
    EXPECT_FALSE(zip.Eof());
    EXPECT_EQ(zip.Current(), &zip.Record(3));
    EXPECT_FALSE(zip.SetRecNo(n + 1));
    EXPECT_FALSE(zip.SetRecNo(0));
    EXPECT_EQ(zip.RecNo(), 3);
}

// A row needs at least five fields, and any extra fields are ignored. Blanks around numbers are
// allowed, but a word, trailing junk or a latitude past 90 rejects the row, and a rejected row
// adds nothing.
TEST(CityZipRecord, AddRecordTakesFiveFields) {
    TUSCityZip zip;
    struct Case {
        const char *text;
        bool added;
        const char *code, *city, *state;
        double lat, lon;
    } cases[] = {
        {"80202,DENVER,CO,39.75,-104.99", true, "80202", "DENVER", "CO", 39.75, -104.99},
        {"94101,SAN FRANCISCO,CA,37.77,-122.41", true, "94101", "SAN FRANCISCO", "CA", 37.77, -122.41},
        {"59001,ABSAROKEE,MT, 45.52 ,-109.44,extra,fields", true, "59001", "ABSAROKEE", "MT", 45.52, -109.44},
        {"80202,DENVER,CO,39.75", false, "", "", "", 0, 0},
        {"80202,DENVER,CO,north,-104.99", false, "", "", "", 0, 0},
        {"80202,DENVER,CO,39.75,-104.99x", false, "", "", "", 0, 0},
        {"80202,DENVER,CO,139.75,-104.99", false, "", "", "", 0, 0},
        {"", false, "", "", "", 0, 0},
    };
    int expected = 0;
    for (const Case &c : cases) {
        zip.AddRecord(c.text);
        if (!c.added) {
            EXPECT_EQ(zip.RecordCount(), expected) << c.text;
            continue;
        }
        ASSERT_EQ(zip.RecordCount(), ++expected) << c.text;
        const TCityZipRecord &r = zip.Record(expected);
        EXPECT_EQ(r.Code, c.code);
        EXPECT_EQ(r.City, c.city);
        EXPECT_EQ(r.State, c.state);
        EXPECT_DOUBLE_EQ(r.Latitude, c.lat);
        EXPECT_DOUBLE_EQ(r.Longitude, c.lon);
    }
    // The five data fields plus a computed DISTANCE column make six.
    EXPECT_EQ(TUSCityZip::Fields().size(), 6u);
    EXPECT_STREQ(TUSCityZip::Fields()[5].Name, "DISTANCE");
}

// A missing file makes Connect fail, and a later Lookup returns 0 instead of crashing.
TEST(CityZipTable, MissingOrBrokenTableConnectsNot) {
    TempProfile profile;
    TUSCityZip zip;
    EXPECT_FALSE(zip.Connect(profile.Root() + "none.csv"));
    int count = 0;
    EXPECT_EQ(zip.Lookup("80202", count), 0);

    // Bad rows are skipped, good ones still load.
    WriteFile(profile.Root() + "t.csv",
              "CODE,CITY,STATE,LATITUDE,LONGITUDE\n"
              "80202,Denver,CO,39.7491,-104.9946\r\n"
              "x1,Bad,CO,1,1\n80203,Nowhere,C,1,1\n80204,Far,CO,95,1\nshort,line\n"
              "80205,Denver,CO,39.7590,-104.9661");
    TCityZipIndex index;
    ASSERT_TRUE(index.Load(profile.Root() + "t.csv"));
    // The x1 code, the one-letter state, latitude 95 and the short line are dropped, and the CRLF
    // row survives, so 2 rows remain.
    EXPECT_EQ(index.Size(), 2u);
    std::vector<std::string> reports;
    // Both Denver rows merge into one upper-cased record. Its point is the mean of the two rows:
    // (39.7491 + 39.7590) / 2 = 39.75405 and (-104.9946 + -104.9661) / 2 = -104.98035, printed to
    // four places.
    EXPECT_EQ(index.LookUp("denver", TCityZipIndex::kAll, [&](const std::string &t) { reports.push_back(t); }), 1);
    EXPECT_EQ(reports, (std::vector<std::string>{"80202,DENVER,CO,39.7540,-104.9804"}));
    // In kCity mode a ZIP code is not matched at all.
    EXPECT_EQ(index.LookUp("80205", TCityZipIndex::kCity, [](const std::string &) {}), 0);

    WriteFile(profile.Root() + "empty.csv", "CODE,CITY,STATE,LATITUDE,LONGITUDE\n");
    EXPECT_FALSE(zip.Connect(profile.Root() + "empty.csv"));
}

TEST(CityZipJson, PrintsTheRecords) {
    // The JSON is an array with one object per record. A table that cannot be opened still gives
    // valid JSON: an empty array.
    auto j = nlohmann::json::parse(ZipLookupJson("80202", kTable));
    ASSERT_EQ(j.size(), 1u);
    EXPECT_EQ(j[0]["city"], "DENVER");
    EXPECT_EQ(j[0]["state"], "CO");
    EXPECT_DOUBLE_EQ(j[0]["latitude"].get<double>(), 39.7491);
    EXPECT_EQ(nlohmann::json::parse(ZipLookupJson("80202", "/nonexistent.csv")).size(), 0u);
}
