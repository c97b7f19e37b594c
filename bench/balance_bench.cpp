// The balance computation over a full firm year: a Lire journal of 32,767
// rows over a few hundred accounts, made by the demo builder (every row
// decoded and posted through the shared slot function, every registration
// balanced), balanced by VDOBIL in both currencies with the squaring; next to
// it the least any balance must do ("floor": one pread of the whole journal
// and VAL of every row's amount fields) and one GET pass of the same journal
// through channel 1, a shared channel. Balance and SequentialGet report their
// time as a multiple of the floor ("x_floor"); Balance also reports the peak
// memory of the process (getrusage) beside the journal's size.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "bench/bigfirm_install.hpp"
#include "accounting/archives/records.hpp"
#include "accounting/archives/vardotab.hpp"
#include "accounting/balance/vdobil.hpp"
#include "demo/builder/bigfirm.hpp"
#include "demo/builder/demobuild.hpp"
#include "library/core/basic.hpp"
#include "library/core/state.hpp"
#include "platform/bios.hpp"
#include "platform/dosfile.hpp"
#include "platform/dospath.hpp"
#include "platform/install.hpp"
#include "suite/standins.hpp"

namespace {

namespace fs = std::filesystem;
namespace dosfile = platform::dosfile;
using namespace vardo;
using Firm = bench::BigFirmInstall;

using bench::kRows;

Firm& firm() { return bench::big_install(); }

void open_big_firm() {
  if (!dosfile::is_open(1)) open_firm(firm().fy);
}

// The firm open for one benchmark and closed after it, so that the
// benchmarks after it find their channels free.
struct OpenFirm {
  OpenFirm() { open_big_firm(); }
  ~OpenFirm() { dosfile::close_all(); }
};

// The floor: the whole journal in one pread, then VAL of the four amount
// fields of every row.
double floor_pass_seconds() {
  const fs::path& path = firm().journal;
  auto t0 = std::chrono::steady_clock::now();
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  std::string all(static_cast<size_t>(fs::file_size(path)), '\0');
  if (fd < 0 || ::pread(fd, all.data(), all.size(), 0) != static_cast<ssize_t>(all.size())) std::abort();
  ::close(fd);
  double sum = 0;
  for (size_t at = 0; at + 128 <= all.size(); at += 128) {
    std::string_view row(all.data() + at, 128);
    for (Field f : {JournalRow::kLireAmount, JournalRow::kLireVat, JournalRow::kEuroAmount, JournalRow::kEuroVat})
      sum += val(row.substr(static_cast<size_t>(f.pos - 1), static_cast<size_t>(f.len)));
  }
  benchmark::DoNotOptimize(sum);
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// The least of several floor passes, measured once per run.
double floor_seconds() {
  static double best = [] {
    double b = 1e9;
    for (int k = 0; k < 20; ++k) b = std::min(b, floor_pass_seconds());
    return b;
  }();
  return best;
}

// One GET pass of the journal on channel 1, as the balance reads it.
double get_pass_seconds() {
  std::string rec;
  auto t0 = std::chrono::steady_clock::now();
  for (long r = 1; r <= kRows + 1; ++r) {
    dosfile::get(1, r, rec);
    benchmark::DoNotOptimize(rec.data());
  }
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

void Floor(benchmark::State& st) {
  firm();
  for (auto _ : st) benchmark::DoNotOptimize(floor_pass_seconds());
  st.counters["floor_ms"] = floor_seconds() * 1000;
  st.SetItemsProcessed(st.iterations() * kRows);
}

void Balance(benchmark::State& st) {
  OpenFirm open;
  double spent = 0;
  for (auto _ : st) {
    lib().WROW = state().FIRM[1];
    lib().WMODE = 0;
    lib().WSKEY = "     ";
    auto t0 = std::chrono::steady_clock::now();
    VDOBIL();
    spent += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    if (state().SE != 0) st.SkipWithError(("VDOBIL status " + std::to_string(state().SE)).c_str());
  }
  rusage ru {};
  getrusage(RUSAGE_SELF, &ru);
  st.counters["floor_ms"] = floor_seconds() * 1000;
  st.counters["x_floor"] = spent / static_cast<double>(st.iterations()) / floor_seconds();
  st.counters["peak_rss_MB"] = static_cast<double>(ru.ru_maxrss) / 1024;
  st.counters["journal_MB"] = static_cast<double>(fs::file_size(firm().journal)) / (1024 * 1024);
  st.SetItemsProcessed(st.iterations() * kRows);
}

void SequentialGet(benchmark::State& st) {
  OpenFirm open;
  double spent = 0;
  for (auto _ : st) spent += get_pass_seconds();
  st.counters["floor_ms"] = floor_seconds() * 1000;
  st.counters["x_floor"] = spent / static_cast<double>(st.iterations()) / floor_seconds();
  st.SetItemsProcessed(st.iterations() * kRows);
}

}  // namespace

BENCHMARK(Floor)->Unit(benchmark::kMillisecond);
BENCHMARK(Balance)->Unit(benchmark::kMillisecond);
BENCHMARK(SequentialGet)->Unit(benchmark::kMillisecond);
