// Memory of a radar loop shown frame by frame: a 300-frame loop against a
// 10-frame one (600 x 550, as the radar servers send them). The counters give
// the resident memory the loop added at its peak while every frame was shown
// once, the processor time of the first showing (load_ms: reading the file,
// counting its frames, decoding the first) and of the longest single step. The loop's frames are
// decoded as they are shown, so the 300-frame figure stays within 1.5 times
// the 10-frame one.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QPainter>
#include <malloc.h>
#include <time.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "imagery/GifWriter.h"
#include "imagery/RxImages.h"
#include "platform/Paths.h"

namespace {
long statusKiB(const char *field) {
    std::ifstream in("/proc/self/status");
    std::string line;
    const std::string key = std::string(field) + ":";
    while (std::getline(in, line))
        if (line.compare(0, key.size(), key) == 0) return std::atol(line.c_str() + key.size());
    return -1;
}
void resetPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }
// Processor time of this thread: the figure other builds on the machine do not inflate.
long threadMicros() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return long(t.tv_sec) * 1000000 + t.tv_nsec / 1000;
}

// Radar-like frames: a map-coloured field with a moving echo.
std::string loopFile(int frames) {
    // Where the loader reads downloads from.
    const std::string folder = NativePath(CachePath() + "Cache\\Images\\");
    const std::string path = folder + "loop" + std::to_string(frames) + ".gif";
    if (FileExists(path)) return path;
    ForceDirectories(folder);
    std::vector<TGifFrame> list;
    for (int i = 0; i < frames; ++i) {
        QImage img(600, 550, QImage::Format_RGB32);
        img.fill(QColor(232, 228, 216));
        QPainter p(&img);
        p.setBrush(QColor(0, 160, 0));
        p.setPen(Qt::NoPen);
        p.drawEllipse(QPoint(50 + (i * 7) % 500, 275), 60, 40);
        p.end();
        list.push_back({img, 10});
    }
    WriteGifFile(path, list);
    return path;
}

class TOneLoop : public TCustomRxImage {
public:
    explicit TOneLoop(const std::string &file) {
        OnGetURL = [file](TCustomRxImage &self, const std::string &, int &index, std::string &name,
                          std::string &folder) {
            folder = "Cache\\Images\\";
            self.SetURLBase("http://127.0.0.1:9");
            self.SetURLPath("/");
            name = file;
            index = 1;
        };
    }
};

void BM_LoopMemory(benchmark::State &state) {
    const int frames = int(state.range(0));
    const std::string path = loopFile(frames);
    const std::string name = path.substr(path.rfind('/') + 1);
    long added = 0, longestStepUs = 0, loadUs = 0;
    for (auto _ : state) {
        malloc_trim(0);  // what an earlier run freed goes back first
        resetPeak();
        const long before = statusKiB("VmRSS");
        QImage target;
        {
            long start = threadMicros();
            TOneLoop rx(name);
            rx.SetTargetPicture(&target);
            loadUs = threadMicros() - start;
            if (rx.FrameCount() != frames) {  // a loop not found would measure nothing
                state.SkipWithError("the loop file was not read");
                break;
            }
            for (int i = 1; i <= rx.FrameCount(); ++i) {
                start = threadMicros();
                rx.SetFrame(i);
                longestStepUs = std::max(longestStepUs, threadMicros() - start);
            }
            rx.SetAnimating(false);  // back to the last frame, as stopping does
            QCoreApplication::processEvents();
        }
        added = std::max(added, statusKiB("VmHWM") - before);
    }
    state.counters["frames"] = frames;
    state.counters["peak_added_MiB"] = double(added) / 1024.0;
    state.counters["load_ms"] = double(loadUs) / 1000.0;
    state.counters["longest_step_ms"] = double(longestStepUs) / 1000.0;
}
BENCHMARK(BM_LoopMemory)->Arg(10)->Arg(300)->Iterations(1)->Unit(benchmark::kMillisecond);
}  // namespace

int main(int argc, char **argv) {
    // A private profile, so the generated loops never touch the user's cache.
    char dir[] = "/tmp/tolvu-bench-XXXXXX";
    if (!mkdtemp(dir)) return 1;
    setenv("XDG_CONFIG_HOME", dir, 1);
    setenv("XDG_DATA_HOME", dir, 1);
    setenv("XDG_CACHE_HOME", dir, 1);
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
    return 0;
}
