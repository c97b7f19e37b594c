// The VAT register summaries over the benchmarks' full Lire year (32,767
// journal rows): program 35 started as the print manager leaves it, the
// registers of the whole year (a period longer than a settlement period, so
// the VAT is neither moved nor recomputed) printed to a file through the
// print driver: the journal scan, the sort in register order and the print
// loop, from the firm's opening by the menu to the program's hand-over.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/bigfirm_install.hpp"
#include "library/core/basic.hpp"
#include "library/core/state.hpp"
#include "programs/vat/vardo35.hpp"

namespace {

using namespace vardo;

// The parameter text of print 3501: the whole year, Lire, to the printer port.
std::string register_record() {
  std::string o(60, ' ');
  mid_assign(o, 1, "010101");
  mid_assign(o, 16, "311201");
  return o + "LPT1   %n,Z%s,66%r,N  %c";
}

void VatRegisters(benchmark::State& st) {
  bench::big_install();
  // The large firm's rows have no journal-book page: the closing notice waits for a key.
  bench::time_prints(st, "registers", 35, 3501, register_record(), VARDO35, "Wait 1 Enter");
}

}  // namespace

BENCHMARK(VatRegisters)->Unit(benchmark::kMillisecond);
