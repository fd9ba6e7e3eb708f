/*
 * Serves files from a folder over HTTP through cpp-httplib, choosing each reply's file from a
 * route table and its misbehaviour from a mode looked up per request. install sends POST
 * /__control to control, which edits the modes or reloads the routes, and sends every other GET or
 * POST to handle. handle records the request, follows or starts a redirect chain, waits out any
 * delay, resolves the document with find, then sends it whole or through a content provider that
 * hangs, drops, trickles or cuts it. One mutex guards the routes, modes, request list and log file
 * name, which the server's worker threads and the public setters share. stopping_ lets every wait
 * end early once Stop is called.
 */
#include "ReplayServer.h"

#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <fstream>
#include <sstream>

namespace {
std::string trim(const std::string &s) {
    size_t b = s.find_first_not_of(" \t\r\n");
    // An all-whitespace or empty line becomes empty, which LoadRoutes then skips.
    if (b == std::string::npos) return {};
    size_t e = s.find_last_not_of(" \t\r\n");
    return s.substr(b, e - b + 1);
}

std::string contentTypeFor(const std::string &file) {
    size_t dot = file.rfind('.');
    // A name without a dot has an empty extension and falls through to application/octet-stream.
    std::string ext = dot == std::string::npos ? "" : file.substr(dot + 1);
    for (char &c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (ext == "xml" || ext == "cap" || ext == "dwml") return "text/xml";
    if (ext == "json") return "application/geo+json";
    if (ext == "htm" || ext == "html" || ext == "php") return "text/html";
    if (ext == "txt") return "text/plain";
    if (ext == "gif") return "image/gif";
    if (ext == "png") return "image/png";
    if (ext == "jpg" || ext == "jpeg") return "image/jpeg";
    return "application/octet-stream";
}

// Paths from requests never leave the document folder.
bool safePath(const std::string &path) {
    // A path must be absolute, and every '/'-separated part is rejected if it is ".." or contains
    // a backslash; empty parts from "//" pass.
    if (path.empty() || path[0] != '/') return false;
    std::stringstream ss(path);
    std::string part;
    while (std::getline(ss, part, '/'))
        if (part == ".." || part.find('\\') != std::string::npos) return false;
    return true;
}

bool readAll(const std::string &file, std::string &out) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    std::ostringstream ss;
    ss << in.rdbuf();
    out = ss.str();
    return true;
}

std::string queryOf(const std::string &target) {
    size_t q = target.find('?');
    return q == std::string::npos ? std::string() : target.substr(q + 1);
}

const char *const kHtmlPage =
    "<!DOCTYPE html>\n<html><head><title>Service Unavailable</title></head>\n"
    "<body><h1>Service Unavailable</h1><p>The server is down for maintenance.</p></body></html>\n";
}  // namespace

// Commas become spaces, then each token is a key with an optional "=value". Later tokens override
// earlier ones, and "normal" resets everything set before it. For example, "delay,status=503"
// gives DelayMs 2000 and Status 503.
bool ParseReplayMode(const std::string &text, TReplayMode &out) {
    TReplayMode m;
    std::string norm = text;
    for (char &c : norm)
        if (c == ',') c = ' ';
    std::stringstream ss(norm);
    std::string tok;
    try {
        while (ss >> tok) {
            size_t eq = tok.find('=');
            std::string key = tok.substr(0, eq);
            std::string val = eq == std::string::npos ? "" : tok.substr(eq + 1);
            // A bare key takes the default given here; a value that std::stoi cannot read throws
            // and ends in the catch below.
            auto num = [&](int def) { return val.empty() ? def : std::stoi(val); };
            if (key == "normal") m = TReplayMode{};
            else if (key == "status") m.Status = num(0);
            else if (key == "empty") m.Empty = true;
            else if (key == "delay" || key == "slow") m.DelayMs = num(2000);
            else if (key == "stall") m.StallMs = num(30000);
            else if (key == "redirects") m.Redirects = num(1);
            else if (key == "html") m.Html = true;
            else if (key == "truncate") m.Truncate = true;
            else if (key == "hang") m.HangMs = num(60000);
            else if (key == "trickle") m.TrickleBps = num(64);
            else if (key == "close") m.Close = true;
            else return false;
        }
    } catch (...) {
        return false;
    }
    // m is copied out only after every token parsed, so a failure leaves out as it was.
    out = m;
    return true;
}

TReplayServer::TReplayServer(std::string folder) : folder_(std::move(folder)), server_(std::make_unique<httplib::Server>()) {
    // One trailing slash is dropped because find joins folder_ with "/" + file or with a path that
    // starts with '/'.
    if (!folder_.empty() && folder_.back() == '/') folder_.pop_back();
    install();
}

TReplayServer::~TReplayServer() { Stop(); }

std::string TReplayServer::Url(const std::string &pathAndQuery) const {
    return "http://127.0.0.1:" + std::to_string(port_) + pathAndQuery;
}

// A missing routes.txt reads as no lines, so the table becomes empty and true is still returned.
// Lines without "->", or without a method, target or file, are skipped without error.
bool TReplayServer::LoadRoutes() {
    std::ifstream in(folder_ + "/routes.txt");
    std::vector<Route> routes;
    std::string line;
    while (std::getline(in, line)) {
        size_t hash = line.find('#');
        // Everything after '#' is dropped before trimming, so a comment may follow a route on the
        // same line.
        if (hash != std::string::npos) line.erase(hash);
        line = trim(line);
        size_t arrow = line.find("->");
        if (line.empty() || arrow == std::string::npos) continue;
        std::stringstream left(line.substr(0, arrow)), right(line.substr(arrow + 2));
        Route r;
        std::string target;
        if (!(left >> r.method >> target) || !(right >> r.file)) continue;
        // The content type is optional; when it is absent, it is inferred from the file's
        // extension.
        right >> r.type;
        size_t q = target.find('?');
        r.path = target.substr(0, q);
        r.query = q == std::string::npos ? "" : target.substr(q + 1);
        if (r.type.empty()) r.type = contentTypeFor(r.file);
        routes.push_back(r);
    }
    // The table is built without the lock and swapped in whole, so handlers never see a half-read
    // table.
    std::lock_guard<std::mutex> lock(mutex_);
    routes_ = std::move(routes);
    return true;
}

void TReplayServer::SetMode(const TReplayMode &mode) {
    std::lock_guard<std::mutex> lock(mutex_);
    global_ = mode;
}

void TReplayServer::SetRouteMode(const std::string &route, const TReplayMode &mode) {
    std::lock_guard<std::mutex> lock(mutex_);
    routeModes_[route] = mode;
}

void TReplayServer::SetLogFile(const std::string &path) {
    std::lock_guard<std::mutex> lock(mutex_);
    logFile_ = path;
}

void TReplayServer::ClearModes() {
    std::lock_guard<std::mutex> lock(mutex_);
    global_ = TReplayMode{};
    routeModes_.clear();
}

std::vector<std::string> TReplayServer::Requests() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return requests_;
}

// Each entry is "METHOD target"; the method and any query are cut off, so "GET /a?x=1" counts
// towards "/a". Redirect hops are counted under their "/__redirect/..." paths.
int TReplayServer::Hits(const std::string &path) const {
    std::lock_guard<std::mutex> lock(mutex_);
    int n = 0;
    for (const std::string &r : requests_) {
        std::string p = r.substr(r.find(' ') + 1);
        if (p.substr(0, p.find('?')) == path) ++n;
    }
    return n;
}

// An exact "path?query" mode wins over a mode for the bare path, and either one replaces the
// global mode entirely; modes are never merged.
TReplayMode TReplayServer::modeFor(const std::string &path, const std::string &query) const {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!query.empty()) {
        auto it = routeModes_.find(path + "?" + query);
        if (it != routeModes_.end()) return it->second;
    }
    auto it = routeModes_.find(path);
    return it != routeModes_.end() ? it->second : global_;
}

bool TReplayServer::find(const std::string &method, const std::string &path, const std::string &query,
                         std::string &file, std::string &type) const {
    std::lock_guard<std::mutex> lock(mutex_);
    auto methodOk = [&](const Route &r) {
        // A GET route also answers HEAD requests; "ANY" matches every method.
        return r.method == "ANY" || r.method == method || (method == "HEAD" && r.method == "GET");
    };
    // Pass 0 needs the route's query to equal the request's; pass 1 accepts only routes without a
    // query. For example, with routes "/a?x=1" and "/a", a request for /a?x=2 fails pass 0 and
    // gets the "/a" file in pass 1.
    for (int pass = 0; pass < 2; ++pass)
        for (const Route &r : routes_) {
            if (!methodOk(r) || r.path != path) continue;
            if (pass == 0 ? r.query != query : !r.query.empty()) continue;
            file = folder_ + "/" + r.file;
            type = r.type;
            return true;
        }
    // Without a route, the request path is read as a file under the folder, provided safePath
    // accepts it.
    if (!safePath(path)) return false;
    file = folder_ + path;
    type = contentTypeFor(path);
    return true;
}

void TReplayServer::install() {
    auto &s = *server_;
    // Registered before the catch-all patterns so that this more specific handler matches
    // /__control first.
    s.Post("/__control", [this](const httplib::Request &q, httplib::Response &r) { control(q, r); });
    auto h = [this](const httplib::Request &q, httplib::Response &r) { handle(q, r); };
    s.Get(".*", h);
    s.Post(".*", h);
}

void TReplayServer::control(const httplib::Request &req, httplib::Response &res) {
    // clear runs before mode, so "clear=1&mode=..." drops every mode and then sets the new one.
    if (req.has_param("clear")) ClearModes();
    if (req.has_param("mode")) {
        TReplayMode m;
        // On an unknown mode the reply is 400, and neither the mode nor a requested reload is
        // applied.
        if (!ParseReplayMode(req.get_param_value("mode"), m)) {
            res.status = 400;
            res.set_content("unknown mode\n", "text/plain");
            return;
        }
        // A missing or empty route field sets the global mode instead.
        if (req.has_param("route") && !req.get_param_value("route").empty())
            SetRouteMode(req.get_param_value("route"), m);
        else SetMode(m);
    }
    if (req.has_param("reload")) LoadRoutes();
    res.set_content("ok\n", "text/plain");
}

void TReplayServer::handle(const httplib::Request &req, httplib::Response &res) {
    std::string path = req.path;
    // The query comes from the raw target, so it is kept exactly as the client sent it.
    std::string query = queryOf(req.target);
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Every request through handle is recorded, including redirect hops but not /__control
        // calls.
        requests_.push_back(req.method + " " + req.target);
        if (!logFile_.empty()) {
            // Seconds since the epoch first, so a reader can tell when the program asked.
            timespec now{};
            clock_gettime(CLOCK_REALTIME, &now);
            char stamp[32];
            // Seconds and milliseconds, so tv_nsec 123456789 is written as ".123".
            std::snprintf(stamp, sizeof stamp, "%lld.%03ld ", static_cast<long long>(now.tv_sec),
                          now.tv_nsec / 1000000);
            // The file is opened for append and closed again for each request while the lock is
            // held, so lines from concurrent requests do not interleave.
            std::ofstream(logFile_, std::ios::app) << stamp << requests_.back() << "\n";
        }
    }

    // A hop of a redirect chain: /__redirect/<left>/<original target>.
    bool hop = false;
    if (path.rfind("/__redirect/", 0) == 0) {
        // Position 12 is just past "/__redirect/". For example, "/__redirect/2/a" gives left 2 and
        // original "/a", and the reply redirects to "/__redirect/1/a" with the query kept.
        size_t slash = path.find('/', 12);
        int left = std::atoi(path.substr(12, slash - 12).c_str());
        std::string original = slash == std::string::npos ? "/" : path.substr(slash);
        std::string tail = query.empty() ? "" : "?" + query;
        if (left > 0) {
            res.set_redirect("/__redirect/" + std::to_string(left - 1) + original + tail);
            return;
        }
        path = original;
        // hop stops the original path's Redirects mode from starting the chain again once it has
        // run out.
        hop = true;
    }

    // The mode is looked up for the original path, so a delay is applied both to the first request
    // and to the final hop of a redirect chain.
    TReplayMode mode = modeFor(path, query);
    if (mode.DelayMs > 0) {
        auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(mode.DelayMs);
        // The wait is sliced into 10 ms sleeps so that Stop can cut it short.
        while (!stopping_ && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (!hop && mode.Redirects > 0) {
        // Redirects=N starts at N-1, so a chain of N redirects ends at "/__redirect/0/...", which
        // serves the document.
        res.set_redirect("/__redirect/" + std::to_string(mode.Redirects - 1) + path +
                         (query.empty() ? "" : "?" + query));
        return;
    }

    std::string body, type, file;
    int status = 200;
    if (mode.Html) {
        body = kHtmlPage;
        type = "text/html";
    } else if (!find(req.method, path, query, file, type) || !readAll(file, body)) {
        status = 404;
        body = "<html><body>404 Not Found</body></html>";
        type = "text/html";
    }
    // Status and Empty apply on top of whatever was found, including the 404 page.
    if (mode.Status) status = mode.Status;
    if (mode.Empty) body.clear();
    res.status = status;

    auto pause = [this](int ms) {
        auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (!stopping_ && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        // Returns false when the wait ended because of Stop, so providers can stop writing.
        return !stopping_;
    };
    // Hang and close take precedence over trickle, and trickle over truncate and stall; a mode
    // with several of these uses only the first.
    if (mode.HangMs > 0 || mode.Close) {
        // The headers promise the whole body; none of it comes.
        size_t size = std::max<size_t>(body.size(), 1);
        int hangMs = mode.HangMs;
        res.set_content_provider(size, type, [pause, hangMs](size_t, size_t, httplib::DataSink &) {
            if (hangMs > 0) pause(hangMs);
            // Returning false without writing ends the response, after the hang if one is set.
            return false;
        });
        return;
    }
    if (mode.TrickleBps > 0 && !body.empty()) {
        auto shared = std::make_shared<std::string>(std::move(body));
        int bps = mode.TrickleBps;
        res.set_content_provider(shared->size(), type,
                                 [shared, bps, pause](size_t offset, size_t, httplib::DataSink &sink) {
                                     // A tenth of a second's worth at a time, at least a byte.
                                     size_t n = std::min(shared->size() - offset, std::max<size_t>(bps / 10, 1));
                                     if (!pause(static_cast<int>(1000 * n / bps))) return false;
                                     return sink.write(shared->data() + offset, n);
                                 });
        return;
    }
    // Bodies of one byte or less cannot be halved, so they are sent whole.
    if ((mode.Truncate || mode.StallMs > 0) && body.size() > 1) {
        auto shared = std::make_shared<std::string>(std::move(body));
        int stallMs = mode.StallMs;
        res.set_content_provider(shared->size(), type,
                                 [this, shared, stallMs](size_t offset, size_t, httplib::DataSink &sink) {
                                     // Any call after the first write ends the response instead of
                                     // sending the rest.
                                     if (offset > 0) return false;
                                     // Half is rounded down, so a 5-byte body sends 2 bytes; with
                                     // truncate alone stallMs is 0 and the drop follows at once.
                                     sink.write(shared->data(), shared->size() / 2);
                                     auto until =
                                         std::chrono::steady_clock::now() + std::chrono::milliseconds(stallMs);
                                     while (!stopping_ && std::chrono::steady_clock::now() < until)
                                         std::this_thread::sleep_for(std::chrono::milliseconds(10));
                                     return false;  // the connection drops before the rest
                                 });
        return;
    }
    res.set_content(body, type);
}

bool TReplayServer::Start(int port, const std::string &host) {
    LoadRoutes();
    stopping_ = false;
    // bind_to_any_port returns the chosen port, while bind_to_port only reports success, so the
    // requested port is kept on success and -1 marks failure.
    port_ = port == 0 ? server_->bind_to_any_port(host) : (server_->bind_to_port(host, port) ? port : -1);
    if (port_ <= 0) return false;
    // The server is started on its own thread so that Start can return.
    thread_ = std::thread([this] { server_->listen_after_bind(); });
    while (!server_->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // The wait loop above blocks until the server is running, so callers can send requests as soon
    // as Start returns true.
    return true;
}

bool TReplayServer::Run(int port, const std::string &host) {
    LoadRoutes();
    stopping_ = false;
    port_ = port == 0 ? server_->bind_to_any_port(host) : (server_->bind_to_port(host, port) ? port : -1);
    if (port_ <= 0) return false;
    // Blocks until Stop is called from another thread.
    return server_->listen_after_bind();
}

void TReplayServer::Stop() {
    // Set first so that every delay, hang, stall and trickle wait ends within about 10 ms, before
    // the server is stopped and its thread is joined.
    stopping_ = true;
    server_->stop();
    if (thread_.joinable()) thread_.join();
}
