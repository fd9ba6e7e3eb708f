// How long the user-interface thread takes to answer input while a transfer
// waits on a server that sends half its reply and then falls silent, beside
// the same figure with nothing running. A helper thread posts an event every
// 5 ms, as a mouse or key would arrive; the latency is the time from posting
// to handling on the thread that runs the transfer and its pump.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QEvent>
#include <QObject>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include "ReplayServer.h"
#include "service/HttpClient.h"
#include "service/TransferWait.h"

namespace {
const QEvent::Type kProbe = static_cast<QEvent::Type>(QEvent::User + 7);

struct TProbeEvent : QEvent {
    explicit TProbeEvent(qint64 at) : QEvent(kProbe), PostedAt(at) {}
    qint64 PostedAt;
};

struct TProbe : QObject {
    QElapsedTimer clock;
    qint64 worstUs = 0, worstAt = 0;
    std::vector<qint64> all;
    bool event(QEvent *e) override {
        if (e->type() != kProbe) return QObject::event(e);
        const qint64 at = static_cast<TProbeEvent *>(e)->PostedAt;
        const qint64 lat = clock.nsecsElapsed() / 1000 - at;
        all.push_back(lat);
        if (lat > worstUs) {
            worstUs = lat;
            worstAt = at;
        }
        return true;
    }
};

struct TLatency {
    double worstMs = 0, p99Ms = 0;
    double machineMs = 0;  // the worst lateness of a thread that only sleeps, in the same time
};

// Posts probe events from another thread while fn runs on this one; the worst
// latency and the 99th percentile in ms (on a shared machine the worst also
// catches the moments the system gave the thread no processor at all).
template <class F> TLatency latencyOf(F fn) {
    TProbe probe;
    probe.clock.start();
    std::atomic<bool> done{false};
    std::thread poster([&] {
        while (!done) {
            QCoreApplication::postEvent(&probe, new TProbeEvent(probe.clock.nsecsElapsed() / 1000));
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    });
    // A spike on a shared machine shows here as well: it was not the program's.
    std::atomic<qint64> machineUs{0};
    std::thread sleeper([&] {
        while (!done) {
            const qint64 before = probe.clock.nsecsElapsed() / 1000;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            const qint64 late = probe.clock.nsecsElapsed() / 1000 - before - 1000;
            if (late > machineUs) machineUs = late;
        }
    });
    fn();
    done = true;
    poster.join();
    sleeper.join();
    QCoreApplication::processEvents();
    if (std::getenv("UISTALL_DEBUG"))
        std::fprintf(stderr, "worst %lld us, posted at %lld ms\n", static_cast<long long>(probe.worstUs),
                     static_cast<long long>(probe.worstAt / 1000));
    TLatency l;
    l.worstMs = probe.worstUs / 1000.0;
    l.machineMs = machineUs / 1000.0;
    if (!probe.all.empty()) {
        std::sort(probe.all.begin(), probe.all.end());
        l.p99Ms = probe.all[probe.all.size() * 99 / 100] / 1000.0;
    }
    return l;
}

QCoreApplication &app() {
    static int argc = 1;
    static char name[] = "bench_uistall";
    static char *argv[] = {name, nullptr};
    static QCoreApplication a(argc, argv);
    return a;
}

std::string documentsFolder() {
    const std::string dir = (std::filesystem::temp_directory_path() / "tolvu-uistall").string();
    std::filesystem::create_directories(dir);
    std::ofstream(dir + "/routes.txt") << "GET /obs.xml -> obs.xml text/xml\n";
    std::ofstream(dir + "/obs.xml") << "<current_observation>" << std::string(4096, ' ') << "</current_observation>\n";
    return dir;
}

// The event loop as the program runs it when nothing happens: asleep until an event comes.
void runFor(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}
}  // namespace

// The event loop alone for two seconds.
static void BM_IdleLatency(benchmark::State &state) {
    app();
    TLatency l;
    for (auto _ : state) l = latencyOf([] { runFor(2000); });
    state.counters["worst_ms"] = l.worstMs;
    state.counters["p99_ms"] = l.p99Ms;
    state.counters["machine_ms"] = l.machineMs;
}
BENCHMARK(BM_IdleLatency)->Iterations(1)->Unit(benchmark::kMillisecond);

// A download whose server stalls for six seconds after half the body.
static void BM_StalledReplyLatency(benchmark::State &state) {
    app();
    InitTransfers();  // as the program does before its window shows
    InstallEventLoopTransfers();  // and waits as the window does
    TReplayServer server(documentsFolder());
    TReplayMode stall;
    stall.StallMs = 6000;
    server.SetMode(stall);
    if (!server.Start()) {
        state.SkipWithError("no local server");
        return;
    }
    TLatency l;
    for (auto _ : state)
        l = latencyOf([&] {
            std::string body;
            HttpGet(server.Url("/obs.xml"), body);
        });
    state.counters["worst_ms"] = l.worstMs;
    state.counters["p99_ms"] = l.p99Ms;
    state.counters["machine_ms"] = l.machineMs;
    server.Stop();
    RemoveEventLoopTransfers();
}
BENCHMARK(BM_StalledReplyLatency)->Iterations(1)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
