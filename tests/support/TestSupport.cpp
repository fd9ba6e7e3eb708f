/*
 * Gives tests an isolated environment and a few file and network helpers. PrepareTestProcess
 * points HOME and the XDG folders into one temporary folder for the whole process and fixes the
 * locale; an atexit handler removes that folder. TempProfile then overrides the three XDG
 * variables for one test and, in its destructor, puts back their earlier values or unsets them.
 * ReadFile and WriteFile move whole files as raw bytes. LocalHttpServer serves its registered
 * handlers on a loopback port from a background thread between Start and Stop.
 */
#include "support/TestSupport.h"

#include <httplib.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <unistd.h>
#include <chrono>

namespace fs = std::filesystem;

namespace {
// mkdtemp replaces the trailing six X in place and creates the folder, so tmpl.data() must be
// writable. The returned path ends in '/', so callers append names directly, as in base + "data".
std::string makeTempDir(const char *prefix) {
    std::string tmpl = (fs::temp_directory_path() / (std::string(prefix) + "XXXXXX")).string();
    if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
    return tmpl + "/";
}
}  // namespace

void PrepareTestProcess(int argc, char **argv) {
    // Static, so a second call reuses the same folder, and the atexit lambda below can reach it
    // without a capture.
    static std::string base = makeTempDir("tolvu-test-");
    setenv("XDG_DATA_HOME", (base + "data").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (base + "config").c_str(), 1);
    setenv("XDG_CACHE_HOME", (base + "cache").c_str(), 1);
    setenv("HOME", base.c_str(), 1);
    std::string locale = "C";
    const std::string option = "--tolvu-locale=";
    // Each argument is tested for the option as a prefix. When the option appears several times
    // the last one wins, and without it the locale stays C.
    for (int i = 1; i < argc; ++i)
        if (std::string(argv[i]).rfind(option, 0) == 0) locale = argv[i] + option.size();
    setenv("LC_ALL", locale.c_str(), 1);
    setenv("LANG", locale.c_str(), 1);
    // As the program runs once its QApplication exists: every category, LC_NUMERIC
    // included, follows the user's locale.
    if (!std::setlocale(LC_ALL, "")) {
        std::fprintf(stderr, "locale %s is not installed (scripts/install-deps.sh generates it)\n", locale.c_str());
        std::exit(2);
    }
    std::atexit([] {
        std::error_code ec;
        fs::remove_all(base, ec);
    });
}

std::string FixturePath(const std::string &relative) { return std::string(TOLVU_FIXTURES) + "/" + relative; }

std::string ReadFile(const std::string &path) {
    // Binary mode keeps the bytes unchanged. A file that cannot be opened gives an empty string
    // rather than an error.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void WriteFile(const std::string &path, const std::string &content) {
    // Missing parent folders are created first, so a test can write a nested path in one call;
    // trunc replaces any earlier content.
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << content;
}

namespace {
const char *const kXdgVariables[] = {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"};
}

TempProfile::TempProfile() {
    root_ = makeTempDir("tolvu-profile-");
    for (const char *v : kXdgVariables) {
        // Records whether each variable was set and what it held, in kXdgVariables order, so the
        // destructor can tell an unset variable from an empty one.
        const char *old = std::getenv(v);
        old_.emplace_back(old != nullptr, old ? old : "");
    }
    setenv("XDG_DATA_HOME", (root_ + "share").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (root_ + "data").c_str(), 1);
    setenv("XDG_CACHE_HOME", (root_ + "data").c_str(), 1);
}

TempProfile::~TempProfile() {
    // Restores by index into kXdgVariables, which matches the order in which old_ was filled.
    for (std::size_t i = 0; i < old_.size(); ++i) {
        if (old_[i].first) setenv(kXdgVariables[i], old_[i].second.c_str(), 1);
        else unsetenv(kXdgVariables[i]);
    }
    std::error_code ec;
    fs::remove_all(root_, ec);
}

std::string TempProfile::Profile() const { return root_ + "data/Tolvu/"; }

std::string TempProfile::Cache() const {
    // The variable is read at call time, so the result follows SeparateCache.
    const char *cache = std::getenv("XDG_CACHE_HOME");
    return std::string(cache ? cache : "") + "/Tolvu/";
}

void TempProfile::SeparateCache() { setenv("XDG_CACHE_HOME", (root_ + "cache").c_str(), 1); }

LocalHttpServer::LocalHttpServer() : server_(std::make_unique<httplib::Server>()) {}

LocalHttpServer::~LocalHttpServer() { Stop(); }

httplib::Server &LocalHttpServer::Server() { return *server_; }

void LocalHttpServer::Start() {
    port_ = server_->bind_to_any_port("127.0.0.1");
    if (port_ <= 0) throw std::runtime_error("cannot bind a local port");
    // listen_after_bind blocks, so it runs on its own thread. The loop below waits until the
    // server is running, so a request sent right after Start does not race the listener.
    thread_ = std::thread([this] { server_->listen_after_bind(); });
    while (!server_->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

void LocalHttpServer::Stop() {
    // Only a started server has a joinable thread. stop() makes listen_after_bind return so that
    // join can finish, and a second call does nothing.
    if (thread_.joinable()) {
        server_->stop();
        thread_.join();
    }
}
