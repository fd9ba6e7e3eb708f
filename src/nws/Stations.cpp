/*
 * Searches and looks up NWS locations in the data module's station and zone tables, loading each
 * from DataPath() on first use. A place search centres the module on the given coordinates,
 * recomputes its box, turns station filtering on and computes distances. It then lists weather
 * stations before the other station kinds. A short text is instead treated as a station ID.
 * Lookups fill a station record from the row located by ID, and exceptions from the tables or from
 * number parsing are caught, leaving whatever was gathered.
 */
#include "nws/Stations.h"

#include <cctype>
#include <locale>
#include <sstream>

#include "platform/Paths.h"
#include "service/DataMod.h"

namespace {

// Parsing uses the classic locale, so the decimal mark is always a period, and trailing blanks are
// allowed. Example: "38.9 " gives 38.9, while "38,9" and "" throw TDataError.
double ReadNumber(const std::string &text)
{
    std::istringstream in(text);
    in.imbue(std::locale::classic());
    double v = 0;
    in >> v;
    if (in.fail())
        throw TDataError("'" + text + "' is not a number");
    in >> std::ws;
    if (!in.eof())
        throw TDataError("'" + text + "' is not a number");
    return v;
}

}  // namespace

void EnsureTables(TData &data)
{
    // A table is loaded only when it is not active, so repeated searches reuse it.
    if (!data.Station().Active())
        data.Station().LoadFromFile(DataPath() + "Station.dat");
    if (!data.Zone().Active())
        data.Zone().LoadFromFile(DataPath() + "Zone.dat");
}

int SearchLocations(TData *data, const std::string &text, const std::string &latitude,
                    const std::string &longitude, TStationSearch &results)
{
    results.Lines.clear();
    results.Ids.clear();
    if (data) {
        try {
            EnsureTables(*data);
            // Example: "Springfield" (11 characters) is a place search, while "KDCA" (4) is an ID
            // lookup.
            if (text.size() > 4) {
                TDataSet &station = data->Station();
                TDataSet &zone = data->Zone();
                station.SetFiltered(false);
                zone.SetFiltered(false);
                // An empty or non-numeric coordinate throws here, and the search ends with no
                // results.
                data->SetCentre(ReadNumber(latitude), ReadNumber(longitude));
                data->RecomputeBox();
                station.SetFiltered(true);
                if (station.RecordCount() > 0) {
                    // Distances are computed only when the filtered station table has rows.
                    data->ComputeStationDistances();
                    // Weather stations first, nearest first; tide gauges and
                    // buoys of the table after them.
                    TStationSearch others;
                    for (station.First(); !station.Eof(); station.Next()) {
                        const std::string id = station.AsString("ID");
                        TStationSearch &to = IsWeatherStationId(id) ? results : others;
                        to.Lines.push_back(station.AsString("Distance") + " mi., " + station.AsString("Name"));
                        to.Ids.push_back(id);
                    }
                    // Other stations go after every weather station, each group in the table's own
                    // walking order.
                    results.Lines.insert(results.Lines.end(), others.Lines.begin(), others.Lines.end());
                    results.Ids.insert(results.Ids.end(), others.Ids.begin(), others.Ids.end());
                    // Zones are filtered and their distances computed only after the station list
                    // is built.
                    zone.SetFiltered(true);
                    data->ComputeZoneDistances();
                }
            } else {
                // An ID is looked up in the whole table, not only inside the
                // box a previous place search left behind.
                data->Station().SetFiltered(false);
                data->Zone().SetFiltered(false);
                TStationRec rec;
                // A found ID is listed by its name alone, without a distance.
                if (LookupLocation(data, text, rec)) {
                    results.Lines.push_back(rec.Name);
                    results.Ids.push_back(rec.ID);
                }
            }
        } catch (const std::exception &) {
            // what was found so far stands
        }
    }
    return static_cast<int>(results.Lines.size());
}

bool LookupLocation(TData *data, const std::string &id, TStationRec &rec)
{
    rec.Name = "Invalid Station";
    // Name is set before the checks, so every false return leaves "Invalid Station". IDs over 6
    // characters are rejected without touching the tables.
    if (id.empty() || id.size() > 6 || !data)
        return false;
    try {
        EnsureTables(*data);
        TDataSet &station = data->Station();
        // Locate moves the station table's current row, and the reads below take their fields from
        // that row.
        if (!station.Locate("ID", id, true))
            return false;
        rec.Name = station.AsString("Name");
        rec.ID = station.AsString("ID");
        rec.Latitude = station.AsString("Latitude");
        rec.Longitude = station.AsString("Longitude");
        // Example: City "Reston" and State "VA" give "Reston, VA".
        rec.CityState = station.AsString("City") + ", " + station.AsString("State");
        rec.State = station.AsString("State");
        rec.ZipCode = station.AsString("ZipCode");
        // The station's own county and office, never whatever zone row a
        // search left current.
        rec.County = station.AsString("County");
        rec.Extra = station.AsString("CWA");
        return true;
    } catch (const std::exception &) {
        return false;
    }
}

bool IsWeatherStationId(const std::string &id)
{
    // Observation stations carry four-character ICAO identifiers that start
    // with a letter ("KDCA", "K0J4"); tide gauges and coastal platforms carry
    // five ("WASD2"), buoys five digits.
    return id.size() == 4 && std::isalpha(static_cast<unsigned char>(id[0]));
}

bool GetSearchResult(TData *data, const TStationSearch &results, int index, TStationRec &rec)
{
    // Example: with 3 Ids, index 3 or -1 returns false and leaves rec untouched.
    if (index < 0 || index >= static_cast<int>(results.Ids.size()))
        return false;
    return LookupLocation(data, results.Ids[index], rec);
}
