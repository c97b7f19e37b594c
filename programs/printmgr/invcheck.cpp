// Sections: the row and account tables; the walk; INVCHECK; PAREGGIO.
#include "programs/printmgr/invcheck.hpp"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "accounting/balance/vdobil.hpp"
#include "library/core/basic.hpp"
#include "library/core/resets.hpp"
#include "library/core/state.hpp"
#include "library/files/channelguard.hpp"
#include "library/files/wtked004.hpp"
#include "library/format/stp.hpp"
#include "library/format/stz.hpp"
#include "library/index/vdogtd.hpp"
#include "library/screen/wtked100.hpp"
#include "platform/dosfile.hpp"
#include "platform/runerror.hpp"
#include "platform/screen.hpp"
#include "programs/printmgr/formcells.hpp"
#include "programs/printmgr/invrows.hpp"

namespace vardo {
namespace {

namespace dosfile = platform::dosfile;

constexpr int kMaxAccounts = 19;
constexpr int kBalanceLength = 160;
constexpr int kRowLength = 80;
constexpr int kQuiet = -2;  // MI(40) when INVCHECK calls: nothing is shown

// --- the row and account tables -------------------------------------------------------------------

// Where the walk stands after a row: the account reached, its running totals,
// the account in error (0 none; the walk stops there).
struct WalkState {
  int account = 1;
  double lire = 0, euro = 0;
  int error = 0;
};

struct Tables {
  bool loaded = false;
  bool stale = false;            // a call was skipped: the tables may not follow the file
  bool totals_taken = false;     // A and B read once per run
  double total_lire = 0, total_euro = 0;  // A and B: the balances of all inventory accounts
  std::vector<Amounts> balances;          // one per account, in index order
  std::vector<std::string> lines;         // the account lines MS(171)...
  std::vector<Amounts> rows;              // row i at index i - 1
  std::vector<WalkState> checkpoint{WalkState{}};  // [i] = after row i; [0] the start
  size_t valid = 0;                       // rows 1..valid have good checkpoints
  WalkState last;                         // the last walk's end
};
Tables g;
ModuleReset g_reset{"PAREGGIO", [] { g = Tables{}; }};

struct Check {
  bool balanced = false;  // VDOBIL ran and succeeded in this program run
};
Check g_check;
ModuleReset g_check_reset{"INVCHECK", [] { g_check = Check{}; }};

Amounts row_amounts(const std::string& rec) { return {val(mid(rec, 54, 13)), val(mid(rec, 68, 12))}; }
bool amounts_blank(const std::string& rec) { return trim(mid(rec, 54, 26)).empty(); }

void forget_from(size_t row) {
  if (row == 0) row = 1;
  g.valid = std::min(g.valid, row - 1);
}

void grow_rows(size_t n) {
  if (g.rows.size() < n) g.rows.resize(n);
}

void load_accounts(const MapTexts& MS) {
  g.balances.clear();
  g.lines.clear();
  for (int k = 1; k <= kMaxAccounts; ++k) {
    const std::string& line = MS[170 + k];
    if (line.empty()) break;
    g.lines.push_back(line);
    g.balances.push_back({val(mid(line, 38, 12)) - val(mid(line, 50, 12)),
                          val(mid(line, 62, 12)) - val(mid(line, 74, 12))});
  }
}

void load_rows() {
  const int ch = inventory_rows_channel();
  const long n = dosfile::records(ch);
  g.rows.assign(static_cast<size_t>(n), Amounts{});
  std::string rec;
  for (long i = 1; i <= n; ++i) {
    dosfile::get(ch, i, rec);
    g.rows[static_cast<size_t>(i - 1)] = row_amounts(rec);
  }
  g.valid = 0;
  g.loaded = true;
  g.stale = false;
}

// --- the walk -------------------------------------------------------------------------------------

// One row of the walk. When the totals before it already close the account,
// or the row takes a total past the balance, the row belongs to the next
// account, unless the account was still short in either currency: then it
// does not balance and the walk stops.
void walk_row(WalkState& s, const Amounts& row, const std::vector<Amounts>& bal) {
  if (s.error != 0 || bal.empty()) return;
  const Amounts& b = bal[static_cast<size_t>(s.account - 1)];
  const double lire = s.lire + row.lire, euro = s.euro + row.euro;
  if ((s.lire == b.lire && s.euro == b.euro) || lire > b.lire || euro > b.euro) {
    if (s.lire < b.lire || s.euro < b.euro) {
      s.error = s.account;
      return;
    }
    s.lire = row.lire;
    s.euro = row.euro;
    if (s.account < static_cast<int>(bal.size())) ++s.account;
    return;
  }
  s.lire = lire;
  s.euro = euro;
}

// The walk up to row n from the last good checkpoint at or before it.
WalkState walk_to(size_t n) {
  grow_rows(n);
  if (g.checkpoint.size() < g.rows.size() + 1) g.checkpoint.resize(g.rows.size() + 1);
  size_t i = std::min(g.valid, n);
  WalkState s = g.checkpoint[i];
  while (i < n && s.error == 0) {
    walk_row(s, g.rows[i], g.balances);
    ++i;
    g.checkpoint[i] = s;
    g.valid = i;
  }
  g.last = s;
  return s;
}

// The screen row of window row w of the grid (the cursor's row is MI(21)).
int grid_row(const MapInts& MI, int w) { return MI[21] - (MI[51] - w) * std::max(1, MI[154]); }

std::string code_of(int k) { return left(g.lines[static_cast<size_t>(k - 1)], 5); }
std::string balanced_text(int k) {
  return "Conto " + rtrim(left(g.lines[static_cast<size_t>(k - 1)], 31)) + " pareggiato";
}

// The difference still missing for the current account, on row 4.
void show_difference(const MapInts& MI, const WalkState& s) {
  const int bg = 5 - 2 * MI[255];
  const Amounts& b = g.balances[static_cast<size_t>(s.account - 1)];
  formcells::paint(4, 10, string_of(62, '\xc4'), 0, bg);
  formcells::paint(4, 23, "Differenza con il conto " + code_of(s.account) + "-> ", 15, bg);
  std::string diff;
  int end = 66;
  if (MI[52] < 5) {
    diff = " " + ltrim(STP(b.lire - s.lire, "Z.ZZZ.ZZZ.ZZ9"));
  } else {
    diff = " " + ltrim(STP((b.euro - s.euro) / 100, "Z.ZZZ.ZZ9,99"));
    end = 79;
  }
  formcells::paint(4, end - static_cast<int>(diff.size()) + 1, diff, 15, bg);
}

// What the walk up to row n leaves for the user.
void walk_and_report(MapInts& MI, size_t n) {
  const WalkState s = walk_to(n);
  MI[471] = s.error;
  if (MI[40] == kQuiet || g.balances.empty()) return;
  auto& S = state();
  if (s.error != 0) {
    S.MSG = "*Errore di pareggio del conto " + code_of(s.error);
    if (MI[158] == static_cast<int>(n) && MI[472] >= 0 && MI[473] > 0) {
      MI[51] = MI[472];
      MI[52] = MI[473];
    }
    return;
  }
  const Amounts& b = g.balances[static_cast<size_t>(s.account - 1)];
  if (s.lire == b.lire || s.euro == b.euro) S.MSG = balanced_text(s.account);
  show_difference(MI, s);
}

// Row r was edited: the table follows it, and a row that closes its account
// in one currency, or takes a total past the balance, is completed so that
// the account balances exactly in both.
void edited_row(MapInts& MI, MapTexts& MS, size_t r) {
  grow_rows(r);
  const int ch = inventory_rows_channel();
  dosfile::get(ch, static_cast<long>(r), MS[66]);
  forget_from(r);
  if (amounts_blank(MS[70]) && amounts_blank(MS[66])) {
    g.rows[r - 1] = Amounts{};
    return;
  }
  Amounts row = row_amounts(MS[66]);
  WalkState s = walk_to(r - 1);
  if (s.error == 0 && !g.balances.empty()) {
    const Amounts* b = &g.balances[static_cast<size_t>(s.account - 1)];
    if (s.lire == b->lire && s.euro == b->euro && s.account < static_cast<int>(g.balances.size())) {
      ++s.account;
      s.lire = s.euro = 0;
      b = &g.balances[static_cast<size_t>(s.account - 1)];
    }
    const double lire = s.lire + row.lire, euro = s.euro + row.euro;
    const bool one_closes = (lire == b->lire) != (euro == b->euro);
    const bool passes = (lire > b->lire && s.lire <= b->lire) || (euro > b->euro && s.euro <= b->euro);
    if (one_closes || passes) {
      const double dl = b->lire - lire, de = b->euro - euro;
      row.lire += dl;
      row.euro += de;
      auto& S = state();
      S.TOTL += dl;
      S.TOTE += de;
      mid_assign(MS[66], 54, STZ(row.lire, 113));
      mid_assign(MS[66], 68, STZ(row.euro, 112));
      const int screen_row = grid_row(MI, MI[472]);
      formcells::put_layout(MS, screen_row, 54, STP(row.lire, "Z.ZZZ.ZZZ.ZZZ"));
      formcells::put_layout(MS, screen_row, 68, STP(row.euro / 100, "Z.ZZZ.ZZ9,99"));
      dosfile::put(ch, static_cast<long>(r), MS[66]);
      MI[471] = -2;
    }
    if (s.lire + row.lire == b->lire && s.euro + row.euro == b->euro) state().MSG = balanced_text(s.account);
  }
  g.rows[r - 1] = row;
}

// k rows inserted (k > 0) or deleted (k < 0) at row r.
void shifted_rows(size_t r, int k) {
  if (r == 0) return;
  if (k < 0) {
    const size_t from = std::min(r - 1, g.rows.size());
    const size_t to = std::min(from + static_cast<size_t>(-k), g.rows.size());
    g.rows.erase(g.rows.begin() + static_cast<long>(from), g.rows.begin() + static_cast<long>(to));
  } else {
    grow_rows(r - 1);
    g.rows.insert(g.rows.begin() + static_cast<long>(r - 1), static_cast<size_t>(k), Amounts{});
  }
  forget_from(r);
}

}  // namespace

WalkResult full_walk(const std::vector<Amounts>& balances, const std::vector<Amounts>& rows, int upto) {
  WalkState s;
  for (int i = 0; i < upto && s.error == 0; ++i)
    walk_row(s, i < static_cast<int>(rows.size()) ? rows[static_cast<size_t>(i)] : Amounts{}, balances);
  return {s.error, s.account, s.lire, s.euro};
}

WalkResult last_walk() { return {g.last.error, g.last.account, g.last.lire, g.last.euro}; }

// --- INVCHECK --------------------------------------------------------------------------------------

namespace {

constexpr int kCannotOpen = 109;

// Once per program run: the balance of the print's period in both currencies.
bool make_balance(const MapTexts& MS) {
  if (g_check.balanced) return true;
  auto& S = state();
  auto& L = lib();
  S.MSG = "Calcolo bilancio bivalente Lire-Euro...";
  S.SE = 0;
  WTKED100();
  S.MSGLEN = 81 - S.MSGCOL;
  std::string w = S.FIRM.size() > 1 ? S.FIRM[1] : std::string();
  if (w.size() < 366) w = pad(w, 366);
  if (mid(w, 86, 6) <= "000000") mid_assign(w, 86, "0101" + mid(w, 16, 2));
  if (mid(w, 92, 6) <= "000000") mid_assign(w, 92, "3112" + mid(w, 22, 2));
  mid_assign(w, 12, pad(mid(MS[7], 1, 6), 6) + pad(mid(MS[7], 16, 6), 6));
  L.WROW = w;
  L.WMODE = 2;
  L.WSKEY = space(5);
  S.MSG.clear();
  try {
    VDOBIL();
  } catch (const platform::RuntimeError& e) {
    S.SE = e.code;
  }
  const bool done = S.SE == 0;
  S.MSG.clear();
  S.SE = 0;
  WTKED100();
  g_check.balanced = done;
  return done;
}

// The inventory accounts of the index: their lines into MS(171)..., the sums
// of their balances. Returns the result that ends the check, or 0.
int scan_accounts(MapInts& MI, MapTexts& MS, int bil, double& sum_lire, double& sum_euro) {
  auto& S = state();
  int count = 0;
  bool negative = false;
  sum_lire = sum_euro = 0;
  std::string rec;
  for (int n = S.KEYB; n <= S.KEYC; ++n) {
    const std::string e = DE(n);
    if (char_at(e, 10) != 'F') continue;
    ++count;
    dosfile::get(bil, cvi(mid(e, 5, 2)), rec);
    const double lire = val(mid(rec, 97, 12)) - val(mid(rec, 109, 12));
    const double euro = val(mid(rec, 129, 12)) - val(mid(rec, 141, 12));
    if (lire < 0 || euro < 0) {
      negative = true;
      break;
    }
    sum_lire += lire;
    sum_euro += euro;
    if (count <= kMaxAccounts) {
      std::string name = mid(rec, 18, 31);
      if (const long slash = instr(name, "/")) mid_assign(name, slash, space(31 - slash + 1));
      MS[170 + count] = mid(rec, 9, 5) + " " + name + mid(rec, 97, 12) + mid(rec, 109, 12) + mid(rec, 129, 12) +
                        mid(rec, 141, 12);
    }
  }
  for (int k = std::min(count, kMaxAccounts) + 1; k <= kMaxAccounts; ++k) MS[170 + k].clear();
  MI[524] = count;
  if (count == 0) return 102;
  if (count > kMaxAccounts) return 105;
  if (negative) return 104;
  if (sum_lire == 0 || sum_euro == 0) return 103;
  return 0;
}

// The rows open on their channel (an empty file gets one blank row) and
// their totals in TOTL and TOTE.
void row_totals() {
  auto& S = state();
  const int ch = inventory_rows_channel();
  const long n = dosfile::records(ch);
  if (n == 0) {
    dosfile::put(ch, 1, space(kRowLength));
    return;
  }
  std::string rec;
  for (long i = 1; i <= n; ++i) {
    dosfile::get(ch, i, rec);
    const Amounts a = row_amounts(rec);
    S.TOTL += a.lire;
    S.TOTE += a.euro;
  }
}

int check(MapInts& MI, MapTexts& MS) {
  auto& S = state();
  if (!make_balance(MS)) return kCannotOpen;
  ChannelGuard guard;
  std::string name = S.FIRMDIR + "ARCOG.BIL";
  int16_t mode = 120, ch = static_cast<int16_t>(dosfile::freefile()), reclen = kBalanceLength;
  WTKED004(name, mode, ch, reclen);
  if (S.SE == 102) {
    // The open made an empty balance file: there is no balance to check.
    dosfile::close(ch);
    dosfile::kill(name);
    S.SE = 0;
    return kCannotOpen;
  }
  if (S.SE != 0) {
    S.SE = 0;
    return kCannotOpen;
  }
  guard.own(ch);
  MI[524] = 0;
  S.TOTL = S.TOTE = 0;
  double sum_lire = 0, sum_euro = 0;
  if (const int end = scan_accounts(MI, MS, ch, sum_lire, sum_euro)) return end;
  MS[111] = number_text(sum_lire);
  MS[112] = number_text(sum_euro);
  row_totals();
  int result = 0;
  if (S.TOTL > sum_lire || S.TOTE > sum_euro) result = 106;
  else if (S.TOTL < sum_lire || S.TOTE < sum_euro) result = 101;
  if (S.TOTL == 0 && S.TOTE == 0) result = 100;
  if (result == 0 || result == 100 || result == 101) {
    MI[40] = kQuiet;
    for (int i = 470; i <= 473; ++i) MI[i] = 0;
    PAREGGIO(MI, MS);
    if (MI[471] > 0) result = 106;
  }
  guard.close();
  return result;
}

}  // namespace

void INVCHECK(MapInts& MI, MapTexts& MS) {
  auto& S = state();
  int result = kCannotOpen;
  try {
    result = check(MI, MS);
  } catch (const platform::RuntimeError&) {
    // A locked or unreadable balance or row file: the check cannot be made.
    S.SE = 0;
    result = kCannotOpen;
  }
  MI[40] = result;
}

// --- PAREGGIO --------------------------------------------------------------------------------------

void PAREGGIO(MapInts& MI, MapTexts& MS) {
  const int shift = MI[471];
  MI[471] = 0;
  auto& S = state();
  if (!g.totals_taken) {
    g.total_lire = val(MS[111]);
    g.total_euro = val(MS[112]);
    g.totals_taken = true;
  }
  if (MI[524] < 2 && S.TOTL <= g.total_lire && S.TOTE <= g.total_euro) {
    g.stale = true;
    return;
  }
  auto& sc = platform::screen();
  if (sc.get(4, 10).ch == 0xc4) formcells::paint(4, 1, left(MS[39], 80), 0, 5 - 2 * MI[255]);
  if (MI[472] == -1 && MI[524] > 1) {
    formcells::paint(23, 35, "  Conti", 15, 5);
    formcells::paint(24, 41, "i", 2, 1);
  }
  const int r = MI[470];
  if (r == 0 || !g.loaded || g.stale) {
    load_accounts(MS);
    load_rows();
    if (r == 0) {
      walk_and_report(MI, g.rows.size());
      return;
    }
  }
  if (r < 0) {
    const int ch = inventory_rows_channel();
    dosfile::get(ch, -r, MS[66]);
    walk_and_report(MI, static_cast<size_t>(-r));
  } else if (shift == 0) {
    edited_row(MI, MS, static_cast<size_t>(r));
  } else {
    shifted_rows(static_cast<size_t>(r), shift);
  }
}

}  // namespace vardo
