// The body of the balance sheet: every ledger group and account of channel 2
// classified into a section, the group table with its checks, the results of
// the period, the summary by ledger groups and the account listing through
// the record sort, with the control-break totals and the profit or loss.
//
// Sections: helpers; amounts; classification; group checks and results;
// printing (control breaks, summary, listing).
#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>

#include "accounting/archives/records.hpp"
#include "accounting/balance/vdobil.hpp"
#include "library/core/basic.hpp"
#include "library/core/state.hpp"
#include "library/format/stp.hpp"
#include "library/format/stq.hpp"
#include "library/index/vdogtd.hpp"
#include "library/index/wtked106.hpp"
#include "library/input/keypause.hpp"
#include "library/screen/screentext.hpp"
#include "platform/dosfile.hpp"
#include "programs/balance/vardo28run.hpp"
#include "programs/balance/vdocalbil.hpp"
#include "programs/frame/frame.hpp"

namespace vardo::balance28 {
namespace {

namespace dosfile = platform::dosfile;
using AR = ArchiveRecord;
using BR = BalanceRecord;


struct Values {
  double D = 0, K = 0, B = 0, B2 = 0;
  char mark = ' ';
};

// Debit, credit and the balances of a record (the second currency from the
// balance file's Euro columns when the print is not in Lire).
Values values_of(std::string& rec) {
  const Run& R = run();
  BR b(rec);
  Values v;
  v.D = b.value(BR::kLireDebit);
  v.K = b.value(BR::kLireCredit);
  v.B = v.D - v.K;
  v.B2 = v.B;
  if (R.CUR != 'L' && static_cast<long>(rec.size()) >= BR::kLength)
    v.B2 = b.value(BR::kEuroDebit) - b.value(BR::kEuroCredit);
  v.mark = v.D == 0 && v.K == 0 ? ' ' : v.B == 0 && v.B2 == 0 ? '0' : '1';
  return v;
}

bool passes(char mark) {
  const char o = run().SHOWN;
  if (o == 'S') return mark == '1';
  if (o == 'M') return mark != ' ';
  return true;
}

bool customer(const std::string& code) {
  const Run& R = run();
  const char c = code.empty() ? ' ' : code[0];
  return R.CUSTLETTERS.size() == 2 && c >= R.CUSTLETTERS[0] && c <= R.CUSTLETTERS[1];
}
bool supplier(const std::string& code) {
  const Run& R = run();
  const char c = code.empty() ? ' ' : code[0];
  return R.SUPPLETTERS.size() == 2 && c >= R.SUPPLETTERS[0] && c <= R.SUPPLETTERS[1];
}

bool layout_by_group() { return among("DEUV", run().LAYOUT); }
bool cs_letter(char c) { return run().CS.find(c) != std::string::npos; }

// The class of a ledger group's first digit: '1' patrimonial, '2' economic, '3' memorandum.
char simplified_class(char digit) {
  switch (digit) {
    case '1':
    case '2':
    case '4': return '2';
    case '3': return '1';
    default: return '3';  // first digits 5-9: memorandum, as the class table starts
  }
}

// The section of a class from the signs of a balance pair.
char section_of(char cls, double b, double b2, char type = ' ') {
  if (cls == '1') {
    if (type == '+') return '1';
    if (type == '-') return '2';
    return b >= 0 && b2 >= 0 ? '1' : '2';
  }
  if (cls == '2') {
    if (type == '+') return '4';
    if (type == '-') return '3';
    return b >= 0 && b2 >= 0 ? '4' : '3';
  }
  return '5';
}

char debit_section(char cls) { return cls == '1' ? '1' : cls == '2' ? '4' : '5'; }
char opposite(char sec) { return sec == '1' ? '2' : sec == '2' ? '1' : sec == '3' ? '4' : sec == '4' ? '3' : sec; }

void add_to(Group& g, char sec, double b, double b2) {
  if (sec == '1' || sec == '4') {
    g.D += b, g.D2 += b2;
  } else if (sec == '2' || sec == '3') {
    g.K -= b, g.K2 -= b2;
  } else {
    if (b >= 0) g.D += b; else g.K -= b;
    if (b2 >= 0) g.D2 += b2; else g.K2 -= b2;
  }
}

// The first six letters of a name, from column 18 up to "/" or two blanks.
std::string name_letters(const std::string& field) {
  std::string out;
  for (size_t i = 0; i < field.size() && out.size() < 6; ++i) {
    const char c = field[i];
    if (c == '/' || (c == ' ' && i + 1 < field.size() && field[i + 1] == ' ')) break;
    if (std::isalpha(static_cast<unsigned char>(c))) out += c;
  }
  return pad(out, 6);
}

struct Refused {};

[[noreturn]] void refuse(const std::string& text) {
  lib().WMASK = text;
  state().SE = 102;
  throw Refused{};
}

}  // namespace

std::string pack_key(const std::string& key) {
  const std::string k = pad(key, 10);
  std::string out;
  out += static_cast<char>(static_cast<int>(val(k.substr(0, 2))));
  out += static_cast<char>(static_cast<int>(val(k.substr(2, 2))));
  return out + k.substr(4, 6);
}

char key_section(const std::string& packed) {
  if (packed.empty()) return '0';
  const int b = static_cast<unsigned char>(packed[0]);
  return static_cast<char>('0' + std::min(9, b / 10));
}

namespace {

// The key's section and group code back from its packed bytes.
std::string unpacked_group(const std::string& packed) {
  const int a = packed.size() > 0 ? static_cast<unsigned char>(packed[0]) : 0;
  const int b = packed.size() > 1 ? static_cast<unsigned char>(packed[1]) : 0;
  std::string d = right("0" + std::to_string(a % 100), 2) + right("0" + std::to_string(b % 100), 2);
  return d.substr(1, 3);
}

// --- classification ------------------------------------------------------------------------------

// One pass of the classification; `rerun` starts every group on the debit
// side of its class. The count of groups that net to the other side.
void classify_pass(bool rerun) {
  SharedState& S = state();
  LibraryBlock& L = lib();
  Run& R = run();
  R.groups.clear();
  R.groups.reserve(static_cast<size_t>(std::max(8.0, std::round((S.KEYC - S.KEYA + 1) * 1.3))));
  std::array<int, 1000> idx;
  idx.fill(-1);
  for (size_t d = 0; d < 10; ++d) R.CLASS[d] = d == 1 ? '1' : d == 2 ? '2' : '3';
  std::array<bool, 10> set{};
  char last_class = '0';
  L.WSORD = 0;
  L.WSREC = -std::clamp(S.KEYC - S.KEYB + 20, 1, 15000);
  L.WSKEY = space(8);
  WTKED106();
  R.keys = 0;
  R.printable = 0;
  bool in1 = false, in2 = false;
  for (int i = S.KEYA; i <= S.KEYC; ++i) {
    if ((i - S.KEYA) % 32 == 0) print_at(1, 75, rpad(number_text(i - S.KEYA), 6), 7, 0);
    const int rec = cvi(mid(DE(i), 5, 2));
    if (rec < 1) continue;
    std::string r = balance::balance_record(rec);
    AR a(r);
    if (a.at(1) != 'C' || static_cast<unsigned char>(a.at(2)) >= 'c') continue;
    const Values v = values_of(r);
    const std::string code = pad(a.get(AR::kGroup), 3);
    const char digit = code[0];
    if (a.blank(AR::kAccount)) {
      if (code[1] == ' ' && code[2] == ' ') {
        if (R.REGIME != 0 || digit < '1' || digit > '9') continue;
        const std::string name = ucase(a.at(18, 32));
        const char cls = instr(name, "PATR") ? '1' : instr(name, "ECON") ? '2' : instr(name, "ORDINE") ? '3' : '\0';
        if (cls == '\0' || cls < last_class) refuse("*Intestazioni di mastro non idonee");
        last_class = cls;
        R.CLASS[static_cast<size_t>(digit - '0')] = cls;
        set[static_cast<size_t>(digit - '0')] = true;
        continue;
      }
      bool digits = true;
      for (char c : code) digits = digits && std::isdigit(static_cast<unsigned char>(c));
      const int n = digits ? static_cast<int>(val(code)) : -1;
      if (n < 100 || n > 996) refuse("*Mastri non idonei per questa stampa");
      const size_t d = static_cast<size_t>(digit - '0');
      if (R.REGIME == 0 && d > 2 && !set[d]) refuse("*Mastri non idonei per questa stampa");
      const char cls = R.REGIME == 0 ? R.CLASS[d] : simplified_class(digit);
      Group g;
      g.code = code;
      g.mark = v.mark;
      g.name = pad(a.at(18, 32), 32);
      g.own = v.B;
      g.own2 = v.B2;
      g.section = rerun ? debit_section(cls) : section_of(cls, v.B, v.B2);
      if (idx[static_cast<size_t>(n)] < 0) {
        idx[static_cast<size_t>(n)] = static_cast<int>(R.groups.size());
        R.groups.push_back(g);
      }
      continue;
    }
    if (!passes(v.mark)) continue;
    const std::string account = a.get(AR::kAccount);
    const bool cust = customer(account), supp = supplier(account);
    const bool cs = cust || supp;
    const int n = static_cast<int>(val(code));
    const char cls = cs ? '1'
                     : R.REGIME == 0 ? (digit >= '0' && digit <= '9' ? R.CLASS[static_cast<size_t>(digit - '0')] : '3')
                                     : simplified_class(digit);
    const bool known = n >= 0 && n < 1000 && idx[static_cast<size_t>(n)] >= 0;
    if (!known) {
      Group g;
      g.code = code;
      g.name = " *** MASTRO NON CLASSIFICATO *** ";
      g.section = section_of(cls, v.B, v.B2);
      g.unclassified = true;
      if (n >= 0 && n < 1000) idx[static_cast<size_t>(n)] = static_cast<int>(R.groups.size());
      R.groups.push_back(g);
      if (S.MASSCNT <= 0) balance::show_message("-Mastri non classificati in archivio", 1);
    }
    Group& g = R.groups[static_cast<size_t>(n >= 0 && n < 1000 ? idx[static_cast<size_t>(n)] : R.groups.size() - 1)];
    g.mark = std::max(g.mark, v.mark);
    char sec = g.section;
    const bool own_sign = (R.BYSIGN == 'C' || (R.BYSIGN == 'D' && !cs)) && !(v.B == 0 && v.B2 != 0) &&
                          !(R.CUR != 'L' && std::fabs(v.B) > 0 && std::fabs(v.B) < 4);
    if (own_sign) sec = section_of(cls, v.B, v.B2, a.at(17));
    add_to(g, sec, v.B, v.B2);
    if (sec == '1') in1 = true;
    if (sec == '2') in2 = true;
    // The sort key: section, group (or "000"), the name letters.
    char ksec = sec;
    if (cs && R.CS[0] == 'T') ksec = '9';
    if (cs && R.CS[0] == 'R') ksec = cust ? '7' : '8';
    if (ksec != sec) g.moved = true;
    std::string key = std::string(1, ksec) + (layout_by_group() ? code : "000");
    key += cs && (cs_letter('A') || cs_letter('B')) ? name_letters(a.get(AR::kNameAddress)) : space(6);
    if (R.LAYOUT == 'M' || (R.REGIME != 0 && (ksec == '1' || ksec == '2'))) key = "9000";
    const std::string packed = pack_key(key);
    L.WSREC = rec;
    L.WSKEY = packed;
    WTKED106();
    ++R.keys;
    if (key_section(packed) != '9') ++R.printable;
  }
  // Sections 1 and 2 always close, so that the result is printed after them.
  if (R.REGIME == 0 && R.LAYOUT != 'M' && R.printable > 0) {
    for (auto [flag, sec, grp] : {std::tuple{in1, '1', R.CUSTFROM}, {in2, '2', R.SUPPFROM}}) {
      if (flag) continue;
      L.WSREC = 1;  // a header record: it prints no account line
      L.WSKEY = pack_key(std::string(1, sec) + (layout_by_group() ? right("00" + std::to_string(grp), 3) : "000"));
      WTKED106();
      ++R.keys;
    }
  }
}

// The group checks; the number of groups whose accounts net to the other side.
int check_groups() {
  const Run& R = run();
  int other = 0;
  for (const Group& g : R.groups) {
    if (g.unclassified) continue;
    const double s1 = g.D - g.K, s2 = g.D2 - g.K2;
    const bool totals = s1 != g.own || (R.CUR != 'A' && s2 != g.own2);
    const bool wrong_side = ((g.section == '1' || g.section == '4') && s1 < 0) ||
                            ((g.section == '2' || g.section == '3') && s1 > 0);
    if (wrong_side) ++other;
    if (!totals && !wrong_side) continue;
    balance::show_message(s1 == g.own && std::fabs(s2 - g.own2) < 4 ? "*Errore di quadratura Lire-Euro" : "*Errore di totali di mastro in VARDO",
         1);
  }
  return other;
}

// Every group keeps its net on the debit side, or is split by side.
void settle_groups() {
  Run& R = run();
  std::vector<Group> out;
  for (const Group& g : R.groups) {
    const bool split = (R.BYSIGN == 'C' || R.BYSIGN == 'D') && g.D != 0 && g.K != 0 && g.section != '5';
    if (split) {
      const char cls = g.section == '1' || g.section == '2' ? '1' : '2';
      Group d = g, k = g;
      d.section = debit_section(cls);
      d.K = d.K2 = 0;
      k.section = opposite(d.section);
      k.D = g.K, k.D2 = g.K2;
      k.K = k.K2 = 0;
      out.push_back(d);
      out.push_back(k);
      continue;
    }
    Group n = g;
    n.D = g.section == '5' ? g.D - g.K : std::fabs(g.D - g.K);
    n.D2 = g.section == '5' ? g.D2 - g.K2 : std::fabs(g.D2 - g.K2);
    n.K = n.K2 = 0;
    out.push_back(n);
  }
  std::stable_sort(out.begin(), out.end(), [](const Group& x, const Group& y) {
    return std::make_pair(x.section, x.code) < std::make_pair(y.section, y.code);
  });
  Group end;
  end.section = 'Z';
  end.code = "ZZZ";
  end.mark = '1';
  out.push_back(end);
  R.groups = std::move(out);
}

void results() {
  Run& R = run();
  R.PATR = R.ECON = R.PATR2 = R.ECON2 = 0;
  for (const Group& g : R.groups) {
    const double s = g.section == '1' || g.section == '3' ? 1 : g.section == '2' || g.section == '4' ? -1 : 0;
    if (g.section <= '2') R.PATR += s * g.D, R.PATR2 += s * g.D2;
    else if (g.section <= '4') R.ECON += s * g.D, R.ECON2 += s * g.D2;
  }
  R.ROUNDED = R.CUR == 'A' ? fix(R.PATR2 / 100 + sgn(R.PATR2) * 0.5) * 100 : 0;
  const bool euro = R.CUR == 'E' || R.CUR == 'A';
  const double p = euro ? R.PATR2 : R.PATR, e = euro ? R.ECON2 : R.ECON;
  R.IMBALANCE = std::fabs(p - e) > 0.000001 || (R.CUR == 'B' && std::fabs(R.PATR2 - R.ECON2) > 0.000001);
  if (R.IMBALANCE) {
    balance::show_message(R.REGIME == 0 ? "*Errore di quadratura Patrimoniale-Economico" : "*Errore di quadratura nei conti", 1);
    R.ROUNDED = 0;
  }
}

}  // namespace

bool classify() {
  Run& R = run();
  try {
    classify_pass(false);
    if (check_groups() == 1) {
      classify_pass(true);
      check_groups();
    }
  } catch (const Refused&) {
    return false;
  }
  settle_groups();
  results();
  (void)R;
  return true;
}

// --- printing ------------------------------------------------------------------------------------

namespace {

// An amount pair as the line prints it, at the amount column(s).
std::string amount_text(double v1, double v2) {
  const Run& R = run();
  switch (R.CUR) {
    case 'E': return STQ(v2, "ZZZZ.ZZZ.ZZ9,99-");
    case 'A': return STP(round_half_away(v2 / 100), "ZZZ.ZZZ.ZZZ.ZZ9-");
    case 'B': return STP(v1, "ZZZ.ZZZ.ZZZ.ZZ9-") + STQ(v2, "ZZZZ.ZZZ.ZZ9,99-");
    default: return STP(v1, "ZZZ.ZZZ.ZZZ.ZZ9-");
  }
}

std::string with_amount(const std::string& text, double v1, double v2) {
  const Run& R = run();
  std::string line = pad(text, R.AMTCOL - 1);
  line = left(line, R.AMTCOL - 1) + amount_text(v1, v2);
  return line;
}

std::string dashes() {
  const Run& R = run();
  std::string line = space(R.AMTCOL) + string_of(15, '-');
  if (R.CUR == 'B') line += " " + string_of(15, '-');
  return line;
}

std::string column_caption(char sec) {
  static const int col[] = {0, 1, 12, 23, 34, 45, 0, 67, 78};
  if (sec < '1' || sec > '8' || sec == '6') return "";
  return trim(mid(run().CAP[6], col[sec - '0'], 11));
}

struct Printing {
  char sec = '\0';          // the open section ('\0' none)
  std::string grp;          // the open group
  bool group_lines = false; // the open group had account lines
  double g1 = 0, g2 = 0;    // the open group's printed sums
  double s1 = 0, s2 = 0;    // the open section's printed sums
  bool summary = false;
};
Printing g_p;

void close_section(char sec) {
  Run& R = run();
  const std::array<std::string, 26>& C = R.CAP;
  if (sec == '\0' || sec == 'Z') return;
  // Customers and suppliers printed as their groups' lines in place of their accounts.
  if (!g_p.summary && (R.CS[0] == 'R' || R.CS[0] == 'T')) {
    for (const Group& g : R.groups) {
      const int n = static_cast<int>(val(g.code));
      const bool cs = (n >= R.CUSTFROM && n <= R.CUSTTO) || (n >= R.SUPPFROM && n <= R.SUPPTO);
      // Only groups whose own accounts went elsewhere: a group of the ranges
      // whose accounts were listed here already has its lines.
      if (!cs || !g.moved || g.section != sec || g.code == "ZZZ" || !passes(g.mark)) continue;
      std::string text = (R.CODES ? g.code + "   " : "") + rtrim(g.name);
      out(with_amount(text, g.D, g.D2));
      g_p.s1 += g.D, g_p.s2 += g.D2;
    }
  }
  double pl1 = 0, pl2 = 0;
  int caption = 0;
  const bool euro = R.CUR == 'E' || R.CUR == 'A';
  const double p = euro ? R.PATR2 : R.PATR, e = euro ? R.ECON2 : R.ECON;
  if (p != 0 || e != 0) {
    if (sec == '1' && p < 0) caption = 14, pl1 = -R.PATR, pl2 = -R.PATR2;
    if (sec == '2' && p > 0) caption = 13, pl1 = R.PATR, pl2 = R.PATR2;
    if (sec == '3' && e < 0) caption = 14, pl1 = -R.ECON, pl2 = -R.ECON2;
    if (sec == '4' && e > 0) caption = 13, pl1 = R.ECON, pl2 = R.ECON2;
  }
  // 17 columns before the amount column; a longer caption starts earlier, so
  // that it is not cut by the amount.
  auto captioned = [&](const std::string& text, double v1, double v2) {
    const long at = std::max(1L, std::min<long>(R.AMTCOL - 17, R.AMTCOL - static_cast<long>(text.size())));
    return with_amount(space(at - 1) + text, v1, v2);
  };
  out(dashes(), 0, true);
  if (R.CUR == 'A' && caption != 0) {
    const double diff = pl2 - std::fabs(R.ROUNDED);
    if (diff != 0 && std::fabs(diff) < 600) {
      out(captioned(C[25], diff, diff), 0, true);
      g_p.s2 += diff;
      pl2 -= diff;
    }
  }
  out(captioned(C[12] + " " + column_caption(sec), g_p.s1, g_p.s2), 0, true);
  if (caption != 0) {
    out(captioned(C[static_cast<size_t>(caption)], pl1, pl2), 0, true);
    out(dashes(), 0, true);
    out(captioned(C[15], g_p.s1 + pl1, g_p.s2 + pl2), 0, true);
  }
  g_p.s1 = g_p.s2 = 0;
}

void open_section(char sec) {
  Run& R = run();
  const std::array<std::string, 26>& C = R.CAP;
  if (lines_left() < 8) new_page();
  const int caption = sec <= '2' ? 7 : sec <= '4' ? 8 : sec == '5' ? 9 : sec == '7' ? 10 : 11;
  std::string title = string_of(R.AMTCOL + 15 + (R.CUR == 'B' ? 16 : 0), '-');
  mid_assign(title, 17, C[static_cast<size_t>(caption)]);
  out("\x1b" "E" + title + "\x1b" "F", 1);
  if (sec <= '4') {
    std::string cur = R.CUR == 'B' ? "---Lire---" + space(6) + "---Euro---"
                      : R.CUR == 'E' ? "---Euro---"
                      : R.CUR == 'A' ? "--Euro interi--"
                                     : "---Lire---";
    std::string line = pad(space(16) + column_caption(sec), R.AMTCOL + 4) + cur;
    out("\x1b" "E" + line + "\x1b" "F");
  }
}

void group_total() {
  if (!g_p.group_lines || !among("EV", run().LAYOUT) || g_p.summary) return;
  out(dashes(), 0, true);
  out(with_amount("", g_p.g1, g_p.g2), 0, true);
}

const Group* find_group(char sec, const std::string& code) {
  const Group* any = nullptr;
  for (const Group& g : run().groups) {
    if (g.code != code) continue;
    if (g.section == sec) return &g;
    if (!any) any = &g;
  }
  return any;
}

// The parts of a name field "name/address/town"; a blank goes between a
// postal code and a town written against it.
std::string part_of(const std::string& field, int n) {
  std::string rest = field;
  for (int i = 1; i < n; ++i) {
    const long s = instr(rest, "/");
    if (s == 0) return "";
    rest = mid(rest, s + 1);
  }
  if (const long s = instr(rest, "/")) rest = left(rest, s - 1);
  return rest;
}
std::string address_of(const std::string& field) { return ltrim(part_of(field, 2)); }
std::string town_of(const std::string& field) {
  std::string t = ltrim(part_of(field, 3));
  bool code = t.size() > 5;
  for (size_t i = 0; code && i < 5; ++i) code = std::isdigit(static_cast<unsigned char>(t[i])) != 0;
  if (code && std::isalpha(static_cast<unsigned char>(t[5]))) t = left(t, 5) + " " + mid(t, 6);
  return t;
}

void imbalance_block() {
  const Run& R = run();
  out(string_of(54, '*'), 1);
  out(R.CAP[R.REGIME == 0 ? 16 : 17]);
  out(string_of(54, '*'));
}

// Before each group or account line: the control breaks.
void brk(char sec, const std::string& grp) {
  Run& R = run();
  if (sec == g_p.sec && grp == g_p.grp) return;
  group_total();
  g_p.group_lines = false;
  g_p.g1 = g_p.g2 = 0;
  if (sec != g_p.sec) {
    close_section(g_p.sec);
    if (sec != 'Z' && sec != '9') open_section(sec);
  }
  g_p.sec = sec;
  g_p.grp = grp;
  if (!g_p.summary && layout_by_group() && sec != 'Z' && sec != '9') {
    if (lines_left() < 4) new_page();
    const Group* g = find_group(sec, grp);
    const std::string name = g ? rtrim(g->name) : "";
    std::string text = (R.CODES ? grp + "   " : "") + name;
    if (static_cast<long>(text.size()) < R.AMTCOL - 1) text += string_of(R.AMTCOL - 1 - static_cast<long>(text.size()), '-');
    out(text, among("EV", R.LAYOUT) ? 0 : 1);
  }
}

// An account line's name: up to "/" or three blanks; for the inventory book a
// customer's or supplier's town after "-".
std::string account_name(const std::string& field, bool cs) {
  const Run& R = run();
  std::string name = field;
  if (const long s = instr(name, "/")) name = left(name, s - 1);
  if (const long s = instr(name, "   ")) name = left(name, s - 1);
  name = rtrim(name);
  if (R.INVBOOK && cs && !cs_letter('B') && !cs_letter('D')) {
    const std::string t = rtrim(town_of(field));
    if (!t.empty()) name += "-" + t;
  }
  return name;
}

}  // namespace

void summary() {
  Run& R = run();
  frame::FrameState& f = frame::frame();
  if (!among("MUV", R.LAYOUT)) return;
  bool any = false;
  for (const Group& g : R.groups)
    if (g.code != "ZZZ" && passes(g.mark) && (R.REGIME == 0 || g.section >= '3')) any = true;
  if (!any) return;
  g_p = Printing{};
  g_p.summary = true;
  const std::string title = left(R.CAP[18], 54);
  if (R.REGHEAD) {
    if (!title.empty()) out(space(11) + title);
  } else if (f.HDR.size() > 5) {
    f.HDR[5] = pad(f.HDR[5], 72);
    mid_assign(f.HDR[5], 1, pad(space(11) + title, 65));
  }
  for (const Group& g : R.groups) {
    if (g.code == "ZZZ") break;
    if (!passes(g.mark) || (R.REGIME != 0 && g.section < '3')) continue;
    brk(g.section, g.code);
    std::string text = (R.CODES ? g.code + "  " : "") + rtrim(g.name);
    out(with_amount(text, g.D, g.D2));
    g_p.s1 += g.D, g_p.s2 += g.D2;
  }
  brk('Z', "ZZZ");
  R.summary_done = true;
}

void listing() {
  Run& R = run();
  LibraryBlock& L = lib();
  frame::FrameState& f = frame::frame();
  if (R.printable == 0) {
    if (R.IMBALANCE) imbalance_block();
    return;
  }
  g_p = Printing{};
  if (R.summary_done || R.INVBOOK) {
    const std::string title = left(R.CAP[19], 54);
    if (R.REGHEAD) {
      out(space(11) + title);
    } else {
      if (f.HDR.size() > 5) {
        f.HDR[5] = pad(f.HDR[5], 72);
        mid_assign(f.HDR[5], 1, pad(space(11) + title, 65));
      }
      if (std::abs(f.LINECNT) * 2 > f.BODYLEN)
        new_page();
      else if (f.HEADDONE)
        out(space(11) + title, 3);
    }
  }
  for (;;) {
    L.WSREC = 0;
    WTKED106();
    const int rec = L.WSREC;
    if (rec == 0) break;
    const std::string key = L.WSKEY;
    const char sec = key_section(key);
    if (sec == '9') {
      // The rest of the sort is not listed: read it out to its end.
      while (L.WSREC != 0) {
        L.WSREC = 0;
        WTKED106();
      }
      break;
    }
    const std::string grp = unpacked_group(key);
    std::string r = balance::balance_record(rec);
    AR a(r);
    if (a.at(1) != 'C' || a.blank(AR::kAccount)) {
      brk(sec, grp);
      continue;
    }
    const std::string account = a.get(AR::kAccount);
    const bool cs = customer(account) || supplier(account);
    if (R.INVBOOK && R.DETAIL && R.PLACE == 0 && a.at(17) == 'F') {
      brk(sec, grp);
      inventory_detail(&r);
    }
    brk(sec, grp);
    AR b(r);
    const Values v = values_of(r);
    const double sign = sec == '2' || sec == '3' || sec == '8' ? -1 : 1;
    std::string text = (R.CODES ? account + " " : "") + account_name(b.get(AR::kNameAddress), cs);
    if (trim(mid(r, 97, 24)).empty())
      out(text);
    else
      out(with_amount(text, sign * v.B, sign * v.B2));
    g_p.group_lines = true;
    g_p.g1 += sign * v.B, g_p.g2 += sign * v.B2;
    g_p.s1 += sign * v.B, g_p.s2 += sign * v.B2;
    if (cs && (cs_letter('B') || cs_letter('D'))) {
      const std::string field = b.get(AR::kNameAddress);
      out(space(R.INDENT) + rtrim(address_of(field)));
      out(space(R.INDENT) + rtrim(town_of(field)));
    }
  }
  brk('Z', "9999");
  if (R.IMBALANCE) imbalance_block();
}

}  // namespace vardo::balance28
