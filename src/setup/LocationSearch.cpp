/*
 * Adapts the shipped ZIP table to the dialog's TCityZipSource interface, turns its matches into
 * search-box entries, and asks the data module for the forecast zone nearest a place.
 * TShippedCityZip copies each record of the table's 1-based result cursor into a TCityMatch.
 * FindNearestZone moves the data module's centre, then reads whichever zone is current through
 * CurrentZone.
 */
#include "setup/LocationSearch.h"

#include <algorithm>

#include "nws/Stations.h"
#include "service/DataMod.h"

#include "setup/USPSData.h"

namespace {

class TShippedCityZip : public TCityZipSource {
public:
    bool Connect() override { return zip_.Connect(); }
    int Lookup(const std::string &query, std::vector<TCityMatch> &matches) override {
        // Cleared first, so a lookup that finds nothing leaves no matches from an earlier query.
        matches.clear();
        int count = 0;
        const int result = zip_.Lookup(query, count);
        if (result <= 0) return result;
        // The wrapped cursor counts records from 1 up to RecordCount.
        for (int rec = 1; rec <= zip_.RecordCount(); ++rec) {
            const TCityZipRecord &r = zip_.Record(rec);
            matches.push_back({r.Code, r.City, r.State, r.Latitude, r.Longitude, r.County});
        }
        return result;
    }

private:
    TUSCityZip zip_;
};

}  // namespace

std::unique_ptr<TCityZipSource> MakeCityZipSource() {
    return std::make_unique<TShippedCityZip>();
}

std::vector<TCityEntry> CityEntries(const std::vector<TCityMatch> &matches) {
    std::vector<TCityEntry> out;
    out.reserve(matches.size());
    // In the lookup's order, which puts the exact name and the larger place
    // first: sorted by text "DENVER CITY, TX" would come before "DENVER, CO".
    for (size_t i = 0; i < matches.size(); ++i)
        out.push_back({matches[i].City + ", " + matches[i].State + " - " + matches[i].Code, int(i)});
    return out;
}

TNearestZone CurrentZone(TData *data) {
    TNearestZone z;
    if (!data) return z;
    try {
        // An exception stops the read, and any field not yet read stays empty.
        TDataSet &zone = data->Zone();
        if (zone.Active() && zone.HasRecord()) {
            z.CountyName = zone.AsString("COUNTYNAME");
            z.Cwa = zone.AsString("CWA");
        }
    } catch (const std::exception &) {
    }
    return z;
}

bool FindNearestZone(TData *data, double latitude, double longitude, TNearestZone &out) {
    if (!data) return false;
    bool ok = true;
    try {
        EnsureTables(*data);
        TDataSet &zone = data->Zone();
        // The filter is off while the centre and box change and on again afterwards, so it is
        // applied against the new box before distances are computed.
        zone.SetFiltered(false);
        data->SetCentre(latitude, longitude);
        data->RecomputeBox();
        zone.SetFiltered(true);
        data->ComputeZoneDistances();
        zone.First();
    } catch (const std::exception &) {
        ok = false;
    }
    // Read even after an error, so out always holds whatever zone is current at that point.
    out = CurrentZone(data);
    return ok;
}

std::string CoordinateText(double value) { return FloatToText(value); }
