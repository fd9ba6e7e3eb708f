/*
 * Runs the service's transfer methods against a local HTTP server and checks what each one
 * reports, what it leaves in the cache, and how many requests reach the server. The fixture gives
 * each test a temporary profile and a Service0 section with a location. It logs OnConnectSuccess
 * and OnConnectFailure messages, and a pre-routing handler counts every request. Tests register
 * their routes before calling start(), which starts the server and marks the service connected.
 * TearDown drops the service first, then clears overrides, the program path and the message queue
 * and history, so no test carries state into the next.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <thread>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <csignal>

#include "app/IniSettings.h"
#include "dialogs/MsgHook.h"
#include "platform/Paths.h"
#include "service/HttpClient.h"
#include "service/Servers.h"
#include "support/TestSupport.h"
#include "TestService.h"

namespace fs = std::filesystem;

namespace {
// Starts with a GIF signature, which LoadPicture accepts as a picture in the tests below.
const std::string kGif = std::string("GIF89a") + std::string(20, '\x01');

// A service with a location, connected to a local server, logging what it reports.
struct WxTransfer : ::testing::Test {
    TempProfile profile;
    LocalHttpServer http;
    TIniSettings ini;
    std::unique_ptr<TTestWxService> svc;
    std::vector<std::string> ok, failed;
    // Atomic because the server's handler threads increment it while the test thread reads it.
    std::atomic<int> hits{0};

    void SetUp() override {
        ini.SetStrings({"[Service0]", "Name=Test", "Location=KSEA"});
        svc = CreateWxService<TTestWxService>(nullptr, 0, &ini);
        svc->OnConnectSuccess = [this](const std::string &cap, const std::string &m) {
            EXPECT_EQ(cap, "Connect Success!");
            ok.push_back(m);
        };
        svc->OnConnectFailure = [this](const std::string &cap, const std::string &m) {
            EXPECT_EQ(cap, "Connect Failure");
            failed.push_back(m);
        };
        // Returning Unhandled lets each counted request go on to its route.
        http.Server().set_pre_routing_handler([this](const httplib::Request &, httplib::Response &) {
            ++hits;
            return httplib::Server::HandlerResponse::Unhandled;
        });
    }
    void TearDown() override {
        svc.reset();
        ClearServerOverrides();
        SetProgramPath("");
        ClearMsgQueue();
        ClearMsgHistory();
    }
    void start() {
        http.Start();
        svc->SetConnected(true);
    }
    // The backslash folder names given to the service map onto the profile's Cache folder.
    std::string cache(const std::string &name) { return profile.Profile() + "Cache/" + name; }
};
}  // namespace

TEST_F(WxTransfer, StatusDecidesResultAndWhatStaysInTheCache) {
    http.Server().Get("/ok.xml", [](const httplib::Request &, httplib::Response &r) {
        r.set_content("<a/>", "text/xml");
    });
    http.Server().Get("/203.xml", [](const httplib::Request &, httplib::Response &r) {
        r.status = 203;
        r.set_content("<partial/>", "text/xml");
    });
    http.Server().Get("/empty.xml", [](const httplib::Request &, httplib::Response &r) { r.set_content("", "text/xml"); });
    http.Server().Get("/404.xml", [](const httplib::Request &, httplib::Response &r) {
        r.status = 404;
        r.set_content("<html>not here</html>", "text/html");
    });
    start();

    EXPECT_TRUE(svc->DownloadToFile(http.Url("/ok.xml"), "Cache\\", "ok.xml"));
    EXPECT_EQ(ReadFile(cache("ok.xml")), "<a/>");

    // A 203 reply keeps its body in the cache and is reported as a connect success with its status
    // line, yet DownloadToFile returns false for it.
    EXPECT_FALSE(svc->DownloadToFile(http.Url("/203.xml"), "Cache\\", "203.xml"));
    EXPECT_EQ(ReadFile(cache("203.xml")), "<partial/>");
    ASSERT_EQ(ok.size(), 2u);
    EXPECT_EQ(ok[1], http.Url("/203.xml") + " : HTTP/1.1 203 Non-Authoritative Information");

    // An empty 200 body is a failure and writes no file.
    EXPECT_FALSE(svc->DownloadToFile(http.Url("/empty.xml"), "Cache\\", "empty.xml"));
    EXPECT_FALSE(FileExists(cache("empty.xml")));

    EXPECT_FALSE(svc->DownloadToFile(http.Url("/404.xml"), "Cache\\", "404.xml"));
    EXPECT_FALSE(FileExists(cache("404.xml")));
    ASSERT_EQ(failed.size(), 2u);
    EXPECT_EQ(failed[0], http.Url("/empty.xml") + " : the server 127.0.0.1 sent an empty reply");
    EXPECT_EQ(failed[1], http.Url("/404.xml") + " : HTTP/1.1 404 Not Found");
    // LastFailure keeps the cause and status of the most recent failed transfer.
    EXPECT_EQ(svc->LastFailure().Cause, TTransferFailure::HttpStatus);
    EXPECT_EQ(svc->LastFailure().Status, 404);
    // No temporary files are left behind.
    int files = 0;
    for (auto &e : fs::directory_iterator(cache(""))) files += e.is_regular_file();
    // Only ok.xml and 203.xml remain.
    EXPECT_EQ(files, 2);
}

TEST_F(WxTransfer, RefusedWithoutConnectionOrLocation) {
    http.Server().Get("/ok.xml", [](const httplib::Request &, httplib::Response &r) { r.set_content("x", "text/plain"); });
    http.Start();
    EXPECT_FALSE(svc->DownloadToFile(http.Url("/ok.xml"), "Cache\\", "ok.xml"));  // not connected
    std::vector<std::string> form{"a=1"};
    // PostForm is refused in the same way while disconnected.
    EXPECT_FALSE(svc->PostForm(http.Url("/ok.xml"), form));
    svc->SetConnected(true);
    ini.WriteString("Service0", "Location", "");
    // An empty location also stops the transfer before any request is made, and hits shows that
    // none of these attempts reached the server.
    EXPECT_FALSE(svc->DownloadToFile(http.Url("/ok.xml"), "Cache\\", "ok.xml"));
    EXPECT_EQ(hits.load(), 0);
    EXPECT_FALSE(FileExists(cache("ok.xml")));
}

TEST_F(WxTransfer, FailedOrCutOffTransfersKeepTheOldFile) {
    http.Server().Get("/cut.xml", [](const httplib::Request &, httplib::Response &r) {
        // Announces 100000 bytes but sends 50000 and then drops the connection, so the client sees
        // a short body.
        r.set_content_provider(100000, "text/xml", [](size_t offset, size_t, httplib::DataSink &sink) {
            if (offset > 0) return false;  // drop the connection half way
            std::string part(50000, 'x');
            sink.write(part.data(), part.size());
            return true;
        });
    });
    http.Server().Get("/500.xml", [](const httplib::Request &, httplib::Response &r) {
        r.status = 500;
        r.set_content("oops", "text/plain");
    });
    http.Server().Get("/big.xml", [](const httplib::Request &, httplib::Response &r) {
        r.set_content(std::string(5000, 'y'), "text/xml");
    });
    start();
    for (const char *path : {"/cut.xml", "/500.xml"}) {
        // The good copy is rewritten before each case, so each case checks on its own that the old
        // file survives.
        WriteFile(cache("NWSCurrent.xml"), "<good/>");
        EXPECT_FALSE(svc->DownloadToFile(http.Url(path), "Cache\\", "NWSCurrent.xml")) << path;
        EXPECT_EQ(ReadFile(cache("NWSCurrent.xml")), "<good/>") << path;
    }
    EXPECT_EQ(failed.size(), 2u);

    // Replies over the cap are refused the same way.
    THttpOptions small;
    // With MaxBytes at 1000, the 5000-byte reply is stopped, Completed is false, and the cached
    // file is untouched.
    small.MaxBytes = 1000;
    THttpResult r = HttpGetToFile(http.Url("/big.xml"), cache("NWSCurrent.xml"), small);
    EXPECT_FALSE(r.Completed);
    EXPECT_EQ(ReadFile(cache("NWSCurrent.xml")), "<good/>");
}

TEST_F(WxTransfer, EightRedirectsAreFollowedNineAreNot) {
    // /hop/n redirects to /hop/n-1 until it reaches 0, so /hop/8 takes eight redirects and /hop/9
    // takes nine.
    http.Server().Get(R"(/hop/(\d+))", [](const httplib::Request &q, httplib::Response &r) {
        int n = std::stoi(q.matches[1]);
        if (n == 0) r.set_content("<end/>", "text/xml");
        else r.set_redirect("/hop/" + std::to_string(n - 1));
    });
    http.Server().Get("/agent", [](const httplib::Request &q, httplib::Response &r) {
        r.set_content(q.get_header_value("User-Agent"), "text/plain");
    });
    start();
    EXPECT_TRUE(svc->DownloadToFile(http.Url("/hop/8"), "Cache\\", "r8.xml"));
    EXPECT_EQ(ReadFile(cache("r8.xml")), "<end/>");
    // Nine redirects are too many: no file is written and one failure is reported.
    EXPECT_FALSE(svc->DownloadToFile(http.Url("/hop/9"), "Cache\\", "r9.xml"));
    EXPECT_FALSE(FileExists(cache("r9.xml")));
    EXPECT_EQ(failed.size(), 1u);

    std::vector<std::string> lines;
    svc->SetAllowTemp(true);
    // DownloadToList saves the reply in the cache and reads it back as lines; the handler echoes
    // the User-Agent the client sends.
    EXPECT_TRUE(svc->DownloadToList(http.Url("/agent"), "agent.txt", lines));
    EXPECT_EQ(lines, std::vector<std::string>{"Mozilla/4.0 (compatible, Orv WxAgent:2.0)"});
    EXPECT_TRUE(FileExists(cache("agent.txt")));  // kept with AllowTemp
    svc->SetAllowTemp(false);
    // Without AllowTemp the lines are still returned, but the cached copy is deleted afterwards.
    EXPECT_TRUE(svc->DownloadToList(http.Url("/agent"), "agent.txt", lines));
    EXPECT_FALSE(FileExists(cache("agent.txt")));
}

TEST_F(WxTransfer, EveryHopOfARedirectFollowsTheServerOverrides) {
    // Each hop names a default server in full; [Servers] sends both to this machine.
    http.Server().Get("/moved", [](const httplib::Request &, httplib::Response &r) {
        // Each redirect names a default host in full; the overrides set below send these hops to
        // /api and /web on the local server.
        r.set_redirect("https://api.weather.gov/icons/skc");
    });
    http.Server().Get("/api/icons/skc", [](const httplib::Request &, httplib::Response &r) {
        r.set_redirect("https://forecast.weather.gov/images/skc.png", 301);
    });
    http.Server().Get("/web/images/skc.png", [](const httplib::Request &, httplib::Response &r) {
        r.set_content(kGif, "image/gif");
    });
    http.Server().Post("/form", [](const httplib::Request &, httplib::Response &r) {
        // A 303 after a POST is followed with GET, and the handler echoes that method.
        r.set_redirect("https://forecast.weather.gov/answer", 303);
    });
    http.Server().Get("/web/answer", [](const httplib::Request &q, httplib::Response &r) {
        r.set_content(q.method, "text/plain");
    });
    http.Server().Get("/elsewhere", [](const httplib::Request &, httplib::Response &r) {
        // A redirect to a file: address is not followed and writes nothing.
        r.set_redirect("file:///etc/passwd");
    });
    start();
    SetServerOverride(TServer::NWSApi, http.Url("/api"));
    SetServerOverride(TServer::NWSWeb, http.Url("/web"));

    EXPECT_TRUE(svc->DownloadToFile(http.Url("/moved"), "Cache\\", "skc.png"));
    EXPECT_EQ(ReadFile(cache("skc.png")), kGif);
    std::string body;
    EXPECT_TRUE(HttpPostForm(http.Url("/form"), {"a=1"}, body).Completed);
    EXPECT_EQ(body, "GET");
    EXPECT_FALSE(svc->DownloadToFile(http.Url("/elsewhere"), "Cache\\", "passwd"));
    EXPECT_FALSE(FileExists(cache("passwd")));
    // Six requests in all: three along the icon chain, two for the form, and one for /elsewhere.
    EXPECT_EQ(hits.load(), 6);
}

TEST_F(WxTransfer, ServerFileNamesStayInsideTheirFolder) {
    http.Server().Get("/x.gif", [](const httplib::Request &, httplib::Response &r) { r.set_content(kGif, "image/gif"); });
    start();
    // A name with ../ is reduced to its last part, so the file stays in Cache.
    EXPECT_TRUE(svc->DownloadToFile(http.Url("/x.gif"), "Cache\\", "../x.gif"));
    EXPECT_TRUE(FileExists(cache("x.gif")));
    EXPECT_FALSE(FileExists(profile.Profile() + "x.gif"));
    // A folder that climbs out of the profile, or a file name of "..", is refused.
    EXPECT_FALSE(svc->DownloadToFile(http.Url("/x.gif"), "Cache\\..\\..\\", "x.gif"));
    EXPECT_FALSE(svc->DownloadToFile(http.Url("/x.gif"), "Cache\\", ".."));

    std::string path;
    // Climbing with backslashes is refused, while ../x.gif is kept inside Images/Test, the folder
    // named by the service's Name.
    EXPECT_FALSE(svc->LoadPicture(http.Url("/"), "..\\..\\x.gif", path));
    EXPECT_TRUE(svc->LoadPicture(http.Url("/"), "../x.gif", path));
    EXPECT_EQ(path, profile.Profile() + "Images/Test/x.gif");
}

TEST_F(WxTransfer, PumpRunsDuringALargeTransfer) {
    http.Server().Get("/big.gif", [](const httplib::Request &, httplib::Response &r) {
        r.set_content(std::string(2 * 1024 * 1024, 'z'), "image/gif");
    });
    start();
    int pumped = 0;
    int64_t lastWork = 0, expected = 0;
    int ends = 0;
    // SetTransferPump returns the previous pump so it can be restored afterwards.
    auto old = SetTransferPump([&] { ++pumped; });
    // OnWorkBegin receives the reply's expected size, OnWork receives the running byte count up to
    // the full 2 MiB, and OnWorkEnd fires once.
    svc->OnWorkBegin = [&](TCustomWxService &, TWorkMode, int64_t n) { expected = n; };
    svc->OnWork = [&](TCustomWxService &, TWorkMode, int64_t n) { lastWork = n; };
    svc->OnWorkEnd = [&](TCustomWxService &, TWorkMode) { ++ends; };
    EXPECT_TRUE(svc->DownloadToFile(http.Url("/big.gif"), "Cache\\", "big.gif"));
    SetTransferPump(old);
    EXPECT_GT(pumped, 0);
    EXPECT_EQ(expected, 2 * 1024 * 1024);
    EXPECT_EQ(lastWork, 2 * 1024 * 1024);
    EXPECT_EQ(ends, 1);
}

TEST_F(WxTransfer, ConnectionTestHostRules) {
    start();
    svc->SetConnected(true);
    // An address without a scheme fails with no report and clears the connected flag.
    EXPECT_FALSE(svc->TestConnection("nohost"));
    EXPECT_FALSE(svc->Connected());
    EXPECT_TRUE(ok.empty());
    EXPECT_TRUE(failed.empty());

    svc->SetConnected(true);
    // An empty address fails too but, unlike nohost, leaves the flag as it was.
    EXPECT_FALSE(svc->TestConnection(""));
    EXPECT_TRUE(svc->Connected());  // an empty address leaves it as it was

    EXPECT_TRUE(svc->TestConnection(http.Url("/")));
    EXPECT_TRUE(svc->Connected());
    ASSERT_EQ(ok.size(), 1u);
    EXPECT_EQ(ok[0], http.Url("/") + ": good");

    // A port nobody listens on: reported as a failure.
    LocalHttpServer closed;
    // Starting and then stopping a server yields a local port that refuses connections.
    closed.Start();
    std::string url = closed.Url("/");
    closed.Stop();
    EXPECT_FALSE(svc->TestConnection(url));
    EXPECT_FALSE(svc->Connected());
    ASSERT_EQ(failed.size(), 1u);
    // The failure text names the host and the cause, and LastFailure records Refused.
    EXPECT_EQ(failed[0], url + ": fail, the server 127.0.0.1 refused the connection");
    EXPECT_EQ(svc->LastFailure().Cause, TTransferFailure::Refused);

    // A name that cannot be looked up is reported too, naming it.
    EXPECT_FALSE(svc->TestConnection("http://no-such-host.invalid/"));
    ASSERT_EQ(failed.size(), 2u);
    EXPECT_EQ(failed[1], "http://no-such-host.invalid/: fail, the name no-such-host.invalid could not be looked up");
}

TEST_F(WxTransfer, HeadLengthAndPostForm) {
    http.Server().Get("/img.gif", [](const httplib::Request &, httplib::Response &r) { r.set_content(kGif, "image/gif"); });
    http.Server().Post("/form", [](const httplib::Request &q, httplib::Response &r) {
        r.set_content(q.get_header_value("Content-Type") + "\n" + q.body + "\r\nline 3", "text/html");
    });
    start();
    for (const char *u : {"/img.gif?x=1", "/data/current_obs/KSEA.xml", "/SOAP_server/a.php"})
        EXPECT_EQ(svc->HeadLength(http.Url(u)), -1) << u;
    // These addresses get -1 without any request, as hits shows: one with a query, one under
    // data/current_obs, one under SOAP_server, and an empty one.
    EXPECT_EQ(svc->HeadLength(""), -1);
    EXPECT_EQ(hits.load(), 0);
    // For a plain picture address, the length from the HEAD reply is returned and its status line
    // is kept in HeadText.
    EXPECT_EQ(svc->HeadLength(http.Url("/img.gif")), static_cast<int64_t>(kGif.size()));
    EXPECT_EQ(svc->HeadText(), std::vector<std::string>{"HTTP/1.1 200 OK"});
    // A missing remote file counts as one failure report.
    EXPECT_FALSE(svc->RemoteFileExists(http.Url("/none.gif")));
    EXPECT_EQ(failed.size(), 1u);

    std::vector<std::string> form{"FFX=1", "place=State College, PA", "xxy=2024"};
    ASSERT_TRUE(svc->PostForm(http.Url("/form"), form));
    EXPECT_EQ(form, (std::vector<std::string>{"application/x-www-form-urlencoded",
                                              "FFX=1&place=State+College%2C+PA&xxy=2024", "line 3"}));
}

TEST_F(WxTransfer, LoadPicturePrefersLocalCopies) {
    http.Server().Get(R"(/icons/(.*))", [](const httplib::Request &, httplib::Response &r) {
        r.set_content(kGif, "image/gif");
    });
    start();
    // There are two local copies: one beside the program and one under the profile's Images/Test.
    std::string app = profile.Root() + "app/";
    SetProgramPath(app);
    WriteFile(app + "Images/Test/PNG/07.png", "\x89PNG\r\n\x1a\n....");
    WriteFile(profile.Profile() + "Images/Test/sct.gif", kGif);

    std::string path;
    // The copy beside the program is returned without a request, and the backslash in the name
    // maps to a folder.
    EXPECT_TRUE(svc->LoadPicture(http.Url("/icons/"), "PNG\\07.png", path));
    EXPECT_EQ(path, app + "Images/Test/PNG/07.png");
    EXPECT_TRUE(svc->LoadPicture(http.Url("/icons/"), "sct.gif", path));
    EXPECT_EQ(path, profile.Profile() + "Images/Test/sct.gif");
    EXPECT_EQ(hits.load(), 0);

    // With no local copy, the picture is fetched once into the profile's Images/Test folder.
    EXPECT_TRUE(svc->LoadPicture(http.Url("/icons/"), "ra.gif", path));
    EXPECT_EQ(path, profile.Profile() + "Images/Test/ra.gif");
    EXPECT_EQ(hits.load(), 1);
    EXPECT_TRUE(svc->LoadPicture(http.Url("/icons/"), "ra.gif", path));  // reused, not fetched again
    EXPECT_EQ(hits.load(), 1);
    // None of these loads showed a message box.
    EXPECT_TRUE(MsgHistory().empty());
}

TEST_F(WxTransfer, DamagedPictureIsReportedRemovedAndReplacedByThePlaceholder) {
    start();  // nothing to download: the server answers 404
    std::string app = profile.Root() + "app/";
    SetProgramPath(app);
    // bad.png is not a valid picture. LoadPicture shows an error box, answered by the queued 1,
    // deletes the file, and points path at the placeholder na.jpg beside the program.
    WriteFile(app + "Images/Test/na.jpg", "\xFF\xD8\xFF\xE0 jpeg");
    WriteFile(profile.Profile() + "Images/Test/bad.png", "<html>error</html>");
    QueueMsgAnswer(1);
    std::string path;
    EXPECT_FALSE(svc->LoadPicture(http.Url("/"), "bad.png", path));
    EXPECT_EQ(path, app + "Images/Test/na.jpg");
    ASSERT_EQ(MsgHistory().size(), 1u);
    EXPECT_EQ(MsgHistory()[0].Message, "An error occured loading an Image.");
    EXPECT_EQ(MsgHistory()[0].Caption, "Get Graphic Error");
    EXPECT_EQ(MsgHistory()[0].Icon, miStop);
    EXPECT_FALSE(FileExists(profile.Profile() + "Images/Test/bad.png"));

    EXPECT_FALSE(svc->LoadPicture(http.Url("/"), "gone.png", path));  // download fails: placeholder, no message
    EXPECT_EQ(path, app + "Images/Test/na.jpg");
    EXPECT_EQ(MsgHistory().size(), 1u);
}

TEST_F(WxTransfer, ClearCacheKeepsTheStationListAndFolders) {
    WriteFile(cache("NWSCurrent.xml"), "a");
    WriteFile(cache("NWSStations.xml"), "b");
    WriteFile(cache("Images/FTG_Thumb.gif"), "c");
    svc->SetAllowTemp(true);
    // While AllowTemp is set, ClearCache keeps the files.
    svc->ClearCache();
    EXPECT_TRUE(FileExists(cache("NWSCurrent.xml")));
    svc->SetAllowTemp(false);
    svc.reset();  // the service clears its cache as it goes
    EXPECT_FALSE(FileExists(cache("NWSCurrent.xml")));
    // NWSStations.xml and files in subfolders survive the clear.
    EXPECT_TRUE(FileExists(cache("NWSStations.xml")));
    EXPECT_TRUE(FileExists(cache("Images/FTG_Thumb.gif")));
}

namespace {
// Handlers that hold a reply wait on this until the test lets them go, so the
// server can stop at once.
struct THold {
    std::atomic<bool> released{false};
    // Polls in 10 ms steps, so a handler returns soon after released is set instead of sleeping
    // for its whole time.
    void wait(int ms) {
        for (int i = 0; i < ms / 10 && !released; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
};
}  // namespace

TEST_F(WxTransfer, EveryTransferEndsAndKeepsTheCachedFile) {
    auto hold = std::make_shared<THold>();
    // Accepts and never answers; half a body then silence; a byte now and then, forever.
    http.Server().Get("/silent.xml", [hold](const httplib::Request &, httplib::Response &r) {
        // Holds the reply for up to 15 s, but the 1 s stall limit ends the transfer long before
        // that.
        hold->wait(15000);
        r.set_content("<late/>", "text/xml");
    });
    http.Server().Get("/stall.xml", [hold](const httplib::Request &, httplib::Response &r) {
        r.set_chunked_content_provider("text/xml", [hold](size_t offset, httplib::DataSink &sink) {
            if (offset == 0) return sink.write("<half", 5);
            hold->wait(15000);
            return false;
        });
    });
    http.Server().Get("/trickle.xml", [hold](const httplib::Request &, httplib::Response &r) {
        r.set_chunked_content_provider("text/xml", [hold](size_t, httplib::DataSink &sink) {
            // One byte every 300 ms keeps the stall limit from firing, so only the 3 s total limit
            // can end this transfer.
            hold->wait(300);
            return !hold->released && sink.write("x", 1);
        });
    });
    start();
    // {1, 3} means 1 s without data and 3 s in all for documents, so each case ends within its
    // maxSeconds.
    SetTransferLimits(TTransferKind::Document, {1, 3});
    ForceDirectories(profile.Profile() + "Cache/");
    WriteFile(cache("obs.xml"), "<good/>");
    int pumps = 0;
    auto old = SetTransferPump([&] { ++pumps; });
    struct Case { const char *path; TTransferFailure cause; const char *text; double maxSeconds; };
    for (const Case c : {Case{"/silent.xml", TTransferFailure::Stalled, "sent nothing for 1 seconds", 2.5},
                         Case{"/stall.xml", TTransferFailure::Stalled, "sent nothing for 1 seconds", 2.5},
                         Case{"/trickle.xml", TTransferFailure::TimedOut, "did not finish its reply within 3 seconds",
                              4.5}}) {
        failed.clear();
        pumps = 0;
        const auto t0 = std::chrono::steady_clock::now();
        EXPECT_FALSE(svc->DownloadToFile(http.Url(c.path), "Cache\\", "obs.xml")) << c.path;
        const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        EXPECT_LT(took, c.maxSeconds) << c.path;
        EXPECT_EQ(svc->LastFailure().Cause, c.cause) << c.path;
        ASSERT_EQ(failed.size(), 1u) << c.path;  // reported once
        EXPECT_EQ(failed[0], http.Url(c.path) + " : the server 127.0.0.1 " + c.text);
        EXPECT_EQ(ReadFile(cache("obs.xml")), "<good/>") << c.path;
        // The window is pumped all along, bytes or not (every 20 ms; lenient for a busy machine).
        EXPECT_GT(pumps, took * 1000 / 20 / 4) << c.path;
    }
    SetTransferPump(old);
    // Releases the held handlers so the server can stop at teardown.
    hold->released = true;
    ResetTransferLimits();
}

TEST_F(WxTransfer, LimitsComeFromTheServersSection) {
    TIniSettings limits;
    // Keys are the kind followed by Stall or Total. PictureTotal=0 and UpdateStall=x are not
    // taken, so those defaults stay: 60 and 30.
    limits.SetStrings({"[Servers]", "DocumentStall=5", "DocumentTotal=30", "PictureTotal=0", "UpdateStall=x"});
    LoadTransferLimits(limits);
    EXPECT_EQ(TransferLimits(TTransferKind::Document).StallSeconds, 5);
    EXPECT_EQ(TransferLimits(TTransferKind::Document).TotalSeconds, 30);
    EXPECT_EQ(TransferLimits(TTransferKind::Picture).TotalSeconds, 60);  // 0 would never end: the default stays
    EXPECT_EQ(TransferLimits(TTransferKind::Update).StallSeconds, 30);
    ResetTransferLimits();
}

TEST_F(WxTransfer, ConnectionsAreReusedWithinARefreshOnly) {
    http.Server().Get(R"(/frame(\d+)\.gif)", [](const httplib::Request &, httplib::Response &r) {
        r.set_content(kGif, "image/gif");
    });
    start();
    long before = TransferConnectionsOpened();
    {
        // Transfers inside one TTransferSession share a connection, which is dropped when the
        // session goes out of scope.
        TTransferSession refresh;
        for (int i = 0; i < 4; ++i)
            EXPECT_TRUE(svc->DownloadToFile(http.Url("/frame" + std::to_string(i) + ".gif"), "Cache\\",
                                            "frame" + std::to_string(i) + ".gif"));
    }
    EXPECT_EQ(TransferConnectionsOpened() - before, 1);  // a radar loop: one connection
    before = TransferConnectionsOpened();
    EXPECT_TRUE(svc->DownloadToFile(http.Url("/frame1.gif"), "Cache\\", "a.gif"));
    EXPECT_TRUE(svc->DownloadToFile(http.Url("/frame2.gif"), "Cache\\", "b.gif"));
    EXPECT_EQ(TransferConnectionsOpened() - before, 2);  // nothing is held between refreshes
}

TEST(Proxy, WhichProxyAppliesToAnAddress) {
    struct Case { const char *noProxy, *host; bool match; };
    // A bare or dot-led domain matches the host and its subdomains regardless of case, but not a
    // name that only ends in the same letters. Entries are split at commas with spaces ignored, a
    // port in an entry is ignored, * matches everything, and brackets around an IPv6 address are
    // dropped.
    for (const Case c : {Case{"*", "a.example.com", true}, Case{"example.com", "example.com", true},
                         Case{"example.com", "www.Example.com", true}, Case{".example.com", "www.example.com", true},
                         Case{"example.com", "badexample.com", false}, Case{"localhost, 127.0.0.1:8080", "127.0.0.1", true},
                         Case{"", "example.com", false}, Case{" , ", "example.com", false},
                         Case{"[::1]", "::1", true}})
        EXPECT_EQ(NoProxyMatches(c.noProxy, c.host), c.match) << c.noProxy << " / " << c.host;

    // Every proxy variable is cleared first, so the process environment cannot affect the cases.
    for (const char *v : {"http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY",
                          "no_proxy", "NO_PROXY"})
        unsetenv(v);
    EXPECT_EQ(ProxyFor("http://forecast.weather.gov/x"), "");
    setenv("HTTP_PROXY", "http://up:3128", 1);
    setenv("https_proxy", "http://secure:3129", 1);
    setenv("NO_PROXY", "weather.gov", 1);
    // The scheme picks the variable (HTTP_PROXY for http, https_proxy for https), and NO_PROXY's
    // weather.gov covers forecast.weather.gov.
    EXPECT_EQ(ProxyFor("http://example.org/x"), "http://up:3128");
    EXPECT_EQ(ProxyFor("https://example.org/x"), "http://secure:3129");
    EXPECT_EQ(ProxyFor("https://forecast.weather.gov/x"), "");
    setenv("no_proxy", "", 1);  // the lower-case form wins only when set to something
    EXPECT_EQ(ProxyFor("http://forecast.weather.gov/x"), "");
    // Removes what this test set, so later tests see no proxy.
    for (const char *v : {"HTTP_PROXY", "https_proxy", "NO_PROXY", "no_proxy"}) unsetenv(v);
}

TEST_F(WxTransfer, AProxyOnlyNetworkIsTestedAndUsedThroughTheProxy) {
    // The local server plays the proxy: it answers whatever address it is asked for.
    std::vector<std::string> targets;
    std::mutex m;
    // Handles every request itself and records the target, so a request sent through the proxy
    // shows the full address.
    http.Server().set_pre_routing_handler([&](const httplib::Request &q, httplib::Response &r) {
        std::lock_guard<std::mutex> lock(m);
        targets.push_back(q.target);
        r.set_content("<current_observation/>", "text/xml");
        return httplib::Server::HandlerResponse::Handled;
    });
    start();
    // http_proxy points at the local server, and both no_proxy forms are cleared so no host
    // bypasses it.
    setenv("http_proxy", http.Url("").c_str(), 1);
    unsetenv("no_proxy");
    unsetenv("NO_PROXY");
    // The host itself is unreachable (no name): only the proxy makes it work.
    EXPECT_TRUE(svc->TestConnection("http://weather.invalid/"));
    ASSERT_FALSE(ok.empty());
    // The success message names the proxy that carried the test.
    EXPECT_EQ(ok.back(), "http://weather.invalid/: good through the proxy " + http.Url(""));
    EXPECT_TRUE(svc->DownloadToFile("http://weather.invalid/obs.xml", "Cache\\", "obs.xml"));
    EXPECT_EQ(ReadFile(cache("obs.xml")), "<current_observation/>");
    unsetenv("http_proxy");
    std::lock_guard<std::mutex> lock(m);
    // Exactly one request reached the handler, and its target is the absolute address of the
    // download.
    ASSERT_EQ(targets.size(), 1u);
    EXPECT_EQ(targets[0], "http://weather.invalid/obs.xml");
}

// A file that cannot be written here is named, with the reason, not taken for a server fault.
TEST_F(WxTransfer, LocalWriteFailureNamesTheFileAndTheReason) {
    http.Server().Get("/big.xml", [](const httplib::Request &, httplib::Response &r) {
        r.set_content(std::string(50000, 'y'), "text/xml");
    });
    start();
    ForceDirectories(profile.Profile() + "Cache/");
    const std::string target = cache("NWSCurrent.xml");
    // A child with a tiny file-size limit stands in for a full disk.
    pid_t pid = fork();
    if (pid == 0) {
        signal(SIGXFSZ, SIG_IGN);
        rlimit lim{1000, 1000};
        setrlimit(RLIMIT_FSIZE, &lim);
        const bool refused = !svc->DownloadToFile(http.Url("/big.xml"), "Cache\\", "NWSCurrent.xml");
        const std::string fault = failed.empty() ? std::string() : LocalFaultText(failed.back());
        // The reason in the user's language, as the C library words it.
        const bool named = fault.rfind("cannot write " + target + ": " + std::strerror(EFBIG), 0) == 0;
        // The child reports through its exit status, 0 only if all three checks hold, and _exit
        // skips the test framework's exit handlers in the child.
        _exit(refused && named && !FileExists(target) ? 0 : 1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    // No temporary file is left beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(profile.Profile() + "Cache/"), fs::directory_iterator()), 0);
    // A server status message holds no local fault, so the text returned is empty.
    EXPECT_EQ(LocalFaultText("http://x/y : HTTP/1.1 500 Internal Server Error"), "");
}
