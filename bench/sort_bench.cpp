// The two sorts on a full table: 32,767 records with 8-character keys (a
// pool of 5,000 keys, so that equal keys are common but runs are not), fed,
// then read back whole; each next to std::stable_sort on the same pairs. The
// counter "x_stable_sort" is the sort's time over the stable sort's.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

#include "library/core/state.hpp"
#include "library/index/wtked106.hpp"
#include "library/index/wtked108.hpp"
#include "platform/bios.hpp"
#include "platform/install.hpp"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kRecords = 32767;

struct Pair {
  std::string key;
  int rec;
};

const std::vector<Pair>& pairs() {
  static const std::vector<Pair> v = [] {
    std::mt19937 rng(2026);
    std::vector<std::string> pool;
    for (int i = 0; i < 5000; ++i) {
      std::string k;
      for (int c = 0; c < 8; ++c) k += static_cast<char>('A' + rng() % 26);
      pool.push_back(k);
    }
    std::vector<Pair> out;
    for (int r = 1; r <= kRecords; ++r) out.push_back({pool[rng() % pool.size()], r});
    return out;
  }();
  return v;
}

// A scratch installation for the work file, and a simulated clock so that the
// file sort's pause and the growth notices take no real time.
void set_up_once() {
  static bool done = false;
  if (done) return;
  done = true;
  fs::path root = fs::temp_directory_path() / ("vardo-bench-" + std::to_string(getpid()));
  fs::create_directories(root / "C");
  fs::create_directories(root / "work");
  platform::Installation inst;
  inst.root = root;
  inst.drives['C'] = root / "C";
  inst.cwd['C'] = "\\";
  inst.workdir = root / "work";
  platform::set_installation(inst);
  platform::bios::set_simulated_clock(2026, 12, 21, 9 * 3600);
  std::atexit([] {
    std::error_code ec;
    fs::remove_all(platform::installation().root, ec);
  });
}

double stable_sort_seconds() {
  static double best = [] {
    double b = 1e9;
    for (int i = 0; i < 5; ++i) {
      std::vector<Pair> v = pairs();
      auto t0 = Clock::now();
      std::stable_sort(v.begin(), v.end(), [](const Pair& a, const Pair& b) { return a.key < b.key; });
      b = std::min(b, std::chrono::duration<double>(Clock::now() - t0).count());
      benchmark::DoNotOptimize(v.data());
    }
    return b;
  }();
  return best;
}

void StableSort(benchmark::State& st) {
  for (auto _ : st) {
    std::vector<Pair> v = pairs();
    std::stable_sort(v.begin(), v.end(), [](const Pair& a, const Pair& b) { return a.key < b.key; });
    benchmark::DoNotOptimize(v.data());
  }
}
BENCHMARK(StableSort)->Unit(benchmark::kMillisecond);

void run_sort(benchmark::State& st, void (*sort)()) {
  set_up_once();
  double spent = 0;
  long checksum = 0;
  for (auto _ : st) {
    auto t0 = Clock::now();
    vardo::LibraryBlock& L = vardo::lib();
    L.WSORD = 0;
    for (const Pair& p : pairs()) {
      L.WSREC = p.rec;
      L.WSKEY = p.key;
      sort();
    }
    for (;;) {
      L.WSREC = 0;
      sort();
      if (L.WSREC == 0) break;
      checksum += L.WSREC;
    }
    spent += std::chrono::duration<double>(Clock::now() - t0).count();
  }
  benchmark::DoNotOptimize(checksum);
  st.counters["x_stable_sort"] = spent / static_cast<double>(st.iterations()) / stable_sort_seconds();
}

void WTKED106(benchmark::State& st) { run_sort(st, vardo::WTKED106); }
BENCHMARK(WTKED106)->Unit(benchmark::kMillisecond);

void WTKED108(benchmark::State& st) { run_sort(st, vardo::WTKED108); }
BENCHMARK(WTKED108)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
