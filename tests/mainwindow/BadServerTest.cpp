// The real window with the real NWS service against a replay server that
// misbehaves in every way we have seen: after each fault the window must keep
// answering, keep showing the last good conditions, leave no half-written file
// in its cache and leave the settings file as it was.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>

#include "ReplayServer.h"
#include "app/IniSettings.h"
#include "app/Startup.h"
#include "controls/GrphCtrls.h"
#include "controls/nGauges.h"
#include "dialogs/MsgHook.h"
#include "mainwindow/Unit01.h"
#include "platform/Paths.h"
#include "platform/Sound.h"
#include "service/Servers.h"
#include "support/TestSupport.h"

namespace fs = std::filesystem;

namespace {
// The observation document's request path: the tests swap its route and count the requests made to
// it.
constexpr const char *kObsPath = "/data/current_obs/KDCA.xml";
// The forecast request path whose route the "SOAP fault" case points at fault.xml.
constexpr const char *kNdfdPath = "/forecasts/xml/SOAP_server/ndfdSOAPclientByDay.php";

// The demo routes with one document swapped for another file of the folder.
void swapRoute(const std::string &folder, const std::string &path, const std::string &file) {
    // Rebuilds routes.txt line by line in memory and only writes it after the whole file has been
    // read.
    std::ifstream in(folder + "/routes.txt");
    std::string line, out;
    while (std::getline(in, line)) {
        // rfind at position 0 is a prefix test, and the space after the path stops a longer path
        // that shares the prefix from matching. The matching line is rewritten in full with the
        // new file, and every other line is kept as it was.
        if (line.rfind("GET " + path + " ", 0) == 0) line = "GET " + path + " -> " + file + " text/xml";
        out += line + "\n";
    }
    WriteFile(folder + "/routes.txt", out);
}

// This prefix has no trailing space, so every route whose path starts with it is dropped,
// including routes that carry a query string.
void dropRoutesTo(const std::string &folder, const std::string &path) {
    std::ifstream in(folder + "/routes.txt");
    std::string line, out;
    while (std::getline(in, line))
        if (line.rfind("GET " + path, 0) != 0) out += line + "\n";
    WriteFile(folder + "/routes.txt", out);
}

// The demo observation as UTF-16 while its declaration still says ISO-8859-1.
std::string utf16Copy(const std::string &latin1) {
    // Each byte is followed by a zero byte, giving one two-byte unit per character. Latin-1 byte
    // values equal the first 256 code points, so the text stays the same. The XML declaration is
    // copied unchanged and so still names ISO-8859-1.
    std::string out = "\xFF\xFE";
    for (char c : latin1) {
        out += c;
        out += '\0';
    }
    return out;
}

// A well-formed start, then padding until the body is over the reply cap.
void writeOversized(const std::string &file, std::size_t bytes) {
    // Binary mode writes the padding byte for byte. The padding sits inside an XML comment, so
    // only the size makes the body bad. Example for 40 MiB: starting from the head's size, the
    // loop writes 640 blocks of 64 KiB (641 would pass 41943040), and the tail follows.
    std::ofstream out(file, std::ios::binary);
    const std::string head = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<current_observation>\n<!--";
    out << head;
    const std::string pad(64 * 1024, 'x');
    for (std::size_t n = head.size(); n < bytes; n += pad.size()) out << pad;
    out << "-->\n</current_observation>\n";
}

// A SOAP envelope whose body is a Fault; the "SOAP fault" case expects a user message that starts
// with "Fault from".
const char *const kSoapFault =
    "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n"
    "<SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\">\n"
    "<SOAP-ENV:Body><SOAP-ENV:Fault><faultcode>SOAP-ENV:Server</faultcode>\n"
    "<faultstring>processing failed</faultstring><detail><soapVal>No data for the point</soapVal></detail>\n"
    "</SOAP-ENV:Fault></SOAP-ENV:Body></SOAP-ENV:Envelope>\n";

// The defaulted == compares every caption and the gauge value, so a change in any one of them
// fails the test.
struct TShown {
    QString temperature, weather, barometer, humidity, visibility, windSpeed;
    int gauge = 0;
    bool operator==(const TShown &) const = default;
};

// Reads each label's caption and the temperature gauge's value as they are shown at the moment of
// the call.
TShown shown(TWxForm &form) {
    return {form.glTemperature->Caption(), form.glWeather->Caption(), form.glBarometer->Caption(),
            form.glHumidity->Caption(),    form.glVisibility->Caption(), form.glWindSpeed->Caption(),
            form.Temperature->Value()};
}

// Files a transfer writes before it knows the reply is whole ("name.ext.XXXXXX"),
// and anything over the reply cap.
std::vector<std::string> leftovers(const std::string &root) {
    // Matches a name, an extension and a six-character suffix, such as "KDCA.xml.a1B2c3". Any
    // regular file named this way is reported, whatever wrote it.
    static const std::regex temp(R"(^.+\.[A-Za-z0-9]+\.[A-Za-z0-9_]{6}$)");
    std::vector<std::string> found;
    // The error_code overloads keep a missing root or an unreadable folder from throwing. The scan
    // stops at the first error and returns what it has found so far.
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(root, ec); it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        if (ec) break;
        if (!it->is_regular_file()) continue;
        const std::string name = it->path().filename().string();
        // The 32 MiB limit is below the 40 MiB oversized body, so a stored copy of big.xml is
        // reported.
        if (std::regex_match(name, temp) || it->file_size() > 32ull * 1024 * 1024) found.push_back(it->path().string());
    }
    return found;
}

// True when a zero-time timer fires within a few seconds of event processing.
bool timerFires() {
    // The zero-delay timer runs only when the event loop dispatches. Events are processed in
    // slices of at most 50 ms until the timer fires or 3 s have passed.
    bool fired = false;
    QTimer::singleShot(0, [&] { fired = true; });
    QElapsedTimer t;
    t.start();
    while (!fired && t.elapsed() < 3000) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    return fired;
}

// mode is parsed by ParseReplayMode; a null prepare serves the routes as shipped.
struct TBadCase {
    const char *name;
    std::string mode;                                  // global replay mode
    std::function<void(const std::string &)> prepare;  // edits the served folder
};
}  // namespace

TEST(BadServer, WindowSurvivesEveryServerFault) {
    TempProfile profile;
    // Sound is off so the refreshes play nothing.
    SetSoundOutputEnabled(false);
    const std::string folder = profile.Root() + "served";
    // The demo folder is copied, so edits to routes.txt never touch the source tree.
    fs::copy(std::string(TOLVU_SOURCE_DIR) + "/data/demo/nws", folder, fs::copy_options::recursive);
    // Kept so each case starts again from the shipped routes.
    const std::string pristineRoutes = ReadFile(folder + "/routes.txt");
    WriteFile(folder + "/fault.xml", kSoapFault);
    WriteFile(folder + "/KDCA-utf16.xml", utf16Copy(ReadFile(folder + "/KDCA.xml")));

    TReplayServer server(folder);
    // Port 0 here, with the actual port read back from Port() to build base.
    ASSERT_TRUE(server.Start(0));
    const std::string base = "http://127.0.0.1:" + std::to_string(server.Port());

    ForceDirectories(ProfilePath());
    // Every server key and the service's own addresses point at the replay server. The block ends
    // the settings object before the window is built.
    const std::string iniPath = ProfilePath() + SettingsFileName();
    {
        TIniSettings ini(iniPath);
        for (const char *key : {"NWSWeb", "NWSForecast", "NWSAlerts", "NWSRadar", "USNO", "NWSApi", "NWSRegion", "Update"})
            ini.WriteString("Servers", key, base);
        ini.WriteString("Service", "Default", "Service0");
        ini.WriteString("Services", "Service0", "The US National Weather Service");
        for (const auto &[key, value] : std::initializer_list<std::pair<const char *, std::string>>{
                 {"Name", "NWS"}, {"httpBase", base}, {"Port", "80"}, {"XML", "/data/current_obs"}, {"HTML", base},
                 {"Seek", "/index.xml"}, {"Location", "KDCA"}, {"Latitude", "38.85"}, {"Longitude", "-77.03"},
                 {"CityName", "Washington"}, {"StateCode", "DC"}, {"CountyCode", "DCC001"}, {"Site", "lwx"}})
            ini.WriteString("Service0", key, value);
        ini.WriteString("Options", "Update", "0");
        ini.UpdateFile();
    }

    // Cases that use "normal" fail only through their prepare step.
    const std::vector<TBadCase> cases = {
        {"HTTP 500", "status=500", nullptr},
        {"HTTP 203", "status=203", nullptr},
        {"empty body", "empty", nullptr},
        {"truncated body", "truncate", nullptr},
        {"stalled reply", "stall=1500", nullptr},
        {"nine redirects", "redirects=9", nullptr},
        {"HTML page", "html", nullptr},
        {"SOAP fault", "normal", [](const std::string &f) { swapRoute(f, kNdfdPath, "fault.xml"); }},
        {"body over the cap", "normal",
         [](const std::string &f) {
             writeOversized(f + "/big.xml", 40u * 1024 * 1024);
             swapRoute(f, kObsPath, "big.xml");
         }},
        {"wrong encoding", "normal", [](const std::string &f) { swapRoute(f, kObsPath, "KDCA-utf16.xml"); }},
        {"missing alert documents", "normal", [](const std::string &f) { dropRoutesTo(f, "/cap/wwacapget.php"); }},
    };

    {
        TWxForm form;
        form.RunFirstRefreshes();  // what the event loop does first
        ASSERT_NE(form.Service(), nullptr);
        // The baseline that every fault case must leave on screen unchanged.
        const TShown good = shown(form);
        ASSERT_EQ(good.temperature, "38°");
        ASSERT_EQ(good.weather, "Mostly Cloudy");
        // Pending events are processed before the settings file is read, so anything they write
        // lands in the baseline instead of counting as a change made by a fault case.
        QCoreApplication::processEvents();
        const std::string settings = ReadFile(iniPath);
        ASSERT_FALSE(settings.empty());

        for (const TBadCase &c : cases) {
            SCOPED_TRACE(c.name);
            // Without restoring the routes first, one case's swap would carry into the next.
            // LoadRoutes makes the server read the edited file.
            WriteFile(folder + "/routes.txt", pristineRoutes);
            if (c.prepare) c.prepare(folder);
            server.LoadRoutes();
            TReplayMode mode;
            ASSERT_TRUE(ParseReplayMode(c.mode, mode));
            server.SetMode(mode);
            // Only this case's messages remain for the SOAP check.
            ClearMsgHistory();
            // The request count before the refreshes, used to show that they reached the server.
            const std::size_t before = server.Requests().size();

            QElapsedTimer clock;
            clock.start();
            // The refreshes return before the clock is read, so the 30 s check catches a call that
            // blocks.
            form.RefreshCurrentView();
            form.RefreshForecastView();
            form.RefreshAlertsView();
            // A hang guard, far above any honest failure path.
            EXPECT_LT(clock.elapsed(), 30000);
            EXPECT_GT(server.Requests().size(), before) << "the refreshes never reached the server";

            EXPECT_TRUE(timerFires());
            // No refresh may stay flagged as running after its failure.
            EXPECT_FALSE(form.CurrentRefreshing() || form.ForecastRefreshing() || form.AlertsRefreshing());
            EXPECT_TRUE(shown(form) == good) << "now " << form.glTemperature->Caption().toStdString() << " / "
                                             << form.glWeather->Caption().toStdString();
            EXPECT_EQ(leftovers(ProfilePath()), std::vector<std::string>{});
            EXPECT_EQ(ReadFile(iniPath), settings);
            if (std::string(c.name) == "SOAP fault") {
                bool told = false;
                // Any message in the history that starts with "Fault from" counts.
                for (const TMsgRequest &m : MsgHistory()) told |= m.Message.rfind("Fault from", 0) == 0;
                EXPECT_TRUE(told) << "the fault never reached the user";
            }
            std::error_code ec;
            // The error_code overload makes a missing file a no-op, so the removal can run after
            // every case.
            fs::remove(folder + "/big.xml", ec);
        }

        // Once the server behaves again the window picks up where it was.
        WriteFile(folder + "/routes.txt", pristineRoutes);
        server.LoadRoutes();
        // With the routes restored and the modes cleared, a new request must reach the observation
        // path and show the same values.
        server.ClearModes();
        const int hits = server.Hits(kObsPath);
        form.RefreshCurrentView();
        EXPECT_GT(server.Hits(kObsPath), hits);
        EXPECT_TRUE(shown(form) == good);
    }
    // Clears shared state so later tests do not inherit queued messages, message history or server
    // overrides.
    server.Stop();
    ClearMsgQueue();
    ClearMsgHistory();
    ClearServerOverrides();
}
