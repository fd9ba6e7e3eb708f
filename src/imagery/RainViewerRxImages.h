#pragma once
// The Open-Meteo service's imagery component: RainViewer's radar mosaic around
// the place, its tiles laid over a map drawn from the shipped country
// outlines, the latest frame still or the past frames looped with "Animate".
#include <QImage>
#include <functional>
#include <string>
#include <vector>

#include "imagery/RainViewer.h"
#include "imagery/RxImages.h"

// Land rings and border lines in degrees, as data/maps/ ships them.
struct TWorldOutlines {
    std::vector<std::vector<std::pair<double, double>>> Land, Borders;  // (lon, lat)
    bool Load(const std::string &path);
};
// The shipped outlines (read once; empty when the file is missing).
const TWorldOutlines &WorldOutlines();

// The map under the radar: sea, land and borders of the view.
QImage DrawRadarMap(const TRadarView &view, const TWorldOutlines &outlines);

class TRainViewerRxImages : public TCustomRxImage {
public:
    TRainViewerRxImages();
    ~TRainViewerRxImages() override;

    // The place shown: false while the service has none.
    std::function<bool(double &lat, double &lon)> PlaceSource;
    int Zoom = 6;
    // The list of frames is asked for again when older than this (the
    // mosaic gains a frame every ten minutes); a refresh asks at once.
    int FreshSeconds = 300;

    std::string GetSourcePage() override;
    bool IsOnline() override;
    void ResetOptions() override;
    void SetOption(const std::string &name, bool checked) override;
    bool LoadFrame(const std::string &key) override;
    const std::vector<std::string> &LoadFrames(const std::string &key) override;
    void ReloadFrames() override;
    void DrawFrame() override;
    bool HasExtendedOptions(const std::string &filterName) override;
    std::string PictureCaption() const override;

    // The frames whose tiles are at hand, oldest first; the picture shows the
    // last one unless a loop runs.
    const std::vector<TRainViewerFrame> &ShownFrames() const { return shown_; }
    const TRainViewerMaps &Maps() const { return maps_; }
    const TRadarView &View() const { return view_; }

private:
    // Reads the list (from the server when due, else the cached copy).
    bool RefreshMaps();
    // Fetches the missing tiles of a frame; true when all of its tiles are at hand.
    bool FetchTiles(const TRainViewerFrame &frame);
    std::string TilePath(const TRainViewerFrame &frame, int x, int y) const;
    bool FetchFile(const std::string &url, const std::string &path);
    void PruneTiles();
    // Fills shown_: the latest frame, or every frame for a loop.
    bool Prepare(bool all);
    int ShownIndex() const;

    TRainViewerMaps maps_;
    std::vector<TRainViewerFrame> shown_;
    TRadarView view_;
    bool haveView_ = false;
    QImage map_;
    double mapLat_ = 1000, mapLon_ = 1000;
    int mapZoom_ = -1;
    std::string caption_;
    std::int64_t mapsFetchedAt_ = 0;  // monotonic seconds of the last good list
};
