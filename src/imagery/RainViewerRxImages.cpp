/*
 * Shows RainViewer radar around the place given by PlaceSource. Prepare projects the place into a
 * TRadarView and redraws the base map from the country outlines when the place or zoom changed. It
 * then refreshes the frame list and fetches each chosen frame's 3 x 3 tiles into the cache. shown_
 * keeps the frames whose tiles are complete. frames_ holds one tile path per shown frame, so the
 * base class's FrameCount and SetFrame step through them. DrawFrame composes the map, the tiles at
 * opacity_, a place marker, a time label and the attribution. With "Animate" checked, Prepare
 * takes the newest eight frames and the base class loop steps them through OnAnimate.
 */
#include "imagery/RainViewerRxImages.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <sstream>

#include "platform/Paths.h"
#include "service/HttpClient.h"
#include "service/Servers.h"

namespace {

constexpr const char *kFolder = "Cache\\Images\\RainViewer\\";
constexpr const char *kMapsFile = "weather-maps.json";
constexpr const char *kMapsPath = "/public/weather-maps.json";
// A loop plays the newest frames only: their 72 tiles and the list stay below
// the public server's 100 requests a minute even on a first Animate.
constexpr int kLoopFrames = 8;

const QColor kSea(0xc6, 0xd6, 0xe4), kLand(0xee, 0xee, 0xe4), kBorder(0x84, 0x8c, 0x98);

// After the first point, each longitude is moved by whole turns to within 180 degrees of the
// previous one. So 179 followed by -179 becomes 179, 181, and the shape runs past the world's edge
// instead of across it. EachCopy then draws the shifted copies.
QPolygonF Project(const std::vector<std::pair<double, double>> &pts, const TRadarView &view) {
    // Longitudes are made continuous, so a line crossing the date line does not jump across the world.
    QPolygonF out;
    out.reserve(int(pts.size()));
    double prev = 0;
    for (size_t i = 0; i < pts.size(); ++i) {
        double lon = pts[i].first;
        if (i > 0) {
            while (lon - prev > 180) lon -= 360;
            while (lon - prev < -180) lon += 360;
        }
        prev = lon;
        const TMercatorPoint m = MercatorPixel(pts[i].second, lon, view.Zoom);
        out << QPointF(view.PictureX(m.X), view.PictureY(m.Y));
    }
    return out;
}

// Draws the shape in place and shifted one world width left and right, each copy only if its
// bounds reach the picture. A view near the date line shows land from both sides. A shape with
// zero-width bounds is drawn in all three copies.
template <class Draw>
void EachCopy(const QPolygonF &poly, const TRadarView &view, Draw draw) {
    const double world = double(kRainViewerTileSize) * double(1 << view.Zoom);
    const QRectF picture(0, 0, view.Size, view.Size);
    const QRectF bounds = poly.boundingRect();
    for (double shift : {-world, 0.0, world}) {
        if (bounds.translated(shift, 0).intersects(picture) || bounds.width() == 0)
            draw(poly.translated(shift, 0));
    }
}

}  // namespace

// Each line is 'L' (a land ring) or 'B' (a border line), followed by space-separated integers in
// hundredths of a degree, read as longitude then latitude; "L 1234 -567" gives (12.34, -5.67). A
// line is read up to its first non-number, and lines with fewer than two points are dropped. The
// result is true when anything was read.
bool TWorldOutlines::Load(const std::string &path) {
    Land.clear();
    Borders.clear();
    std::ifstream in(path);
    if (!in) return false;
    std::string line;
    while (std::getline(in, line)) {
        if (line.size() < 2 || (line[0] != 'L' && line[0] != 'B')) continue;
        std::vector<std::pair<double, double>> pts;
        const char *p = line.data() + 1, *end = line.data() + line.size();
        long v[2];
        int n = 0;
        while (p < end) {
            while (p < end && *p == ' ') ++p;
            if (p >= end) break;
            auto r = std::from_chars(p, end, v[n]);
            if (r.ec != std::errc()) break;
            p = r.ptr;
            // A trailing unpaired number is left unused, because a point is stored only once a
            // pair is complete.
            if (++n == 2) {
                pts.emplace_back(v[0] / 100.0, v[1] / 100.0);
                n = 0;
            }
        }
        if (pts.size() < 2) continue;
        (line[0] == 'L' ? Land : Borders).push_back(std::move(pts));
    }
    return !Land.empty() || !Borders.empty();
}

// The outlines are read on first use only; the static local's initialisation runs once. A missing
// file leaves both lists empty, so the map is plain sea.
const TWorldOutlines &WorldOutlines() {
    static const TWorldOutlines outlines = [] {
        TWorldOutlines o;
        o.Load(NativePath(DataPath() + "Maps\\countries-110m.txt"));
        return o;
    }();
    return outlines;
}

QImage DrawRadarMap(const TRadarView &view, const TWorldOutlines &outlines) {
    QImage img(view.Size, view.Size, QImage::Format_RGB32);
    img.fill(kSea);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    // Odd-even fill leaves any area covered by two overlapping rings unfilled.
    p.setBrush(kLand);
    for (const auto &ring : outlines.Land)
        EachCopy(Project(ring, view), view, [&](const QPolygonF &poly) { p.drawPolygon(poly, Qt::OddEvenFill); });
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(kBorder, 1.0));
    for (const auto &line : outlines.Borders)
        EachCopy(Project(line, view), view, [&](const QPolygonF &poly) { p.drawPolyline(poly); });
    return img;
}

// ---------------------------------------------------------------- component

TRainViewerRxImages::TRainViewerRxImages() {
    // Events are processed before stepping, so a stop request is seen first. SetFrame wraps past
    // the last frame to 0.
    OnAnimate = [this](TCustomRxImage &) {
        ProcessMessages();
        SetFrame(frameIndex_ + 1);
    };
    ResetOptions();
    // IsOnline sets Connected, which FetchFile requires before any download.
    IsOnline();
}

TRainViewerRxImages::~TRainViewerRxImages() = default;

void TRainViewerRxImages::ResetOptions() {
    TCustomRxImage::ResetOptions();
    AddOption("Animate", false);
}

bool TRainViewerRxImages::HasExtendedOptions(const std::string &) { return true; }

bool TRainViewerRxImages::IsOnline() { return TestConnection(ServerBase(TServer::RainViewer)); }

std::string TRainViewerRxImages::GetSourcePage() {
    double lat = 0, lon = 0;
    // Without a place the general map page is returned; otherwise the latitude and longitude (four
    // decimals) and the zoom are appended.
    if (!PlaceSource || !PlaceSource(lat, lon)) return "https://www.rainviewer.com/map.html";
    return "https://www.rainviewer.com/map.html?loc=" + QString::number(lat, 'f', 4).toStdString() + "," +
           QString::number(lon, 'f', 4).toStdString() + "," + std::to_string(Zoom);
}

std::string TRainViewerRxImages::PictureCaption() const { return caption_; }

void TRainViewerRxImages::SetOption(const std::string &name, bool checked) {
    TCustomRxImage::SetOption(name, checked);
    if (LowerCase(name) != "animate") return;
    // The loop's frames are fetched before SetAnimating(true), because that call runs the loop
    // itself and returns only when the loop stops.
    if (checked && !animating_) Prepare(true);
    SetAnimating(checked);
}

bool TRainViewerRxImages::FetchFile(const std::string &url, const std::string &path) {
    // Fails while not Connected or when the cache folder cannot be made. An empty file also counts
    // as a failure.
    if (!Connected || !ForceDirectories(NativePath(GetCacheRoot() + kFolder))) return false;
    const THttpResult r = HttpGetToFile(url, path);
    ProcessMessages();
    return r.Delivered() && QFileInfo(QString::fromStdString(path)).size() > 0;
}

bool TRainViewerRxImages::RefreshMaps() {
    const std::string path = NativePath(GetCacheRoot() + kFolder) + kMapsFile;
    const QFileInfo info(QString::fromStdString(path));
    // A fetch is due on ForceReload, when no cached list exists, or when the list's age reaches
    // FreshSeconds (300 s by default). ForceReload is cleared either way.
    const bool due = ForceReload || !info.exists() ||
                     info.lastModified().secsTo(QDateTime::currentDateTime()) >= FreshSeconds;
    ForceReload = false;
    if (due) FetchFile(ServerBase(TServer::RainViewer) + kMapsPath, path);
    QFile file(QString::fromStdString(path));
    TRainViewerMaps read;
    // A failed fetch falls back to the cached file. A file of 4 MiB or more is not parsed.
    if (file.open(QIODevice::ReadOnly) && file.size() < (4 << 20) &&
        ReadRainViewerMaps(file.readAll().toStdString(), read) && !read.Frames.empty()) {
        maps_ = std::move(read);
        return true;
    }
    // No usable list: the one read before still stands.
    return !maps_.Frames.empty();
}

std::string TRainViewerRxImages::TilePath(const TRainViewerFrame &frame, int x, int y) const {
    // Names are "id_zoom_x_y.png" with x already wrapped. PruneTiles reads the id back as the text
    // before the first '_', which works because Id() is purely alphanumeric.
    return NativePath(GetCacheRoot() + kFolder) + frame.Id() + "_" + std::to_string(view_.Zoom) + "_" +
           std::to_string(x) + "_" + std::to_string(y) + ".png";
}

bool TRainViewerRxImages::FetchTiles(const TRainViewerFrame &frame) {
    // The list names the public tile server; [Servers] may point it elsewhere.
    std::string host = maps_.Host;
    // The configured base replaces only the default tile host, compared without regard to case;
    // any other host in the list is used as given.
    if (LowerCase(host) == LowerCase(ServerDefault(TServer::RainViewerTiles)))
        host = ServerBase(TServer::RainViewerTiles);
    bool all = true;
    for (int dy = -1; dy <= 1; ++dy) {
        const int y = view_.TileY + dy;
        // Rows beyond the poles are skipped, so at the top row only six tiles are needed. At zoom
        // 0 all three columns wrap to 0, and the second and third see the file already cached.
        if (!view_.RowInWorld(y)) continue;
        for (int dx = -1; dx <= 1; ++dx) {
            const int x = view_.WrapX(view_.TileX + dx);
            const std::string path = TilePath(frame, x, y);
            // A frame's tiles never change: each is fetched once.
            if (FileExists(path)) continue;
            if (!FetchFile(RainViewerTileUrl(host, frame.Path, view_.Zoom, x, y), path)) all = false;
        }
    }
    return all;
}

void TRainViewerRxImages::PruneTiles() {
    // Tiles of frames that left the list are of no further use.
    QDir dir(QString::fromStdString(NativePath(GetCacheRoot() + kFolder)));
    // Nothing is pruned while the list is empty, so a failed read never empties the cache. Only
    // tiles whose frame id is no longer listed are removed; tiles of other zooms for listed frames
    // stay.
    if (!dir.exists() || maps_.Frames.empty()) return;
    for (const QString &name : dir.entryList({QStringLiteral("*.png")}, QDir::Files)) {
        const std::string id = name.section('_', 0, 0).toStdString();
        bool listed = false;
        for (const auto &f : maps_.Frames) listed = listed || f.Id() == id;
        if (!listed) dir.remove(name);
    }
}

// Returns true when shown_ was replaced and false when there is no place. When no list or no
// complete frame can be had, it returns whether an earlier shown_ still stands.
bool TRainViewerRxImages::Prepare(bool all) {
    double lat = 0, lon = 0;
    if (!PlaceSource || !PlaceSource(lat, lon)) return false;
    view_ = RadarViewFor(lat, lon, Zoom);
    haveView_ = true;
    // mapLat_, mapLon_ and mapZoom_ start at values no real view has, so the first call always
    // draws the map.
    if (map_.isNull() || lat != mapLat_ || lon != mapLon_ || view_.Zoom != mapZoom_) {
        map_ = DrawRadarMap(view_, WorldOutlines());
        mapLat_ = lat;
        mapLon_ = lon;
        mapZoom_ = view_.Zoom;
    }
    if (!RefreshMaps()) return !shown_.empty();

    std::vector<TRainViewerFrame> next;
    if (all) {
        // With 13 listed frames, first is 5 and count is 8, so frames 5 to 12 are fetched. A
        // shorter list is taken whole.
        const int first = std::max(0, int(maps_.Frames.size()) - kLoopFrames);
        const int count = int(maps_.Frames.size()) - first;
        const bool progress = ProgressEnabled && OnWorkBegin && count > 1;
        if (progress) OnWorkBegin(*this, 0, count);
        for (int i = 0; i < count; ++i) {
            // A frame joins the loop only when all of its tiles are at hand, so no shown frame has
            // missing tiles.
            if (FetchTiles(maps_.Frames[first + i])) next.push_back(maps_.Frames[first + i]);
            if (progress && OnWork) OnWork(*this, 0, i + 1);
        }
        if (progress && OnWorkEnd) OnWorkEnd(*this, 0);
    } else if (FetchTiles(maps_.Frames.back())) {
        next.push_back(maps_.Frames.back());
    }
    if (next.empty()) {
        // The newest frame could not be had: the newest one already at hand stands in.
        for (auto f = maps_.Frames.rbegin(); f != maps_.Frames.rend() && next.empty(); ++f) {
            bool whole = true;
            for (int dy = -1; dy <= 1 && whole; ++dy)
                for (int dx = -1; dx <= 1 && whole; ++dx)
                    if (view_.RowInWorld(view_.TileY + dy))
                        whole = FileExists(TilePath(*f, view_.WrapX(view_.TileX + dx), view_.TileY + dy));
            if (whole) next.push_back(*f);
        }
    }
    if (next.empty()) return !shown_.empty();
    shown_ = std::move(next);
    frames_.clear();
    // Each shown frame gets its centre tile's path, so FrameCount equals shown_.size().
    for (const auto &f : shown_) frames_.push_back(TilePath(f, view_.WrapX(view_.TileX), view_.TileY));
    // A running loop keeps its position when the index is still in range after a refresh.
    if (frameIndex_ < 0 || frameIndex_ >= int(frames_.size())) frameIndex_ = 0;
    loadedFile_.clear();
    PruneTiles();
    return true;
}

bool TRainViewerRxImages::LoadFrame(const std::string &) { return Prepare(OptionChecked("Animate")); }

const std::vector<std::string> &TRainViewerRxImages::LoadFrames(const std::string &) {
    Prepare(OptionChecked("Animate"));
    return frames_;
}

void TRainViewerRxImages::ReloadFrames() {
    if (Prepare(OptionChecked("Animate"))) DrawFrame();
}

int TRainViewerRxImages::ShownIndex() const {
    // The newest frame is shown unless a loop runs. With shown_ empty the result is -1, but
    // DrawFrame returns before using it.
    if (animating_ && frameIndex_ >= 0 && frameIndex_ < int(shown_.size())) return frameIndex_;
    return int(shown_.size()) - 1;
}

void TRainViewerRxImages::DrawFrame() {
    if (!target_ || shown_.empty() || !haveView_ || map_.isNull()) return;
    const int index = ShownIndex();
    const TRainViewerFrame &frame = shown_[index];
    // The newest frame is held a little longer, so a loop reads as a loop.
    frameInterval_ = index == int(shown_.size()) - 1 ? 1500 : 500;

    // The map is copied so the untouched base map can be reused for the next frame.
    QImage picture = map_.copy();
    QPainter p(&picture);
    // Tiles are drawn at opacity_ / 255, so 128 gives about half cover.
    p.setOpacity(opacity_ / 255.0);
    for (int dy = -1; dy <= 1; ++dy) {
        const int y = view_.TileY + dy;
        if (!view_.RowInWorld(y)) continue;
        for (int dx = -1; dx <= 1; ++dx) {
            const int x = view_.TileX + dx;
            const QImage tile(QString::fromStdString(TilePath(frame, view_.WrapX(x), y)));
            if (tile.isNull()) continue;
            // Tiles are placed by their unwrapped column, so a tile wrapped across the date line
            // still lands beside the place.
            p.drawImage(QPointF(view_.PictureX(double(x) * kRainViewerTileSize),
                                view_.PictureY(double(y) * kRainViewerTileSize)),
                        tile);
        }
    }
    p.setOpacity(1.0);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF centre(view_.PictureX(view_.Place.X), view_.PictureY(view_.Place.Y));
    p.setPen(QPen(Qt::white, 2));
    p.setBrush(QColor(0xd0, 0x20, 0x20));
    p.drawEllipse(centre, 5, 5);

    const QDateTime when = QDateTime::fromSecsSinceEpoch(frame.Time).toLocalTime();
    const QLocale locale;
    const QString text = locale.toString(when.date(), QLocale::ShortFormat) + QLatin1Char(' ') +
                         when.time().toString(locale.timeFormat(QLocale::ShortFormat).remove(QStringLiteral(":ss")));
    caption_ = text.toStdString();
    QFont font = p.font();
    font.setPixelSize(14);
    font.setBold(true);
    p.setFont(font);
    // The text's box is padded by 6 px sideways and 3 px vertically, then moved so its left edge
    // is 8 px from the left and its bottom 8 px above the picture's bottom.
    const QRect box = p.fontMetrics().boundingRect(text).adjusted(-6, -3, 6, 3);
    const QRect label = box.translated(8 - box.left(), picture.height() - 8 - box.bottom());
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 160));
    p.drawRoundedRect(label, 4, 4);
    p.setPen(Qt::white);
    p.drawText(label, Qt::AlignCenter, text);
    font.setPixelSize(10);
    font.setBold(false);
    p.setFont(font);
    p.setPen(QColor(0x40, 0x40, 0x40));
    p.drawText(QRect(0, 0, picture.width() - 4, picture.height() - 2), Qt::AlignRight | Qt::AlignBottom,
               QStringLiteral("RainViewer, Natural Earth"));
    p.end();
    *target_ = std::move(picture);
    // The index is clamped to frames_, and loadedFile_ takes the matching tile path.
    loadedFile_ = frames_.empty() ? std::string() : frames_[std::min<size_t>(index, frames_.size() - 1)];
    if (OnDrawn) OnDrawn(*this);
}
