// wxprobe nwsapi current|forecast|alerts|points FILE... and
// wxprobe openmeteo current|forecast|search|alerts FILE: what the live
// services read from saved API replies.
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "Probe.h"
#include "nwsapi/NWSApiProbe.h"
#include "openmeteo/OpenMeteoProbe.h"

namespace {
// The files named after `kind`, read whole; false (with out["error"]) when one cannot be read.
bool readFiles(const char *kind, const std::vector<std::string> &args, std::vector<std::string> &texts,
               nlohmann::json &out) {
    // The sub-command word acts as the flag, so "current obs.json --scale 1" reads obs.json; the
    // first unreadable file stops with an error.
    for (const std::string &file : ArgValues(args, kind)) {
        std::ifstream in(file, std::ios::binary);
        if (!in) {
            out["error"] = "cannot read " + file;
            return false;
        }
        texts.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    return true;
}

int runNwsApi(const char *kind, const std::vector<std::string> &args, nlohmann::json &out) {
    std::vector<std::string> texts;
    if (!readFiles(kind, args, texts, out)) return 1;
    // atoi gives 0 for text that is not a number, so "--periods x" becomes 0 rather than the
    // default 12.
    const int scale = std::atoi(ArgValue(args, "--scale", "0").c_str());
    const int speed = std::atoi(ArgValue(args, "--speed", "0").c_str());
    const int periods = std::atoi(ArgValue(args, "--periods", "12").c_str());
    out = ProbeNwsApi(kind, texts, scale, speed, periods);
    return out.contains("error") ? 1 : 0;
}
}  // namespace

int RunNwsApiCurrentCommand(const std::vector<std::string> &a, nlohmann::json &o) { return runNwsApi("current", a, o); }
int RunNwsApiForecastCommand(const std::vector<std::string> &a, nlohmann::json &o) { return runNwsApi("forecast", a, o); }
int RunNwsApiAlertsCommand(const std::vector<std::string> &a, nlohmann::json &o) { return runNwsApi("alerts", a, o); }
int RunNwsApiPointsCommand(const std::vector<std::string> &a, nlohmann::json &o) { return runNwsApi("points", a, o); }

int RunOpenMeteoCommand(const std::vector<std::string> &args, nlohmann::json &out) {
    // The first argument is the mode, and the files after it are read as its values.
    const std::string kind = args.empty() ? std::string() : args[0];
    std::vector<std::string> texts;
    if (!readFiles(kind.c_str(), args, texts, out)) return 1;
    // Only the first document is probed; no file at all is an error.
    if (texts.empty()) {
        out["error"] = "no document";
        return 1;
    }
    TOpenMeteoProbeOptions o;
    o.Scale = IntArg(args, "--scale", 0);
    o.Speed = IntArg(args, "--speed", 0);
    o.Periods = IntArg(args, "--periods", 12);
    o.Language = ArgValue(args, "--lang", "ENU");
    o.Country = ArgValue(args, "--country", "");
    o.Regions = ArgValues(args, "--region");
    out = ProbeOpenMeteo(kind, texts.front(), o);
    return out.contains("error") ? 1 : 0;
}
