// The account detail of the EU balance sheet: under each printed row fed by
// more than one account with a balance, one line per account with its name,
// a sub-label and its amounts; built into RWU + the firm number, which then
// takes the place of the RWT work file. And STG, which reads a printed
// amount back.
//
// The check that a row's accounts add up to the row works in whole units of
// the print (cents, Lire or whole Euro): the row's totals as printed, each
// account as it prints, the rest an integer.
//
// Sections: STG; the entries; the rebuilt rows; the detail.
#include <algorithm>
#include <cmath>
#include <vector>

#include "accounting/archives/firmfiles.hpp"
#include "library/core/basic.hpp"
#include "library/core/state.hpp"
#include "library/format/stp.hpp"
#include "library/input/keypause.hpp"
#include "platform/dosfile.hpp"
#include "platform/runerror.hpp"
#include "programs/balance/vardo29a.hpp"
#include "programs/balance/vardo29run.hpp"
#include "programs/balance/vdocalbil.hpp"

namespace vardo::balance29 {

namespace dosfile = platform::dosfile;

// --- STG ---------------------------------------------------------------------------------

void STG(const std::string& text, double& value) {
  std::string t = trim(text);
  for (char& c : t) {
    if (c == ',')
      c = '.';
    else if (!((c >= '0' && c <= '9') || c == '-'))
      c = ' ';
  }
  if (!t.empty() && t.back() == '-') t = "-" + t.substr(0, t.size() - 1);
  value = val(t);
}

namespace {

constexpr int kWork = 3;
constexpr int kDetail = 5;

// --- the entries ---------------------------------------------------------------------------

struct Entry {
  int row = 0;
  std::string key;                 // row (3), account (5), name (32)
  std::array<double, 2> amount{};  // current and previous year
};

bool within(char c, const std::string& letters) { return letters.size() == 2 && c >= letters[0] && c <= letters[1]; }

// The codes a row's formula names, with their signs.
std::vector<std::pair<int, int>> row_codes(const std::string& row) {
  std::vector<std::pair<int, int>> codes;
  for (int i = 0; i < 4; ++i) {
    const std::string it = mid(row, 83 + 4 * i, 4);
    if (char_at(it, 2) == 'M' || char_at(it, 2) == 'T' || char_at(it, 1) == ':') continue;
    const double v = val(it);
    const int code = static_cast<int>(std::abs(v));
    if (code < 100 || code > 799) continue;
    int last = code;
    const std::string next = i < 3 ? mid(row, 87 + 4 * i, 4) : "";
    if (char_at(next, 1) == ':') last = std::clamp(static_cast<int>(val(mid(next, 2, 3))), code, 799);
    for (int c = code; c <= last; ++c) codes.emplace_back(c, v < 0 ? -1 : 1);
  }
  return codes;
}

bool names_code(const std::string& row, std::initializer_list<int> wanted) {
  for (auto [c, s] : row_codes(row))
    for (int w : wanted)
      if (c == w) return true;
  return false;
}

// The year's amount in the print's whole units, as it prints.
double units(double v) {
  const balance::CeeRun& C = balance::cee();
  return C.WHOLEEURO ? round_half_away(v / 100) : round_half_away(v);
}

// Whole units under the year columns' picture.
std::string units_text(double u) {
  const balance::CeeRun& C = balance::cee();
  if (C.EURO && !C.WHOLEEURO) return rpad(STP(u / 100, "ZZZZ.ZZZ.ZZ9,99"), 15);
  return rpad(STP(u, "ZZZ.ZZZ.ZZZ.ZZ9"), 15);
}

// The printed amounts of a row read back as whole units (every character
// that is not a digit or "-" in columns 54-78 read as a blank).
std::array<double, 2> printed_totals(const std::string& row) {
  std::string t = pad(mid(row, 51, 30), 30);
  for (long c = 54; c <= 78; ++c) {
    const char ch = t[static_cast<size_t>(c - 51)];
    if (!((ch >= '0' && ch <= '9') || ch == '-')) t[static_cast<size_t>(c - 51)] = ' ';
  }
  return {val(left(t, 15)), val(mid(t, 16, 15))};
}

bool stopped() {
  if (!firmfiles::take_esc()) return false;
  state().SE = 103;
  return true;
}

// The accounts of a year into the entries; false on Esc.
bool collect(int year, const std::array<int, 800>& coderow, std::vector<Entry>& list, size_t& room) {
  const std::string& W = lib().WROW;
  const std::string cust = mid(W, 198, 2), supp = mid(W, 203, 2);
  const int ch = year == 0 ? 2 : 4;
  const long count = dosfile::records(ch);
  std::string rec;
  for (long r = 1; r <= count; ++r) {
    if (stopped()) return false;
    dosfile::get(ch, r, rec);
    if (char_at(rec, 1) != 'C' || char_at(rec, 9) < '0') continue;
    const std::string account = mid(rec, 9, 5);
    if (within(account[0], cust) || within(account[0], supp)) continue;
    const double balance = balance::cee_balance(rec, year);
    if (balance == 0) continue;
    std::string name = mid(rec, 18, 63);
    int code = balance::cee_name_code(name);
    if (year == 1 && code == 0) {
      name = balance::cee_twin_name(account, name);
      code = balance::cee_name_code(name);
    }
    if (code == 251 || code == 371) code = balance > 0 ? 251 : 371;
    if (code < 100 || code > 799 || coderow[static_cast<size_t>(code)] == 0) continue;
    const int target = coderow[static_cast<size_t>(code)];
    const double value = target < 0 ? -balance : balance;
    // The name up to the "/" before its EU code.
    const std::string t = trim(name);
    const std::string shown = left(t, static_cast<long>(t.size()) - 4);
    const std::string key = rpad(number_text(std::abs(target)), 3) + account + pad(shown, 32);
    auto it = std::find_if(list.begin(), list.end(), [&](const Entry& e) { return e.key == key; });
    if (it == list.end()) {
      if (list.size() >= room) {
        room += 100;
        balance::show_message("REDIM W$(" + number_text(static_cast<double>(room)) + ")");
        pause_or_key(1);
      }
      list.push_back({std::abs(target), key, {}});
      it = list.end() - 1;
    }
    it->amount[static_cast<size_t>(year)] += value;
  }
  return true;
}

// --- the rebuilt rows ------------------------------------------------------------------------

// The sub-label of a row's account lines ("" none).
std::string sub_label(const std::string& row) {
  if (names_code(row, {211, 411})) return "";
  const std::string lab = trim(mid(row, 42, 9));
  if (lab.empty()) return "";
  const char last = lab.back();
  if (last >= '1' && last <= '9') return lab + "\x60";
  if (last >= 'A' && last <= 'Z') return lab + ".\x60";
  if (last >= 'a' && last <= 'z' && char_at(row, 110) < 'a') return lab + "0";
  return lab;
}

void advance(std::string& sub) {
  if (sub.empty()) return;
  char& c = sub.back();
  if (c != '9' && c != 'z') ++c;
}

// A rest of one year of a row: true when it is settled.
bool settle(int year, double rest, std::string& own, std::vector<std::string>& lines,
            const std::vector<std::array<double, 2>>& amounts) {
  const balance::CeeRun& C = balance::cee();
  const Run& R = run();
  const long col = year == 0 ? 51 : 66;
  if (rest == 0) return true;
  if (C.WHOLEEURO) {
    if (std::abs(rest) < 6) {
      for (size_t i = lines.size(); i-- > 0;) {
        if (amounts[i][static_cast<size_t>(year)] == 0) continue;
        double shown = 0;
        STG(mid(lines[i], col, 15), shown);
        mid_assign(lines[i], col, units_text(shown + rest));
        return true;
      }
    }
    if (!lines.empty() && char_at(lines.back(), 9) >= 'a' && char_at(lines.back(), 9) <= 'z') return true;
  }
  const bool own_line = names_code(own, {211, 411}) ||
                        (names_code(own, {233, 441}) && (rest == units(C.SPECSUM[static_cast<size_t>(year)]) ||
                                                         rest == units(C.SPECSUM2[static_cast<size_t>(year)])));
  if (own_line) {
    mid_assign(own, col, units_text(rest));
    return true;
  }
  const std::string yy = right(R.TO, 2);
  if ((yy == "01" || (yy == "02" && year == 1)) && std::abs(rest) < 4) {
    std::string text = " Differenza di quadratura di ";
    if (!C.EURO)
      text += "Lire ";
    else if (C.WHOLEEURO)
      text += "Euro ";
    else
      text += "Euro 0,0" + right(number_text(std::abs(rest)), 1);
    balance::show_message(text);
    pause_or_key(2);
    return true;
  }
  return false;
}

bool refuse(const std::string& text, int status) { return balance::cee_refuse(text, status); }

}  // namespace

// --- the detail --------------------------------------------------------------------------------

bool account_detail() {
  SharedState& S = state();
  LibraryBlock& L = lib();
  const balance::CeeRun& C = balance::cee();
  const Run& R = run();
  balance::show_message("Estrazione dettaglio conti in corso");
  // The rows of flag 4 that are printed, by their codes.
  const std::vector<std::string> rows = balance::cee_rows();
  std::array<int, 800> coderow{};
  bool any = false;
  for (size_t i = 0; i < rows.size(); ++i) {
    const std::string& row = rows[i];
    if (char_at(row, 109) != '4' || char_at(row, 107) == 'X' || !balance::cee_fits(row)) continue;
    for (auto [code, sign] : row_codes(row)) coderow[static_cast<size_t>(code)] = sign * static_cast<int>(i + 1);
    any = true;
  }
  if (!any) return true;
  std::vector<Entry> list;
  size_t room = 300;
  if (!collect(0, coderow, list, room)) return false;
  const bool two = C.PREVAVAIL && !C.PARTIAL;
  if (two && !collect(1, coderow, list, room)) return false;
  std::stable_sort(list.begin(), list.end(), [](const Entry& a, const Entry& b) { return a.row < b.row; });

  const std::string work = "RWT" + mid(L.WROW, 7, 5), detail = "RWU" + mid(L.WROW, 7, 5);
  int ch = kDetail;
  if (!firmfiles::open(detail, 29, ch, 122)) return refuse("*Errore di accesso al file di lavoro", 119);
  long out = 0;
  auto put = [&](const std::string& line) { dosfile::put(kDetail, ++out, line); };
  auto fail = [&](const std::string& text, int status) {
    firmfiles::close(kDetail);
    try {
      dosfile::kill(detail);
    } catch (const platform::RuntimeError&) {
    }
    return refuse(text, status);
  };
  size_t next = 0;
  for (size_t i = 0; i < rows.size(); ++i) {
    if (stopped()) return fail("", 103);
    std::string row = rows[i];
    const int number = static_cast<int>(i + 1);
    while (next < list.size() && list[next].row < number) ++next;
    size_t last = next;
    while (last < list.size() && list[last].row == number) ++last;
    if (last - next < 2 || char_at(row, 109) != '4' || char_at(row, 107) == 'X') {
      put(row);
      continue;
    }
    const std::array<double, 2> totals = printed_totals(row);
    mid_assign(row, 51, space(30));
    std::string sub = sub_label(row);
    std::vector<std::string> lines;
    std::vector<std::array<double, 2>> amounts;
    std::array<double, 2> rest = totals;
    for (size_t e = next; e < last; ++e) {
      advance(sub);
      std::string line = row;
      mid_assign(line, 8, pad(mid(list[e].key, 9, 32), 32) + "  " + pad(sub, 9));
      std::array<double, 2> u{units(list[e].amount[0]), units(list[e].amount[1])};
      mid_assign(line, 51, units_text(u[0]));
      if (two) mid_assign(line, 66, units_text(u[1]));
      rest[0] -= u[0];
      rest[1] -= u[1];
      lines.push_back(line);
      amounts.push_back(u);
    }
    for (int y = 0; y < (two ? 2 : 1); ++y)
      if (!settle(y, rest[static_cast<size_t>(y)], row, lines, amounts)) return fail("*Errore di estrazione conti", 119);
    put(row);
    for (const std::string& line : lines) put(line);
    next = last;
  }
  firmfiles::close(kWork);
  firmfiles::close(kDetail);
  try {
    dosfile::kill(work + ".*");
  } catch (const platform::RuntimeError&) {
  }
  dosfile::rename(detail, work);
  int wch = kWork;
  if (!firmfiles::open(work, 20, wch, 122)) return refuse("*Errore di accesso al file di lavoro", 119);
  S.SE = 0;
  (void)R;
  return true;
}

}  // namespace vardo::balance29
