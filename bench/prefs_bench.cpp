// Write latency of the prefs store as the frame thread sees it: each write commits before it
// returns, and background checkpoints run while the writes go on. A frame is 16.7 ms; the worst
// write must stay well inside one (under 2 ms on the development machine).

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/log/Log.h"
#include "engine/prefs/Prefs.h"

namespace {

namespace fs = std::filesystem;

constexpr int kWrites = 10000;

fs::path FreshDir(const char* name) {
    const fs::path dir =
        fs::temp_directory_path() / ("saltline-bench-" + std::to_string(::getpid()) + "-" + name);
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

void Report(benchmark::State& state, std::vector<double>& micros, const engine::Prefs& prefs) {
    std::sort(micros.begin(), micros.end());
    const auto at = [&](double q) {
        return micros[static_cast<std::size_t>(q * static_cast<double>(micros.size() - 1))];
    };
    state.counters["median_us"] = at(0.5);
    state.counters["p99_us"] = at(0.99);
    state.counters["worst_us"] = micros.back();
    state.counters["checkpoints"] = prefs.checkpoints();
    state.counters["writes"] = static_cast<double>(micros.size());
}

// Game-like writes: a handful of keys (money, levels, switches) rewritten over and over.
void BM_PrefsSetIntLatency(benchmark::State& state) {
    const fs::path dir = FreshDir("int");
    engine::Log log;
    log.SetEcho(false);
    std::vector<double> micros;
    micros.reserve(kWrites);
    const std::string keys[] = {"MONEY",    "HARPOON",  "BOAT",  "BAIT",
                                "DISTANCE", "TA_COUNT", "SOUND", "FISH_44"};
    engine::Prefs prefs;
    for (auto _ : state) {
        prefs.Open((dir / "prefs.db").string(), log);
        micros.clear();
        for (int i = 0; i < kWrites; ++i) {
            const auto start = std::chrono::steady_clock::now();
            prefs.SetInt(keys[i % 8], i);
            const auto end = std::chrono::steady_clock::now();
            micros.push_back(std::chrono::duration<double, std::micro>(end - start).count());
        }
    }
    Report(state, micros, prefs);
    prefs.Close();
    fs::remove_all(dir);
}
BENCHMARK(BM_PrefsSetIntLatency)->Iterations(1)->Unit(benchmark::kMillisecond);

// Texts of a few hundred bytes (a saved catalogue row, a server answer kept for later).
void BM_PrefsSetStringLatency(benchmark::State& state) {
    const fs::path dir = FreshDir("text");
    engine::Log log;
    log.SetEcho(false);
    std::vector<double> micros;
    micros.reserve(kWrites);
    std::string text(300, 'x');
    engine::Prefs prefs;
    for (auto _ : state) {
        prefs.Open((dir / "prefs.db").string(), log);
        micros.clear();
        for (int i = 0; i < kWrites; ++i) {
            text[static_cast<std::size_t>(i % 300)] = static_cast<char>('a' + i % 26);
            const auto start = std::chrono::steady_clock::now();
            prefs.SetString("ROW_" + std::to_string(i % 45), text);
            const auto end = std::chrono::steady_clock::now();
            micros.push_back(std::chrono::duration<double, std::micro>(end - start).count());
        }
    }
    Report(state, micros, prefs);
    prefs.Close();
    fs::remove_all(dir);
}
BENCHMARK(BM_PrefsSetStringLatency)->Iterations(1)->Unit(benchmark::kMillisecond);

// Reads come from memory: this is what a component's GetInt in Update costs.
void BM_PrefsGetInt(benchmark::State& state) {
    const fs::path dir = FreshDir("read");
    engine::Log log;
    log.SetEcho(false);
    engine::Prefs prefs;
    prefs.Open((dir / "prefs.db").string(), log);
    for (int i = 0; i < 100; ++i) prefs.SetInt("KEY_" + std::to_string(i), i);
    int sum = 0;
    for (auto _ : state) {
        sum += prefs.GetInt("KEY_42", 0);
        benchmark::DoNotOptimize(sum);
    }
    prefs.Close();
    fs::remove_all(dir);
}
BENCHMARK(BM_PrefsGetInt);

}  // namespace

BENCHMARK_MAIN();
