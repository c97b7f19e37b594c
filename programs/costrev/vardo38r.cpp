// Sections: the account lookup and the code list; the selection of a row; the
// imputation code; the signed amount; the rules and the accumulation; the
// matching; the scan; the totals, shares and closing lines.
#include "programs/costrev/vardo38r.hpp"

#include <cmath>
#include <string_view>

#include "accounting/journal/vdofat.hpp"
#include "accounting/journal/vdorn.hpp"
#include "library/core/basic.hpp"
#include "library/core/state.hpp"
#include "library/format/stz.hpp"
#include "library/format/xdate.hpp"
#include "library/index/vdogtd.hpp"
#include "library/input/keypause.hpp"
#include "library/money/vdoeur.hpp"
#include "library/screen/wtked100.hpp"
#include "platform/console.hpp"
#include "platform/dosfile.hpp"
#include "platform/keyboard.hpp"
#include "programs/costrev/vardo38.hpp"
#include "programs/costrev/vardo38t.hpp"
#include "programs/frame/frame.hpp"
#include "programs/schedule/vdoconto.hpp"

namespace vardo::costrev {
namespace {

namespace dosfile = platform::dosfile;

// The factors the rules name, as the program holds them.
constexpr double kSpread = 0.06666667;
// Widening from float keeps the single-precision value, so products differ slightly from the
// decimal factor. With 0.01f, 50 * kRepresentation + 0.5 is just under 1 and truncates to 0, where
// an exact 0.01 would give 1.
constexpr double kProperty = static_cast<double>(0.2f);
constexpr double kRepresentation = static_cast<double>(0.01f);
constexpr double kHotel = static_cast<double>(0.02f);

bool in(char c, std::string_view set) { return c != 0 && set.find(c) != std::string_view::npos; }
bool digit(char c) { return c >= '0' && c <= '9'; }

// A number outside CAUSAL yields a static empty string, so the returned reference is valid in
// either case. Callers read columns through char_at or pad the text first.
const std::string& causal_text(long n) {
  static const std::string none;
  const auto& c = state().CAUSAL;
  return n >= 0 && n < static_cast<long>(c.size()) ? c[static_cast<size_t>(n)] : none;
}

long causal_number(const std::string& row) { return static_cast<long>(val(mid(row, 19, 3))); }

// An account's first character in a letter range of the firm status record.
bool in_range(char c, long at) {
  // Columns `at` and `at + 1` hold the first and last letter of a range. The blank test keeps an
  // empty account from matching a range left blank.
  const std::string& r = frame::frame().FIRMREC;
  return c != ' ' && c >= char_at(r, at) && c <= char_at(r, at + 1);
}
bool customer_or_supplier(const std::string& account) {
  const char c = char_at(account, 1);
  return in_range(c, 198) || in_range(c, 203);
}

std::string code0() {
  const auto& t = state().CODETAB;
  return t.empty() ? std::string() : t[0];
}

double amount_of(const std::string& row) { return val(mid(row, 47, 10)); }

}  // namespace

// --- the account lookup and the code list ---------------------------------------------------

AccountLookup account_lookup(const std::string& account) {
  // Finds an account in the index and reports its position, its record number and whether the
  // entry found really begins with the code asked for.
  SharedState& S = state();
  LibraryBlock& L = lib();
  AccountLookup r;
  const std::string code = rtrim(account);
  const bool letter = char_at(code, 1) >= 'A';
  // The code overwrites the start of this default, so a short code is completed from it: "C12"
  // searches for 1201, "C0121" for 0121, and "4" for 40000.
  std::string digits = letter ? "0001" : "00000";
  mid_assign(digits, 1, letter ? mid(code, 2) : code);
  std::string e;
  if (letter) {
    // Customers and suppliers by their letter.
    const double firm = static_cast<float>(S.FIRMX * 200000.0);
    // Each firm has its own band of keys: FIRMX 1 with digits 0121 gives 200000 - 100000 + 121 =
    // 100121. The key is narrowed to float because the entries store it in single precision (see
    // cvs below).
    r.index = index_search(static_cast<float>(firm - 100000.0 + val(digits)), S.KEYA, S.KEYB);
    e = DE(r.index);
    r.record = cvi(mid(e, 5, 2));
  } else {
    // The shared account search, its cells kept as they were.
    const int se = S.SE, wk6 = S.WK6, wk12 = S.WK12;
    const std::string field = L.WFIELD, path = L.WPATH;
    L.WFIELD = digits;
    S.WK6 = 0;
    VDOCONTO();
    r.index = lookup_cells().ACCIX;
    // The result comes back in the shared WK12, so it must be read before the restore on the next
    // lines.
    r.record = S.WK12;
    S.SE = se, S.WK6 = wk6, S.WK12 = wk12;
    L.WFIELD = field, L.WPATH = path;
    e = DE(r.index);
  }
  // The code matches the start of the entry's digits (after the letter).
  const std::string five = right(str(cvs(left(e, 4))), 5);
  // The key's last five digits are compared, for a letter account the last four: key 100121 gives
  // "00121", then "0121". Only as many digits as the code has are checked, so a shortened code
  // matches any entry that starts with it.
  const std::string wanted = letter ? mid(code, 2) : code;
  const std::string have = letter ? mid(five, 2) : five;
  r.se = !code.empty() && left(have, static_cast<long>(wanted.size())) == wanted ? 0 : 99;
  // An entry whose ninth byte is "c" or higher turns a match from 0 into -1. Callers that ask for
  // se == 0, such as archive_code, then treat the account as not found.
  if (static_cast<unsigned char>(char_at(e, 9)) >= 'c') --r.se;
  return r;
}

// Fills CODES by walking the index from the first entry at or after account 4, in key order, up to
// KEYC. The walk ends at the first entry without a valid record or whose record does not start
// with a letter; unsuitable accounts are only skipped.
void build_account_codes() {
  SharedState& S = state();
  Statement& g = statement();
  g.CODES.clear();
  const AccountLookup start = account_lookup("4");
  std::string rec;
  for (int i = start.index; i <= S.KEYC; ++i) {
    const int n = cvi(mid(DE(i), 5, 2));
    if (n < 1 || n > dosfile::records(2)) break;
    dosfile::get(2, n, rec);
    if (char_at(rec, 1) < 'A') break;
    if (char_at(rec, 1) != 'C' || char_at(rec, 9) == ' ' || customer_or_supplier(mid(rec, 9, 5))) continue;
    const long slash = instr(mid(rec, 18, 33), "/");
    if (slash == 0) continue;
    // The slash position counts from column 18, so 18 + slash is the column just after it: a slash
    // in column 30 gives 13, and the code starts in column 31.
    const std::string code = mid(rec, 18 + slash, 3);
    const double v = val(code);
    if (v < 100 || v > 319) continue;
    // One entry an account: the list has no cap, so a large chart loses no code.
    g.CODES.emplace_back(mid(rec, 9, 5), code);
  }
}

// Returns the first entry for the account, or an empty text when it has none. It depends on
// build_account_codes having run for the current firm.
std::string listed_code(const std::string& account) {
  for (const auto& [a, c] : statement().CODES)
    if (a == account) return c;
  return std::string();
}

// Rounds to a multiple of UNIT, symmetrically around zero because the addend follows the sign.
// With UNIT 100 and ADDEND 0.5, 1250 becomes 1300 and -1250 becomes -1300.
double round_unit(double x) {
  const Statement& g = statement();
  return fix(x / g.UNIT + sgn(x) * g.ADDEND) * g.UNIT;
}

double round_half(double x) { return fix(x + sgn(x) * 0.5); }

// --- the selection of a row -----------------------------------------------------------------

namespace {

// The period's MMDD bounds; a fiscal year across two calendar years wraps.
bool in_period(const std::string& row) {
  // Day and month are swapped to MMDD so that text order is date order. From 1001 to 0331, the
  // dates 1115 and 0210 are inside and 0615 is outside. The year plays no part here.
  const std::string& p = frame::frame().PERIOD;
  const std::string from = mid(p, 3, 2) + mid(p, 1, 2);
  const std::string to = mid(p, 9, 2) + mid(p, 7, 2);
  const std::string d = mid(row, 17, 2) + mid(row, 15, 2);
  if (from <= to) return d >= from && d <= to;
  return d >= from || d <= to;
}

// Regime 6: a payment of an earlier year's invoice whose description names
// the invoice's causal and the amount: the row becomes that causal's row for
// the rest of the amount.
void earlier_invoice(std::string& row, const std::string& causal) {
  const char mark = char_at(causal, 13);
  if (mark != '1' && mark != '2') return;
  int mode = mark == '1' ? -101 : -102;
  std::string key = mid(row, 33, 2) + mid(row, 24, 5);
  // VDOFAT works on shared state, so the current journal record is kept and put back around the
  // call. A mode of 0 afterwards leaves the row unchanged.
  const std::string kept = state().JRREC;
  VDOFAT(mode, key);
  state().JRREC = kept;
  if (mode == 0) return;
  if (val(mid(row, 68, 3)) < 500 || !digit(char_at(row, 68))) return;
  std::string text = mid(row, 72, 9);
  if (trim(text).empty()) return;
  for (char& c : text) {
    if (c != '0') break;
    c = ' ';
  }
  double amount = 0;
  // An amount with a comma is in whole units and is brought to hundredths: "00012,50" becomes
  // 12.50 and then 1250. Without a comma the digits are taken as they stand.
  if (const long comma = instr(text, ",")) {
    mid_assign(text, comma, ".");
    amount = val(ltrim(text)) * 100;
  } else {
    amount = val(ltrim(text));
  }
  // The row takes over the named causal, which is 500 or more. Its accounts are blanked so that
  // imputation_code fills them from that causal, and columns 68-70 are cleared so that
  // signed_amount does not read the number again as a reference.
  mid_assign(row, 19, mid(row, 68, 3));
  mid_assign(row, 37, space(10));
  mid_assign(row, 47, STZ(amount_of(row) - amount, 110));
  mid_assign(row, 68, space(3));
}

// The description without its VAT and deduction tags, for the explicit code.
std::string working_text(const std::string& row) {
  std::string w = pad(mid(row, 68, 13), 13);
  if (in(w[0], "56") && digit(w[1]) && digit(w[2]) && w[3] == ' ') w = mid(w, 5);
  for (;;) {
    const char a = char_at(w, 1), b = char_at(w, 2);
    const bool tag = ((a == 'D' || a == 'I') && digit(b)) || (a == 'I' && b == 'X');
    if (!tag || !digit(char_at(w, 3))) break;
    size_t p = 2;
    while (p < w.size() && w[p] < 'A') ++p;
    w = w.substr(p);
  }
  return w;
}

// Accepts a letter and one or two further characters, the first a digit, followed by a blank, "$"
// or the end of the text: "G9 " gives "G9", while "G123" is refused. The letter must suit the
// table in use, G for firms and E for professionals.
std::string explicit_code(const std::string& w) {
  const Statement& g = statement();
  const std::string c = rtrim(left(w, 3));
  if (c.size() < 2 || !digit(c[1])) return std::string();
  const char after = char_at(w, static_cast<long>(c.size()) + 1);
  if (after != ' ' && after != '$' && after != 0) return std::string();
  const std::string k0 = code0();
  const bool ok = (c[0] == 'G' && !g.PROFESSIONAL) || (c[0] == 'E' && g.PROFESSIONAL) ||
                  (c[0] == 'B' && !g.PROFESSIONAL && g.MODEL750 && !(k0 < "50") && k0 != "99");
  if (!ok) return std::string();
  // The 750 model's codes name the firm lines they print as.
  return c[0] == 'B' ? "G" + c.substr(1) : c;
}

}  // namespace

// Decides whether a journal row counts and normalizes it in place. A refused row may already have
// been altered, so the caller must pass a copy. `line` gets the explicit line code, or stays empty
// when the row names none.
bool select_row(std::string& row, std::string& line) {
  const Statement& g = statement();
  line.clear();
  row = pad(row, 128);
  if (row[0] != 'F' || row[1] == 'D') return false;
  // A document number with a leading zero takes the register digit in its place: "00123" in
  // register R2 becomes "20123".
  if (in(row[34], "RCFN") && in(row[35], "2345") && mid(row, 24, 5) > "00000" && row[23] == '0') row[23] = row[35];
  // Clears the VAT in columns 59-67 and also the field that the Euro branch below copies over it.
  if (row[56] == 'G') {
    mid_assign(row, 59, space(9));
    mid_assign(row, 104, space(10));
  }
  const std::string& causal = causal_text(causal_number(row));
  if (char_at(causal, 3) == '9') return false;
  if (g.REGISTER != 0 && VDORN(row) != g.REGISTER) return false;
  if (mid(row, 19, 3) < "001") return false;
  VDOEUR(row);
  // The Euro amount and VAT replace the ones in columns 47 and 59, so all later steps read the
  // same columns in either currency.
  if (g.EURO) {
    mid_assign(row, 47, mid(row, 94, 10));
    mid_assign(row, 59, mid(row, 105, 9));
  }
  // Documents of an earlier year are treated by regime: 4 and 5 leave out causals beginning with 5
  // or 8, 6 may rewrite the row. A blank or one-digit year is not taken as earlier.
  if (YEAR4(mid(row, 33, 2)) < g.YEAR && trim(mid(row, 33, 2)).size() == 2) {
    if (g.REGIME == 4 || g.REGIME == 5) {
      if (in(char_at(causal, 1), "58")) return false;
    } else if (g.REGIME == 6) {
      earlier_invoice(row, causal);
    }
  }
  // Must follow earlier_invoice, which may have blanked the start of the description.
  const std::string w = working_text(row);
  if (!in_period(row)) return false;
  line = explicit_code(w);
  return true;
}

// --- the imputation code --------------------------------------------------------------------

RowCode imputation_code(std::string& row, const std::string& causal, bool professional_codes) {
  // Completes the row's two accounts and derives the imputation code from them. The row is changed
  // on purpose: signed_amount later looks up the same accounts to find the sign.
  const Statement& g = statement();
  RowCode r;
  const long n = causal_number(row);
  // Below 500 the accounts stand in the row itself; from 500 on they come from columns 50 and 55
  // of the causal.
  std::string debit = n < 500 ? mid(row, 37, 5) : pad(mid(causal, 50, 5), 5);
  std::string credit = n < 500 ? mid(row, 42, 5) : pad(mid(causal, 55, 5), 5);
  if (val(g.YY) <= 12 && trim(mid(row, 37, 10)).empty()) {
    const long p = instr(pad(mid(causal, 8, 2), 2), "8");
    if (p == 1) debit = "*    ";
    if (p == 2) credit = "*    ";
  }
  // A placeholder is resolved through the causal named in columns 68-70: "*" takes the account of
  // the same side, "-" that of the opposite side. So a credit of "-" receives the other causal's
  // debit account.
  if (in(debit[0], "*-") || in(credit[0], "*-")) {
    const std::string& other = causal_text(static_cast<long>(val(mid(row, 68, 3))));
    const bool from_debit = debit[0] == '*' || credit[0] == '-';
    const std::string fill = pad(mid(other, from_debit ? 50 : 55, 5), 5);
    if (in(debit[0], "*-")) debit = fill;
    else credit = fill;
  }
  // Only blank accounts are filled; an account written in the row is kept.
  if (char_at(row, 37) == ' ') mid_assign(row, 37, debit);
  if (char_at(row, 42) == ' ') mid_assign(row, 42, credit);
  // Debit is examined before credit, so when both accounts carry a listed code the credit's code
  // remains. A customer or supplier gives no code, but its column is kept as the counterpart.
  for (long col : {37L, 42L}) {
    const std::string account = mid(row, col, 5);
    if (customer_or_supplier(account)) {
      r.counterpart = col;
    } else if (const std::string c = listed_code(account); !c.empty()) {
      r.code = c;
    }
  }
  if (g.PROFESSIONAL && professional_codes) {
    // A text comparison that also holds for an empty code. The causal's kind gives a generic "1**"
    // or "2**", and its mark in column 13 then overrides this with 302 or 301.
    if (r.code < "100") {
      const char kind = char_at(causal, 6), mark = char_at(causal, 13);
      if (g.REGIME != 6) {
        if (kind == '4') r.code = "1**";
        if (kind == '1' || kind == '2') r.code = "2**";
      }
      if (mark == '1') r.code = "302";
      if (mark == '2') r.code = "301";
    }
    if (char_at(r.code, 1) == '3' && char_at(causal, 6) == '0' && char_at(causal, 13) < '1') r.code.clear();
  }
  return r;
}

std::string deduction_code(const std::string& row) {
  // Cutting at column 80 bounds the search. A tag needs exactly two digits, so "D50" counts and
  // "D500" does not; the first one found wins.
  const std::string t = pad(left(row, 80), 80);
  for (long p = 68; p <= 78; ++p)
    if (t[static_cast<size_t>(p - 1)] == 'D' && digit(char_at(t, p + 1)) && digit(char_at(t, p + 2)) &&
        !digit(char_at(t, p + 3)))
      return mid(t, p, 3);
  return std::string();
}

// --- the signed amount ----------------------------------------------------------------------

namespace {

// The code an account's name gives from column 19 ("/nnn", 100 to 319), 0
// for none, a blank account or one of a group above 340.
int archive_code(const std::string& account) {
  if (trim(account).empty()) return 0;
  const AccountLookup a = account_lookup(account);
  if (a.se != 0 || a.record < 1 || a.record > dosfile::records(2)) return 0;
  std::string rec;
  dosfile::get(2, a.record, rec);
  if (mid(rec, 14, 3) > "340") return 0;
  const long slash = instr(19, rec, "/");
  if (slash == 0) return 0;
  const int code = static_cast<int>(val(mid(rec, slash + 1, 3)));
  return code >= 100 && code <= 319 ? code : 0;
}

void discarded(const std::string& row) {
  SharedState& S = state();
  // The message and the wait may change SE, so it is restored, and the key pressed to go on is
  // taken out of the buffer so that it does not reach the next input.
  const int se = S.SE;
  S.MSG = "*riga " + mid(row, 9, 2) + "-" + mid(row, 11, 2) + "-" + mid(row, 13, 2) + " scartata da Costi/Ricavi (Invio)";
  WTKED100();
  pause_or_key(20);
  platform::peek_input();
  (void)platform::keyboard::take();
  S.SE = se;
}

// A VAT tag of the description, 0 when none.
double vat_tag(const std::string& row) {
  const std::string d = pad(mid(row, 68, 13), 13);
  if (instr(d, "I50")) return 50;
  if (d[0] != 'I' || !digit(d[1]) || !digit(d[2]) || digit(d[3])) return 0;
  const std::string nn = d.substr(1, 2);
  const std::string k0 = code0();
  // Rates up to 20 count only when the first CODETAB code is 99 or below 50. With a first code of
  // "60", I20 gives 0 while I40 still gives 40.
  return nn > "20" || k0 == "99" || k0 < "50" ? val(nn) : 0;
}

}  // namespace

// Works in three steps: the sign from the causal or the accounts, a possible second reversal
// through the causal named in the description, then the division between amount and VAT. VAT that
// cannot be deducted ends up in the amount.
RowAmount signed_amount(const std::string& row, const std::string& causal) {
  const Statement& g = statement();
  RowAmount a{amount_of(row), val(mid(row, 59, 9))};
  bool negate = false;
  // Compared as text: the cash-basis pass writes a reversal as "6" alone.
  if (mid(row, 19, 3) >= "500") {
    if (in(char_at(causal, 50), "*-") || in(char_at(causal, 55), "*-")) {
      negate = in(char_at(causal, 55), "*-");
    } else {
      negate = row[18] == '6' || (g.REGIME < 3 && mid(row, 20, 2) == "99");
    }
  } else {
    // Codes 100-199 and 312 are increased by a debit, the others by a credit; the opposite side
    // makes the amount negative. With a code on both sides the row has no single line to go to, so
    // it is reported and counts as zero.
    const int debit = archive_code(mid(row, 37, 5));
    const int credit = archive_code(mid(row, 42, 5));
    if (debit && credit) {
      discarded(row);
      return RowAmount{};
    }
    if (debit > 199 && debit != 312) negate = true;
    if (credit && (credit < 200 || credit == 312)) negate = true;
  }
  if (negate) a.amount = -a.amount, a.vat = -a.vat;
  // The sign flips again when the row names a causal from 500 to 699 of the other hundred. A row
  // 601 naming 501 is first negated as a "6" and here becomes positive again.
  if (char_at(causal, 3) == '5') {
    const double d = val(mid(row, 68, 3));
    if (digit(char_at(row, 68)) && d >= 500 && d <= 699 && row[67] != row[18]) a.amount = -a.amount, a.vat = -a.vat;
  }
  const char kind = char_at(causal, 6);
  if (kind == '3') {
    // The amount includes VAT and is split by the rate: 12200 at 22 gives 2200 of VAT and leaves
    // 10000.
    const double rate = val(mid(row, 57, 2));
    a.vat = round_half(a.amount / (rate + 100) * rate);
    a.amount -= a.vat;
  } else if (kind == '4' && in(char_at(causal, 5), "25")) {
    a.amount += a.vat;
    a.vat = 0;
  } else if (kind == '4') {
    // The tag is the deductible percentage: with I40 and a VAT of 2200, 1320 goes to the amount
    // and 880 remains VAT. The NONDEDUCTIBLE share below is then applied to those 880, not to the
    // original VAT.
    if (const double nn = vat_tag(row)) {
      const double x = round_half(a.vat * (1 - nn / 100));
      a.amount += x;
      a.vat -= x;
    }
    if (g.NONDEDUCTIBLE != 0) {
      const double x = round_half(a.vat * g.NONDEDUCTIBLE);
      a.amount += x;
      a.vat -= x;
    }
  }
  return a;
}

// --- the rules and the accumulation ---------------------------------------------------------

namespace {

struct Match {
  std::string row, causal, code, line;  // the row as it stands, its causal for the accumulation
  long counterpart = 37;
};

double& cell(int position, int column) {
  return statement().TABLE[static_cast<size_t>(position)][static_cast<size_t>(column)];
}
// A role the table does not have maps to the scratch row, so reading or writing it touches no
// printed line. ROLES must have been built from the table in LINES.
double& role(int r, int column) { return cell(statement().ROLES[static_cast<size_t>(r)], column); }

// Rule 2: the deductible part of a deduction code ("D50" when none).
void deduct(double& amount, const std::string& dcode, int position) {
  // D80 on 1000 leaves 800 in the amount and adds 200 to the non-deductible column of `position`,
  // which need not be the matched line.
  const double nn = dcode.empty() ? 50 : val(mid(dcode, 2, 2));
  const double x = round_half(amount * (1 - nn / 100));
  amount -= x;
  cell(position, NonDeductible) += x;
}

// The first pass of a line's rule on the row's amount.
void first_pass(int rule, int position, const std::string& definition, const Match& m, const std::string& dcode,
                double& amount) {
  // `amount` enters as the signed amount and leaves as the part for the line's Fiscal column,
  // which accumulate adds. Some rules also post to the line with role 9.
  const Statement& g = statement();
  const int b9 = g.ROLES[9];
  const std::string reg = mid(m.row, 35, 2);
  const long n = causal_number(m.row);
  const bool dash = n >= 500 && (char_at(m.causal, 50) == '-' || char_at(m.causal, 55) == '-');
  switch (rule) {
    case 1:
    case 7: {
      cell(b9, Booked) += amount;
      const bool representation = left(definition, 3) <= "110";
      bool spread = false;
      if (rule == 1 && representation) {
        // The register marks decide first: "S" forces the spreading even when the threshold, code
        // 111 or the year would exclude it.
        const bool always = reg == "SR" || (in(reg[0], "2345") && reg[1] == 'S');
        const bool never = amount <= g.THRESHOLD || m.code == "111" || (!g.PROFESSIONAL && g.YEAR >= "2008") ||
                           reg == "NR" || (in(reg[0], "2345") && reg[1] == 'N');
        spread = always || !never;
      }
      if (spread) {
        // A fifteenth goes to this year, five fifteenths are deductible in all. For 1500, with
        // UNIT 1, q is 100, the non-deductible part 1000 and the deferred part 400. The factor
        // lies slightly above 1/15, so that exact multiples do not truncate one unit too low.
        const double q = fix(amount * kSpread);
        const double nd = amount - 5 * q;
        cell(position, Deferred) += (amount - nd) - round_unit(q);
        cell(position, NonDeductible) += nd;
        amount = q;
      }
      if ((spread || (rule == 1 && !representation)) && dash) cell(position, Deferred) -= amount;
      // Under rule 7 the non-deductible part goes to the role 9 line, because accumulate takes the
      // booked and fiscal amounts back out of the matched line.
      if (!dcode.empty()) deduct(amount, dcode, rule == 7 ? b9 : position);
      cell(b9, Fiscal) += amount;
      break;
    }
    case 2: deduct(amount, dcode, position); break;
    case 4:
      // Only collects the base that compute_totals uses as a ceiling for this line; the amount
      // itself goes on to Fiscal unreduced.
      cell(position, HotelBase) += dcode.empty() ? amount : fix(amount * val(mid(dcode, 2, 2)) / 100 + 0.5);
      break;
    case 5:
      if (m.code == "136") {
        // Property expenses with code 136 count for one fifth this year: 1000 gives 200 fiscal and
        // 800 deferred.
        const double fiscal = fix(amount * kProperty + 0.5);
        cell(position, Deferred) += amount - fiscal;
        amount = fiscal;
      }
      if (!dcode.empty()) deduct(amount, dcode, position);
      break;
    case 6:
      cell(b9, Booked) += amount;
      if (!dcode.empty()) deduct(amount, dcode, position);
      cell(b9, Fiscal) += amount;
      break;
    default: break;
  }
}

// Adds the row to the matched definition at `position` (1 for the first).
void accumulate(const Match& m, int position) {
  Statement& g = statement();
  const std::string& d = (*g.LINES)[static_cast<size_t>(position - 1)];
  const char kind = char_at(m.causal, 6);
  const RowAmount a = signed_amount(m.row, m.causal);
  const bool cash = g.PROFESSIONAL && g.CASHROWS && (in(kind, "124") || char_at(m.code, 1) == '3');
  // The detail is written for each accumulated row, also for cash rows, which are then handed to
  // record_cash_row and leave the table untouched in this pass.
  write_detail(m.row, d, a.amount, m.code, m.counterpart, cash);
  if (cash) {
    record_cash_row(m.row, m.causal, m.code, m.line, m.counterpart, a.amount);
    return;
  }
  double amount = a.amount;
  cell(position, Booked) += amount;
  const std::string dcode = deduction_code(m.row);
  // The rule is the digit in column 19 after an "A" in column 18. A cost line without a rule falls
  // back to rule 2 when the description carries a deduction tag.
  int rule = char_at(d, 18) == 'A' ? char_at(d, 19) - '0' : 0;
  if (rule < 1 || rule > 7) rule = 0;
  if (rule == 0 && !dcode.empty() && char_at(d, 1) == '1') rule = 2;
  first_pass(rule, position, d, m, dcode, amount);
  cell(position, Fiscal) += amount;
  // Takes back exactly what was added above, so a rule 7 row appears only in the role 9 line,
  // where first_pass has put it.
  if (rule == 7) {
    cell(position, Booked) -= a.amount;
    cell(position, Fiscal) -= amount;
  }
  // For this activity, costs found by their code keep only the booked amount; compute_totals later
  // sets a flat share of revenues in their place. Rows with an explicit line and lines with rule 6
  // are exempt.
  if (g.ACTIVITY == "55235" && char_at(d, 1) == '1' && m.line.empty() && rule != 6) {
    for (int c = Fiscal; c <= NonDeductible; ++c) cell(position, c) = 0;
    role(9, Fiscal) = 0;
  }
}

// The register a description names ("R1" to "R9"), for the next match.
void register_tag(std::string& row) {
  const char letter = row[34];
  if (letter != ' ' && letter != 'R' && row[67] == 'R' && row[68] >= '1' && row[68] <= '9') mid_assign(row, 35, mid(row, 68, 2));
}

// --- the matching ---------------------------------------------------------------------------

bool code_matches(const std::string& definition, const std::string& code) {
  // Compares the last two digits only, so "136" looks for "36" among the pairs. The caller checks
  // the first digit against the section in column 1. The first blank pair ends the list.
  const std::string last2 = right(code, 2);
  for (long p = 2; p <= 12; p += 2) {
    const std::string c = mid(definition, p, 2);
    if (c[0] == ' ') break;
    if (c == last2) return true;
  }
  return false;
}

// Runs the definitions for one row; true when a definition matched.
bool match_lines(Match& m, const std::string& line) {
  Statement& g = statement();
  const auto& table = *g.LINES;
  // The padded local copy lets the fixed positions below be read and changed without touching the
  // shared causal.
  std::string causal = pad(m.causal, 60);
  if (g.PROFESSIONAL && causal[5] == '2') return false;
  // I100 means fully deductible VAT: changing the fifth column from 5 or 2 stops signed_amount
  // from adding the whole VAT to the cost.
  if (mid(m.row, 68, 4) == "I100") {
    if (causal[4] == '5') causal[4] = '1';
    else if (causal[4] == '2') causal[4] = '4';
  }
  if (g.REGIME >= 1 && g.REGIME <= 6 && causal[5] == '3') mid_assign(causal, 8, "44");
  if (line.empty() && m.code < "1**") return false;
  const double number = val(mid(line, 2, 2));
  bool matched = false;
  for (size_t i = 0; i < table.size(); ++i) {
    const std::string& d = table[i];
    if (mid(d, 14, 3) == "***") break;
    bool hit = false;
    // Codes such as "302" or "1**" name no definition, so the first one takes the row. For an
    // explicit line the search stops once the line numbers pass it, which requires a table in
    // ascending order.
    if (g.PROFESSIONAL && (char_at(m.code, 1) == '3' || right(m.code, 1) == "*")) {
      hit = true;
    } else if (!line.empty() && val(mid(d, 15, 2)) > number) {
      break;
    } else if (!m.code.empty() && char_at(d, 1) != m.code[0]) {
      hit = false;
    } else if (line.empty()) {
      hit = code_matches(d, m.code);
    } else {
      hit = mid(d, 14, 3) == pad(line, 3) && !m.code.empty() && char_at(d, 20) != '(';
    }
    if (!hit) continue;
    matched = true;
    Match use = m;
    use.causal = causal;
    use.line = line;
    if (g.REGIME == 6 && in(causal[5], "1234")) {
      const bool payments = in(m.row[34], "2345N") && m.row[35] == 'P';
      // Overwriting the first seven characters also sets the kind in column 6 to "0", so
      // signed_amount no longer divides the VAT for these rows.
      if (!payments) mid_assign(use.causal, 1, char_at(m.code, 1) == '2' ? "4000000" : "9000000");
    }
    accumulate(use, static_cast<int>(i + 1));
    register_tag(m.row);
    // An invoice or payment parked on the first line is matched there alone.
    const bool parked = g.PROFESSIONAL && (char_at(m.code, 1) == '3' || right(m.code, 1) == "*");
    // In these two regimes a code may post to several definitions; otherwise the first match ends
    // the search.
    const bool more = line.empty() && ((!g.PROFESSIONAL && g.REGIME == 1) || (g.PROFESSIONAL && g.REGIME == 3));
    if (parked || !more) break;
  }
  return matched;
}

bool match_row(Match& m, const std::string& line) {
  if (match_lines(m, line)) return true;
  // A row whose explicit line does not match is tried again by its code. "1**" is left out, since
  // "*" sorts before "0".
  return !line.empty() && m.code >= "100" && match_lines(m, std::string());
}

}  // namespace

void classify_as(std::string row, const std::string& causal, const RowCode& code, const std::string& line) {
  Match m{pad(row, 128), causal, code.code, line, code.counterpart};
  const bool matched = match_row(m, line);
  // Property expenses of professionals: the counter-entry of a documented row.
  if (matched && m.code == "136" && mid(m.row, 24, 5) > "00000") {
    // Built from the row as matched: accounts swapped, causal ending in 97 and amount including
    // VAT. The VAT is added before columns 57-80 are cleared. It goes straight to match_row, so it
    // cannot produce a further counter-entry.
    std::string r = m.row;
    const std::string debit = mid(r, 37, 5), credit = mid(r, 42, 5);
    mid_assign(r, 37, credit);
    mid_assign(r, 42, debit);
    const bool from500 = causal_number(r) >= 500;
    mid_assign(r, 20, "97");
    mid_assign(r, from500 ? 42 : 37, "15000");
    mid_assign(r, 47, STZ(amount_of(r) + val(mid(r, 59, 9)), 110));
    mid_assign(r, 57, space(24));
    Match counter{r, causal_text(causal_number(r)), m.code, std::string(), m.counterpart};
    match_row(counter, std::string());
  }
}

void classify(std::string row, const std::string& line) {
  const std::string& causal = causal_text(causal_number(row));
  const RowCode code = imputation_code(row, causal);
  classify_as(row, causal, code, line);
}

// --- the scan -------------------------------------------------------------------------------

void scan_journal() {
  Statement& g = statement();
  g.ACTIVITY = mid(frame::frame().FIRMREC, 182, 5);
  // Set only during the scan: accumulate then diverts the cash rows of professionals, and once it
  // is false again rows classified later go into the table.
  g.CASHROWS = g.PROFESSIONAL;
  std::string row, line;
  for (long r = 1, n = dosfile::records(1); r <= n; ++r) {
    dosfile::get(1, r, row);
    // select_row rewrites its argument, so it works on a copy of the record.
    std::string copy = row;
    if (select_row(copy, line)) classify(copy, line);
  }
  g.CASHROWS = false;
}

// --- the totals, shares and closing lines ---------------------------------------------------

void compute_totals() {
  // Runs once after all rows are in: it applies the ceilings that need final revenues, rounds,
  // fills the total lines, then computes the shares and the closing lines.
  Statement& g = statement();
  const auto& table = *g.LINES;
  auto& t = g.TABLE;
  double run_fiscal = 0, run_booked = 0;
  int totals = 0;
  for (size_t i = 0; i < table.size() && i + 1 < t.size(); ++i) {
    const std::string& d = table[i];
    if (mid(d, 14, 3) == "***") break;
    auto& row = t[i + 1];
    if (char_at(d, 18) == 'A' && char_at(d, 19) == '3') {
      // Only 1% of the role 0 amount is allowed; the excess moves to the non-deductible column.
      const double limit = fix(role(0, Fiscal) * kRepresentation + 0.5);
      if (row[Fiscal] > limit) {
        row[NonDeductible] = row[Fiscal] - limit;
        row[Fiscal] = limit;
      }
    } else if (char_at(d, 18) == 'A' && char_at(d, 19) == '4') {
      // The allowance is 2% of role 21, but not more than the collected base. With role 21 at
      // 200000, a base of 3000 and a fiscal amount of 4000, 3000 stays and 1000 becomes
      // non-deductible.
      double limit = fix(role(21, Fiscal) * kHotel + 0.5);
      if (row[HotelBase] < limit) limit = row[HotelBase];
      row[NonDeductible] = row[Fiscal] - limit;
      row[Fiscal] = limit;
    }
    // Rounding comes before summing, so a total equals the sum of its rounded lines. Lines marked
    // "(" are rounded but not summed, being part of the line before.
    row[Fiscal] = round_unit(row[Fiscal]);
    if (char_at(d, 20) == '(') continue;
    if (char_at(d, 18) == 'T') {
      row[Fiscal] = run_fiscal;
      row[Booked] = run_booked;
      if (++totals <= 3) t[1][static_cast<size_t>(totals)] = run_booked;
      run_fiscal = run_booked = 0;
    } else {
      run_fiscal += row[Fiscal];
      run_booked += row[Booked];
    }
  }

  // Shares: each section's lines of its booked total, the last share taking
  // what the rounding left so that the section adds up to 100,00.
  int section = 1;
  // Shares are in hundredths of a percent, with the booked totals kept in row 1 as the base. Three
  // equal lines get 3333 each, and at the total line the last one is raised to 3334.
  double base = t[1][1], sum = 0;
  size_t last = 0;
  for (size_t i = 0; i < table.size() && i + 1 < t.size() && section <= 2; ++i) {
    const std::string& d = table[i];
    if (mid(d, 14, 3) == "***") break;
    auto& row = t[i + 1];
    if (char_at(d, 18) == 'T') {
      if (last != 0) {
        row[Share] = 10000;
        t[last][Share] += 10000 - sum;
      }
      ++section;
      base = section <= 2 ? t[1][static_cast<size_t>(section)] : 0;
      sum = 0;
      last = 0;
      continue;
    }
    if (char_at(d, 20) == '(' || row[Booked] == 0) continue;
    row[Share] = base == 0 ? 0 : fix(row[Booked] / base * 10000 + 0.5);
    if (row[Share] != 0) {
      sum += row[Share];
      last = i + 1;
    }
  }

  if (!g.PROFESSIONAL) {
    if (g.ACTIVITY == "55235") {
      // Three quarters of the role 0 amount replace the costs that accumulate set to zero for this
      // activity.
      const double x = round_unit(fix(role(0, Fiscal) * 0.75 + 0.5));
      role(9, Fiscal) += x;
      role(10, Fiscal) = x;
      role(10, Booked) = 0;
    }
    // The closing line is a difference of rows already rounded and totalled, so it must come after
    // the loops above.
    role(3, Fiscal) = role(22, Fiscal) - role(23, Fiscal);
  } else {
    role(12, Fiscal) = role(21, Fiscal) - role(22, Fiscal);
  }
}

}  // namespace vardo::costrev
