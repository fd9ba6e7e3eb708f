#pragma once
// RainViewer's public radar mosaic: the list of past frames (weather-maps.json)
// and the addressing of their 256-pixel Web Mercator tiles.
#include <cstdint>
#include <string>
#include <vector>

struct TRainViewerFrame {
    std::int64_t Time = 0;  // Unix seconds
    std::string Path;       // "/v2/radar/9c44c8e37a02"
    // The path's last part ("9c44c8e37a02"): names the frame's cached tiles.
    std::string Id() const;
};

struct TRainViewerMaps {
    std::string Host;                      // "https://tilecache.rainviewer.com"
    std::vector<TRainViewerFrame> Frames;  // radar.past, oldest first
};

// False (and out left empty) for a reply that is not such a list, or whose
// host or paths could not be put into an address and a file name safely.
// Frames come out in time order, each time once.
bool ReadRainViewerMaps(const std::string &text, TRainViewerMaps &out);

// The image set of the Open-Meteo service's radar (service 3 of the image table).
constexpr int kWorldRadarKey = 185;

constexpr int kRainViewerTileSize = 256;
// RainViewer's public tiles go no deeper than zoom 7.
constexpr int kRainViewerMaxZoom = 7;

// host + path + "/256/{z}/{x}/{y}/2/1_1.png" (colour scheme 2, smoothed, with snow).
std::string RainViewerTileUrl(const std::string &host, const std::string &path, int zoom, int x, int y);

// A place in Web Mercator pixels of the whole world at a zoom (256 << zoom wide);
// latitudes beyond the projection's edge (about 85.05 degrees) are held at it.
struct TMercatorPoint {
    double X = 0, Y = 0;
};
TMercatorPoint MercatorPixel(double lat, double lon, int zoom);

// The picture shown for a place: Size x Size pixels centred on the place,
// covered by the 3 x 3 tiles around the place's own tile.
struct TRadarView {
    int Zoom = 6;
    int Size = 2 * kRainViewerTileSize;
    TMercatorPoint Place;    // the place, in world pixels
    double Left = 0, Top = 0;  // the picture's top-left corner, in world pixels
    int TileX = 0, TileY = 0;  // the place's own tile (x before wrapping round the world)

    // World pixel -> picture pixel.
    double PictureX(double worldX) const { return worldX - Left; }
    double PictureY(double worldY) const { return worldY - Top; }
    // The tile column x wrapped into the world; -1 for a row beyond the poles.
    int WrapX(int x) const;
    bool RowInWorld(int y) const { return y >= 0 && y < (1 << Zoom); }
};
TRadarView RadarViewFor(double lat, double lon, int zoom);
