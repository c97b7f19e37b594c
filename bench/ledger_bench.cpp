// The ledger cards over the benchmarks' full Lire year (32,767 journal
// records): the account index built by VDOIND, then the ledger of every
// account read through its chain (each row read, completed with its Euro
// amounts, decoded, and the description of each of the account's postings
// made). Both times are printed per iteration.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "bench/bigfirm_install.hpp"
#include "accounting/archives/vardotab.hpp"
#include "demo/builder/bigfirm.hpp"
#include "library/core/basic.hpp"
#include "library/core/state.hpp"
#include "library/files/channelguard.hpp"
#include "library/index/vdogtd.hpp"
#include "library/money/vdoeur.hpp"
#include "platform/bios.hpp"
#include "platform/dosfile.hpp"
#include "platform/dospath.hpp"
#include "platform/install.hpp"
#include "programs/frame/frame.hpp"
#include "programs/listings/vardo32run.hpp"
#include "programs/listings/vdoind.hpp"
#include "suite/standins.hpp"

namespace {

namespace fs = std::filesystem;
namespace dosfile = platform::dosfile;
using namespace vardo;

// The scratch installation shared by the benchmarks, opened as the menu opens it.
bench::BigFirmInstall& ledger_firm() { return bench::big_install(); }

double seconds_since(std::chrono::steady_clock::time_point t0) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

void build_index() {
  LibraryBlock& L = lib();
  L.WFIELD = "00000";
  L.WPATH = "99999";
  L.WMASK = "010101";
  L.P4 = "311201";
  L.WMODE = 0;
  VDOIND();
}

// Every account's postings through its chain; the number of postings.
long every_account() {
  const SharedState& S = state();
  ChannelGuard guard;
  dosfile::open(3, "INCOG1.IND", dosfile::Mode::Random, 128);
  guard.own(3);
  long postings = 0;
  for (int i = S.KEYB; i <= S.KEYC; ++i) {
    const int n = cvi(mid(DE(i), 5, 2));
    std::string head;
    dosfile::get(3, n, head);
    if (n <= 0 || char_at(head, 1) != 'F') continue;
    const std::string code = mid(head, 9, 5);
    ledger::ledger().REGBUF.clear();
    ChainReader chain(n);
    for (;;) {
      const int r = chain.NEXTROW();
      std::string row;
      if (r > 0) {
        dosfile::get(1, r, row);
        VDOEUR(row);
      }
      ledger::ROWDECODE(row);
      for (const std::string& e : ledger::ledger().REGROWS)
        for (const auto& p : ledger::postings(e))
          if (p.code == code) {
            benchmark::DoNotOptimize(ledger::DESCFIELD(e, code, p.value(), false));
            ++postings;
          }
      if (r == 0) break;
    }
  }
  return postings;
}

void LedgerIndexAndCards(benchmark::State& st) {
  bench::BigFirmInstall& f = ledger_firm();
  open_firm(f.fy);
  frame::frame().FIRMREC = state().FIRM[static_cast<size_t>(state().FIRMX)];
  ledger::ledger().BALTO = "311201";
  double index = 0, cards = 0;
  long postings = 0;
  for (auto _ : st) {
    auto t0 = std::chrono::steady_clock::now();
    build_index();
    index += seconds_since(t0);
    if (state().SE != 0) st.SkipWithError(("VDOIND status " + std::to_string(state().SE)).c_str());
    t0 = std::chrono::steady_clock::now();
    postings = every_account();
    cards += seconds_since(t0);
  }
  const auto k = static_cast<double>(st.iterations());
  st.counters["index_ms"] = index / k * 1000;
  st.counters["cards_ms"] = cards / k * 1000;
  st.counters["postings"] = static_cast<double>(postings);
  std::error_code ec;
  fs::remove(platform::dospath::workdir() / "INCOG1.IND", ec);
  dosfile::close_all();
}

}  // namespace

BENCHMARK(LedgerIndexAndCards)->Unit(benchmark::kMillisecond);
