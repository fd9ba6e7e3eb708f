// How long the user-interface thread takes to answer input while a transfer
// waits on a server that sends half its reply and then falls silent, beside
// the same figure with nothing running. A helper thread posts an event every
// 5 ms, as a mouse or key would arrive; the latency is the time from posting
// to handling on the thread that runs the transfer and its pump.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QObject>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "ReplayServer.h"
#include "service/HttpClient.h"

namespace {
const QEvent::Type kProbe = static_cast<QEvent::Type>(QEvent::User + 7);

struct TProbeEvent : QEvent {
    explicit TProbeEvent(qint64 at) : QEvent(kProbe), PostedAt(at) {}
    qint64 PostedAt;
};

struct TProbe : QObject {
    QElapsedTimer clock;
    qint64 worstUs = 0;
    bool event(QEvent *e) override {
        if (e->type() != kProbe) return QObject::event(e);
        worstUs = std::max(worstUs, clock.nsecsElapsed() / 1000 - static_cast<TProbeEvent *>(e)->PostedAt);
        return true;
    }
};

// Posts probe events from another thread while fn runs on this one; the worst latency in ms.
template <class F> double worstLatencyMs(F fn) {
    TProbe probe;
    probe.clock.start();
    std::atomic<bool> done{false};
    std::thread poster([&] {
        while (!done) {
            QCoreApplication::postEvent(&probe, new TProbeEvent(probe.clock.nsecsElapsed() / 1000));
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    });
    fn();
    done = true;
    poster.join();
    QCoreApplication::processEvents();
    return probe.worstUs / 1000.0;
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

void runFor(int ms) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}
}  // namespace

// The event loop alone for two seconds.
static void BM_IdleLatency(benchmark::State &state) {
    app();
    double worst = 0;
    for (auto _ : state) worst = worstLatencyMs([] { runFor(2000); });
    state.counters["worst_ms"] = worst;
}
BENCHMARK(BM_IdleLatency)->Iterations(1)->Unit(benchmark::kMillisecond);

// A download whose server stalls for six seconds after half the body.
static void BM_StalledReplyLatency(benchmark::State &state) {
    app();
    SetTransferPump([] { QCoreApplication::processEvents(); });
    TReplayServer server(documentsFolder());
    TReplayMode stall;
    stall.StallMs = 6000;
    server.SetMode(stall);
    if (!server.Start()) {
        state.SkipWithError("no local server");
        return;
    }
    double worst = 0;
    for (auto _ : state)
        worst = worstLatencyMs([&] {
            std::string body;
            HttpGet(server.Url("/obs.xml"), body);
        });
    state.counters["worst_ms"] = worst;
    server.Stop();
    SetTransferPump(nullptr);
}
BENCHMARK(BM_StalledReplyLatency)->Iterations(1)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
