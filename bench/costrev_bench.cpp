// The cost/revenue statement's journal scan over the big firm's year of
// 32,767 rows: every row selected, coded and matched to the firm lines and
// added with its rules, then the totals. The chart's accounts get imputation
// codes in turn so that the rows reach the lines; the accounts' own names
// carry none, so each row also reads its two accounts from the archive.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/bigfirm_install.hpp"
#include "library/core/basic.hpp"
#include "library/core/state.hpp"
#include "library/index/vdogtd.hpp"
#include "programs/costrev/vardo38.hpp"
#include "programs/costrev/vardo38l.hpp"
#include "programs/costrev/vardo38r.hpp"
#include "programs/frame/frame.hpp"

namespace {

using namespace vardo;

void prepare() {
  SharedState& S = state();
  Statement& g = statement();
  g = Statement{};
  g.REGIME = 2;
  g.YEAR = "2001";
  g.YY = "01";
  g.LINES = &costrev::firm_lines();
  g.ROLES = costrev::build_role_map(*g.LINES);
  frame::frame().FIRMREC = pad(S.FIRM[1], 366);
  frame::frame().PERIOD = "010101311201";
  static const char* codes[] = {"100", "102", "103", "104", "105", "110", "201", "204", "207", "128"};
  int k = 0;
  for (int i = S.KEYB; i <= S.KEYC; ++i) {
    const std::string account = right(str(cvs(left(DE(i), 4))), 5);
    if (account[0] == '6' || account[0] == '7') continue;
    g.CODES.emplace_back(account, codes[k++ % 10]);
  }
}

void StatementScan(benchmark::State& st) {
  bench::OpenFirm open;
  prepare();
  for (auto _ : st) {
    statement().TABLE = {};
    costrev::scan_journal();
    costrev::compute_totals();
    benchmark::DoNotOptimize(statement().TABLE);
  }
  st.counters["codes"] = static_cast<double>(statement().CODES.size());
  st.SetItemsProcessed(st.iterations() * bench::kRows);
}

}  // namespace

BENCHMARK(StatementScan)->Unit(benchmark::kMillisecond);
