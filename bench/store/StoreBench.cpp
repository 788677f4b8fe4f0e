// Settings store timings. BM_Set times every set on its own and reports the median, the 99th
// percentile, the worst and how many took over a millisecond (p50_us, p99_us, max_us, over_1ms;
// a checkpoint inside a set shows there as a frame-sized hitch). Every 300 sets it calls
// checkpoint() as a scene change would, timed on its own (checkpoint_us, the median: handing the
// fold to the store's thread, which is what a scene change waits for).
// BM_SetFullSync is the same write with synchronous=FULL, the power-loss-safe setting the store
// does not use, for comparison.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/store/SettingsStore.h"

namespace {

using Clock = std::chrono::steady_clock;

class ScratchDir {
public:
    ScratchDir() {
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base && *base ? base : "/tmp") + "/critterdrive-bench-XXXXXX";
        if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
        path_ = pattern;
    }
    ~ScratchDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

std::vector<std::string> keys(int n) {
    std::vector<std::string> out;
    for (int i = 0; i < n; ++i) out.push_back("level." + std::to_string(i) + ".stars");
    return out;
}

void reportPercentiles(benchmark::State& state, std::vector<double>& micros) {
    if (micros.empty()) return;
    std::sort(micros.begin(), micros.end());
    auto at = [&](double q) { return micros[std::min(micros.size() - 1, static_cast<size_t>(q * micros.size()))]; };
    state.counters["p50_us"] = at(0.50);
    state.counters["p99_us"] = at(0.99);
    state.counters["max_us"] = micros.back();
    const auto slow = micros.end() - std::upper_bound(micros.begin(), micros.end(), 1000.0);
    state.counters["over_1ms"] = static_cast<double>(slow);
}

void BM_Set(benchmark::State& state) {
    eng::setLogEcho(false);
    ScratchDir dir;
    auto store = eng::SettingsStore::open(dir.path());
    const auto names = keys(static_cast<int>(state.range(0)));
    std::vector<double> micros, checkpoints;
    int i = 0;
    for (auto _ : state) {
        if (i > 0 && i % 300 == 0) {
            state.PauseTiming();
            const auto start = Clock::now();
            store->checkpoint();
            checkpoints.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
            state.ResumeTiming();
        }
        const auto& key = names[i % names.size()];
        const auto start = Clock::now();
        if (i % 4 == 0)
            store->setBool(key, (i / 4) % 2 == 0);
        else
            store->setInt(key, i);
        micros.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
        ++i;
    }
    reportPercentiles(state, micros);
    if (!checkpoints.empty()) {
        std::sort(checkpoints.begin(), checkpoints.end());
        state.counters["checkpoint_us"] = checkpoints[checkpoints.size() / 2];
    }
}
BENCHMARK(BM_Set)->Arg(20)->Arg(500)->Iterations(20000)->Unit(benchmark::kMicrosecond);

void BM_SetFullSync(benchmark::State& state) {
    ScratchDir dir;
    const std::string file = dir.path() + "/full.db";
    sqlite3* db = nullptr;
    sqlite3_open(file.c_str(), &db);
    sqlite3_exec(db,
                 "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL;"
                 "CREATE TABLE settings(key TEXT PRIMARY KEY, type INTEGER, value INTEGER) WITHOUT ROWID;",
                 nullptr, nullptr, nullptr);
    sqlite3_stmt* upsert = nullptr;
    sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO settings VALUES(?1, 2, ?2)", -1, &upsert, nullptr);
    const auto names = keys(20);
    std::vector<double> micros;
    int i = 0;
    for (auto _ : state) {
        const auto& key = names[i % names.size()];
        const auto start = Clock::now();
        sqlite3_bind_text(upsert, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        sqlite3_bind_int(upsert, 2, i);
        if (sqlite3_step(upsert) != SQLITE_DONE) state.SkipWithError("write failed");
        sqlite3_reset(upsert);
        micros.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
        ++i;
    }
    sqlite3_finalize(upsert);
    sqlite3_close(db);
    reportPercentiles(state, micros);
}
BENCHMARK(BM_SetFullSync)->Iterations(1000)->Unit(benchmark::kMicrosecond);

// Opening a store of `range(0)` keys: checks, integrity check and loading every row.
void BM_Open(benchmark::State& state) {
    eng::setLogEcho(false);
    ScratchDir dir;
    {
        auto store = eng::SettingsStore::open(dir.path());
        for (const auto& key : keys(static_cast<int>(state.range(0)))) store->setInt(key, 3);
    }
    for (auto _ : state) {
        auto store = eng::SettingsStore::open(dir.path());
        benchmark::DoNotOptimize(store->getInt("level.0.stars"));
    }
}
BENCHMARK(BM_Open)->Arg(200)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
