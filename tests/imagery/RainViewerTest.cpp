// RainViewer's radar mosaic: the frame list as the server sends it, the tiles
// around a place, and the component that lays them over the drawn map.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <memory>

#include "ReplayServer.h"
#include "support/TestSupport.h"
#include "imagery/RainViewer.h"
#include "imagery/RainViewerRxImages.h"
#include "platform/Paths.h"
#include "service/Servers.h"

TEST(RainViewerMaps, RealRepliesGiveHostAndFramesInOrder) {
    struct Case {
        const char *file;
        std::int64_t first, last;
        const char *firstPath, *lastPath;
    };
    const Case cases[] = {
        {"weather-maps_2026-09-25T1230Z_13-past-frames-pretty.json", 1790332200, 1790339400,
         "/v2/radar/820cf9ce5e5b", "/v2/radar/8193c183e11e"},
        {"weather-maps_2026-10-01T0145Z_13-past-frames.json", 1790811600, 1790818800, "/v2/radar/9c44c8e37a02",
         "/v2/radar/bcf5f246d1f9"},
        {"weather-maps_2026-10-02T0905Z_13-past-frames.json", 1790924400, 1790931600, "/v2/radar/dfef7dbb1693",
         "/v2/radar/46fc5580280a"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        TRainViewerMaps maps;
        // ReadRainViewerMaps fills maps from the reply text and returns whether it was usable.
        ASSERT_TRUE(ReadRainViewerMaps(ReadFile(FixturePath(std::string("rainviewer/") + c.file)), maps));
        EXPECT_EQ(maps.Host, "https://tilecache.rainviewer.com");
        ASSERT_EQ(maps.Frames.size(), 13u);
        EXPECT_EQ(maps.Frames.front().Time, c.first);
        EXPECT_EQ(maps.Frames.back().Time, c.last);
        EXPECT_EQ(maps.Frames.front().Path, c.firstPath);
        EXPECT_EQ(maps.Frames.back().Path, c.lastPath);
        // Each fixture's frames come in ascending time, neighbours 600 apart.
        for (size_t i = 1; i < maps.Frames.size(); ++i) EXPECT_EQ(maps.Frames[i].Time - maps.Frames[i - 1].Time, 600);
    }
}

TEST(RainViewerMaps, UnusableRepliesAndFramesAreRefused) {
    struct Case {
        const char *text;
        bool ok;
        size_t frames;
    };
    const Case cases[] = {
        {"", false, 0},
        {"<html>busy</html>", false, 0},
        {R"({"radar":{"past":[]}})", false, 0},
        {R"({"host":"ftp://x","radar":{"past":[]}})", false, 0},
        {R"({"host":"https://a b","radar":{"past":[]}})", false, 0},
        {R"({"host":"https://h","radar":{}})", false, 0},
        // Frames out of order come sorted; repeats, bad paths and missing times are left out.
        {R"({"host":"https://h/","radar":{"past":[{"time":20,"path":"/v2/radar/b"},{"time":10,"path":"/v2/radar/a"},
            {"time":20,"path":"/v2/radar/c"},{"time":30,"path":"/v2/radar/../../x"},{"time":40,"path":"v2/radar/d"},
            {"path":"/v2/radar/e"},{"time":"50","path":"/v2/radar/f"},{"time":60,"path":"/v2/radar/?a=1"}]}})",
         true, 2},
    };
    // A refused reply leaves Frames empty; the last case keeps only two of its eight frames.
    for (const Case &c : cases) {
        TRainViewerMaps maps;
        EXPECT_EQ(ReadRainViewerMaps(c.text, maps), c.ok) << c.text;
        EXPECT_EQ(maps.Frames.size(), c.frames) << c.text;
    }
    TRainViewerMaps maps;
    // Of the two frames at time 20, b, listed first, is kept and c dropped; a at time 10 sorts
    // ahead of it.
    ASSERT_TRUE(ReadRainViewerMaps(cases[6].text, maps));
    EXPECT_EQ(maps.Host, "https://h");
    EXPECT_EQ(maps.Frames[0].Path, "/v2/radar/a");
    EXPECT_EQ(maps.Frames[1].Path, "/v2/radar/b");
}

TEST(RainViewerTiles, PlaceTileAndAddress) {
    struct Case {
        double lat, lon;
        int zoom, x, y;
    };
    const Case cases[] = {
        {48.1374, 11.5755, 6, 34, 22},    // Munich
        {51.5074, -0.1278, 6, 31, 21},    // London, just west of Greenwich
        {-33.8688, 151.2093, 7, 117, 76}, // Sydney
        {64.1466, -21.9426, 5, 14, 8},    // Reykjavik
        {0, 0, 6, 32, 32},
        {-41.2865, 174.7762, 6, 63, 40},  // Wellington, the last column
        {89.9, 10, 6, 33, 0},             // beyond the projection's edge: the top row
        {48.1374, 11.5755, 12, 68, 44},   // deeper than the public tiles go: zoom 7
    };
    // The expected tiles fit the usual web-map tiling with 2^zoom tiles a side: Munich at zoom 6
    // gives x = floor((11.5755 + 180) / 360 * 64) = floor(34.06) = 34, and Wellington floor(63.07)
    // = 63, the last column.
    for (const Case &c : cases) {
        const TRadarView v = RadarViewFor(c.lat, c.lon, c.zoom);
        EXPECT_EQ(v.TileX, c.x) << c.lat << "," << c.lon;
        EXPECT_EQ(v.TileY, c.y) << c.lat << "," << c.lon;
        // Zoom never exceeds kRainViewerMaxZoom; the zoom-12 case expects Munich's zoom-6 tile
        // doubled, 68 and 44.
        EXPECT_LE(v.Zoom, kRainViewerMaxZoom);
    }
    const TRadarView munich = RadarViewFor(48.1374, 11.5755, 6);
    // Host, frame path, tile size 256, zoom, column and row, then the fixed tail "/2/1_1.png".
    EXPECT_EQ(RainViewerTileUrl("https://tilecache.rainviewer.com", "/v2/radar/bcf5f246d1f9", munich.Zoom,
                                munich.TileX, munich.TileY),
              "https://tilecache.rainviewer.com/v2/radar/bcf5f246d1f9/256/6/34/22/2/1_1.png");
}

TEST(RainViewerTiles, PlaceAtCentreAndBlockCoversPicture) {
    // The places include both sides of the 180th meridian.
    const std::pair<double, double> places[] = {{48.1374, 11.5755}, {-41.2865, 174.7762}, {10, -179.95},
                                                {10, 179.95},       {-33.87, 151.21},     {0, 0}};
    for (const auto &[lat, lon] : places) {
        const TRadarView v = RadarViewFor(lat, lon, 6);
        // PictureX and PictureY turn world pixels into picture pixels; the place itself must fall
        // at exactly half the picture's size on both axes.
        EXPECT_DOUBLE_EQ(v.PictureX(v.Place.X), v.Size / 2.0) << lat << "," << lon;
        EXPECT_DOUBLE_EQ(v.PictureY(v.Place.Y), v.Size / 2.0) << lat << "," << lon;
        // Every corner of the picture lies on one of the 3 x 3 tiles around the place's tile.
        for (double wx : {v.Left, v.Left + v.Size - 1})
            for (double wy : {v.Top, v.Top + v.Size - 1}) {
                // Flooring a corner's world pixel by the tile size gives its tile; a difference of
                // at most one from the place's tile means the 3 x 3 block covers the whole
                // picture.
                EXPECT_LE(std::abs(int(std::floor(wx / kRainViewerTileSize)) - v.TileX), 1) << lat << "," << lon;
                EXPECT_LE(std::abs(int(std::floor(wy / kRainViewerTileSize)) - v.TileY), 1) << lat << "," << lon;
            }
    }
    // At zoom 6 columns run 0..63: one east of 63 wraps to 0, one west of 0 wraps to 63.
    const TRadarView east = RadarViewFor(10, 179.95, 6), west = RadarViewFor(10, -179.95, 6);
    EXPECT_EQ(east.WrapX(east.TileX + 1), 0);
    EXPECT_EQ(west.WrapX(west.TileX - 1), 63);
}

namespace {

constexpr double kLat = 48.1374, kLon = 11.5755;  // Munich
const QColor kRain(0x20, 0x60, 0xf0);

struct RainViewerImagery : ::testing::Test {
    TempProfile profile;
    std::string root = profile.Root() + "rv/";
    std::unique_ptr<TReplayServer> server;
    TRadarView view = RadarViewFor(kLat, kLon, 6);

    // Makes the folder holding path under root, then writes the bytes at path without its leading
    // slash.
    void Put(const std::string &path, const QByteArray &bytes) {
        QDir().mkpath(QString::fromStdString(root + path.substr(1, path.rfind('/'))));
        WriteFile(root + path.substr(1), bytes.toStdString());
    }
    // A frame whose place tile holds a square of rain around the place; the other tiles are dry.
    void PutFrame(const std::string &path) {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                const int x = view.TileX + dx, y = view.TileY + dy;
                QImage tile(256, 256, QImage::Format_ARGB32);
                tile.fill(Qt::transparent);
                if (dx == 0 && dy == 0) {
                    QPainter p(&tile);
                    // The place's world pixel minus the tile's origin (column and row times 256)
                    // is its point inside the centre tile; the 40 x 40 square is centred there.
                    const QPointF at(view.Place.X - x * 256.0, view.Place.Y - y * 256.0);
                    p.fillRect(QRectF(at - QPointF(20, 20), QSizeF(40, 40)), kRain);
                }
                QByteArray png;
                QBuffer buffer(&png);
                buffer.open(QIODevice::WriteOnly);
                tile.save(&buffer, "PNG");
                // With an empty host the tile address is the server-relative path the component
                // asks for, so each of the nine tiles is stored where the replay server finds it.
                Put(RainViewerTileUrl("", path, 6, x, y), png);
            }
    }
    // Needs the server started, since the list's host is the replay server's own URL and tile
    // requests come back to it. {{10, "/v2/radar/a"}} gives past
    // [{"time":10,"path":"/v2/radar/a"}].
    void PutMaps(const std::vector<std::pair<int, std::string>> &frames) {
        std::string past;
        for (const auto &[t, p] : frames)
            past += std::string(past.empty() ? "" : ",") + "{\"time\":" + std::to_string(t) + ",\"path\":\"" + p + "\"}";
        Put("/public/weather-maps.json",
            QByteArray::fromStdString("{\"version\":\"2.0\",\"host\":\"" + server->Url("") + "\",\"radar\":{\"past\":[" +
                                      past + "]}}"));
    }
    // Kept when the fixture is built so TearDown can restore it.
    std::string programPath = ProgramPath();
    void SetUp() override {
        SetProgramPath(std::string(TOLVU_BIN_DIR) + "/");  // the map's outlines, as the build ships them
        QDir().mkpath(QString::fromStdString(root));
        WriteFile(root + "routes.txt", "");
        server = std::make_unique<TReplayServer>(root);
        ASSERT_TRUE(server->Start());
        // Sends the list and tile requests to the replay server.
        SetServerOverride(TServer::RainViewer, server->Url(""));
    }
    void TearDown() override {
        server->Stop();
        ClearServerOverrides();
        SetProgramPath(programPath);
    }
    std::unique_ptr<TRainViewerRxImages> Make(QImage &target) {
        auto rx = std::make_unique<TRainViewerRxImages>();
        // Always reports Munich, with success.
        rx->PlaceSource = [](double &lat, double &lon) {
            lat = kLat;
            lon = kLon;
            return true;
        };
        rx->SetTargetPicture(&target);
        return rx;
    }
};

}  // namespace

TEST_F(RainViewerImagery, TilesLandAroundThePlaceWithTheOpacity) {
    PutFrame("/v2/radar/aaa111");
    PutFrame("/v2/radar/bbb222");
    PutMaps({{1790931000, "/v2/radar/aaa111"}, {1790931600, "/v2/radar/bbb222"}});
    QImage target;
    auto rx = Make(target);
    rx->SetImageName("Radar around the place");
    // The picture is 512 x 512, so the place is drawn at (256, 256).
    ASSERT_EQ(target.size(), QSize(512, 512));
    // The still shows the newest frame, and fetched only its nine tiles.
    ASSERT_EQ(rx->ShownFrames().size(), 1u);
    EXPECT_EQ(rx->ShownFrames()[0].Path, "/v2/radar/bbb222");
    EXPECT_FALSE(rx->PictureCaption().empty());
    // The older frame's centre tile is never asked for; the newest frame's exactly once.
    EXPECT_EQ(server->Hits(RainViewerTileUrl("", "/v2/radar/aaa111", 6, view.TileX, view.TileY)), 0);
    EXPECT_EQ(server->Hits(RainViewerTileUrl("", "/v2/radar/bbb222", 6, view.TileX, view.TileY)), 1);

    // The rain square is centred on the picture (beside the marker), nowhere else.
    EXPECT_EQ(target.pixelColor(256 + 14, 256 + 14), kRain);
    // The square spans 20 pixels each side of the centre: offsets of 14 fall inside it, 26 falls
    // outside.
    EXPECT_EQ(target.pixelColor(256 - 14, 256 - 14), kRain);
    EXPECT_NE(target.pixelColor(256 + 26, 256), kRain);
    EXPECT_NE(target.pixelColor(100, 100), kRain);

    // Munich lies on land, and borders cross the map.
    ASSERT_FALSE(WorldOutlines().Land.empty());
    // Draws the map alone for the same view; any target pixel without rain must equal it.
    const QImage map = DrawRadarMap(rx->View(), WorldOutlines());
    EXPECT_EQ(map.pixelColor(256, 256), QColor(0xee, 0xee, 0xe4));
    int borderPixels = 0;
    // Counts pixels on the middle row whose colour differs from the land at the centre.
    for (int x = 0; x < 512; ++x) borderPixels += map.pixelColor(x, 256) != map.pixelColor(256, 256);
    EXPECT_GT(borderPixels, 0);
    EXPECT_EQ(target.pixelColor(100, 100), map.pixelColor(100, 100));
    // Opacity 0 leaves only the map under the square; 100 gives a mix equal to neither rain nor
    // map.
    rx->SetOpacity(0);
    EXPECT_EQ(target.pixelColor(256 + 14, 256 + 14), map.pixelColor(256 + 14, 256 + 14));
    rx->SetOpacity(100);
    const QColor half = target.pixelColor(256 + 14, 256 + 14);
    EXPECT_NE(half, kRain);
    EXPECT_NE(half, map.pixelColor(256 + 14, 256 + 14));

    // Another round asks for the list again but for no tile twice.
    rx->ForceReload = true;
    rx->Reload();
    EXPECT_EQ(server->Hits("/public/weather-maps.json"), 2);
    // The list is asked for once per round, the tile once in all: tiles fetched before are not
    // fetched again.
    EXPECT_EQ(server->Hits(RainViewerTileUrl("", "/v2/radar/bbb222", 6, view.TileX, view.TileY)), 1);
}

TEST_F(RainViewerImagery, FailedRepliesKeepThePreviousPicture) {
    PutFrame("/v2/radar/aaa111");
    PutMaps({{1790931000, "/v2/radar/aaa111"}});
    QImage target;
    auto rx = Make(target);
    rx->SetImageName("Radar around the place");
    ASSERT_FALSE(target.isNull());
    const QImage before = target.copy();
    const std::string caption = rx->PictureCaption();

    // The list fails.
    server->SetMode([] { TReplayMode m; m.Status = 503; return m; }());
    // Every path now answers 503.
    rx->ForceReload = true;
    rx->Reload();
    EXPECT_EQ(target, before);
    EXPECT_EQ(rx->PictureCaption(), caption);

    // A newer frame is listed but its tiles fail: the frame at hand stays.
    server->ClearModes();
    // No tiles are written for ccc333, so the newer frame cannot be drawn and aaa111 stays shown.
    PutMaps({{1790931000, "/v2/radar/aaa111"}, {1790931600, "/v2/radar/ccc333"}});
    rx->ForceReload = true;
    rx->Reload();
    EXPECT_EQ(target, before);
    EXPECT_EQ(rx->PictureCaption(), caption);
    ASSERT_EQ(rx->ShownFrames().size(), 1u);
    EXPECT_EQ(rx->ShownFrames()[0].Path, "/v2/radar/aaa111");

    // A list that is not one leaves the frames as they were.
    Put("/public/weather-maps.json", "<html>Service unavailable</html>");
    rx->ForceReload = true;
    rx->Reload();
    EXPECT_EQ(target, before);
    // Maps keeps the two frames read in the round before, so a reply that cannot be read replaces
    // nothing.
    EXPECT_EQ(rx->Maps().Frames.size(), 2u);
}

TEST_F(RainViewerImagery, NoAnswerAtAllGivesNoPicture) {
    // Every request answers 500 from the start, so no picture exists to keep.
    server->SetMode([] { TReplayMode m; m.Status = 500; return m; }());
    QImage target;
    auto rx = Make(target);
    rx->SetImageName("Radar around the place");
    EXPECT_TRUE(target.isNull());
    EXPECT_TRUE(rx->ShownFrames().empty());
}

TEST_F(RainViewerImagery, LoopTakesTheNewestFramesWithinTheRequestBudget) {
    std::vector<std::pair<int, std::string>> list;
    // Ten frames f0 to f9, 600 apart, each with its nine tiles.
    for (int i = 0; i < 10; ++i) {
        list.push_back({1790925600 + 600 * i, "/v2/radar/f" + std::to_string(i)});
        PutFrame(list.back().second);
    }
    PutMaps(list);
    QImage target;
    auto rx = Make(target);
    rx->SetImageName("Radar around the place");
    rx->FindOption("Animate")->Checked = true;  // what the Animate box sets before the loop runs
    rx->LoadFrames(rx->ImageName());
    // The loop keeps the newest eight of the ten, f2 to f9.
    ASSERT_EQ(rx->ShownFrames().size(), 8u);
    EXPECT_EQ(rx->ShownFrames().front().Path, "/v2/radar/f2");
    EXPECT_EQ(rx->ShownFrames().back().Path, "/v2/radar/f9");
    EXPECT_EQ(rx->FrameCount(), 8);
    int tiles = 0;
    // Tile requests are counted by their "/256/6/" part: 8 frames of 9 tiles make 72, so f9's
    // tiles, fetched for the still, were not asked for a second time.
    for (const std::string &r : server->Requests()) tiles += r.find("/256/6/") != std::string::npos;
    EXPECT_EQ(tiles, 8 * 9);  // the still's tiles are not asked for again
    // f1 is left out of the loop, so its centre tile is never asked for.
    EXPECT_EQ(server->Hits(RainViewerTileUrl("", "/v2/radar/f1", 6, view.TileX, view.TileY)), 0);
}
