// Sections: options and the form code; the pages to print; the headings; a
// page; the closing line; the program.
#include "programs/schedule/vardo36.hpp"

#include <cctype>
#include <cmath>
#include <cstdlib>

#include "accounting/journal/vdoriga.hpp"
#include "library/core/basic.hpp"
#include "library/core/resets.hpp"
#include "library/core/state.hpp"
#include "library/format/stp.hpp"
#include "library/format/xdate.hpp"
#include "library/print/wtked141.hpp"
#include "platform/dosfile.hpp"
#include "platform/runerror.hpp"
#include "programs/frame/frame.hpp"

namespace vardo {
namespace {

namespace dosfile = platform::dosfile;

constexpr char kSheetSeparator = '\xa0';  // the spreadsheet's column separator

// State of one run, shared by the helpers below. VARDO36 clears it at the start and read_options
// fills the choices. pages runs over the whole listing, because its parity steers the line
// advances and form feeds.
struct Listing {
  bool datemode = false;
  std::string startkey, endkey;  // date mode
  std::string jperiod;           // the journal's period for the row dates
  std::string first_page, last_page;  // page mode, 4 digits
  char columns = ' ';            // "R" Lire only, "E" to the Euro columns, other all
  bool euro_firm = false;
  bool shortpage = false;
  int pages = 0;                 // pages printed
  double euro_total = 0, euro_vat = 0;  // the page's Euro totals
  // kept for the end
  int wvatcol = 0;
  double totl = 0, tote = 0;
  // True only between the saving of the caller's figures and their return, so restore does not
  // write back zeroes that were never taken.
  bool saved = false;
};

Listing g_list;
ModuleReset reset_list{"VARDO36", [] { g_list = Listing{}; }};

// --- options and the form code -----------------------------------------------------

void read_options() {
  const SharedState& S = state();
  Listing& G = g_list;
  auto at = [&](int offset, int len) { return pad(mid(S.CA, S.P21 + offset, len), len); };
  // A digit in the first column means the form was filled with dates. A blank sorts below "0" and
  // leaves page mode.
  G.datemode = at(0, 1) >= "0";
  G.startkey = DATEKEY(at(0, 6));
  G.endkey = DATEKEY(at(15, 6));
  G.first_page = at(33, 4);
  G.last_page = at(47, 4);
  G.columns = at(58, 1)[0];
  const std::string& firm = frame::frame().FIRMREC;
  G.euro_firm = char_at(firm, 365) == 'E';
  G.shortpage = frame::frame().pagelen < 66;
  // Twelve characters, start date then end date. When column 251 is not one of 2, 3, 6 or 7, the
  // period is built from two year pairs: 24 and 24 give "010124311224".
  G.jperiod = instr("2367", mid(firm, 251, 1)) > 0 && char_at(firm, 251) != ' '
                  ? mid(firm, 86, 12)
                  : "0101" + mid(firm, 16, 2) + "3112" + mid(firm, 22, 2);
}

// --- the pages to print --------------------------------------------------------------

int page_of(int i) { return static_cast<int>(std::lround(state().JPAGE[static_cast<size_t>(i)])) % 10000; }
int firm_of(int i) { return static_cast<int>(state().JPAGE[static_cast<size_t>(i)] / 10000); }
// Zero-pads to the four digits of first_page and last_page, which are compared as text: 7 becomes
// "0007".
std::string four(int v) { return right("000" + std::to_string(v), 4); }
// JPAGE and PAGEIX are read with the same index, so it must lie inside both.
bool valid_index(int i) {
  const SharedState& S = state();
  return i >= 0 && i < static_cast<int>(S.JPAGE.size()) && i < static_cast<int>(S.PAGEIX.size());
}

// A journal record, "" past the file's end.
std::string record(long r) {
  if (r < 1 || r > dosfile::records(1)) return std::string();
  std::string rec;
  dosfile::get(1, r, rec);
  return rec;
}

// First and last index; false with the refusal in WMASK.
bool find_pages(int& first, int& last) {
  SharedState& S = state();
  LibraryBlock& L = lib();
  Listing& G = g_list;
  // In page mode a page number that is not found leaves its bound at JPAGE1.
  first = last = G.datemode ? 0 : S.JPAGE1;
  for (int i = S.JPAGE2; i <= S.JPAGE3 && valid_index(i); ++i) {
    if (!G.datemode) {
      if (firm_of(i) != S.FIRMX) continue;
      if (four(page_of(i)) == G.first_page) first = i;
      if (four(page_of(i)) == G.last_page) {
        last = i;
        break;
      }
      continue;
    }
    // PAGEIX gives the record of row 1, so row 25 is 24 records further on.
    const std::string row = record(static_cast<long>(S.PAGEIX[static_cast<size_t>(i)]) + 24);
    const bool empty = row.empty() || row[0] == '\0' || row[0] == 'E';
    std::string key;
    // Only the last page may be part filled. Its key is set above real dates, so it counts as
    // running past the end date and its first row decides below.
    if (empty && i == S.JPAGE3) {
      key = "99999999";
    } else if (!empty && row[0] == 'F' && mid(row, 13, 2) == "25") {
      key = FISCALKEY(mid(row, 15, 4), G.jperiod);
    } else {
      L.WMASK = "*Errore di lettura della primanota";
      S.SE = 102;
      return false;
    }
    // The first page whose last date reaches the start date opens the range. With a start of 1
    // March, a page ending 28 February is passed over and one ending 20 March is taken.
    if (first == 0 && key >= G.startkey) first = i;
    if (key <= G.endkey) {
      if (first) last = i;
      continue;
    }
    // This page runs past the end date, yet its first rows may still belong to the period. With an
    // end of 31 March, a page going from 22 March to 5 April is included, while one starting 2
    // April is not. Later pages need no look.
    const std::string head = record(S.PAGEIX[static_cast<size_t>(i)]);
    const std::string k = head.empty() ? std::string() : FISCALKEY(mid(head, 15, 4), G.jperiod);
    if (!head.empty() && head[0] == 'F' && k >= G.startkey && k <= G.endkey) last = i;
    break;
  }
  if (G.datemode && (first == 0 || first > last)) {
    L.WMASK = "*Nessun movimento tra le due date";
    S.SE = 102;
    return false;
  }
  return true;
}

// --- the headings ----------------------------------------------------------------------------

std::vector<std::string> headings(int i) {
  const frame::FrameState& f = frame::frame();
  const Listing& G = g_list;
  const std::string& firm = f.FIRMREC;
  const std::string code = left(firm, 3) + "." + mid(firm, 4, 3);
  std::string name = pad(mid(firm, 110, 72), 72);
  const long slash = instr(name, "/");
  // The name ends before the first slash, or at 40 characters when there is none.
  name = slash > 0 ? left(name, slash - 1) : left(name, 40);
  const std::string page = four(page_of(i));
  std::vector<std::string> h(5);
  if (f.SHEETOUT) {
    h[0] = space(37) + "Pag.: " + kSheetSeparator + "  -" + space(20) + name;
    h[0] = pad(h[0], 124);
    mid_assign(h[0], 45, left(page, 2));
    mid_assign(h[0], 48, right(page, 2));
    mid_assign(h[0], 57, std::string(" ") + kSheetSeparator + " " + code);
  } else {
    h[0] = pad("ditta=        vol=   pag=", 124);
    mid_assign(h[0], 7, code);
    // The four-digit page splits into volume and page: "0123" prints as vol=01 pag=23.
    mid_assign(h[0], 19, left(page, 2));
    mid_assign(h[0], 26, right(page, 2));
    mid_assign(h[0], 33, name);
    mid_assign(h[0], 67, " Primanota" + right("   " + std::to_string(G.pages), 4));
  }
  h[1] = string_of(124, '-');
  h[2] = "n.  data cod. num.   data      conto conto ***Lire***    ***Lire***                            "
         "***Euro***    ***Euro***  reg";
  h[3] = "riga reg caus fatt  fattura    dare  avere   importo  aliq.   iva  descrizione  estesa           "
         "importo          iva    L/E";
  if (G.euro_firm) {
    // The blocks change places: the labels with them.
    for (long p : {47L, 61L}) mid_assign(h[2], p, "Euro");
    for (long p : {99L, 113L}) mid_assign(h[2], p, "Lire");
  }
  // Columns 44 to 67 are exactly the two left amount labels. This comes after the exchange above,
  // so it clears them whichever currency they name.
  if (G.columns == 'R' || G.columns == 'E') mid_assign(h[2], 44, space(24));
  h[4] = string_of(124, '-');
  if (f.SHEETOUT) {
    // The extra blank after column 3 keeps the labels in step with the separator that row_line
    // inserts at the same place.
    h[2] = left(h[2], 3) + " " + mid(h[2], 4);
    h[3] = left(h[3], 3) + " " + mid(h[3], 4);
    mid_assign(h[3], 4, " ");
    mid_assign(h[3], 55, "al   ");
  }
  return h;
}

// --- a page --------------------------------------------------------------------------------------

// Prints WLINE (the left margin first) with its line advances; false when the driver stopped.
bool out(std::string line) {
  SharedState& S = state();
  LibraryBlock& L = lib();
  const frame::FrameState& f = frame::frame();
  long lead = 0;
  // Up to four leading control characters stay ahead of the margin, so the paper moves first and
  // the blanks then indent the new line.
  while (lead < static_cast<long>(line.size()) && lead < 4 && static_cast<unsigned char>(line[static_cast<size_t>(lead)]) < 32)
    ++lead;
  if (f.LEFTMARGIN > 0) line.insert(static_cast<size_t>(lead), space(f.LEFTMARGIN));
  L.WLINE = line;
  // States from 100 up are kept, so an earlier stop or error is not overwritten before the driver
  // is called.
  if (S.SE < 100) S.SE = 101;
  S.PRTCMD = 0;
  WTKED141();
  return S.SE <= 101;
}

// Euro amounts are held in cents: 123456 is formatted as 1234.56 through a mask 13 characters
// wide.
std::string euro_text(double cents) { return STP(cents / 100, "ZZ.ZZZ.ZZ9,99"); }

// The line of one row slot (1-25) or of the totals (26).
std::string row_line(int slot, std::string row) {
  SharedState& S = state();
  LibraryBlock& L = lib();
  Listing& G = g_list;
  const frame::FrameState& f = frame::frame();
  const bool totals = slot == 26;
  // Taken from the row as it was read, before VDORIGA can alter WROW.
  const bool lire_present = char_at(row, 47) >= '0', euro_present = char_at(row, 94) >= '0';
  L.WROW = row;
  L.WVATOP = 0;
  L.WAUXInt = 0;
  VDORIGA();
  row = pad(L.WROW, 128);
  std::string line = pad(L.WLINE, 80) + space(44);
  line[2] = ' ';
  // A row blanked (outside the period) or empty shows its number only.
  const bool shown = row.find_first_not_of(' ', 14) != std::string::npos;
  if (!totals && row[0] == 'F' && shown) {
    mid_assign(line, 81, mid(row, 81, 13));
    if (std::isdigit(static_cast<unsigned char>(char_at(row, 103)))) mid_assign(line, 94, euro_text(val(mid(row, 94, 10))));
    if (std::isdigit(static_cast<unsigned char>(char_at(row, 113))))
      mid_assign(line, 107, euro_text(val(mid(row, 104, 10))));
    S.TOTL += val(mid(row, 47, 10));
    S.TOTE += val(mid(row, 59, 9));
    G.euro_total += val(mid(row, 94, 10));
    G.euro_vat += val(mid(row, 104, 10));
    mid_assign(line, 123, lire_present && euro_present ? "LE" : euro_present ? "E " : "L ");
  } else if (totals) {
    mid_assign(line, 80, string_of(45, '-'));
    mid_assign(line, 94, euro_text(G.euro_total));
    // Blanks left by the mask at the front of the total become dashes, which joins the amount to
    // the rule drawn from column 80.
    for (long p = 94; p <= 99; ++p)
      if (line[static_cast<size_t>(p - 1)] == ' ') line[static_cast<size_t>(p - 1)] = '-';
    if (G.euro_vat > 0) {
      mid_assign(line, 107, euro_text(G.euro_vat));
      for (long p = 108; p <= 112; ++p)
        if (line[static_cast<size_t>(p - 1)] == ' ') line[static_cast<size_t>(p - 1)] = '-';
    }
    // Cleared once printed, so that the next page starts from zero.
    G.euro_total = G.euro_vat = 0;
  }
  if (G.euro_firm) {
    // Exchanges columns 43-66 with 96-119. The rate at column 55 is 12 into its block and would
    // travel to 108, so it is written back at 55 and blanked at 108.
    const std::string lire = mid(line, 43, 24), euro = mid(line, 96, 24), rate = mid(line, 55, 2);
    mid_assign(line, 43, euro);
    mid_assign(line, 96, lire);
    mid_assign(line, 55, rate);
    mid_assign(line, 108, "  ");
  }
  // The cut follows the exchange: on a Euro firm the columns kept on the left hold the Euro
  // amounts.
  if (G.columns == 'R') line = left(line, 80);
  if (G.columns == 'E') line = left(line, 94);
  if (f.SHEETOUT) {
    // The separator pushes the rest one column right, and the positions used below already count
    // it.
    line = left(line, 3) + kSheetSeparator + mid(line, 4);
    for (long p : {7L, 23L, 26L})
      if (char_at(line, p) == '/') mid_assign(line, p, ".");
    if (char_at(line, 21) == ' ') mid_assign(line, 21, "0");
    if (const long b = instr(74, line, " ")) mid_assign(line, b, std::string(1, kSheetSeparator));
  }
  return line;
}

// Prints five headings, 25 row slots and the totals line. False means the driver stopped and the
// caller must not go on.
bool print_page(int i) {
  SharedState& S = state();
  Listing& G = g_list;
  frame::FrameState& f = frame::frame();
  ++G.pages;
  // Row slots add to these and slot 26 prints them, so they must start at zero on each page.
  // VARDO36 has kept the caller's values beforehand.
  S.TOTL = S.TOTE = 0;
  const std::vector<std::string> h = headings(i);
  for (size_t k = 0; k < h.size(); ++k) {
    std::string line = h[k] + "\r";
    if (k == 0 && !f.SHEETOUT && G.pages % 2 == 1) line = "\r" + line;
    if (!out(line)) return false;
  }
  // closing_line prints nothing unless this is set.
  f.HEADDONE = true;
  const long base = S.PAGEIX[static_cast<size_t>(i)];
  for (int slot = 1; slot <= 26; ++slot) {
    std::string row;
    if (slot <= 25) {
      row = pad(record(base + slot - 1), 128);
      const std::string number = right("0" + std::to_string(slot), 2);
      // A record that is not a row, or carries another row number, is replaced by an empty row
      // with just its number. Slot 7 gets "F", 11 blanks and "07", which fills columns 1 to 14.
      if (row[0] != 'F' || mid(row, 13, 2) != number) row = pad("F" + space(11) + number, 128);
      if (G.datemode) {
        const std::string k = FISCALKEY(mid(row, 15, 4), G.jperiod);
        // A row outside the dates keeps its first 14 columns, so its number still prints but its
        // amounts are not added.
        if (k < G.startkey || k > G.endkey) row = left(row, 14) + space(114);
      }
    } else {
      row = pad("H", 128);
      // Eleven digits with leading zeroes and no sign: 1234 becomes "00000001234".
      mid_assign(row, 38, right(string_of(11, '0') + number_text(std::fabs(fix(S.TOTL))), 11));
      mid_assign(row, 50, right(string_of(11, '0') + number_text(std::fabs(fix(S.TOTE))), 11));
    }
    std::string line = row_line(slot, row) + "\r";
    if (slot == 26 && G.pages % 2 == 1) line += "\r";
    if (!out(line)) return false;
  }
  return true;
}

// --- the closing line -------------------------------------------------------------------------------

void closing_line() {
  SharedState& S = state();
  LibraryBlock& L = lib();
  frame::FrameState& f = frame::frame();
  // State 102 is a refusal and prints no closing line. State 103 prints the message in WMASK, and
  // others send an empty line under state 104.
  if (S.SE != 102 && f.HEADDONE) {
    if (S.SE == 103) {
      L.WLINE = L.WMASK;
    } else {
      L.WLINE.clear();
      S.SE = 104;
    }
    if (!f.LASEROUT && g_list.pages % 2 == 1) L.WLINE += '\x0c';
    S.PRTCMD = 0;
    WTKED141();
    // Must come before the test below, or a normal end would switch off the view and file output.
    if (S.SE == 104) S.SE = 101;
  }
  if (S.SE > 101) {
    f.VIEWOUT = false;
    f.FILEOUT = false;
  }
  dosfile::close(12);
}

// Gives back the shared figures the listing overwrote. The flag is cleared, so a second call
// changes nothing.
void restore() {
  SharedState& S = state();
  Listing& G = g_list;
  if (!G.saved) return;
  lib().WVATCOL = G.wvatcol;
  S.TOTL = G.totl;
  S.TOTE = G.tote;
  G.saved = false;
}

}  // namespace

void VARDO36() {
  SharedState& S = state();
  LibraryBlock& L = lib();
  Listing& G = g_list;
  G = Listing{};
  frame::Hooks hooks;
  hooks.options = [] { read_options(); };
  hooks.report = [] {
    SharedState& S = state();
    LibraryBlock& L = lib();
    const Listing& G = g_list;
    L.P4 = "PRIMANOTA";
    // For a Lire firm with all columns and 66 lines, "0166" becomes "1366". Choice "R" leaves the
    // second character at 1.
    L.WOUT = "01" + right("0" + number_text(S.PAGELEN), 2);
    if (!G.euro_firm) L.WOUT[0] = '1';
    if (G.columns == 'E') L.WOUT[1] = '2';
    if (G.columns != 'R' && G.columns != 'E') L.WOUT[1] = '3';
  };
  hooks.closing = [] { restore(); };
  hooks.closing_line = [] { closing_line(); };
  frame::frame_start(36, hooks);
  frame::FrameState& f = frame::frame();
  f.LEFTMARGIN = f.DENSITY == 'C' && !instr("EFPVW", std::string(1, f.DEST)) ? 10 : 0;
  int first = 0, last = 0;
  try {
    if (!find_pages(first, last)) frame::frame_end();
    // Kept before WVATCOL is cleared here and print_page zeroes the totals; saved is set last,
    // when the copies are complete.
    G.wvatcol = L.WVATCOL;
    G.totl = S.TOTL;
    G.tote = S.TOTE;
    G.saved = true;
    L.WVATCOL = 0;
    bool printed_one = false;
    for (int i = first; i <= last && valid_index(i) && i > 0; ++i) {
      // find_pages does not compare firms in date mode, so pages of other firms within the range
      // are dropped here.
      if (firm_of(i) != S.FIRMX) continue;
      if (printed_one) {
        // Slot 27 of the page before: a form feed, or on an odd page of a
        // full-length form a line advance.
        if (!out(g_list.pages % 2 == 1 && !G.shortpage ? "\r" : "\x0c")) break;
      }
      if (!print_page(i)) break;
      printed_one = true;
    }
  } catch (const platform::RuntimeError&) {
    // A failed read ends like a refusal: with 102, closing_line prints nothing and turns off view
    // and file output.
    S.SE = 102;
    L.WMASK = "*Errore di lettura della primanota";
  }
  frame::frame_end();
}

}  // namespace vardo
