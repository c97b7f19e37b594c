// Sections: state; account codes; the work copy; the accounts of a year; the
// first pass (amounts from codes); the checks of a year; the second pass
// (totals); the computation.
#include "programs/balance/vardo29a.hpp"

#include <algorithm>

#include "accounting/archives/records.hpp"
#include "accounting/balance/vdobil.hpp"
#include "library/core/basic.hpp"
#include "library/core/resets.hpp"
#include "library/core/state.hpp"
#include "library/format/stp.hpp"
#include "library/index/vdogtd.hpp"
#include "library/input/keypause.hpp"
#include "library/screen/wtked100.hpp"
#include "platform/bios.hpp"
#include "platform/dosfile.hpp"
#include "platform/console.hpp"
#include "platform/keyboard.hpp"
#include "platform/runerror.hpp"
#include "programs/balance/ceevalid.hpp"
#include "programs/balance/wtkxcop2.hpp"

namespace vardo::balance {

namespace dosfile = platform::dosfile;

// --- state ---------------------------------------------------------------------------

namespace {
// Options and results share this one object. The caller fills VARIANT, EURO, PREVAVAIL and the
// like through cee() before cee_compute, which doesn't reset them.
CeeRun g_cee;
ModuleReset reset_cee{"VARDO29A", [] { g_cee = CeeRun{}; }};

// 120 characters of data plus CR LF.
constexpr int kRow = 122;
constexpr int kWork = 3;
const char* const kRefused = "*Errori riscontrati: stampa impossibile";

// Built from columns 7-11 of WROW, so WROW must hold the firm record whenever the work file is
// named.
std::string work_name() { return "RWT" + mid(lib().WROW, 7, 5); }

int digit(char c) { return c >= '0' && c <= '9' ? c - '0' : -1; }

// The year's amount column of the print image.
long year_column(int year) { return year == 0 ? 51 : 66; }

// An amount under the year column's picture (cents shown as Euro).
std::string amount_text(double v) {
  const CeeRun& C = g_cee;
  // Tested before EURO because the caller sets both flags in whole-Euro mode. 123456 cents come
  // out as 1.235 here, as 1.234,56 below.
  if (C.WHOLEEURO) return STP(round_half_away(v / 100), "ZZZ.ZZZ.ZZZ.ZZ9");
  if (C.EURO) return STP(v / 100, "ZZZZ.ZZZ.ZZ9,99");
  return STP(v, "ZZZ.ZZZ.ZZZ.ZZ9");
}

// Whole Euro: cents rounded to whole Euro, halves away from zero.
double whole(double x) { return fix(x / 100 + sgn(x) * 0.5) * 100; }

// Leaves SE at 0 whatever it was before, so a status that is still needed must be saved first.
void show_message(const std::string& text) {
  auto& S = state();
  S.MSG = text;
  WTKED100();
  S.SE = 0;
}

// Esc in the type-ahead buffer stops the computation (SE 103).
bool escape() {
  // Takes one key per call. A key other than Esc is consumed and lost.
  platform::peek_input();
  auto k = platform::keyboard::take();
  if (!k || k->ch != 27) return false;
  state().SE = 103;
  return true;
}

bool refuse(const std::string& text, int status) { return cee_refuse(text, status); }

}  // namespace

CeeRun& cee() { return g_cee; }

// Returns false so that a caller can refuse and leave in one statement. The program later turns
// MSG into the outcome text.
bool cee_refuse(const std::string& text, int status) {
  auto& S = state();
  S.MSG = text;
  S.SE = status;
  return false;
}

// Needs the work file open. Records count from 1, so rows[0] is record 1.
std::vector<std::string> cee_rows() {
  std::vector<std::string> rows;
  const long n = dosfile::records(kWork);
  std::string row;
  for (long r = 1; r <= n; ++r) {
    dosfile::get(kWork, r, row);
    rows.push_back(row);
  }
  return rows;
}

// --- account codes ---------------------------------------------------------------------

int cee_name_code(const std::string& name) {
  // The code is the last four characters of the trimmed name: "CASSA /251" gives 251. Without a
  // slash and three digits the result is 0, meaning no code.
  const std::string t = trim(name);
  const long n = static_cast<long>(t.size());
  if (n < 4 || char_at(t, n - 3) != '/') return 0;
  const std::string digits = right(t, 3);
  for (char c : digits)
    if (digit(c) < 0) return 0;
  return static_cast<int>(val(digits));
}

// --- the work copy ----------------------------------------------------------------------

bool cee_work_copy() {
  auto& S = state();
  // Each pass writes amounts and flags into the rows, so it must start from a fresh copy. A
  // channel still open from the pass before is closed first.
  if (dosfile::is_open(kWork)) dosfile::close(kWork);
  std::string src = "VARDOTCE", dst = work_name() + " >NUL";
  WTKXCOP2(src, dst);
  // Status 99 from the copy counts as success; another nonzero status refuses the print.
  if (S.SE == 99) S.SE = 0;
  if (S.SE) return refuse(kRefused, 119);
  try {
    dosfile::open(kWork, work_name(), dosfile::Mode::Random, kRow);
  } catch (const platform::RuntimeError& e) {
    return refuse("*Accesso al file " + work_name() + " errore" + str(e.code), 119);
  }
  // Rows of 120 characters and CR LF, nothing else: a misaligned row would
  // put another row's amounts into the print.
  const long size = dosfile::lof(kWork);
  // An empty table is refused too, and the loop stops at the first row whose columns 121-122
  // aren't CR LF.
  bool sound = size > 0 && size % kRow == 0;
  std::string row;
  for (long r = 1; sound && r <= size / kRow; ++r) {
    dosfile::get(kWork, r, row);
    sound = row.substr(120, 2) == "\r\n";
  }
  if (!sound) {
    dosfile::close(kWork);
    return refuse(kRefused, 119);
  }
  return true;
}

// --- the accounts of a year ---------------------------------------------------------------

namespace {

// The two letters are the ends of a range: "CF" accepts C, D, E and F. A setting of another length
// matches nothing.
bool within(char c, const std::string& letters) { return letters.size() == 2 && c >= letters[0] && c <= letters[1]; }

}  // namespace

double cee_balance(const std::string& rec, int year) {
  // Debit minus credit, so a debit balance is positive. The Euro fields are used just for the
  // current year, with EURO and BALFILE set; a previous-year record is read from the Lire fields.
  const CeeRun& C = g_cee;
  std::string copy = rec;
  BalanceRecord b(copy);
  return year == 0 && C.EURO && C.BALFILE ? b.value(BalanceRecord::kEuroDebit) - b.value(BalanceRecord::kEuroCredit)
                                          : b.value(BalanceRecord::kLireDebit) - b.value(BalanceRecord::kLireCredit);
}

std::string cee_twin_name(const std::string& account, const std::string& name) {
  // Looks the account up in the current archive on channel 2. SE is restored, so a failed search
  // leaves no status behind and the given name is returned.
  auto& S = state();
  const int se = S.SE;
  const int at = ACCFIND(account);
  S.SE = se;
  if (at <= 0) return name;
  std::string twin;
  dosfile::get(2, at, twin);
  return mid(twin, 18, 63);
}

bool cee_accounts(int year) {
  // AMT and CODEFLAG hold a single year, indexed by code, and are overwritten for the next one.
  // The rows of a year must therefore be computed before this runs again.
  CeeRun& C = g_cee;
  C.AMT = {};
  C.CODEFLAG = {};
  C.CODED[year] = 0;
  C.INCOMPLETE[year] = false;
  C.UNCODED[year] = "";
  C.SPECSUM[year] = 0;
  // The current year's archive is read on channel 2, the previous year's on channel 4; both must
  // be open already.
  const int ch = year == 0 ? 2 : 4;
  const std::string cust = mid(lib().WROW, 198, 2), supp = mid(lib().WROW, 203, 2);
  std::array<std::string, 4> special;
  for (int i = 0; i < 4; ++i) special[static_cast<size_t>(i)] = mid(lib().WROW, 208 + 5 * i, 5);
  const long count = dosfile::records(ch);
  std::string rec;
  for (long r = 1; r <= count; ++r) {
    if (escape()) return false;
    dosfile::get(ch, r, rec);
    if (char_at(rec, 1) != 'C' || char_at(rec, 9) < '0') continue;
    const double balance = cee_balance(rec, year);
    const std::string account = mid(rec, 9, 5);
    std::string name = mid(rec, 18, 63);
    const bool is_cust = within(account[0], cust), is_supp = within(account[0], supp);
    // The length test keeps a blank slot of the firm record from matching a blank account.
    const bool is_special = std::find(special.begin(), special.end(), account) != special.end() &&
                            trim(account).size() == 5;
    int code = cee_name_code(name);
    // A previous-year account without a code takes the code of its current twin.
    if (year == 1 && code == 0 && balance != 0 && !is_special && !is_cust && !is_supp) {
      name = cee_twin_name(account, name);
      code = cee_name_code(name);
    }
    // Code 212 on a customer account and 412 on a supplier account are dropped here, so that these
    // accounts fall to 211 and 411 below. An account with a dropped code doesn't count as coded.
    if (code < 100 || code > 799 || (is_cust && code == 212) || (is_supp && code == 412) || !CEEVALID(code)) code = 0;
    if (code) ++C.CODED[year];
    // These two codes are a pair chosen by the sign: a balance of 500 goes to 251, one of -500 or
    // 0 to 371.
    if (code == 251 || code == 371) code = balance > 0 ? 251 : 371;
    const std::string upper_name = ucase(name);
    const bool vat_debt = code == 0 && balance != 0 && instr(upper_name, "ERARIO") &&
                          (instr(upper_name, "IVA") || instr(upper_name, "I.V.A"));
    if (is_special || vat_debt) {
      // SPECSUM takes just the accounts that had no valid code of their own, while slot 100
      // gathers all the special ones until the end of the loop.
      if (code == 0) C.SPECSUM[year] += balance;
      code = 100;
    } else if (code == 0 && is_cust) {
      code = 211;
    } else if (code == 0 && is_supp) {
      code = 411;
    }
    if (code == 0) {
      if (balance != 0) {
        // Accounts with a zero balance may stay uncoded. One with a balance makes the year
        // incomplete, and type B, once noted, isn't replaced by C.
        C.INCOMPLETE[year] = true;
        const char type = char_at(rec, 17);
        if ((type == 'B' || type == 'C') && C.UNCODED[year] != "B") C.UNCODED[year] = std::string(1, type);
      }
      continue;
    }
    C.AMT[static_cast<size_t>(code)] += balance;
    // Flag values: 1 or 2 for zero balances, by whether columns 108-109 are blank, 3 for one
    // account with a balance, 4 for two or more. The value doesn't go down.
    int& flag = C.CODEFLAG[static_cast<size_t>(code)];
    if (balance != 0)
      flag = flag >= 3 ? 4 : 3;
    else if (rtrim(mid(rec, 108, 2)).empty())
      flag = std::max(flag, 1);
    else
      flag = std::max(flag, 2);
  }
  // The special accounts' sum: a credit towards the tax office when positive, a debt otherwise.
  C.AMT[C.AMT[100] > 0 ? 233 : 441] += C.AMT[100];
  // The sum has just moved to 233 or 441: 300 went to 233, -300 to 441. Clearing the slot keeps a
  // row that names code 100 from counting it again.
  C.AMT[100] = 0;
  return true;
}

// --- the passes over the rows ---------------------------------------------------------------

namespace {

bool fits(const std::string& row) { return cee_fits(row); }

}  // namespace

bool cee_fits(const std::string& row) {
  // A "$" row holds a variant number in column 81 and fits just that variant; other rows always
  // fit. Variant 5 uses the rows of variant 4, and so does variant 2 for rows marked E.
  const CeeRun& C = g_cee;
  int variant = C.VARIANT == 5 ? 4 : C.VARIANT;
  if (C.VARIANT == 2) {
    if (char_at(row, 110) == 'E') variant = 4;
    if (char_at(row, 110) == 'F') variant = 2;
  }
  return char_at(row, 82) != '$' || digit(char_at(row, 81)) == variant;
}

std::string cee_amount_text(double v) { return amount_text(v); }

namespace {

std::string item(const std::string& row, int i) { return mid(row, 83 + 4 * i, 4); }

// The register or level number of an item ("+M04", ">M4 "), -1 when out of range.
int item_number(const std::string& it, int top) {
  const int n = static_cast<int>(val(mid(it, 3, 2)));
  // Blank digits are tested apart, since val reads them as 0 and they would name register 0.
  return n >= 0 && n <= top && rtrim(mid(it, 3, 2)) != "" ? n : -1;
}

void put_year_amount(std::string& row, int year, const std::string& text) {
  mid_assign(row, year_column(year), rpad(text, 15));
}

bool year_blank(const std::string& row, int year) { return rtrim(mid(row, year_column(year), 15)).empty(); }

bool first_pass(int year) {
  // Items are worked from left to right on a running sum, so a register item sees just the codes
  // before it. With "+211", ":215", "+M01" the amounts of 211 to 215 are summed, then added to
  // register 1.
  CeeRun& C = g_cee;
  const long rows = dosfile::records(kWork);
  std::string row;
  for (long r = 1; r <= rows; ++r) {
    if (escape()) return false;
    dosfile::get(kWork, r, row);
    if (!fits(row) || rtrim(mid(row, 83, 16)).empty()) continue;
    if (year == 0 && C.VARIANT > 1 && digit(char_at(row, 108)) >= 0 && char_at(row, 108) < C.DETLEVEL)
      mid_assign(row, 108, std::string(1, C.DETLEVEL));
    double sum = 0;
    int matched = 0, balanced = 0, first_code = 0;
    // Starts from the flag already in the row, so the previous year can raise what the current
    // year left but not lower it.
    int flag = std::max(digit(char_at(row, 109)), 0);
    for (int i = 0; i < 4; ++i) {
      const std::string it = item(row, i);
      if (char_at(it, 2) == 'M') {
        const int n = item_number(it, 15);
        if (n < 0) continue;
        // Registers must add up the rounded amounts that are printed: 12350 cents become 12400,
        // and -12350 become -12400. Rounding again later changes nothing.
        if (C.PASS == 2) sum = whole(sum);
        double& m = C.MREG[static_cast<size_t>(n)];
        switch (char_at(it, 1)) {
          case '+': m += sum; break;
          case '-': m -= sum; break;
          case '>': m = sum; break;
          // Stores the row's number, not an amount. The second pass reads registers 5 and 6 this
          // way to find the rows that receive the profit.
          case '#': m = static_cast<double>(r); break;
          default: break;
        }
        continue;
      }
      const double v = val(it);
      const int code = static_cast<int>(std::abs(v));
      if (code < 100 || code > 799 || fix(std::abs(v)) != std::abs(v)) continue;
      int last = code;
      if (i < 3) {
        const std::string next = item(row, i + 1);
        // A following ":nnn" item makes a range. An end below the start is raised to the start,
        // and an end above 799 is cut to 799, the last code accepted here.
        if (char_at(next, 1) == ':' && digit(char_at(next, 2)) >= 0 && digit(char_at(next, 3)) >= 0 &&
            digit(char_at(next, 4)) >= 0)
          last = std::clamp(static_cast<int>(val(mid(next, 2, 3))), code, 799);
      }
      if (!first_code) first_code = code;
      for (int c = code; c <= last; ++c) {
        sum += sgn(v) * C.AMT[static_cast<size_t>(c)];
        ++matched;
        int f = C.CODEFLAG[static_cast<size_t>(c)];
        // In variant 5, a second code with a balance in the same row raises the flag to 4, even if
        // each code has a single account.
        if (f >= 3 && ++balanced >= 2 && C.VARIANT == 5) f = 4;
        flag = std::max(flag, f);
      }
    }
    if (flag > 0) mid_assign(row, 109, std::string(1, static_cast<char>('0' + flag)));
    if (matched) {
      if (C.PASS == 2) sum = whole(sum);
      if (!(first_code >= 700 && sum == 0 && C.DETLEVEL == '3')) {
        // The exact amount is kept as 8 bytes for the second pass, which totals from it and not
        // from the formatted text. Pass 1 leaves the year column alone because its amounts aren't
        // final.
        mid_assign(row, 99, mkd(sum));
        if (C.PASS != 1) put_year_amount(row, year, amount_text(sum));
      }
    }
    dosfile::put(kWork, r, row);
  }
  return true;
}

bool year_checks(int year) {
  auto& S = state();
  CeeRun& C = g_cee;
  if (year == 0 && C.CODED[0] == 0) return refuse("*" + lib().P4 + " manca codifica mastri CEE", 102);
  // A current year without codes is refused; a previous year without them goes on and is later
  // shown as zeros.
  const bool none = year == 1 && C.CODED[1] == 0;
  if (!C.INCOMPLETE[year] && !none) return true;
  // The second rounding pass meets the same gaps again, so the notice is given in the first one
  // only.
  if (C.PASS != 2) {
    show_message(std::string(year == 0 ? "-Esercizio attuale " : "-Esercizio preced. ") +
                 (none ? "non codificato CEE" : "codici CEE incompleti"));
    platform::bios::sound(876, 20 / 18.2);
    pause_or_key(2);
  }
  if (C.UNCODED[year] == "B") {
    S.MSG = "2095";
    WTKED100();
    pause_or_key(15);
    return refuse("*Girare BILANCIO a UTILE/PERDITA PORTATO A NUOVO", 102);
  }
  if (C.REGISTRY) return refuse("*Bilancio CEE non stampabile su carta uso bollo", 102);
  C.HDR2 = " +++++ Attenzione !! Situazione parziale";
  // The text about the previous year is set only if HDR3 is empty, so it doesn't replace a notice
  // left by the current year.
  if (none && C.HDR3.empty())
    C.HDR3 = " +++++ esercizio precedente non codificato       ";
  else if (!none)
    C.HDR3 = " +++++ Codifica CEE incompleta          ";
  return true;
}

bool second_pass(int year) {
  CeeRun& C = g_cee;
  C.TLEV = {};
  const bool all_coded = !C.INCOMPLETE[year];
  const long rows = dosfile::records(kWork);
  const long col = year_column(year);
  std::string row;
  auto total_text = [&](double v) { return amount_text(C.WHOLEEURO ? whole(v) : v); };
  for (long r = 1; r <= rows; ++r) {
    if (escape()) return false;
    dosfile::get(kWork, r, row);
    const char control = char_at(row, 82);
    if (!fits(row) || rtrim(mid(row, 82, 17)).empty() || control == 'H' || control == 'L' ||
        static_cast<unsigned char>(control) < ' ')
      continue;
    const int level = digit(char_at(row, 81));
    if (level < 0 || level > 5) continue;
    // 1. The row's amount into the level totals.
    double value = control == '$' || rtrim(mid(row, 99, 8)).empty() ? 0 : cvd(mid(row, 99, 8));
    if (C.PASS == 2) value = whole(value);
    // A row of level 3 with amount 100 adds 100 to levels 3, 2, 1 and 0. With control 241 it adds
    // 100 to levels 3 and 2 but -100 to 1 and 0. The cast matters where char is signed.
    const bool negative_up = static_cast<unsigned char>(control) == 241;
    for (int l = level; l >= 0; --l) C.TLEV[static_cast<size_t>(l)] += negative_up && l <= level - 2 ? -value : value;
    // 2. Register and total items of the computed rows.
    if (control == '$' || control == '*' || control == '=') {
      // Here ">" stores the level's total, not the row's own sum as in the first pass. "+" and "-"
      // gather registers or level totals, and "=" stores what the items before it gathered.
      double sum = 0;
      for (int i = 0; i < 4; ++i) {
        const std::string it = item(row, i);
        const char kind = char_at(it, 2);
        if (kind != 'M' && kind != 'T') continue;
        const int n = item_number(it, kind == 'M' ? 15 : 5);
        if (n < 0) continue;
        double& cell = kind == 'M' ? C.MREG[static_cast<size_t>(n)] : C.TLEV[static_cast<size_t>(n)];
        switch (char_at(it, 1)) {
          case '>': cell = C.TLEV[static_cast<size_t>(level)]; break;
          case '+': sum += cell; break;
          case '-': sum -= cell; break;
          case '=': cell = sum; break;
          default: break;
        }
      }
    }
    // 3. The profit carried into the rows that registers M5 and M6 name.
    if (mid(row, 82, 4) == "*>M4" && all_coded) {
      // Register 4 was filled by this row's own ">M4" item just above, so this must come after the
      // items. With M3 at 1000 and M4 at 900, the result is 100 and the level 0 total becomes
      // 1000.
      const double result = C.MREG[3] - C.MREG[4];
      if (result != 0) {
        C.TLEV[0] = C.MREG[3];
        // Read before the loop, because its first round changes register 1.
        const bool m1_before = C.MREG[1] != 0;
        for (int i = 1; i <= 2; ++i) {
          const long target = static_cast<long>(C.MREG[static_cast<size_t>(i + 4)]);
          if (target < 1 || target > rows) continue;
          C.MREG[static_cast<size_t>(i)] += result;
          std::string other;
          // If the target is the row in hand, the copy in memory must be changed: the put at the
          // end of the loop would overwrite a change made in the file.
          if (target == r) {
            other = row;
          } else {
            dosfile::get(kWork, target, other);
          }
          if (C.PASS != 1) put_year_amount(other, year, total_text(C.MREG[static_cast<size_t>(i)]));
          if (i == 1 && m1_before) mid_assign(other, 46, "errore>>");
          if (target == r)
            row = other;
          else
            dosfile::put(kWork, target, other);
        }
      }
    }
    // 4. The check of the balance against register M15.
    if (char_at(row, 110) == 'F') {
      const double diff = C.TLEV[0] - C.MREG[15];
      if (diff != 0) {
        if (!C.WHOLEEURO) {
          // Blanks from the year's column to column 80: both amounts (30 characters) for the
          // current year, the last 15 for the previous one.
          mid_assign(row, col, space(81 - col < 30 ? 81 - col : 30));
          if (all_coded) mid_assign(row, 46, ">>>>>>>");
        } else if (C.PASS == 2) {
          // The difference goes into register 8, from which the rounding row below works out its
          // amount.
          C.MREG[8] += diff;
        }
      }
    }
    // 5. and 6. Whole Euro: the rounded profit, then the rounding difference.
    if (mid(row, 42, 4) == "  26" && C.PASS == 1) C.PROFIT[static_cast<size_t>(year)] = whole(C.TLEV[0]);
    if (mid(row, 8, 17) == "Differenza di arr" && C.PASS == 2) {
      // PROFIT comes from pass 1, so that pass must run first. With a profit of 50000, M8 at
      // 130000 and a level 0 total of 80100, the difference is 100 cents, and adding it to M8
      // makes the two agree.
      const double diff = C.PROFIT[static_cast<size_t>(year)] - (C.MREG[8] - C.TLEV[0]);
      if (diff != 0 && std::abs(diff) < 600) {
        mid_assign(row, 81, "0");
        C.MREG[8] += diff;
        mid_assign(row, 99, mkd(diff));
        put_year_amount(row, year, amount_text(diff));
      } else if (diff != 0) {
        put_year_amount(row, year, "Errore:non calc");
      }
    }
    // 7. A row without an amount of its own shows its level's total.
    if (C.PASS != 1 && year_blank(row, year) && !(char_at(row, 110) == 'F' && !C.WHOLEEURO &&
                                                   C.TLEV[0] - C.MREG[15] != 0))
      put_year_amount(row, year, total_text(C.TLEV[static_cast<size_t>(level)]));
    // 8. An "=" row closes the deeper levels.
    if (control == '=')
      for (int l = level + 1; l <= 5; ++l) C.TLEV[static_cast<size_t>(l)] = 0;
    dosfile::put(kWork, r, row);
  }
  // 9. A previous year without any code shows zeros.
  if (year == 1 && C.CODED[1] == 0 && C.PASS != 1)
    for (long r = 1; r <= rows; ++r) {
      dosfile::get(kWork, r, row);
      if (year_blank(row, 1)) continue;
      // Customer, supplier and special accounts get an amount even without a code, so filled cells
      // are overwritten with a plain 0.
      put_year_amount(row, 1, std::string(14, ' ') + "0");
      dosfile::put(kWork, r, row);
    }
  return true;
}

}  // namespace

bool cee_year(int year) {
  CeeRun& C = g_cee;
  // Needs the amounts that cee_accounts left for the same year. Registers start at zero, are
  // filled by the first pass and used by the second, so the order is fixed.
  C.YEAR = year;
  C.MREG = {};
  C.TLEV = {};
  if (!first_pass(year)) return false;
  // The caller's hook can end the computation here by returning false, before notices or refusals
  // appear.
  if (C.after_first_pass && !C.after_first_pass()) return false;
  return year_checks(year) && second_pass(year);
}

// --- the computation ---------------------------------------------------------------------

bool cee_compute() {
  auto& S = state();
  CeeRun& C = g_cee;
  // The code table must be loaded before the accounts are read, since CEEVALID is asked about
  // their codes.
  if (!ceevalid_load()) return false;
  const int passes = C.WHOLEEURO ? 2 : 1;
  for (int p = 1; p <= passes; ++p) {
    // PASS is 0 for a single run. Whole Euro runs twice: 1 finds the rounded profit, 2 rounds each
    // row and settles the difference.
    C.PASS = C.WHOLEEURO ? p : 0;
    show_message(lib().P4 + (C.PASS == 2 ? "Calcolo arrotondamenti in corso...      "
                                         : "Preparazione stampa in corso...         "));
    if (!cee_work_copy()) return false;
    if (!cee_accounts(0) || !cee_year(0)) return false;
    // Both years write into the same work file, the current one first. The previous year is left
    // out if its archive is missing or the period is partial.
    if (C.PREVAVAIL && !C.PARTIAL && (!cee_accounts(1) || !cee_year(1))) return false;
  }
  // A negative sum is kept with its sign turned: -300 gives 300 in SPECSUM2.
  for (size_t y = 0; y < 2; ++y)
    if (C.SPECSUM[y] < 0) C.SPECSUM2[y] = -C.SPECSUM[y];
  S.SE = 0;
  return true;
}

}  // namespace vardo::balance
