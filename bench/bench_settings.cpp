// Reading a settings file grows linearly with its keys: compare the times per
// key across the sizes (2,000 to 32,000 keys in one section and spread).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "app/IniSettings.h"

namespace {
std::vector<std::string> lines(int keys, int perSection) {
    std::vector<std::string> out;
    for (int i = 0; i < keys; ++i) {
        if (i % perSection == 0) out.push_back("[Section" + std::to_string(i / perSection) + "]");
        out.push_back("Key" + std::to_string(i) + "=value " + std::to_string(i));
    }
    return out;
}

void BM_SettingsRead(benchmark::State &state) {
    const auto text = lines(int(state.range(0)), int(state.range(1)));
    for (auto _ : state) {
        TIniSettings ini;
        ini.SetStrings(text);
        benchmark::DoNotOptimize(ini.ReadString("Section0", "Key0", ""));
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_SettingsRead)
    ->ArgsProduct({{2000, 8000, 32000}, {1, 32000}})
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);
}  // namespace

BENCHMARK_MAIN();
