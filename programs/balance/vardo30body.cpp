// The body of the balance print: the selection of groups and accounts from
// channel 2, the group table in code order, the group pass (imbalance,
// archive errors), the summary by groups, the accounts through the sort, and
// the group, section and final lines.
//
// Sections: helpers; the amounts of a line; the selection; the group pass;
// printing (group change, sections, summary, accounts, imbalance).
#include <algorithm>
#include <cmath>
#include <string>

#include "accounting/archives/records.hpp"
#include "accounting/balance/vdobil.hpp"
#include "library/core/basic.hpp"
#include "library/core/state.hpp"
#include "library/format/stp.hpp"
#include "library/format/stq.hpp"
#include "library/format/stz.hpp"
#include "library/index/vdogtd.hpp"
#include "library/index/wtked106.hpp"
#include "library/input/keypause.hpp"
#include "library/screen/screentext.hpp"
#include "platform/dosfile.hpp"
#include "programs/balance/vardo30run.hpp"
#include "programs/balance/vdocalbil.hpp"
#include "programs/frame/frame.hpp"

namespace vardo::balance30 {
namespace {

namespace dosfile = platform::dosfile;
using AR = ArchiveRecord;
using BR = BalanceRecord;

// The driver stopped (SE above 101): the print ends.
struct Stopped {};


// A flag is ' ' for no movements, '0' for movements that cancel out and '1' for an open balance.
// Option "M" keeps '0' and '1', "S" keeps '1', and other values keep everything. The end group
// "ZZZ" carries '1', so it gets through under any option.
bool passes(char flag) {
  const char o = run().SHOWN;
  if (o == 'M') return flag != ' ';
  if (o == 'S') return flag == '1';
  return true;
}

// The end code becomes 1000, above any three-digit group code, so the test against CSLAST in
// group_change still fires when no group follows the customers and suppliers.
int code_number(const std::string& code) { return code == "ZZZ" ? 1000 : static_cast<int>(val(code)); }

// A line through the page-break writer, cut to the print's width;
// `keep` forbids a page break before it.
void out(std::string line, bool keep = false) {
  Run& R = run();
  frame::FrameState& f = frame::frame();
  line = left(line, R.LINEWIDTH);
  // Two amount columns end at column 74. A cut at 78 would leave the start of the third column on
  // the line, so it is blanked from column 76.
  if (R.WIDTH == 'R' && line.size() > 76) mid_assign(line, 76, "   ");
  // A negative line count carries the no-break request to PAGEBREAK, which is why other code here
  // reads the count through std::abs.
  if (keep && f.LINECNT > 0) f.LINECNT = static_cast<int16_t>(-f.LINECNT);
  lib().WLINE = line;
  frame::PAGEBREAK();
  // Unwinds from any depth to the catch in print_body, so callers need no check after a line.
  if (state().SE > 101) throw Stopped{};
}


// Debit and credit totals of one record: D and K in Lire, D2 and K2 in Euro. The second pair stays
// 0 in a Lire print.
struct Totals {
  double D = 0, K = 0, D2 = 0, K2 = 0;
};

Totals totals_of(std::string& rec) {
  const Run& R = run();
  Totals t;
  BR b(rec);
  t.D = b.value(BR::kLireDebit);
  t.K = b.value(BR::kLireCredit);
  if (R.CUR != 'L') {
    // A record shorter than the full length has no Euro fields to read, so its first pair serves
    // for both.
    if (static_cast<long>(rec.size()) >= BR::kLength) {
      t.D2 = b.value(BR::kEuroDebit);
      t.K2 = b.value(BR::kEuroCredit);
    } else {
      t.D2 = t.D;
      t.K2 = t.K;
    }
  }
  return t;
}

// The title of section `digit` as printed: no "*", no leading or trailing
// blanks ("" for a code that does not begin with a digit).
std::string section_title(char digit) {
  if (digit < '0' || digit > '9') return "";
  const std::string& t = run().TITLE[static_cast<size_t>(digit - '0')];
  std::string s;
  for (char c : t)
    if (c != '*') s += c;
  return trim(s);
}


// --- the state of the printing ----------------------------------------------------------

struct Printing {
  std::string prev;            // the group code last changed to ("" none)
  bool group_open = false;     // a group was printed in the accounts part
  // Points into run().groups, so that vector must not grow or be reordered while the print runs.
  const Group* open = nullptr;
  bool cs_done = false;
  std::array<double, 4> sum{}, usum{};  // section sums (and unrounded, for whole euros)
};
Printing g_p;

// Returns null for an unknown code. The pointer holds only until the next push_back or sort of the
// groups.
Group* find_group(const std::string& code) {
  for (Group& g : run().groups)
    if (g.code == code) return &g;
  return nullptr;
}

// A group name line without amounts, or with its totals.
std::string group_text(const Group& g) { return std::string(1, g.mark) + g.code + space(5) + g.desc; }

void add_to_sums(const Amounts& a) {
  for (size_t i = 0; i < 4; ++i) {
    if (a[i].kind == 0) continue;
    g_p.sum[i] += a[i].value;
    // For whole euros the printed value is already rounded. The exact one is kept beside it so
    // that close_section can work out the rounding difference.
    g_p.usum[i] += a[i].kind == -2 && run().CUR == 'A' ? a[i].unrounded : a[i].value;
  }
}

// Printing a group's totals also adds them to the section sums. Account lines go straight to out
// and add nothing, so a group must pass here once per section or its amounts count twice.
void group_line(const Group& g, bool keep = false) {
  const Amounts a = line_amounts(g.D, g.K, g.D2, g.K2);
  out(pad(group_text(g), 44) + amount_text(a), keep);
  add_to_sums(a);
}

// The fields of a section's sums: columns 1-2 in the shown currency, 3-4 the
// progressive totals or, for Lire and Euro, the Euro balance.
Amounts sum_amounts(const std::array<double, 4>& v) {
  const Run& R = run();
  const int k = R.CUR == 'E' || R.CUR == 'A' ? -2 : -1;
  Amounts a;
  // With both currencies columns 1-2 use the Lire format and 3-4 the Euro one; otherwise all four
  // share the format of the print's currency.
  for (size_t i = 0; i < 4; ++i) a[i] = {v[i], v[i], i < 2 || R.CUR != 'B' ? k : -2};
  return a;
}

// A balance into column 1 (0 or above) or 2, and for Lire and Euro the second
// balance into column 3 or 4.
Amounts balance_amounts(double bal, double bal2) {
  const Run& R = run();
  const int k = R.CUR == 'E' || R.CUR == 'A' ? -2 : -1;
  Amounts a;
  if (bal >= 0) a[0] = {bal, bal, k};
  else a[1] = {-bal, -bal, k};
  if (R.CUR == 'B') {
    if (bal2 >= 0) a[2] = {bal2, bal2, -2};
    else a[3] = {-bal2, -bal2, -2};
  }
  return a;
}

// Prints the totals and balance of the section from g_p.sum and clears the sums for the next one.
// The last group line must be out before this runs.
void close_section(char digit) {
  Run& R = run();
  out(space(45) + string_of(59, '-'), true);
  if (R.REGIME == 0) {
    if (R.CUR == 'A') {
      // Whole-euro lines are rounded one by one, so their sum can drift from the rounded exact
      // sum. Three debit balances of 1040 print as 1000 each: rounded is 3000, exact is 3120
      // brought to 3100, and the difference line shows 1 in the debit column. Adding the 100 to
      // the sums makes the totals and the balance below agree with it. A difference of 600 or more
      // gets no line.
      const double rounded = g_p.sum[0] - g_p.sum[1];
      const double exact = round_half_away((g_p.usum[0] - g_p.usum[1]) / 100) * 100;
      const double diff = exact - rounded;
      if (diff != 0 && std::fabs(diff) < 600) {
        Amounts a;
        if (diff > 0) a[0] = {diff, diff, -2};
        else a[1] = {-diff, -diff, -2};
        out(pad(space(12) + "Diff.arrotondamento", 44) + amount_text(a));
        g_p.sum[diff > 0 ? 0 : 1] += std::fabs(diff);
      }
    }
    out(pad(space(12) + "Totali", 44) + amount_text(sum_amounts(g_p.sum)));
  }
  const double bal = g_p.sum[0] - g_p.sum[1];
  const double bal2 = g_p.sum[2] - g_p.sum[3];
  std::string title = section_title(digit);
  if (R.HPARTIAL || R.SITUATION || R.SECTIONS == 2) {
    // A debit balance or zero on the balance sheet section is a profit; on the income section the
    // signs turn round, since a credit balance means revenues above costs. Text before the matched
    // word is dropped to make room for the result.
    if (const long p = instr(title, "PATRIM")) {
      title = mid(title, p) + (bal >= 0 ? " (Utile)" : "(Perdita)");
    } else if (const long e = instr(title, "ECONOM")) {
      title = mid(title, e) + (bal <= 0 ? " (Utile)" : "(Perdita)");
    }
  }
  out(pad(space(12) + "Saldo " + title, 44) + amount_text(balance_amounts(bal, bal2)));
  g_p.sum = {};
  g_p.usum = {};
}

void open_section(char digit) {
  Run& R = run();
  frame::FrameState& f = frame::frame();
  const std::string title = section_title(digit);
  std::string caption = "saldo dare    saldo avere";
  // The general debit and credit caption stays for kinds "A" and "E" and for HPARTIAL; otherwise
  // the title found in the archive decides the wording.
  if (!(R.KINDL == 'A' || R.KINDL == 'E' || R.HPARTIAL)) {
    if (instr(title, "PATR")) caption = " Attivita'     Passivita'";
    else if (instr(title, "ECON")) caption = "    Costi         Ricavi ";
  }
  section_headings(caption, title);
  const int used = std::abs(f.LINECNT);
  // A section starts on a new page when the current one is more than half used in the accounts
  // part, or more than three quarters in the summary. With a body of 60 lines that is above 30 and
  // above 45.
  const bool full = R.in_accounts ? used * 2 > f.BODYLEN : used * 4 > f.BODYLEN * 3;
  const std::string line = " " + std::string(1, digit) + space(10) + title;
  if (full) {
    // Setting the count to the body length makes the next line go to a new page. The caption line
    // is printed only in the other branch, where the section starts in mid-page.
    f.LINECNT = f.BODYLEN;
    if (R.REGIME == 0) f.GAPAFTER = 2;
    out(line);
  } else {
    f.GAPBEFORE = 1;
    out(line);
    std::string cap = space(49) + caption;
    if (R.CUR == 'B') cap = pad(cap, 79) + caption;
    out(cap);
  }
}

// The customers' and suppliers' groups as single lines (option "T").
void customer_groups() {
  Run& R = run();
  frame::FrameState& f = frame::frame();
  int n = 0;
  for (const Group& g : R.groups) {
    const int c = code_number(g.code);
    const bool cs = (c >= R.CUSTFROM && c <= R.CUSTTO) || (c >= R.SUPPFROM && c <= R.SUPPTO);
    // A group of the ranges whose accounts were listed already has its lines.
    if (!cs || g.code == "ZZZ" || g.listed || !passes(g.flag)) continue;
    if (n == 0) f.GAPBEFORE = 1;
    // The first two lines stay with what precedes them, and later ones do so while the page has
    // room.
    const bool keep = n < 2 || std::abs(f.LINECNT) < state().PAGELEN - 6;
    group_line(g, keep);
    ++n;
  }
}

// Handles the step from one group to the next, in a fixed order: total of the open group,
// customers' and suppliers' lines, end of the old section, start of the new one, name of the new
// group. The first two feed the section sums, so they must come before close_section. A call with
// "ZZZ" closes whatever is still open, and a repeated code does nothing.
void group_change(const std::string& code) {
  Run& R = run();
  frame::FrameState& f = frame::frame();
  if (code == g_p.prev) return;
  if (R.in_accounts && g_p.group_open && g_p.open) {
    out(space(45) + string_of(59, '-'), true);
    group_line(*g_p.open, true);
  }
  g_p.group_open = false;
  // Runs once, at the first group beyond both ranges, so these lines keep their place in code
  // order.
  if (R.CUSTOPT == 'T' && R.in_accounts && !g_p.cs_done && code_number(code) > R.CSLAST) {
    g_p.cs_done = true;
    customer_groups();
  }
  const char was = g_p.prev.empty() ? '\0' : g_p.prev[0];
  const char now = code == "ZZZ" ? 'Z' : code[0];
  // 'Z' differs from any digit, so the end code closes the last section. A print by account range
  // has no sections, as its sums would be incomplete.
  if (!R.RANGE && was != '\0' && was != now) close_section(was);
  if (!R.RANGE && was != now && code != "ZZZ" && now >= '0' && now <= '9') open_section(now);
  g_p.prev = code;
  if (R.in_accounts && code != "ZZZ") {
    Group* g = find_group(code);
    if (!g) return;
    // With fewer than three lines left the group starts on a new page, so its name does not stand
    // alone at the bottom.
    if (f.BODYLEN - std::abs(f.LINECNT) < 3) f.LINECNT = f.BODYLEN;
    out(group_text(*g));
    g->listed = true;
    g_p.group_open = true;
    g_p.open = g;
  }
}

void imbalance_line() {
  const Run& R = run();
  // With an account range the groups hold only part of their accounts, so a difference would mean
  // nothing.
  if (R.RANGE) return;
  const bool euro = R.CUR == 'E' || R.CUR == 'A';
  const double v = euro ? R.IMB2 : R.IMB;
  if (v == 0) return;
  std::string amount;
  if (R.CUR == 'E')
    amount = STQ(v, ".ZZZ.ZZZ.ZZ9,99-");
  else if (R.CUR == 'A')
    amount = STP(round_half_away(v / 100), "ZZZ.ZZZ.ZZZ.ZZ9-");
  else
    amount = STP(v, "ZZZ.ZZZ.ZZZ.ZZ9-");
  out(string_of(11, '>') + " Squadratura Dare-Avere " + string_of(9, '>') + amount, true);
}

// The customer or supplier letter ranges hold the first character of a code.
bool customer_or_supplier(const std::string& account) {
  const Run& R = run();
  const char c = account.empty() ? ' ' : account[0];
  auto within = [c](const std::string& r) { return r.size() == 2 && c >= r[0] && c <= r[1]; };
  return within(R.CUSTLETTERS) || within(R.SUPPLETTERS);
}

}  // namespace

// --- the amounts of a line -----------------------------------------------------------------

Amounts line_amounts(double D, double K, double D2, double K2) {
  // The balance goes to column 1 when debit is at least credit, else to column 2 without its sign.
  // Debit 500 and credit 800 give 300 in column 2, with 500 and 800 as progressive totals in
  // columns 3 and 4. With both currencies columns 3 and 4 hold the Euro balance instead.
  const Run& R = run();
  const bool euro = R.CUR == 'E' || R.CUR == 'A';
  const double d = euro ? D2 : D, k = euro ? K2 : K;
  const int kind = euro ? -2 : -1;
  Amounts a;
  const double bal = d - k;
  if (bal >= 0) a[0] = {bal, bal, kind};
  else a[1] = {-bal, -bal, kind};
  if (R.CUR == 'B') {
    const double bal2 = D2 - K2;
    if (bal2 >= 0) a[2] = {bal2, bal2, -2};
    else a[3] = {-bal2, -bal2, -2};
  } else {
    a[2] = {d, d, kind};
    a[3] = {k, k, kind};
  }
  if (R.CUR == 'A')
    for (Amount& x : a)
      if (x.kind != 0) x.value = fix(x.value / 100 + 0.5) * 100;
  return a;
}

// Each field takes 15 columns, empty ones included, so the text is 60 wide and ends at column 104
// behind a 44-column label.
std::string amount_text(const Amounts& a) {
  const bool whole = run().CUR == 'A';
  std::string s;
  for (const Amount& x : a) {
    if (x.kind == -1)
      s += STP(x.value, "ZZZ.ZZZ.ZZZ.ZZ9");
    else if (x.kind == -2 && whole)
      s += STP(round_half_away(x.value / 100), "ZZZ.ZZZ.ZZZ.ZZ9");
    else if (x.kind == -2)
      s += STQ(x.value, "ZZZZ.ZZZ.ZZ9,99");
    else
      s += space(15);
  }
  return s;
}

// The group number goes first as two bytes, high byte first, so that byte order is numeric order:
// 300 gives 1 and 44. By name, up to six letters follow, skipping other characters and stopping at
// "/" or a double blank: "AB-12 CD/EF" gives "ABCD". The key is padded to the 8 bytes the sort was
// opened with.
std::string sort_key(const std::string& group, const std::string& name, bool by_name) {
  const int g = static_cast<int>(val(group));
  std::string key{static_cast<char>((g >> 8) & 0xff), static_cast<char>(g & 0xff)};
  if (by_name) {
    int n = 0;
    for (size_t i = 0; i < name.size() && n < 6; ++i) {
      const char c = name[i];
      if (c == '/' || (c == ' ' && i + 1 < name.size() && name[i + 1] == ' ')) break;
      if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) {
        key += c;
        ++n;
      }
    }
  }
  return pad(key, 8);
}

// Reduces the field to at most an 11-digit number set right in 16 columns, or a code starting with
// a letter left as it is. The filler prefix goes first, so a field of sixteen zeros is also
// recognised as empty.
std::string fiscal_text(const std::string& field) {
  std::string t = trim(field);
  if (left(t, 5) == "_____")
    t = mid(t, 6);
  else if (t.size() == 16 && left(t, 5) == "00000")
    t = mid(t, 6);
  if (t == "00000000000") return "";
  if (t.size() == 11) return space(5) + t;
  if (!t.empty() && t[0] >= '0' && t[0] <= '9') return space(5) + STZ(val(t), 111);
  return t;
}

// --- the selection ---------------------------------------------------------------------------

void select_accounts() {
  SharedState& S = state();
  LibraryBlock& L = lib();
  Run& R = run();
  R.groups.clear();
  // Only an estimate to spare reallocations; the table may still grow, as no pointer into it is
  // used across a push_back.
  R.groups.reserve(static_cast<size_t>(std::max(0.0, std::round((S.KEYB - S.KEYA) * 1.3))));
  // Default section titles.
  for (int n = 1; n <= 9; ++n)
    R.TITLE[static_cast<size_t>(n)] = "******* GRUPPO MASTRI " + std::to_string(n) + " *******";
  // Defaults only: a section record met in the loop below replaces its title.
  if (R.REGIME == 0) {
    R.TITLE[1] = "*** SITUAZIONE PATRIMONIALE ***";
    R.TITLE[2] = "***** RENDICONTO ECONOMICO *****";
  } else {
    R.TITLE[1] = "***** COMPONENTI POSITIVI *****";
    R.TITLE[2] = "***** COMPONENTI NEGATIVI *****";
    R.TITLE[3] = R.REGIME < 4 ? "****** CONTI IN EVIDENZA ******" : "****** CONTI PATRIMONIALI *****";
    R.TITLE[4] = "****** CONTI IN EVIDENZA ******";
  }
  const bool sort = R.SUMMARY != 'M';
  if (sort) {
    // WTKED106 is steered by WSREC: a negative number opens the sort for that many records, a
    // positive one adds that record under WSKEY, and 0 asks for the next in order, as print_body
    // does.
    L.WSORD = 0;
    L.WSREC = static_cast<int>(-std::clamp(S.KEYC - S.KEYB + 1, 1, 15000));
    L.WSKEY = space(8);
    WTKED106();
  }
  for (int i = S.KEYA; i <= S.KEYC; ++i) {
    if ((i - S.KEYA) % 32 == 0) print_at(1, 75, rpad(number_text(i - S.KEYA), 6), 7, 0);
    const int rec = cvi(mid(DE(i), 5, 2));
    if (rec < 1) continue;
    std::string r = balance::balance_record(rec);
    AR a(r);
    if (a.at(1) != 'C' || static_cast<unsigned char>(a.at(2)) >= 'c') continue;
    const Totals t = totals_of(r);
    const double bal = t.D - t.K, bal2 = t.D2 - t.K2;
    // The characters rise with importance (' ' < '0' < '1'), which lets std::max below give a
    // group the strongest flag among its own and its accounts'.
    const char flag = t.D == 0 && t.K == 0 ? ' ' : (bal != 0 || bal2 != 0) ? '1' : '0';
    const std::string code = pad(a.get(AR::kGroup), 3);
    if (a.blank(AR::kAccount)) {
      // A code of one character, such as "1", is a section record: it only supplies a title and
      // never enters the group table.
      if (code[1] == ' ' && code[2] == ' ') {
        if (!R.RANGE && code[0] >= '1' && code[0] <= '9')
          R.TITLE[static_cast<size_t>(code[0] - '0')] = pad(a.at(18, 32), 32);
        continue;
      }
      Group g;
      g.code = code;
      g.flag = flag;
      g.desc = pad(a.at(18, 32), 32);
      // The balance stored in the group's own record is kept apart from the totals summed from its
      // accounts; the two are compared after the loop.
      g.own = bal;
      g.own2 = bal2;
      R.groups.push_back(g);
      continue;
    }
    const std::string account = a.get(AR::kAccount);
    // Accounts dropped here also stay out of the group's progressive totals, not just out of the
    // listing.
    if (!passes(flag)) continue;
    if (R.RANGE && (account < R.ACCFROM || account > R.ACCTO)) continue;
    Group* g = find_group(code);
    // A group record must come before its accounts in key order, or its accounts land in a "*"
    // group made here. The stable sort later puts such a group in its place by code.
    if (!g) {
      Group n;
      n.mark = '*';
      n.code = code;
      n.desc = " *** MASTRO NON CLASSIFICATO *** ";
      R.groups.push_back(n);
      g = &R.groups.back();
      R.MISSING = true;
      balance::show_message("-Mastri non classificati in archivio", 1);
    }
    g->flag = std::max(g->flag, flag);
    g->D += t.D;
    g->K += t.K;
    g->D2 += t.D2;
    g->K2 += t.K2;
    ++R.taken;
    const bool cs = customer_or_supplier(account);
    // Under option "T" customers and suppliers are left out of the sort, but their amounts are
    // already in the group totals, which customer_groups prints.
    if (sort && !(R.CUSTOPT == 'T' && cs)) {
      L.WSREC = rec;
      L.WSKEY = sort_key(code, a.get(AR::kNameAddress), R.CUSTOPT == 'A' && cs);
      WTKED106();
      ++R.sorted;
    }
  }
  // The table in code order (the codes are digit texts: byte order is code order).
  std::stable_sort(R.groups.begin(), R.groups.end(), [](const Group& x, const Group& y) {
    return std::lexicographical_compare(x.code.begin(), x.code.end(), y.code.begin(), y.code.end(),
                                        [](char p, char q) { return static_cast<unsigned char>(p) < static_cast<unsigned char>(q); });
  });

  // The group pass.
  const bool euro = R.CUR == 'E' || R.CUR == 'A';
  double run1 = 0, run2 = 0;
  char section = '\0';
  for (const Group& g : R.groups) {
    if (!passes(g.flag)) continue;
    ++R.printable;
    if (g.code[0] != section) {
      section = g.code[0];
      ++R.SECTIONS;
    }
    if (!R.HPARTIAL && !R.SITUATION) {
      // When section 3 is reached with the running difference at zero, the sections before it
      // balance by themselves: 500 in section 1 against -500 in section 2, for example. The
      // remaining groups are then kept out of the difference, which would otherwise show a false
      // imbalance. For Lire and Euro, zero in either currency is enough.
      const bool zero = R.CUR == 'B' ? (run1 == 0 || run2 == 0) : euro ? run2 == 0 : run1 == 0;
      if (g.code[0] == '3' && zero)
        R.SITUATION = true;
      else
        run1 += g.D - g.K, run2 += g.D2 - g.K2;
    }
  }
  for (const Group& g : R.groups) {
    // A print by an account range leaves accounts out of their groups' totals.
    if (g.mark != ' ' || R.RANGE) continue;
    // A stored group balance that differs from the sum of its accounts marks the archive as
    // faulty. With both currencies the Euro side may differ by up to 100.
    if (g.own != g.D - g.K) R.ARCHERR = true;
    if (!euro && R.CUR != 'L' && std::fabs(g.own2 - (g.D2 - g.K2)) > 100) R.ARCHERR = true;
  }
  R.IMB = run1;
  R.IMB2 = run2;
  // The end mark is added after the sort and both passes, so it stays last and is not counted in
  // printable or SECTIONS.
  Group end;
  end.code = "ZZZ";
  end.flag = '1';
  R.groups.push_back(end);
  const double shown = euro ? R.IMB2 : R.IMB;
  if (shown != 0) balance::show_message("BILANCIO squadratura Dare-Avere. Stampa in corso", R.ARCHERR ? 1 : 0);
  if (R.ARCHERR) balance::show_message("BILANCIO errori in archivio. Stampa in corso", 0);
  // Tells closing that the selection ran to its end, so that a print with no rows can be reported
  // as having no data.
  R.selected = true;
}

// --- printing ------------------------------------------------------------------------------------

void print_body() {
  SharedState& S = state();
  LibraryBlock& L = lib();
  Run& R = run();
  frame::FrameState& f = frame::frame();
  g_p = Printing{};
  try {
    // "M" prints the summary alone, a higher letter prints it before the accounts, and a lower
    // character leaves it out.
    if (R.SUMMARY >= 'M' && R.SUMMARY != ' ') {
      for (const Group& g : R.groups) {
        if (!passes(g.flag)) continue;
        group_change(g.code);
        if (g.code == "ZZZ") break;
        group_line(g);
      }
      imbalance_line();
      R.summary_done = true;
    }
    if (R.SUMMARY != 'M' && R.sorted > 0) {
      R.in_accounts = true;
      accounts_headings();
      if (R.summary_done) f.LINECNT = f.BODYLEN;
      // The summary leaves "ZZZ" as the previous code. Without this reset the first account would
      // close a section 'Z' that was never opened.
      g_p.prev.clear();
      g_p.sum = {};
      g_p.usum = {};
      for (;;) {
        L.WSREC = 0;
        WTKED106();
        const int rec = L.WSREC;
        if (rec == 0) break;
        std::string r = balance::balance_record(rec);
        AR a(r);
        group_change(pad(a.get(AR::kGroup), 3));
        std::string name = a.get(AR::kNameAddress);
        if (const long p = instr(name, "/")) name = left(name, p - 1);
        if (const long p = instr(name, "  ")) name = left(name, p - 1);
        const Totals t = totals_of(r);
        const std::string text = " " + pad(a.get(AR::kGroup), 3) + "  " + a.get(AR::kAccount) + " " + name;
        // The fiscal code starts at column 106, so out cuts it off in the 104-column and narrower
        // widths.
        out(pad(text, 44) + amount_text(line_amounts(t.D, t.K, t.D2, t.K2)) + " " + fiscal_text(a.get(AR::kFiscal)));
      }
      // No further account comes to trigger the change, so the last group's total, any pending
      // customer lines and the last section are printed here.
      group_change("ZZZ");
      imbalance_line();
    }
  } catch (const Stopped&) {
    // SE above 101: the end of print follows.
  }
  // A print that ran through ends with 101; a stop code above that is kept for the end of the
  // program.
  if (S.SE < 100) S.SE = 101;
}

}  // namespace vardo::balance30
