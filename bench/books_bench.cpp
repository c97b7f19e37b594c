// The journal book over the benchmarks' full Lire year (32,767 journal
// rows): program 31 started as the print manager leaves it, a trial book of
// the whole year printed to a file through the print driver, from the firm's
// opening by the menu to the program's hand-over. The bytes written and the
// number of book lines are reported beside the time.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "bench/bigfirm_install.hpp"
#include "library/core/basic.hpp"
#include "library/core/progswitch.hpp"
#include "library/core/resets.hpp"
#include "library/core/state.hpp"
#include "library/print/wtked141.hpp"
#include "platform/console.hpp"
#include "platform/dosfile.hpp"
#include "platform/dospath.hpp"
#include "platform/headless.hpp"
#include "programs/books/vardo31.hpp"
#include "suite/dispatcher.hpp"
#include "suite/standins.hpp"

namespace {

namespace fs = std::filesystem;
namespace dosfile = platform::dosfile;
using namespace vardo;

// The parameter record of print 3101: the whole year, page and line 1, no
// carried totals, to the printer port (channel 10 open on a file).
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

// One run of program 31 from the menu's opening of the firm; the output's size.
size_t book_run(const fs::path& out) {
  dosfile::close_all();
  reset_state();
  reset_library_block();
  reset_modules();
  auto backend = std::make_unique<platform::HeadlessBackend>(platform::parse_script(""));
  platform::HeadlessBackend* screen = backend.get();
  platform::set_backend(std::move(backend));
  open_firm(bench::big_install().fy);
  SharedState& S = state();
  S.MSGROW = 1;
  S.MSGCOL = 33;
  const std::string text = book_record();
  S.P21 = static_cast<int>(S.CA.size()) + 7;
  S.P22 = static_cast<int>(text.size());
  S.CA += pad("$3101," + text, 160);
  S.PRTCODE = 3101;
  program_table()[31] = [] {
    dosfile::open(10, "C:\\VARDO\\OUT.TXT", dosfile::Mode::Output);
    state().PRTCMD = 101;
    WTKED141();
    state().SE = state().SHOWN = 101;
    VARDO31();
  };
  for (int to : {0, 1, 2, 3, 4, 6}) program_table()[to] = [] { end_suite(0); };
  try {
    run_suite(31);
  } catch (const SuiteEnd&) {
  } catch (const platform::RunEnded&) {
    std::fputs(screen->dump().c_str(), stderr);
    throw;
  }
  dosfile::close_all();
  std::error_code ec;
  const size_t size = static_cast<size_t>(fs::file_size(out, ec));
  return ec ? 0 : size;
}

void JournalBook(benchmark::State& st) {
  bench::big_install();
  const fs::path out = platform::dospath::resolve("C:\\VARDO\\OUT.TXT").path;
  double spent = 0;
  size_t bytes = 0;
  for (auto _ : st) {
    auto t0 = std::chrono::steady_clock::now();
    bytes = book_run(out);
    spent += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    if (bytes < 1000) st.SkipWithError(("no book printed: " + state().MSG).c_str());
  }
  st.counters["book_ms"] = spent / static_cast<double>(st.iterations()) * 1000;
  st.counters["book_MB"] = static_cast<double>(bytes) / (1024 * 1024);
  st.SetItemsProcessed(st.iterations() * bench::kRows);
  std::error_code ec;
  fs::remove(out, ec);
  platform::set_backend(nullptr);
}

}  // namespace

BENCHMARK(JournalBook)->Unit(benchmark::kMillisecond);
