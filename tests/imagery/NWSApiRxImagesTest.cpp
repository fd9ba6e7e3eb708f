// The live NWS service's radar pictures, served by the replay server from a
// folder laid out like radar.weather.gov.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <algorithm>
#include <memory>

#include "ReplayServer.h"
#include "imagery/GifWriter.h"
#include "imagery/ImageryServer.h"
#include "imagery/NWSApiRxImages.h"
#include "platform/Paths.h"
#include "service/DataMod.h"
#include "service/Servers.h"

namespace {

// The KLWX still and loop as paths below the replay server's root; Put writes files to these same
// paths inside the radar folder.
constexpr const char *kStill = "/ridge/standard/KLWX_0.gif";
constexpr const char *kLoop = "/ridge/standard/KLWX_loop.gif";

// Each test gets a fresh temporary profile whose "radar/" folder the replay server serves; site is
// read by SiteSource on every call, so a test may change it before or after Make.
struct LiveImagery : ::testing::Test {
    TempProfile profile;
    std::string root = profile.Root() + "radar/";
    std::unique_ptr<TReplayServer> server;
    TData data{""};
    std::string site = "klwx";

    // Makes the folder above path, then writes the bytes at path without its leading slash, so
    // "/ridge/standard/KLWX_0.gif" lands at root + "ridge/standard/KLWX_0.gif".
    void Put(const std::string &path, const std::string &bytes) {
        QDir().mkpath(QString::fromStdString(root + path.substr(0, path.rfind('/'))));
        WriteFile(root + path.substr(1), bytes);
    }
    // Call after every Put the first request must see: it writes an empty routes.txt, starts the
    // replay server on root and points the NWSRadar server at it. A failing ASSERT_TRUE only
    // returns from this helper.
    void Serve() {
        WriteFile(root + "routes.txt", "");
        server = std::make_unique<TReplayServer>(root);
        ASSERT_TRUE(server->Start());
        SetServerOverride(TServer::NWSRadar, server->Url(""));
    }
    // Stops the server only if Serve started one, and drops the override so no later test reaches
    // this server.
    void TearDown() override {
        if (server) server->Stop();
        ClearServerOverrides();
    }
    std::unique_ptr<TNWSApiRxImages> Make() {
        auto rx = std::make_unique<TNWSApiRxImages>(&data);
        rx->SiteSource = [this] { return site; };
        return rx;
    }
    // Makes a row current the way the imagery page does: its filter, then the row.
    void Choose(TNWSApiRxImages &rx, int key) {
        // The filter is switched off first so Locate can reach any row, even one a previous Choose
        // filtered out; that row's Region builds the new filter, and the second Locate makes the
        // row current inside it before its Name is set.
        TDataSet &images = data.ImageSet();
        images.SetFiltered(false);
        ASSERT_TRUE(images.Locate("Key", TValue(int64_t(key))));
        images.SetFilter("Service=2 and Region='" + images.AsString("Region") + "'");
        images.SetFiltered(true);
        ASSERT_TRUE(images.Locate("Key", TValue(int64_t(key))));
        rx.SetImageName(images.AsString("Name"));
    }
    std::vector<std::string> CacheFiles(TNWSApiRxImages &rx) {
        // Lists only plain files in the component's Ridge cache folder, whose path is built with
        // backslashes and made native.
        QDir dir(QString::fromStdString(NativePath(rx.GetCacheRoot() + "Cache\\Images\\Ridge\\")));
        std::vector<std::string> names;
        for (const QString &n : dir.entryList(QDir::Files)) names.push_back(n.toStdString());
        return names;
    }
};

// One 60 x 55 black frame whose block covers x 15..44 and y 13..41, so pixel (30, 27) always shows
// the block colour.
std::string StillGif(QColor block) { return EncodeGif({{BlockImage(60, 55, Qt::black, block), 0}}); }

}  // namespace

TEST(LiveRadarSite, NormalisedOrRefused) {
    const std::pair<const char *, const char *> cases[] = {
        {"lwx", "KLWX"},  {"KLWX", "KLWX"}, {" klwx ", "KLWX"}, {"jua", "TJUA"}, {"hki", "PHKI"},
        {"apd", "PAPD"},  {"tjua", "TJUA"}, {"", ""},           {"lw", ""},      {"KLWXX", ""},
        {"../x", ""},     {"k/lw", ""},     {"kl x", ""},       {"lwx\n", "KLWX"}, {"l.wx", ""},
    };
    // The text is printed between quotes so failing cases that differ only in spaces or a newline
    // can be told apart.
    for (const auto &[text, want] : cases) EXPECT_EQ(NWSApiRadarSite(text), want) << '"' << text << '"';
}

TEST_F(LiveImagery, FrameAddressesCachePathsAndPages) {
    Serve();
    auto rx = Make();
    const std::string radar = ServerBase(TServer::NWSRadar);
    struct Case {
        int key;
        bool animate;
        const char *file, *page;
    } cases[] = {
        {kLiveLocalRadarKey, false, "KLWX_0.gif", "/station/klwx/standard"},
        {kLiveLocalRadarKey, true, "KLWX_loop.gif", "/station/klwx/standard"},
        {kLiveNationalRadarKey, false, "CONUS_0.gif", "/region/conus/standard"},
        {kLiveNationalRadarKey, true, "CONUS_loop.gif", "/region/conus/standard"},
    };
    // One component serves all four cases in turn; each sets Animate, makes the row current and
    // asks for the first frame's address.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        rx->FindOption("Animate")->Checked = c.animate;  // the loop's address, without playing it
        Choose(*rx, c.key);
        std::string folder, url, file;
        int index = 0;
        rx->GetFrameURL(rx->ImageName(), folder, url, index, file);
        // Every case here, still or loop, comes back with index 1.
        EXPECT_EQ(index, 1);
        EXPECT_EQ(url + file, radar + "/ridge/standard/" + c.file);
        // folder is relative to the cache root; joined to it and made native, it must be the
        // profile's Cache/Images/Ridge/ folder, keeping the server's file name.
        EXPECT_EQ(NativePath(rx->GetCacheRoot() + folder) + file,
                  profile.Profile() + "Cache/Images/Ridge/" + c.file);
        EXPECT_EQ(rx->GetSourcePage(), radar + c.page);
    }
    // The last case left the national row current.
    EXPECT_EQ(data.ImageSet().AsString("Name"), "National radar mosaic");
}

TEST_F(LiveImagery, UnsafeOrUnknownSiteAsksForNothing) {
    Put(kStill, StillGif(Qt::red));
    Serve();
    // The still is on the server, so any request for it would succeed; the check after the loop
    // shows none was made.
    for (const char *bad : {"../../etc", "KLWX/../x", ""}) {
        SCOPED_TRACE(bad);
        site = bad;
        auto rx = Make();
        QImage target;
        rx->SetTargetPicture(&target);
        Choose(*rx, kLiveLocalRadarKey);
        std::string folder, url, file;
        int index = 0;
        rx->GetFrameURL(rx->ImageName(), folder, url, index, file);
        // With no usable site the address stays empty and LoadFrame fails before any frame is kept
        // or drawn.
        EXPECT_EQ(index, 0);
        EXPECT_TRUE(file.empty());
        EXPECT_FALSE(rx->LoadFrame(rx->ImageName()));
        EXPECT_TRUE(rx->Frames().empty());
        EXPECT_TRUE(target.isNull());
    }
    // Requests holds every path the replay server saw; every radar picture here lives under
    // "/ridge/".
    const std::vector<std::string> asked = server->Requests();
    EXPECT_TRUE(std::none_of(asked.begin(), asked.end(),
                             [](const std::string &r) { return r.find("/ridge/") != std::string::npos; }));
}

TEST_F(LiveImagery, LoopLoadedIntoFramesAndStepped) {
    std::vector<TGifFrame> loop;
    for (QColor c : {QColor(Qt::red), QColor(Qt::green), QColor(Qt::yellow)})
        loop.push_back({BlockImage(60, 55, Qt::black, c), 20});
    Put(kLoop, EncodeGif(loop));
    Put(kStill, StillGif(Qt::blue));
    Serve();
    auto rx = Make();
    QImage target;
    rx->SetTargetPicture(&target);
    Choose(*rx, kLiveLocalRadarKey);
    // Animate is off, so choosing the row draws the blue still.
    EXPECT_EQ(target.pixel(30, 27), qRgb(0, 0, 255));

    std::vector<QRgb> shown;
    // Records the block pixel after each draw during the animation.
    rx->OnDrawn = [&](TCustomRxImage &) { shown.push_back(target.pixel(30, 27)); };
    AnimateSteps(*rx, 4);
    EXPECT_FALSE(rx->Animating());
    EXPECT_EQ(server->Hits(kLoop), 2);  // its size, then the file
    const std::string loopPath = profile.Profile() + "Cache/Images/Ridge/KLWX_loop.gif";
    // The whole loop is one cached file holding three frames: Frames has one entry while
    // FrameCount is 3.
    ASSERT_EQ(rx->Frames(), std::vector<std::string>{loopPath});
    ASSERT_EQ(rx->FrameCount(), 3);
    auto seen = [&](QRgb rgb) { return std::find(shown.begin(), shown.end(), rgb) != shown.end(); };
    // Four steps over three frames: each colour must appear, in any order.
    EXPECT_TRUE(seen(qRgb(255, 0, 0)) && seen(qRgb(0, 255, 0)) && seen(qRgb(255, 255, 0)));

    // Stepping by hand, past the end back to the first frame.
    const std::pair<int, QRgb> steps[] = {{1, qRgb(0, 255, 0)}, {2, qRgb(255, 255, 0)}, {3, qRgb(255, 0, 0)}};
    // Index 3 is one past the last of three frames and shows frame 0's red, so SetFrame wraps.
    for (const auto &[index, colour] : steps) {
        rx->SetFrame(index);
        EXPECT_EQ(target.pixel(30, 27), colour) << index;
    }

}

TEST_F(LiveImagery, FailedDownloadKeepsThePicture) {
    const std::string still = StillGif(Qt::blue);
    Put(kStill, still);
    Serve();
    auto rx = Make();
    QImage target;
    rx->SetTargetPicture(&target);
    Choose(*rx, kLiveLocalRadarKey);
    const std::string path = profile.Profile() + "Cache/Images/Ridge/KLWX_0.gif";
    // The first choice downloaded the still into the cache byte for byte.
    ASSERT_EQ(ReadFile(path), still);
    ASSERT_EQ(target.pixel(30, 27), qRgb(0, 0, 255));

    // The refresh button while the server fails: nothing changes, nothing is left behind.
    TReplayMode failing;
    failing.Status = 503;
    server->SetRouteMode(kStill, failing);
    const QImage before = target.copy();
    const int asked = server->Hits(kStill);
    // ForceReload makes Reload ask the server despite the cached copy; the growing hit count shows
    // the request went out.
    rx->ForceReload = true;
    rx->Reload();
    EXPECT_GT(server->Hits(kStill), asked);
    EXPECT_EQ(target, before);
    EXPECT_EQ(ReadFile(path), still);
    // Only the one file remains in the cache folder, so the failed reply left no file beside it.
    EXPECT_EQ(CacheFiles(*rx), std::vector<std::string>{"KLWX_0.gif"});

    // A new window with an old cached picture asks again; failing, it still shows the old one.
    QFile file(QString::fromStdString(path));
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    // Backdating the cached file by an hour makes a new component ask the server for it again, as
    // the hit count then shows.
    ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime));
    file.close();
    auto again = Make();
    QImage shown;
    again->SetTargetPicture(&shown);
    const int before2 = server->Hits(kStill);
    Choose(*again, kLiveLocalRadarKey);
    EXPECT_GT(server->Hits(kStill), before2);
    // That request fails, yet the cached blue picture is drawn.
    EXPECT_EQ(shown.pixel(30, 27), qRgb(0, 0, 255));

    // Once the server is back the old picture is replaced.
    server->ClearModes();
    // Without the 503 mode the new green GIF is served at the same path, and the forced reload
    // draws it.
    Put(kStill, StillGif(Qt::green));
    again->ForceReload = true;
    again->Reload();
    EXPECT_EQ(shown.pixel(30, 27), qRgb(0, 255, 0));
}
