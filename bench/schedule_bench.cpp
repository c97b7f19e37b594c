// The due-date schedule and the journal listing over the benchmarks' full
// Lire year (32,767 journal rows): program 26 over two such years (the same
// journal stands as the year before, in the past-year folder), every
// customer and supplier of the whole year to the printer port; program 36,
// the whole year by dates. Both started as the print manager leaves them,
// from the firm's opening by the menu to the hand-over.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "bench/bigfirm_install.hpp"
#include "library/core/basic.hpp"
#include "library/core/state.hpp"
#include "platform/dospath.hpp"
#include "programs/schedule/vardo26.hpp"
#include "programs/schedule/vardo36.hpp"

namespace {

namespace fs = std::filesystem;
using namespace vardo;

// Print 2601: the whole year, Lire, both sides, the analytic format.
std::string schedule_text() {
  std::string t = "000000000000%2,000000000000%3,L,,,T,,,,A,,,,,RD,RD," + space(41) + ",";
  mid_assign(t, 1, "010101");
  mid_assign(t, 16, "311201");
  return t + "66%r,N,,%c,1,,,%n,Z%s";
}

// Print 3601: the whole year by dates, all columns.
std::string listing_text() {
  std::string t = space(59);
  mid_assign(t, 1, "010101");
  mid_assign(t, 16, "311201");
  return t + ",66%r,N,,%c,1,,,%n,Z%s";
}

// The large year copied as the year before it: C:RSP00077\INCOG1.00.
void previous_year() {
  const fs::path to = platform::dospath::resolve("C:RSP00077\\INCOG1.00").path;
  if (fs::exists(to)) return;
  fs::create_directories(to.parent_path());
  fs::copy_file(bench::big_install().journal, to);
}

void ScheduleTwoYears(benchmark::State& st) {
  bench::big_install();
  previous_year();
  bench::time_prints(st, "run", 26, 2601, schedule_text(), VARDO26);
}

void JournalListing(benchmark::State& st) {
  bench::big_install();
  bench::time_prints(st, "run", 36, 3601, listing_text(), VARDO36);
}

}  // namespace

BENCHMARK(ScheduleTwoYears)->Unit(benchmark::kMillisecond);
BENCHMARK(JournalListing)->Unit(benchmark::kMillisecond);
