/*
 * Finds an account by firm and five-digit code in the sorted account index, and fills a journal
 * row's blank debit and credit accounts from the causal table. Both routines read their input from
 * the shared state and library cells and leave their results there, so a caller sets those cells
 * first and uses the results before the next call. Neither routine calls the other.
 */
#include "programs/schedule/vdoconto.hpp"

#include <cmath>

#include "library/core/basic.hpp"
#include "library/core/resets.hpp"
#include "library/core/state.hpp"
#include "library/index/vdogtd.hpp"
#include "platform/dosfile.hpp"

namespace vardo {
namespace {

namespace dosfile = platform::dosfile;

LookupCells g_cells;
ModuleReset reset_cells{"VDOCONTO", [] { g_cells = LookupCells{}; }};

// The causal entry of number n, "" when the table has none.
const std::string& causal_entry(long n) {
  static const std::string none;
  const auto& c = state().CAUSAL;
  return n >= 0 && n < static_cast<long>(c.size()) ? c[static_cast<size_t>(n)] : none;
}

}  // namespace

LookupCells& lookup_cells() { return g_cells; }

void VDOCONTO(LookupVariant v) {
  SharedState& S = state();
  LibraryBlock& L = lib();
  const bool stats = v == LookupVariant::Statistics;
  struct ClearFlag {
    ~ClearFlag() { g_cells.GROUPFLAG = false; }
  } clear_flag;
  L.WPATH.clear();
  if (!stats) S.SE = -1;
  if (L.WFIELD < "0") return;
  const float key = static_cast<float>(S.FIRMX * 200000.0 + val(L.WFIELD));
  const int stop = index_search(key, S.KEYB, S.KEYC + 1);
  const std::string e = DE(stop);
  S.WK12 = cvi(mid(e, 5, 2));
  g_cells.ACCIX = stop;
  // The search can stop on a neighbour, so the code is read back from the entry: firm 1 with
  // "12345" looks for 212345, whose last five digits must equal WFIELD. A code shorter than five
  // digits never matches.
  if (right(str(cvs(left(e, 4))), 5) != L.WFIELD) return;
  if (static_cast<unsigned char>(char_at(e, 9)) >= 'c') return;
  if (!stats) {
    S.SE = 0;
    if (S.WK6 == 0) return;
  }
  dosfile::get(2, S.WK12, S.ARREC);
  if (stats && g_cells.GROUPFLAG) {
    L.WPATH = mid(S.ARREC, 14, 3);
    return;
  }
  const std::string name = pad(mid(S.ARREC, 18, 32), 32);
  const long slash = instr(name, "/");
  const long p = slash > 0 ? slash - 1 : 32;
  L.WPATH = rtrim(left(name, p));
}

void CAUSFILL(LookupVariant v) {
  SharedState& S = state();
  LibraryBlock& L = lib();
  std::string& row = S.JRREC;
  if (row.size() < 128) row = pad(row, 128);
  const long n = std::lround(val(mid(row, 19, 3)));
  g_cells.NAFLAG = 0;
  if (v == LookupVariant::Schedule) {
    if (const long q = instr(mid(row, 68, 26), "$")) {
      const long c = 67 + q;
      if (mid(row, c, 4) == "$N.A" || (mid(row, c, 3) == "$NA" && mid(row, c + 3, 1) < "A")) g_cells.NAFLAG = -1;
    }
  }
  if (n < 500) return;
  L.WKEY = pad(mid(causal_entry(n), 50, 10), 10);
  const long x = instr("*-", left(L.WKEY, 1));
  const long y = instr("*-", mid(L.WKEY, 6, 1));
  if (x == 0 && y == 0) return;
  // A row whose causal has no mark in either slot has already left unchanged. One slot is
  // replaced, the first when both are marked: "*" there alone copies columns 50-54 of causal m,
  // "-" there alone copies 55-59.
  const long slot = x > 0 ? 1 : 6;
  const long column = (x == 1 || y == 2) ? 50 : 55;
  const long m = std::lround(val(mid(row, 68, 3)));
  mid_assign(L.WKEY, slot, pad(mid(causal_entry(m), column, 5), 5));
  if (char_at(row, 37) == ' ') mid_assign(row, 37, left(L.WKEY, 5));
  if (char_at(row, 42) == ' ') mid_assign(row, 42, right(L.WKEY, 5));
}

}  // namespace vardo
