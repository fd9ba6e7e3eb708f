/*
 * Parses the radar frame list, given as JSON, into a host and a list of frames sorted by time with
 * duplicate times removed. Only entries whose host and path pass strict character checks are kept,
 * so they can later be joined into tile addresses and cache file names. It also builds tile
 * addresses and projects latitude and longitude into Web Mercator world pixels. From that point
 * RadarViewFor derives the picture's corner and the place's own tile, which sits at the centre of
 * a 3 x 3 tile block.
 */
#include "imagery/RainViewer.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <nlohmann/json.hpp>

namespace {

// A path must start with '/', be at most 200 characters long, contain no "..", and use only
// letters, digits, '/', '_', '-' and '.'. An empty path is refused.
bool SafePath(const std::string &p) {
    if (p.empty() || p.size() > 200 || p.front() != '/' || p.find("..") != std::string::npos) return false;
    return std::all_of(p.begin(), p.end(), [](unsigned char c) {
        return std::isalnum(c) || c == '/' || c == '_' || c == '-' || c == '.';
    });
}

bool SafeHost(const std::string &h) {
    const bool scheme = h.rfind("https://", 0) == 0 || h.rfind("http://", 0) == 0;
    if (!scheme || h.size() > 200) return false;
    return std::all_of(h.begin(), h.end(), [](unsigned char c) {
        return std::isalnum(c) || c == ':' || c == '/' || c == '.' || c == '-' || c == '_';
    });
}

}  // namespace

// Keeps the text after the last '/' and drops every non-alphanumeric character, so
// "/v2/radar/ab_c1" gives "abc1". A path ending in '/' gives an empty id, and ReadRainViewerMaps
// rejects such a frame.
std::string TRainViewerFrame::Id() const {
    const size_t slash = Path.find_last_of('/');
    std::string id = slash == std::string::npos ? Path : Path.substr(slash + 1);
    id.erase(std::remove_if(id.begin(), id.end(), [](unsigned char c) { return !std::isalnum(c); }), id.end());
    return id;
}

bool ReadRainViewerMaps(const std::string &text, TRainViewerMaps &out) {
    out = {};
    // With exceptions off, malformed text yields a discarded value, and the is_object test below
    // rejects it.
    const nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (!doc.is_object()) return false;
    const auto host = doc.find("host");
    const auto radar = doc.find("radar");
    if (host == doc.end() || !host->is_string() || radar == doc.end() || !radar->is_object()) return false;
    TRainViewerMaps maps;
    maps.Host = host->get<std::string>();
    while (!maps.Host.empty() && maps.Host.back() == '/') maps.Host.pop_back();
    if (!SafeHost(maps.Host)) return false;
    const auto past = radar->find("past");
    if (past == radar->end() || !past->is_array()) return false;
    for (const auto &f : *past) {
        // Malformed entries are skipped one at a time, so one bad frame does not discard the whole
        // list.
        if (!f.is_object()) continue;
        const auto t = f.find("time"), p = f.find("path");
        if (t == f.end() || !t->is_number_integer() || p == f.end() || !p->is_string()) continue;
        TRainViewerFrame frame{t->get<std::int64_t>(), p->get<std::string>()};
        if (frame.Time <= 0 || !SafePath(frame.Path) || frame.Id().empty()) continue;
        maps.Frames.push_back(std::move(frame));
    }
    // A stable sort followed by unique keeps the first frame among those with equal times, in
    // reply order.
    std::stable_sort(maps.Frames.begin(), maps.Frames.end(),
                     [](const TRainViewerFrame &a, const TRainViewerFrame &b) { return a.Time < b.Time; });
    maps.Frames.erase(std::unique(maps.Frames.begin(), maps.Frames.end(),
                                  [](const TRainViewerFrame &a, const TRainViewerFrame &b) { return a.Time == b.Time; }),
                      maps.Frames.end());
    // out is assigned only here; every earlier return leaves it empty, as set at the top.
    out = std::move(maps);
    return true;
}

std::string RainViewerTileUrl(const std::string &host, const std::string &path, int zoom, int x, int y) {
    return host + path + "/" + std::to_string(kRainViewerTileSize) + "/" + std::to_string(zoom) + "/" +
           std::to_string(x) + "/" + std::to_string(y) + "/2/1_1.png";
}

// x is linear in longitude; y is (1 - ln(tan φ + sec φ)/π)/2 of the world. At zoom 0 the world is
// 256 px wide, so latitude 0, longitude 0 gives (128,128). The latitude clamp keeps the logarithm
// finite.
TMercatorPoint MercatorPixel(double lat, double lon, int zoom) {
    constexpr double kPi = 3.14159265358979323846;
    constexpr double kEdge = 85.0511287798066;
    lat = std::clamp(lat, -kEdge, kEdge);
    const double world = double(kRainViewerTileSize) * double(1 << zoom);
    const double phi = lat * kPi / 180.0;
    return {(lon + 180.0) / 360.0 * world, (1.0 - std::log(std::tan(phi) + 1.0 / std::cos(phi)) / kPi) / 2.0 * world};
}

// The double modulo handles negative columns: at zoom 1 (n = 2), x = -1 gives ((-1 % 2) + 2) % 2 =
// 1.
int TRadarView::WrapX(int x) const {
    const int n = 1 << Zoom;
    return ((x % n) + n) % n;
}

TRadarView RadarViewFor(double lat, double lon, int zoom) {
    TRadarView v;
    v.Zoom = std::clamp(zoom, 0, kRainViewerMaxZoom);
    if (!std::isfinite(lon)) lon = 0;
    if (!std::isfinite(lat)) lat = 0;
    // Brings the longitude into [-180, 180): 190 becomes fmod(370, 360) = 10, then 10 - 180 =
    // -170.
    lon = std::fmod(lon + 180.0, 360.0);
    if (lon < 0) lon += 360.0;
    lon -= 180.0;
    v.Place = MercatorPixel(lat, lon, v.Zoom);
    // The corner lies half the picture size up and to the left, so the place sits at the picture's
    // centre.
    v.Left = v.Place.X - v.Size / 2.0;
    v.Top = v.Place.Y - v.Size / 2.0;
    const int last = (1 << v.Zoom) - 1;
    // The column is held at the last tile, so a place exactly on the world's right edge stays in
    // range. The row is clamped both ways, because the latitude clamp can put Y at exactly the
    // world's height.
    v.TileX = std::min(int(std::floor(v.Place.X / kRainViewerTileSize)), last);
    v.TileY = std::clamp(int(std::floor(v.Place.Y / kRainViewerTileSize)), 0, last);
    return v;
}
