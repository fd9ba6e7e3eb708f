// replay-server: serves recorded weather documents from a folder.
//   replay-server --root DIR [--port N] [--host H] [--mode TEXT] [--route-mode PATH:TEXT]... [--log FILE]
// --port 0 lets the system pick; the first line printed names the address.
#include <csignal>
#include <pthread.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "ReplayServer.h"

namespace {
int usage() {
    std::fprintf(stderr,
                 "usage: replay-server --root DIR [--port N] [--host 127.0.0.1] [--mode TEXT]\n"
                 "                     [--route-mode PATH:TEXT]... [--log FILE]\n"
                 "modes: normal status=N empty delay=MS stall[=MS] redirects=N html truncate\n"
                 "       hang[=MS] trickle=BYTES_PER_SECOND close\n");
    // The usage text is printed to stderr, and 2 is returned as the process exit code for bad
    // arguments.
    return 2;
}
}  // namespace

int main(int argc, char **argv) {
    std::string root, host = "127.0.0.1", log;
    int port = 8080;
    TReplayMode global;
    std::vector<std::pair<std::string, TReplayMode>> routeModes;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Consumes the following argument; a flag at the end of the list gets null and falls
        // through to usage.
        auto next = [&]() -> const char * { return i + 1 < argc ? argv[++i] : nullptr; };
        const char *v = nullptr;
        if (a == "--root" && (v = next())) root = v;
        else if (a == "--port" && (v = next())) port = std::atoi(v);
        else if (a == "--host" && (v = next())) host = v;
        else if (a == "--log" && (v = next())) log = v;
        else if (a == "--mode" && (v = next())) {
            // Each --mode parses into a fresh mode and replaces the previous one entirely.
            if (!ParseReplayMode(v, global)) return usage();
        } else if (a == "--route-mode" && (v = next())) {
            std::string s = v;
            // The split is at the last colon, so the route may itself contain colons, as in
            // "/a?t=1:2:status=500", but the mode text cannot.
            size_t colon = s.rfind(':');
            TReplayMode m;
            if (colon == std::string::npos || !ParseReplayMode(s.substr(colon + 1), m)) return usage();
            routeModes.emplace_back(s.substr(0, colon), m);
        } else return usage();
    }
    if (root.empty()) return usage();
    TReplayServer server(root);
    server.SetMode(global);
    server.SetLogFile(log);
    for (auto &[route, m] : routeModes) server.SetRouteMode(route, m);
    // Block the stop signals before the server thread starts, then wait for one here.
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, SIGINT);
    sigaddset(&stop, SIGTERM);
    // The mask is set before Start creates the server thread, which inherits it, so SIGINT and
    // SIGTERM reach only the sigwait below.
    pthread_sigmask(SIG_BLOCK, &stop, nullptr);
    if (!server.Start(port, host)) {
        std::fprintf(stderr, "replay-server: cannot listen on %s:%d\n", host.c_str(), port);
        return 1;
    }
    // Port() gives the port actually bound, so "--port 0" prints the port the system chose.
    std::printf("replay-server: serving %s on http://%s:%d/\n", root.c_str(), host.c_str(), server.Port());
    // The output is flushed at once so that a process reading the pipe gets the address without
    // waiting for the buffer to fill.
    std::fflush(stdout);
    int sig = 0;
    sigwait(&stop, &sig);
    server.Stop();
    return 0;
}
