// The journal book over the benchmarks' full Lire year (32,767 journal
// rows): program 31 started as the print manager leaves it, a trial book of
// the whole year (the VAT brought up to December first) printed to a file
// through the print driver, from the firm's opening by the menu to the
// program's hand-over. The bytes written are reported beside the time.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/bigfirm_install.hpp"
#include "library/core/basic.hpp"
#include "library/core/state.hpp"
#include "programs/books/vardo31.hpp"

namespace {

using namespace vardo;

// The parameter text of print 3101: the whole year, page and line 1, no
// carried totals, to the printer port.
std::string book_record() {
  std::string o(110, ' ');
  mid_assign(o, 1, "010101");
  mid_assign(o, 16, "311201");
  mid_assign(o, 38, "00001");
  mid_assign(o, 46, "00001");
  mid_assign(o, 54, "000000000000");
  mid_assign(o, 69, "000000000000");
  mid_assign(o, 104, "E");
  return o + "LPT1   %n,Z%s,66%r,N  %c";
}

void JournalBook(benchmark::State& st) {
  bench::big_install();
  bench::time_prints(st, "book", 31, 3101, book_record(), VARDO31);
}

}  // namespace

BENCHMARK(JournalBook)->Unit(benchmark::kMillisecond);
