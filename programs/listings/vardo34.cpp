// Sections: the options and the headings; the lookup of a code; the range;
// the sort; the account line; the personal data; the group headings; the
// program.
#include "programs/listings/vardo34.hpp"

#include <array>
#include <cctype>
#include <cmath>

#include "library/core/basic.hpp"
#include "library/core/resets.hpp"
#include "library/core/state.hpp"
#include "library/format/stc.hpp"
#include "library/format/stz.hpp"
#include "library/format/xdate.hpp"
#include "library/index/vdogtd.hpp"
#include "library/index/wtked106.hpp"
#include "library/screen/screentext.hpp"
#include "platform/console.hpp"
#include "platform/dosfile.hpp"
#include "platform/keyboard.hpp"
#include "programs/frame/frame.hpp"

namespace vardo {
namespace {

namespace dosfile = platform::dosfile;

constexpr long kWidth = 133;               // the page's width
constexpr char kSheetBlank = '\xa0';       // code page 437's hard blank, for the spreadsheet
constexpr const char* kUnclassified = "*** MASTRO NON CLASSIFICATO *** ";

struct Chart {
  bool WK1 = false;  // grouped by ledger group, with the headings
  bool WK2 = false;  // customers and suppliers in alphabetical order
  bool WK3 = false;  // personal data lines of the suppliers
  bool WK4 = false;  // only suppliers with personal data, and the general accounts
  int spacing = 1;   // line advances after an account line
  std::string first, last;  // the range's codes
  bool full = true;         // "00000" to "99999"
  int from = 0, to = -1;    // the entries of the range
  bool sorted = false;
  int next_group = 0;       // the ledger-group entry the headings go on from
  bool heading_last = false;  // a group heading was the last line printed
  long general = 0, customers = 0, suppliers = 0;
};

Chart g;
ModuleReset reset_chart{"VARDO34", [] { g = Chart{}; }};

std::string firm_at(long p, long n) { return pad(mid(frame::frame().FIRMREC, p, n), n); }
bool within(char c, const std::string& pair) { return c != ' ' && c >= pair[0] && c <= pair[1]; }
bool customer_code(char c) { return within(c, firm_at(198, 2)); }
bool supplier_code(char c) { return within(c, firm_at(203, 2)); }

// The key of an entry as its decimal text.
std::string key_text(const std::string& e) { return number_text(cvs(left(e, 4))); }
bool cancelled(const std::string& e) { return static_cast<unsigned char>(char_at(e, 9)) >= 'c'; }

std::string record(long r) {
  std::string rec;
  dosfile::get(2, r, rec);
  return pad(rec, 128);
}

// --- the options and the headings ------------------------------------------------------

void read_options() {
  const SharedState& S = state();
  auto at = [&](int offset, int len) { return pad(mid(S.CA, S.P21 + offset, len), len); };
  g.first = at(0, 5);
  g.last = at(8, 5);
  g.full = g.first == "00000" && g.last == "99999";
  g.WK1 = at(16, 1) == "M";
  g.WK2 = at(21, 1) == "A";
  g.WK3 = at(25, 1) > "N";
  g.WK4 = at(25, 1) == "R";
  // A spacing below one line would print every account over the one before.
  g.spacing = std::max(1, static_cast<int>(val(at(30, 1))));
  frame::frame().hooks.prep_message = g.WK2 && dosfile::lof(2) > 14464 ? "Clienti/Forn.ordine alfabetico: attendere.."
                                                                       : "Preparazione stampa in corso: attendere..";
}

// The spreadsheet's separator blanks after columns 3, 4 and 42 and between
// the address and the town, the line 6 columns wider.
std::string separated(const std::string& line) {
  const std::string l = pad(line, kWidth);
  return pad(left(l, 3) + " " + mid(l, 4, 1) + " " + mid(l, 5, 38) + " " + mid(l, 43, 32) + " " + mid(l, 75), kWidth + 6);
}

void build_headings() {
  const SharedState& S = state();
  frame::FrameState& f = frame::frame();
  const std::string& firm = f.FIRMREC;
  std::vector<std::string> h(5, space(kWidth));
  h[0].clear();
  mid_assign(h[1], 1, left(firm, 3) + "." + mid(firm, 4, 3));
  std::string name = pad(mid(firm, 110, 72), 72);
  const long slash = instr(name, "/");
  mid_assign(h[1], 9, slash > 0 ? left(name, slash - 1) : left(name, 40));
  mid_assign(h[1], 42, " * Piano dei conti in ordine di:");
  mid_assign(h[1], 75, std::string(g.WK1 ? "Mastro,Conto" : "Conto") + (g.WK2 ? ",Cli-For alfabetico" : ""));
  mid_assign(h[1], 106, SHOWDATE(left(TIMESTAMP(), 6)));
  mid_assign(h[1], 114, " Pag.");
  if (!g.full) mid_assign(h[2], 43, "* Dal conto " + g.first + " al conto " + g.last);
  mid_assign(h[3], 1, "Mastro-Conto Nome-rag.sociale");
  mid_assign(h[3], 43, "Indirizzo");
  mid_assign(h[3], 75, "CAP   Localita'");
  mid_assign(h[3], 106, "Codice fiscale   Partita Iva");
  h[4] = string_of(kWidth, '-');
  mid_assign(h[4], 43, S.REGIME == 0 ? "Mastro CEE" : "Mastro Costi/Ricavi");
  if (f.SHEETOUT) {
    mid_assign(h[1], 1, space(10) + left(h[1], 32));
    h[3] = separated(h[3]);
    mid_assign(h[3], 1, "Mas Conto Nome-rag.sociale     ");
    mid_assign(h[4], 109, "-");
  }
  for (std::string& line : h) line = rtrim(line);
  h[1] = pad(h[1], kWidth);  // room for the page number
  f.HDR = h;
}

// Prints WLINE through the page-break writer; false when the driver stopped.
bool out(const std::string& line, int gap_after, int gap_before = 0) {
  frame::FrameState& f = frame::frame();
  lib().WLINE = line;
  f.GAPAFTER = static_cast<int16_t>(gap_after);
  f.GAPBEFORE = static_cast<int16_t>(gap_before);
  frame::PAGEBREAK();
  return state().SE <= 101;
}

// Prints a line that must stay on the page of the line before it.
bool out_kept(const std::string& line, int gap_after, int gap_before = 0) {
  frame::FrameState& f = frame::frame();
  f.LINECNT = static_cast<int16_t>(-f.LINECNT);
  return out(line, gap_after, gap_before);
}

bool escape_pressed() {
  platform::peek_input();
  auto k = platform::keyboard::take();
  return k && k->ch == 27;
}

}  // namespace

// --- the lookup of a code -------------------------------------------------------------------

ChartLookup chart_lookup(const std::string& code) {
  SharedState& S = state();
  ChartLookup r;
  r.letter = std::isalpha(static_cast<unsigned char>(char_at(code, 1))) != 0;
  const double firm = static_cast<float>(S.FIRMX * 200000.0);
  if (r.letter) {
    r.index = index_search(static_cast<float>(firm - 100000.0 + val(mid(code, 2, 4))), S.KEYA, S.KEYB);
  } else {
    r.index = index_search(static_cast<float>(firm + val(code)), S.KEYB, S.KEYC + 1);
  }
  const std::string e = DE(r.index);
  const std::string digits = right(key_text(e), 5);
  const bool found = r.letter ? right(digits, 4) == mid(code, 2, 4) : digits == code;
  S.SE = !found ? 99 : cancelled(e) ? 98 : 0;
  S.WK12 = cvi(mid(e, 5, 2));
  return r;
}

namespace {

// --- the range ------------------------------------------------------------------------------

// The key a code is searched with, to tell a search that stopped on an entry
// above it (the first entry, which the halving search never compares).
float search_key(const std::string& code, bool letter) {
  const double firm = static_cast<float>(state().FIRMX * 200000.0);
  return static_cast<float>(letter ? firm - 100000.0 + val(mid(code, 2, 4)) : firm + val(code));
}

void find_range() {
  SharedState& S = state();
  if (g.full) {
    g.from = S.KEYB;
    g.to = S.KEYC;
  } else {
    ChartLookup a = chart_lookup(g.first);
    g.from = a.index;
    // A missing code starts at the next entry; a code below every entry at
    // the first, which is above it.
    if (S.SE == 99 && cvs(left(DE(a.index), 4)) <= search_key(g.first, a.letter)) ++g.from;
    ChartLookup b = chart_lookup(g.last);
    g.to = b.index;
    // A last code below every entry leaves nothing to list.
    if (S.SE == 99 && cvs(left(DE(b.index), 4)) > search_key(g.last, b.letter)) g.to = b.index - 1;
  }
  S.SE = 101;
}

// An entry of the range to list: not cancelled and, when only suppliers with
// personal data are wanted, not a supplier without them.
bool listed_entry(const std::string& e) {
  if (cancelled(e)) return false;
  if (g.WK4 && supplier_code(char_at(right(key_text(e), 5), 1))) {
    const int second = cvi(mid(e, 7, 2));
    return second >= 1 && second <= 18999;
  }
  return true;
}

// --- the sort ---------------------------------------------------------------------------------

// The six letters a customer or supplier sorts by: the name's characters
// that are not "A"-"Z" removed from the record, up to the first "/", the
// first double blank or the sixth letter kept, then STC of its 32 columns.
std::string name_key(std::string& rec) {
  std::string kept;
  long p = 18;
  for (; p <= 80; ++p) {
    const char c = char_at(rec, p);
    if (c == '/' || (c == ' ' && char_at(rec, p + 1) == ' ')) break;
    if (c >= 'A' && c <= 'Z') kept += c;
    if (kept.size() == 6) {
      ++p;
      break;
    }
  }
  rec = pad(left(rec, 17) + kept + mid(rec, p), 128);
  return STC(mid(rec, 18, 32), 6);
}

// Feeds the entries of the range to the sort; false when Esc stopped it (SE 103).
bool sort_accounts() {
  SharedState& S = state();
  LibraryBlock& L = lib();
  const int keylen = (g.WK1 ? 2 : 0) + (g.WK2 ? 6 : 0);
  if (g.WK2) {
    L.WSREC = -static_cast<int>(std::max<long>(1, dosfile::records(2)));
    L.WSKEY = space(keylen);
    L.WSORD = 0;
    WTKED106();
  }
  bool fed_person = false;
  long n = 0;
  for (int i = g.from; i <= g.to; ++i) {
    if (++n % 32 == 0) {
      print_at(1, 75, rpad(std::to_string(n), 6), 7, 0);
      if (escape_pressed()) {
        S.SE = 103;
        L.WMASK = "*" + L.P4 + " Stampa interrotta";
        return false;
      }
    }
    const std::string e = DE(i);
    if (!listed_entry(e)) continue;
    const int r = cvi(mid(e, 5, 2));
    S.ARREC = record(r);
    std::string key;
    if (g.WK1) {
      const auto v = static_cast<uint16_t>(static_cast<int16_t>(val(mid(S.ARREC, 14, 3))));
      key += static_cast<char>(v >> 8);
      key += static_cast<char>(v & 0xff);
    }
    if (g.WK2) {
      const char c = char_at(S.ARREC, 9);
      if (customer_code(c) || supplier_code(c)) {
        key += name_key(S.ARREC);
        fed_person = true;
      } else {
        key += fed_person ? "a     " : space(6);
      }
    }
    L.WSREC = r;
    L.WSKEY = key;
    WTKED106();
  }
  return true;
}

// The next account record to list, 0 at the end; `cursor` walks the range.
int next_record(int& cursor) {
  LibraryBlock& L = lib();
  if (g.sorted) {
    L.WSREC = 0;
    WTKED106();
    return L.WSREC;
  }
  while (cursor <= g.to) {
    const std::string e = DE(cursor++);
    if (listed_entry(e)) return cvi(mid(e, 5, 2));
  }
  return 0;
}

// --- the account line -----------------------------------------------------------------------

// The name field split at "/" into the name, the address and the town; a
// part without "/" ends at its first double blank and is the last.
std::array<std::string, 3> split_parts(std::string s) {
  std::array<std::string, 3> parts;
  for (std::string& part : parts) {
    const long slash = instr(s, "/");
    if (slash > 0) {
      part = left(s, std::min(slash - 1, 32L));
      s = mid(s, slash + 1);
      continue;
    }
    const long blanks = instr(s, "  ");
    part = left(blanks > 0 ? left(s, blanks - 1) : s, 32);
    break;
  }
  return parts;
}

bool all_digits(const std::string& s) {
  if (s.empty()) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

// The packed VAT number in 12 columns; blanks for a value that has no
// 11-digit form.
std::string packed_vat(const std::string& rec) {
  const double v = cvd(mid(rec, 121, 8));
  if (!std::isfinite(v) || std::fabs(v) >= 1e11) return space(12);
  return STZ(v, 11);
}

std::string account_line(const std::string& rec) {
  std::string line = space(kWidth);
  mid_assign(line, 1, mid(rec, 14, 3));
  const char type = char_at(rec, 17);
  if (type >= 'A') mid_assign(line, 4, std::string(1, type));
  mid_assign(line, 5, mid(rec, 9, 5));
  const auto parts = split_parts(mid(rec, 18, 63));
  mid_assign(line, 11, parts[0]);
  mid_assign(line, 43, parts[1]);
  std::string town = parts[2];
  if (std::isdigit(static_cast<unsigned char>(char_at(town, 5))) &&
      std::isalpha(static_cast<unsigned char>(char_at(town, 6))))
    town = left(town, 5) + " " + mid(town, 6);
  if (std::isalpha(static_cast<unsigned char>(char_at(town, 1)))) town = space(6) + town;
  mid_assign(line, 75, left(town, 31));
  const char c = char_at(rec, 9);
  if (!customer_code(c) && !supplier_code(c)) return line;
  std::string fiscal = trim(mid(rec, 81, 16));
  if (fiscal.size() == 16 && left(fiscal, 5) == "00000") fiscal = mid(fiscal, 6);
  if (fiscal == "00000000000") fiscal.clear();
  mid_assign(line, 106, rpad(fiscal, 16));
  const bool eleven = mid(line, 106, 5) == space(5) && all_digits(mid(line, 111, 11));
  if (instr("EGPX", std::string(1, type)) == 0) {
    const std::string p = mid(rec, 121, 6);
    bool packed = false;
    for (char ch : p) packed = packed || (ch != ' ' && (ch < '0' || ch > '9'));
    if (packed)
      mid_assign(line, 122, packed_vat(rec));
    else if (eleven)
      mid_assign(line, 122, mid(line, 111, 11));
  } else if (type == 'P' && eleven) {
    mid_assign(line, 122, mid(line, 111, 11));
    mid_assign(line, 106, space(16));
  }
  return line;
}

// The spreadsheet's form of an account line: the separators, and a double
// blank after a digit inside a text column starting with the hard blank.
std::string sheet_line(const std::string& line) {
  std::string s = separated(line);
  for (auto [from, width] : {std::pair{13L, 32L}, std::pair{46L, 32L}, std::pair{79L, 31L}})
    for (long p = from; p + 2 < from + width; ++p)
      if (std::isdigit(static_cast<unsigned char>(char_at(s, p))) && char_at(s, p + 1) == ' ' && char_at(s, p + 2) == ' ')
        s[static_cast<size_t>(p)] = kSheetBlank;
  return s;
}

// --- the personal data ------------------------------------------------------------------------

// The supplier's personal-data record, "" when it has none.
std::string personal_record(int second) {
  if (second < 5 || second > 18999) return std::string();
  const std::string d = record(second);
  if (char_at(d, 1) != 'D' || static_cast<unsigned char>(char_at(d, 2)) >= 'c' || trim(mid(d, 14, 50)).empty())
    return std::string();
  return d;
}

std::string or_rule(const std::string& field, long n) { return trim(field).empty() ? string_of(n, '_') : field; }

std::array<std::string, 2> personal_lines(const std::string& d) {
  std::string one = space(kWidth), two = space(kWidth);
  std::array<std::string, 3> home;
  {
    std::string s = mid(d, 63, 63);
    for (std::string& part : home) {
      const long slash = instr(s, "/");
      part = trim(left(slash > 0 ? left(s, slash - 1) : s, 32));
      if (slash == 0) break;
      s = mid(s, slash + 1);
    }
  }
  if (home[0].empty() && home[1].empty() && home[2].empty()) {
    mid_assign(one, 14, string_of(69, '_') + " " + string_of(27, '_'));
  } else {
    mid_assign(one, 14, home[0]);
    mid_assign(one, 46, home[1]);
    mid_assign(one, 78, home[2]);
  }
  mid_assign(one, 110, or_rule(mid(d, 14, 16), 16));
  mid_assign(two, 47, "cod.tributo " + or_rule(mid(d, 59, 4), 4));
  mid_assign(two, 79, "nato a " + or_rule(mid(d, 37, 20), 20));
  if (const long blanks = instr(86, two, "  ")) mid_assign(two, blanks + 2, mid(d, 57, 2));
  mid_assign(two, 111, "il ");
  mid_assign(two, 114, trim(mid(d, 30, 6)).empty() ? string_of(8, '_') : SHOWDATE(mid(d, 30, 6)));
  mid_assign(two, 123, "sesso " + or_rule(mid(d, 36, 1), 1));
  return {one, two};
}

// --- the group headings -----------------------------------------------------------------------

bool heading(const std::string& code, const std::string& name) {
  frame::FrameState& f = frame::frame();
  std::string line = space(kWidth);
  mid_assign(line, 1, code);
  mid_assign(line, 14, name);
  const int need = 2 * g.spacing + 1;
  if (f.BODYLEN - f.LINECNT < need) f.LINECNT = f.BODYLEN;
  if (!out(line, g.spacing, g.spacing)) return false;
  g.heading_last = true;
  return true;
}

// The headings due before an account of group `group` (three characters);
// `end` for the record that closes the listing.
bool group_headings(const std::string& group, bool end) {
  const SharedState& S = state();
  const std::string own = group + "1";
  bool found = false;
  while (g.next_group < S.KEYB) {
    const std::string e = DE(g.next_group);
    const std::string ending = right(key_text(e), 4);
    if (ending > own) break;
    ++g.next_group;
    if (cancelled(e)) continue;
    const bool mine = ending == own;
    if (g.full || mine) {
      const std::string code = right(ending, 1) == "1" ? left(ending, 3) : left(ending, 1);
      if (!heading(code, mid(record(cvi(mid(e, 5, 2))), 18, 32))) return false;
    }
    if (mine) {
      found = true;
      break;
    }
  }
  if (!found && !end) return heading(group, kUnclassified);
  return true;
}

// --- the program ------------------------------------------------------------------------------

// Lists one account; false when the driver stopped.
bool list_account(const std::string& rec, std::string& previous_group) {
  const SharedState& S = state();
  frame::FrameState& f = frame::frame();
  const std::string group = mid(rec, 14, 3);
  int gap_before = 0;
  if (group != previous_group) {
    if (!g.WK1)
      gap_before = 1;
    else if (!group_headings(group, false))
      return false;
  }
  previous_group = group;
  const char c = char_at(rec, 9);
  const bool supplier = supplier_code(c);
  if (customer_code(c))
    ++g.customers;
  else if (supplier)
    ++g.suppliers;
  else
    ++g.general;
  std::string line = account_line(rec);
  std::string personal;
  if (supplier) {
    ChartLookup l = chart_lookup(mid(rec, 9, 5));
    if (S.SE != 0) return true;  // not in the key table: left out
    personal = personal_record(cvi(mid(DE(l.index), 7, 2)));
    if (!personal.empty())
      mid_assign(line, 5, "R");
    else if (char_at(line, 5) == 'R')
      mid_assign(line, 5, " ");
  }
  if (f.SHEETOUT) line = sheet_line(line);
  const bool lines_follow = g.WK3 && !personal.empty();
  if (lines_follow && f.BODYLEN - f.LINECNT < 2 && !g.heading_last) f.LINECNT = f.BODYLEN;
  if (!out(line, lines_follow ? 1 : g.spacing, gap_before)) return false;
  g.heading_last = false;
  if (!lines_follow) return true;
  const auto two = personal_lines(personal);
  return out_kept(two[0], 1) && out_kept(two[1], g.spacing);
}

bool count_line() {
  const frame::FrameState& f = frame::frame();
  const long all = g.general + g.customers + g.suppliers;
  std::string line;
  if (f.SHEETOUT) {
    line = space(kWidth);
    mid_assign(line, 13, str(static_cast<double>(g.general)) + " Conti generali");
    mid_assign(line, 46, str(static_cast<double>(g.customers)) + " Clienti");
    mid_assign(line, 79, str(static_cast<double>(g.suppliers)) + " Fornitori");
    mid_assign(line, 112, str(static_cast<double>(all)) + " Conti tot.");
    line = rtrim(line);
  } else {
    line = str(static_cast<double>(g.general)) + " conti generali," + str(static_cast<double>(g.customers)) +
           " clienti," + str(static_cast<double>(g.suppliers)) + " fornitori," + str(static_cast<double>(all)) +
           " conti listati";
  }
  return out_kept(line, 1, 1);
}

void print_chart() {
  SharedState& S = state();
  find_range();
  g.next_group = S.KEYA;
  g.sorted = g.WK1 || g.WK2;
  if (g.sorted && !sort_accounts()) return;
  S.SHOWN = 0;
  S.SE = 101;
  print_at(1, 75, space(6), 7, 0);
  std::string previous_group;
  int cursor = g.from;
  for (;;) {
    const int r = next_record(cursor);
    if (r == 0) break;
    S.ARREC = record(r);
    if (!list_account(S.ARREC, previous_group)) return;
  }
  // The end stands in for an account of group 999: the headings left are printed.
  if (g.WK1 && !group_headings("999", true)) return;
  count_line();
}

}  // namespace

void VARDO34() {
  g = Chart{};
  frame::Hooks hooks;
  hooks.options = [] { read_options(); };
  hooks.report = [] {
    LibraryBlock& L = lib();
    L.P4 = "P-CONTI";
    L.WOUT = "01" + right("0" + number_text(state().PAGELEN), 2);
  };
  hooks.headings = [] { build_headings(); };
  frame::frame_start(34, hooks);
  print_chart();
  frame::frame_end();
}

}  // namespace vardo
