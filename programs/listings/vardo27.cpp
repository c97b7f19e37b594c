// Sections: the options and the account list; the labels; the selection
// pass; the lines and the group breaks; the main pass; the program.
#include "programs/listings/vardo27.hpp"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <utility>

#include "accounting/archives/vardotab.hpp"
#include "library/core/basic.hpp"
#include "library/core/resets.hpp"
#include "library/core/state.hpp"
#include "library/files/channelguard.hpp"
#include "library/files/wtked004.hpp"
#include "library/format/stq.hpp"
#include "library/format/stz.hpp"
#include "library/format/xdate.hpp"
#include "library/index/wtked106.hpp"
#include "library/money/vdoeur.hpp"
#include "library/screen/screentext.hpp"
#include "platform/dosfile.hpp"
#include "programs/frame/frame.hpp"
#include "programs/listings/vdoind.hpp"
#include "programs/schedule/vdoconto.hpp"

namespace vardo::stats {

// Reads one place past the end as if a blank stood there, so the last item is closed like the
// others. "10000-19999,20" gives the account pairs (10000,10000) and (10000,19999) and the group
// pair (20,20): the start of a range is also stored alone, which its range covers anyway. The
// length of the item just closed, five characters or not, chooses the list.
AccountList parse_accounts(const std::string& list) {
  AccountList out;
  std::string item, prev;
  bool range = false;
  for (size_t i = 0; i <= list.size(); ++i) {
    const unsigned char c = i < list.size() ? static_cast<unsigned char>(list[i]) : ' ';
    if (c >= '0') {
      item += static_cast<char>(c);
      continue;
    }
    if (!item.empty()) {
      const Pair p = range ? Pair{prev, item} : Pair{item, item};
      (item.size() == 5 ? out.accounts : out.groups).push_back(p);
      prev = item;
      item.clear();
      range = false;
    }
    // Set after the item before the dash has been stored, because storing an item clears the flag;
    // the next item then takes `prev` as its lower end.
    if (c == '-') range = true;
    if (c == ' ') break;
  }
  return out;
}

namespace {

namespace dosfile = platform::dosfile;

constexpr int kWidth = 130;
constexpr int kTab = 3;  // the channel of VARDOTAB

// Levels of the totals: 1 the inner group, 2 the outer group, 3 the print.
struct Level {
  // Sums of the rows since the level was last cleared, with the sign already turned for the
  // causals that main_pass reverses.
  double amount = 0, vat = 0;
  int rows = 0;
  // Becomes true with the first row whose rate code is not blank; while false, the end of the VAT
  // column is blanked.
  bool with_vat = false;
};

struct Stats {
  // options
  std::string FROM, TO, CAUSFROM, CAUSTO, RATEFROM, RATETO, ACCLIST;
  // CHECKRUN lets the program sort and count but print no line; it comes from option "R" in a mass
  // run, or from a mass run that selected nothing.
  bool EURO = false, RATEFIRST = false, DETAIL = false, YEARSTART = false, CHECKRUN = false, OPTR = false;
  std::string YEARWIN;
  AccountList pairs;
  std::string pic;
  // the passes
  int ROWSDONE = 0;
  // Rows handed to the sort. It can exceed ROWSDONE, which leaves out rows dated before FROM.
  int sorted = 0;
  // groups
  bool started = false;
  std::string causal, rate;  // of the previous row
  std::string OUTERLBL, INNERLBL, outer_text, inner_total, outer_total;
  std::array<Level, 4> lv{};
  int outer_lines = 0, all_lines = 0;
  bool quiet_empty = false;  // causal-order summary: further empty lines left out
};

Stats g;
// Kept outside Stats because VARDO27 replaces the whole of `g` when it starts, which would drop a
// hook set beforehand.
std::function<void()> g_between;
ModuleReset reset_stats{"VARDO27", [] { g = Stats{}; }};

const std::string& firm() { return frame::frame().FIRMREC; }

// --- the options ---------------------------------------------------------------------------------

int page_round(int len) { return len < 69 ? 66 : len < 84 ? 70 : 84; }

void read_options() {
  SharedState& S = state();
  frame::FrameState& f = frame::frame();
  // Options are read by fixed offset from P21; the padding gives blanks of the full length when
  // the options string is shorter.
  auto at = [&](int offset, int len) { return pad(mid(S.CA, S.P21 + offset, len), len); };
  g.FROM = at(0, 6);
  g.TO = at(15, 6);
  g.CAUSFROM = at(30, 3);
  g.CAUSTO = at(34, 3);
  g.RATEFROM = at(38, 2);
  g.RATETO = at(41, 2);
  g.EURO = at(44, 1) == "E";
  g.RATEFIRST = at(48, 1) == "A";
  const std::string kind = at(52, 1);
  g.DETAIL = kind == "A" || kind == "C";
  g.YEARSTART = kind == "C" || kind == "U";
  g.OPTR = kind == "R";
  g.CHECKRUN = g.OPTR && S.MASSCNT > 0;
  g.ACCLIST = at(59, 41);
  const std::string& r = firm();
  // Twelve characters, two dates of day, month and year. Without a period of its own in the firm
  // record, the window runs from 1 January of the year at 16 to 31 December of the year at 22.
  g.YEARWIN = mid(r, 86, 2) > "00" ? mid(r, 86, 12) : "0101" + mid(r, 16, 2) + "3112" + mid(r, 22, 2);
  // These kinds replace the causal range asked for with a fixed one, 500 to 549 when REGIME is set
  // and 001 to 099 otherwise.
  if (g.YEARSTART) {
    g.CAUSFROM = S.REGIME != 0 ? "500" : "001";
    g.CAUSTO = S.REGIME != 0 ? "549" : "099";
  }
  g.pic = g.EURO ? "ZZZ.ZZZ.ZZ9,99-" : "ZZ.ZZZ.ZZZ.ZZ9-";
  // Moves the sign to the front at the same width of 15, so "ZZZ.ZZZ.ZZ9,99-" becomes
  // "-ZZZ.ZZZ.ZZ9,99". The amounts of a sheet start one column earlier for this reason, which
  // leaves the digits where they are in print.
  if (f.SHEETOUT) g.pic = "-" + g.pic.substr(0, g.pic.size() - 1);
  int len = f.pagelen;
  if (f.DEST != 'A') len = page_round(len);
  if (f.SHEETOUT && len > 66) len = 66;
  f.pagelen = S.PAGELEN = len;
  // The mass-print period; option "R" asks for no check of the journal.
  if (S.MASSCNT > 0) {
    if (g.OPTR)
      frame::mass_period_start(false);
    else if (!frame::mass_period())
      frame::frame_end();
    // The mass period replaces the dates of the options; it must come after frame has filled
    // PERIOD, whose first six characters are the start and the next six the end.
    g.FROM = left(f.PERIOD, 6);
    g.TO = mid(f.PERIOD, 7, 6);
  }
}

void open_table() {
  SharedState& S = state();
  std::string name = S.DATADIR + vardotab_name(S.CODETAB.empty() ? std::string() : S.CODETAB[0]);
  int16_t mode = 110, ch = kTab, len = 80;
  S.SE = 0;
  WTKED004(name, mode, ch, len);
  // Status 100 is accepted like 0 and then cleared; with any other status the channel is closed
  // before the refusal.
  if (S.SE != 0 && S.SE != 100) {
    dosfile::close(kTab);
    S.SE = 0;
    frame::refuse("*Tabella causali inaccessibile");
  }
  S.SE = 0;
}

void report() {
  SharedState& S = state();
  LibraryBlock& L = lib();
  const frame::FrameState& f = frame::frame();
  open_table();
  L.P4 = "STATISTICA";
  L.WMASK = L.P4 + " stampa terminata";
  S.PRTCMD = 0;
  std::string form = "01" + right("0" + number_text(f.pagelen), 2);
  // The second digit tells the four layouts apart: 1 detail and 2 summary by causal, 3 detail and
  // 4 summary by rate. A summary by rate on 66 lines gives "0466".
  form[1] = static_cast<char>(form[1] + (g.RATEFIRST ? 2 : 0) + (g.DETAIL ? 0 : 1));
  L.WOUT = form;
}

// --- the labels -----------------------------------------------------------------------------------

std::string causal_text(const std::string& code) {
  // The fixed width of 34 is the three-character code, a blank and 30 characters of text. The
  // columns after it depend on this width.
  std::string t = rtrim(mid(causal_by_number(val(code), 49), 20, 30));
  for (char& c : t)
    if (c == '\xff') c = ' ';
  return pad(code + " " + t, 34);
}

// The exemption text of a rate code from "A0" on: the record of VARDOTAB
// that the code's entry of the code table names.
std::string exemption_text(const std::string& code) {
  const auto& tab = state().CODETAB;
  // Entry 0 holds the table's name, as open_table uses it, so the search starts at 1.
  for (size_t k = 1; k < tab.size(); ++k) {
    if (left(tab[k], 2) != code) continue;
    // The record number is a two-byte integer inside the entry. A number outside the file gives an
    // empty text instead of a read past its end.
    const int n = cvi(pad(mid(tab[k], 8, 2), 2));
    if (n < 1 || n > dosfile::lof(kTab) / 80) return std::string();
    std::string rec;
    dosfile::get(kTab, n, rec);
    return rtrim(mid(pad(rec, 80), 21, 16));
  }
  return std::string();
}

std::string rate_text(const std::string& code) {
  // A blank rate is named "non iva" only where the rate heads the outer group; under a causal it
  // stays blank. The width 19 holds the code, a blank and 16 characters of exemption text.
  std::string t = code;
  if (code == "  " && g.RATEFIRST) t = "non iva";
  if (code >= "A0") t = pad(t, 3) + exemption_text(code);
  return pad(t, 19);
}

// Reads g.rate and g.causal, so they must already be those of the new group. Outer and inner text
// together fill 55 columns in both orders, 20 + 35 by rate and 34 + 21 by causal; row_line relies
// on it when it writes the journal position at 56.
std::string outer_text() { return g.RATEFIRST ? pad(rate_text(g.rate), 20) : causal_text(g.causal); }
std::string inner_text() { return g.RATEFIRST ? " " + causal_text(g.causal) : pad(" " + rate_text(g.rate), 21); }

// A total label: the inner label's width + 6, "-totale" and dashes from
// position 4, the code at 1 (a causal) or 2 (a rate).
std::string total_label(const std::string& code, bool is_rate) {
  // The label is 41 or 27 wide, which after an outer text of 20 or 34 ends at column 61, just
  // before the amount at 62. Causal "022" gives "022-totale" followed by dashes.
  const long n = static_cast<long>((g.RATEFIRST ? 35 : 21) + 6);
  std::string t = space(n);
  mid_assign(t, 4, left("-totale" + string_of(n, '-'), n - 3));
  mid_assign(t, is_rate ? 2 : 1, code);
  return t;
}

// --- the selection pass ------------------------------------------------------------------------

bool in_pairs(const std::vector<Pair>& pairs, const std::string& code) {
  // Codes are compared as text with both ends included, and one matching pair is enough.
  for (const Pair& p : pairs)
    if (code >= p.first && code <= p.second) return true;
  return false;
}

// The ledger group of an account, through the account lookup.
std::string group_of(const std::string& code) {
  // The lookup takes the code from WFIELD and answers in WPATH, both shared cells, so their
  // earlier contents are lost.
  lib().WFIELD = code;
  lookup_cells().GROUPFLAG = true;
  VDOCONTO(LookupVariant::Statistics);
  return lib().WPATH;
}

bool account_kept(const std::string& code) {
  // A blank account is refused before the lists are tried. The account pairs come first because
  // the group test needs a lookup for the code, which is skipped when the list names no groups.
  if (trim(code).empty()) return false;
  if (in_pairs(g.pairs.accounts, code)) return true;
  if (g.pairs.groups.empty()) return false;
  const std::string group = group_of(code);
  return !group.empty() && in_pairs(g.pairs.groups, group);
}

// May change `row`: with REGIME set and an account list given, CAUSFILL works on a copy in JRREC
// that is then taken back. The caller builds its sort key from the row as left here.
bool selected(std::string& row) {
  SharedState& S = state();
  if (char_at(row, 1) != 'F' || char_at(row, 2) == 'D') return false;
  if (!g.pairs.accounts.empty() || !g.pairs.groups.empty()) {
    if (S.REGIME != 0) {
      S.JRREC = row;
      CAUSFILL(LookupVariant::Statistics);
      row = S.JRREC;
    }
    if (!account_kept(mid(row, 37, 5)) && !account_kept(mid(row, 42, 5))) return false;
  }
  const std::string key = FISCALKEY(mid(row, 15, 4), g.YEARWIN);
  // With YEARSTART the rows from the start of the year are selected too, but only those from FROM
  // on are counted. If the year starts on 1 January and FROM is 1 March, a row of 15 February
  // enters the totals and leaves ROWSDONE unchanged.
  const std::string start = g.YEARSTART ? DATEKEY(left(g.YEARWIN, 6)) : DATEKEY(g.FROM);
  if (key < start || key > DATEKEY(g.TO)) return false;
  const bool counted = key >= DATEKEY(g.FROM);
  std::string from = g.CAUSFROM, to = g.CAUSTO;
  const std::string causal = mid(row, 19, 3);
  // Under REGIME a causal beginning with 6 is tested against the range with its leading 5 turned
  // into 6, so 500 to 549 also takes 600 to 649.
  if (S.REGIME != 0 && left(causal, 1) == "6") {
    if (left(from, 1) == "5") from[0] = '6';
    if (left(to, 1) == "5") to[0] = '6';
  }
  if (causal < from || causal > to) return false;
  std::string rate = mid(row, 57, 2);
  // A row without a rate is treated as having the first rate of the range, so it passes whenever
  // the range is in order; the row itself keeps its blanks.
  if (rate == "  ") rate = g.RATEFROM;
  if (rate < g.RATEFROM || rate > g.RATETO) return false;
  if (counted) ++g.ROWSDONE;
  return true;
}

void selection_pass() {
  LibraryBlock& L = lib();
  const long rows = dosfile::lof(1) / 128;
  // A negative WSREC opens the sort for that many records, held between 1 and 15000. Afterwards a
  // positive number adds a record with its key, and 0 asks for the next one in order. The blank
  // key of five gives the length: three of causal and two of rate.
  L.WSREC = -static_cast<int>(std::max(1L, std::min(rows, 15000L)));
  L.WSKEY = space(5);
  L.WSORD = 0;
  WTKED106();
  for (long r = 1; r <= rows; ++r) {
    print_at(1, 75, number_text(static_cast<double>(r)), 15, 0);
    std::string row;
    dosfile::get(1, r, row);
    row = pad(row, 128);
    if (!selected(row)) continue;
    const std::string causal = mid(row, 19, 3), rate = mid(row, 57, 2);
    L.WSREC = static_cast<int>(r);
    // The part that comes first in the key is the outer group. breaks() needs rows in this order,
    // otherwise one group would be totalled in pieces.
    L.WSKEY = g.RATEFIRST ? rate + causal : causal + rate;
    WTKED106();
    ++g.sorted;
  }
}

// --- the lines and the group breaks ---------------------------------------------------------------

// Prints a line; `keep` forbids a page break before it. False when the
// driver stopped.
bool out(const std::string& line, bool keep = false, int after = 1) {
  frame::FrameState& f = frame::frame();
  // A negative line count is the sign to PAGEBREAK that the line must stay on the current page.
  if (keep) f.LINECNT = static_cast<int16_t>(-std::abs(f.LINECNT));
  f.GAPAFTER = static_cast<int16_t>(after);
  lib().WLINE = rtrim(line);
  frame::PAGEBREAK();
  // Status 101 is the normal running state of a print; 102 and above mean stop.
  return state().SE <= 101;
}

bool page_starts() {
  const frame::FrameState& f = frame::frame();
  // True when the body is full, so the next line will open a page and must carry the outer text
  // again.
  return !(f.BODYLEN > f.LINECNT);
}

// The outer label of the next line: the outer text again at a page start.
std::string outer_column() {
  if (page_starts()) g.OUTERLBL = g.outer_text;
  return g.OUTERLBL;
}

// After a line: on printed output the outer text stands once per group and page.
void outer_done() {
  const frame::FrameState& f = frame::frame();
  // Blanked at the same length, not emptied, because the total lines take their start column from
  // the size of this string. The view and the sheet repeat the text on each line.
  if (!f.VIEWOUT && !f.SHEETOUT) g.OUTERLBL = space(static_cast<long>(g.OUTERLBL.size()));
}

// The amounts of a level at the columns of the lines.
void put_amounts(std::string& line, const Level& l, bool vat_shown) {
  const bool sheet = frame::frame().SHEETOUT;
  // The VAT is written before the amount because the two 15-wide fields overlap: in print the
  // amount covers 62 to 76 and the VAT starts at 75. In the other order the blank front of the VAT
  // would wipe out the amount's last digit.
  if (vat_shown) mid_assign(line, sheet ? 74 : 75, STQ(l.vat, g.pic));
  mid_assign(line, sheet ? 61 : 62, STQ(l.amount, g.pic));
  // Columns 85 to 89 are the end of the VAT field, where a zero in Euro would show as "0,00".
  if (!l.with_vat) mid_assign(line, 85, space(5));
}

std::string count_text(int n) { return STZ(n, 305); }

bool inner_total(bool outer_ends) {
  Level& l = g.lv[1];
  bool ok = true;
  if (l.rows > 0) {
    // In a summary this line is the group itself, so it is printed even for a single row.
    if (!g.DETAIL) {
      std::string line = pad(outer_column() + g.INNERLBL, kWidth);
      put_amounts(line, l, true);
      mid_assign(line, 90, count_text(l.rows));
      ok = out(line);
      outer_done();
      ++g.outer_lines;
      // Detail prints an inner total only if it adds something: the group has several rows and is
      // not the whole of its outer group. A causal with three rows of a single rate gets the outer
      // total alone.
      ++g.all_lines;
    } else if (l.rows > 1 && (!outer_ends || g.lv[2].rows > l.rows)) {
      std::string line = space(kWidth);
      mid_assign(line, static_cast<long>(g.OUTERLBL.size()) + 1, g.inner_total);
      put_amounts(line, l, true);
      ok = out(line, true);
      ++g.outer_lines;
      ++g.all_lines;
    }
  }
  // Cleared whether or not a line was printed, so that the next group starts from zero.
  l = Level{};
  return ok;
}

bool outer_total(bool at_end, bool next_has_vat) {
  Level& l = g.lv[2];
  bool ok = true;
  // A total after a single line would repeat it, so a blank line separates the groups instead. The
  // gap of 2 after a total falls to 1 at the end, where the final line may follow.
  if (g.outer_lines > 1) {
    std::string line = space(kWidth);
    mid_assign(line, static_cast<long>(g.OUTERLBL.size()) + 1, g.outer_total);
    put_amounts(line, l, true);
    if (!g.DETAIL) mid_assign(line, 90, count_text(l.rows));
    ok = out(line, false, at_end ? 1 : 2);
    g.quiet_empty = false;
  } else if (!g.quiet_empty) {
    ok = out("");
    // Once a one-line group is followed by a group without VAT, later blank lines are left out
    // until an outer total is printed again.
    if (!g.DETAIL && !g.RATEFIRST && !next_has_vat) g.quiet_empty = true;
  }
  l = Level{};
  g.outer_lines = 0;
  return ok;
}

bool final_line() {
  const SharedState& S = state();
  // One line in all needs no final total, except with option "R" outside a mass run.
  if (!(g.all_lines > 1 || (g.OPTR && S.MASSCNT <= 0))) return true;
  // Built from the last outer label: blanking positions 1 to 4 removes the code and the dash, and
  // " finale" goes in at 11, giving "totale finale" from position 5.
  std::string label = g.outer_total;
  mid_assign(label, 1, space(4));
  mid_assign(label, 11, " finale");
  std::string line = space(kWidth);
  mid_assign(line, static_cast<long>(g.OUTERLBL.size()) + 1, label);
  put_amounts(line, g.lv[3], true);
  mid_assign(line, 90, count_text(g.lv[3].rows) + " righe,  " + count_text(g.ROWSDONE) + " elaborate");
  return out(line, !g.OPTR);
}

// --- the main pass ------------------------------------------------------------------------------

// The group breaks before `row` ("" at the end); false when the print ends.
bool breaks(const std::string& row) {
  const bool end = row.empty();
  const std::string causal = end ? std::string() : mid(row, 19, 3);
  const std::string rate = end ? std::string() : mid(row, 57, 2);
  // The end closes both groups. A change of the outer code also sets `inner`, so an outer total is
  // never printed with its last inner group still open.
  bool inner = end, outer = end;
  if (!end) {
    if (!g.started || causal != g.causal) {
      inner = true;
      if (!g.RATEFIRST) outer = true;
    }
    if (!g.started || rate != g.rate) {
      inner = true;
      if (g.RATEFIRST) outer = true;
    }
  }
  const bool had = g.started;
  // Inner before outer: the inner line raises outer_lines, which decides whether the outer total
  // is needed. Both still use the old labels, so the new codes are stored only after them.
  if (inner && had && !inner_total(outer)) return false;
  if (outer && had && !outer_total(end, rate > "  ")) return false;
  // Without a first row there is nothing to total, and this counts as success.
  if (end) return !had || final_line();
  g.started = true;
  g.causal = causal;
  g.rate = rate;
  if (inner) {
    g.INNERLBL = inner_text();
    g.inner_total = total_label(g.RATEFIRST ? causal : rate, !g.RATEFIRST);
  }
  if (outer) {
    g.outer_text = outer_text();
    g.OUTERLBL = g.outer_text;
    g.outer_total = total_label(g.RATEFIRST ? rate : causal, g.RATEFIRST);
  }
  return true;
}

// The customer or supplier of a row: its first account within the letters.
std::string party_name(const std::string& row) {
  const std::string& r = firm();
  auto within = [](char c, const std::string& pair) { return c >= char_at(pair, 1) && c <= char_at(pair, 2); };
  // Column 37 is tried before 42, so when both accounts fall within the letter pairs the first
  // gives the name.
  for (long col : {37L, 42L}) {
    const std::string code = mid(row, col, 5);
    const char c = char_at(code, 1);
    if (within(c, mid(r, 198, 2)) || within(c, mid(r, 203, 2))) {
      lib().WFIELD = code;
      VDOCONTO(LookupVariant::Statistics);
      return lib().WPATH;
    }
  }
  return std::string();
}

bool row_line(const std::string& row, double amount, double vat) {
  const bool sheet = frame::frame().SHEETOUT;
  std::string line = pad(outer_column() + g.INNERLBL, kWidth);
  // A numeric rate shows its VAT even when zero; other rates show it only when there is one.
  if ((char_at(row, 57) >= '0' && char_at(row, 57) <= '9') || vat != 0)
    mid_assign(line, sheet ? 74 : 75, STQ(vat, g.pic));
  mid_assign(line, sheet ? 61 : 62, STQ(amount, g.pic));
  // The level already includes this row, since main_pass adds the amounts before it asks for the
  // line.
  if (!g.lv[1].with_vat) mid_assign(line, 85, space(5));
  mid_assign(line, 56, mid(row, 9, 6));
  mid_assign(line, 90, mid(row, 68, 13));
  mid_assign(line, 104, party_name(row));
  const bool ok = out(line);
  outer_done();
  ++g.outer_lines;
  ++g.all_lines;
  return ok;
}

void main_pass() {
  SharedState& S = state();
  LibraryBlock& L = lib();
  S.SE = 101;
  S.SHOWN = 0;
  for (;;) {
    L.WSREC = 0;
    WTKED106();
    const int r = L.WSREC;
    if (r == 0) {
      // A mass run in which no row came out prints nothing.
      if (S.MASSCNT > 0 && g.sorted == 0) g.CHECKRUN = true;
      if (!g.CHECKRUN) breaks(std::string());
      return;
    }
    // The sort is still read to its end, but the journal rows are not fetched.
    if (g.CHECKRUN) continue;
    std::string row;
    dosfile::get(1, r, row);
    row = pad(row, 128);
    // The row is read again from the journal and may have been changed since the selection pass;
    // one that is no longer valid ends the print with an error.
    if (char_at(row, 1) != 'F' || char_at(row, 2) == 'D') {
      L.WMASK = "*Errore di elaborazione";
      S.SE = 102;
      break;
    }
    VDOEUR(row);
    // The breaks come before the amounts are added, so this row does not enter the totals of the
    // group just closed.
    if (!breaks(row)) break;
    double amount = val(mid(row, g.EURO ? 94 : 47, 10)), vat = val(mid(row, g.EURO ? 104 : 59, g.EURO ? 10 : 9));
    const std::string c = causal_by_number(val(mid(row, 19, 3)), 11);
    // These causals count with the opposite sign, in the totals and in the detail line alike:
    // 100,00 under causal 600 lowers the group by 100,00.
    if (char_at(c, 3) == '3' || char_at(c, 3) == '4' || val(mid(row, 19, 3)) >= 600) {
      amount = -amount;
      vat = -vat;
    }
    // Each row goes to all three levels at once, so the outer and final totals do not depend on
    // the inner ones, which are cleared earlier.
    for (int k = 1; k <= 3; ++k) {
      g.lv[k].amount += amount;
      g.lv[k].vat += vat;
      ++g.lv[k].rows;
      if (mid(row, 57, 2) > "  ") g.lv[k].with_vat = true;
    }
    if (g.DETAIL && !row_line(row, amount, vat)) break;
  }
  // The sort is read to its end, which frees it.
  do {
    L.WSREC = 0;
    WTKED106();
  } while (L.WSREC != 0);
}

// --- the headings and the end --------------------------------------------------------------------

void headings() {
  frame::FrameState& f = frame::frame();
  const std::string& r = firm();
  std::vector<std::string> h(6);
  // Widens the heading line first, so that the text is placed whole even beyond the line's present
  // end.
  auto put = [](std::string& line, long col, const std::string& text) {
    if (static_cast<long>(line.size()) < col + static_cast<long>(text.size()) - 1)
      line = pad(line, col + static_cast<long>(text.size()) - 1);
    mid_assign(line, col, text);
  };
  std::string name = pad(mid(r, 110, 40), 40);
  // The firm's name is printed only up to its first slash.
  if (const long slash = instr(name, "/")) name = left(name, slash - 1);
  put(h[1], 1, left(r, 3) + "." + mid(r, 4, 3));
  put(h[1], 10, rtrim(name));
  put(h[1], 50,
      std::string(g.DETAIL ? "* Dettaglio  registrazioni contabili dal " : "* Statistica registrazioni contabili dal ") +
          SHOWDATE(g.FROM) + " al " + SHOWDATE(g.TO));
  if (g.DETAIL) {
    put(h[1], 123, "pag.");
    // "pag." ends at column 126, which leaves four columns for the number.
    h[1] = pad(h[1], kWidth);  // room for the page number
  }
  if (!trim(g.ACCLIST).empty()) put(h[2], 1, "Conti considerati: " + rtrim(g.ACCLIST));
  put(h[2], 50, "* in ordine di");
  put(h[2], 65, g.RATEFIRST ? "Aliquota, Causale" : "Causale, Aliquota");
  h[3] = string_of(kWidth, '-');
  put(h[4], 1, g.RATEFIRST ? "Aliquota" + space(12) + "Causale" : "Causale" + space(28) + "Aliquota");
  put(h[4], 69, "Importo        Iva");
  if (g.DETAIL) {
    put(h[4], 53, "VolPagRiga");
    put(h[4], 90, "Descrizione   Cliente/Fornitore");
  } else {
    put(h[4], 94, "n.righe");
  }
  h[5] = string_of(kWidth, '-');
  if (!g.EURO) mid_assign(h[5], 69, "in Lire");
  f.HDR = h;
}

bool refused(const std::string& text) { return !text.empty() && text[0] == '*'; }

void closing() {
  SharedState& S = state();
  LibraryBlock& L = lib();
  frame::FrameState& f = frame::frame();
  dosfile::close(kTab);
  f.rows_done = g.ROWSDONE;
  // The message is replaced only when no error stands: a status above 101 or a text starting with
  // "*" is kept.
  if (g.CHECKRUN && S.SE <= 101 && !refused(L.WMASK)) {
    L.WMASK = L.P4 + " Stampa terminata";
    S.SE = 101;
  } else if (!f.HEADDONE && S.SE <= 101 && !refused(L.WMASK)) {
    L.WMASK = S.MASSCNT != 0 ? "*Nulla da stampare" : L.P4 + " Nulla da stampare";
  }
}

void closing_line() {
  SharedState& S = state();
  LibraryBlock& L = lib();
  if (!g.CHECKRUN) frame::closing_line();  // with the check run nothing goes out
  if (S.SE < 102 && !refused(L.WMASK))
    L.WMASK += g.ROWSDONE == 1 ? count_text(1) + " riga  elaborata" : count_text(g.ROWSDONE) + " righe elaborate";
}

}  // namespace

std::function<void()>& between_passes() { return g_between; }

}  // namespace vardo::stats

namespace vardo {

void VARDO27() {
  using namespace stats;
  g = Stats{};
  ChannelGuard table;
  frame::Hooks hooks;
  // The list is parsed after read_options because that fills ACCLIST.
  hooks.options = [] {
    read_options();
    g.pairs = parse_accounts(g.ACCLIST);
  };
  hooks.report = [] { report(); };
  hooks.headings = [] { headings(); };
  hooks.closing = [] { closing(); };
  hooks.closing_line = [] { closing_line(); };
  hooks.prep_message = "STATISTICA Preparazione stampa in corso...";
  // Channel 3 is taken by the guard before the frame starts, so the table opened by the report
  // hook is already covered.
  table.own(3);
  frame::frame_start(27, hooks);
  selection_pass();
  // The hook is taken out before it is called, so it runs for one print only, even if it throws.
  if (g_between) std::exchange(g_between, nullptr)();
  main_pass();
  frame::frame_end();
}

}  // namespace vardo
