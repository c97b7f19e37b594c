// Sections: the menu state; reading the table; the selectors; drawing; the
// presets; the key loop; the run without the menu.
#include "programs/printmgr/lstmenu.hpp"

#include <algorithm>
#include <cstdint>

#include "library/core/basic.hpp"
#include "library/core/resets.hpp"
#include "library/core/state.hpp"
#include "library/files/wtked004.hpp"
#include "library/input/keypause.hpp"
#include "library/input/wtked602.hpp"
#include "library/screen/screentext.hpp"
#include "library/screen/wtked019.hpp"
#include "library/screen/wtked100.hpp"
#include "platform/dosfile.hpp"
#include "platform/runerror.hpp"
#include "platform/screen.hpp"

namespace vardo {
namespace {

namespace dosfile = platform::dosfile;

constexpr int kChannel = 6;
constexpr int kRecord = 222;
constexpr int kRows = 20;
constexpr int kWidth = 44;  // frame + 42 characters + frame

const std::string kV = "\xba";   // ║
const std::string kH = "\xcd";   // ═

// --- the menu state --------------------------------------------------------------

struct Menu {
  int column = 33;          // left column of the box
  long first = 0;           // the record selector 0 found
  bool first_pending = false;
  long section_start = 0;   // record number of the section's first entry
  long page_top = 0;        // record on row 1 of the page
  long last = 0;            // highest entry of the section read so far
  long current = 0;         // the record read last
  bool section_ended = false;  // a separator (or the end of the table) was read
  int row = 1, prev = 0;    // the bar's row and the row it was on
  std::string copy = std::string(kWidth * (kRows + 2), ' ');  // header, 20 rows, bottom
  int preset = 0;           // entry of the section to preselect, 0 none
  bool class_mode = false;
  char class_letter = ' ';
  bool colour = false;      // display letter "C"
  bool msg1054 = false;     // message 1054 while the first key is awaited
  int code = 0;             // the print code to preselect
  int found = 0;            // row preselected on the page drawn last (0 none)
  bool tag[kRows + 1] = {};  // the row shows its tag in the tag colour
};
Menu g;
ModuleReset g_reset{"LSTMENU", [] { g = Menu{}; }};

// --- reading the table ----------------------------------------------------------

// Record n of the table; "" past its end (a partial last record is read as it is).
std::string record(long n) {
  if (n < 1 || !dosfile::is_open(kChannel)) return {};
  const long whole = dosfile::records(kChannel);
  const bool partial = dosfile::lof(kChannel) > whole * kRecord;
  if (n > whole + (partial ? 1 : 0)) return {};
  std::string r;
  try {
    dosfile::get(kChannel, n, r);
  } catch (const platform::RuntimeError&) {
    return {};
  }
  return r;
}

// A separator line, or the end of the table: both end a section.
bool ends_section(const std::string& r) { return r.empty() || r[0] == '\''; }

// Reads the next record for a menu row and keeps the section's extent.
std::string next_row_record() {
  if (g.first_pending) {
    g.first_pending = false;
    g.current = g.section_start = g.page_top = g.last = g.first;
    g.section_ended = false;
  } else {
    ++g.current;
  }
  std::string r = record(g.current);
  if (ends_section(r))
    g.section_ended = true;
  else if (!g.section_ended)
    g.last = std::max(g.last, g.current);
  return r;
}

// The 44 characters of a menu row for a record.
std::string row_text(const std::string& r) {
  std::string inner = pad(left(r, 42), 42);
  for (char& c : inner)
    if (c == '\r' || c == '\n') c = ' ';
  return kV + inner + kV;
}

// --- the selectors -------------------------------------------------------------------

void open_table() {
  auto& S = state();
  std::string name = S.DATADIR + "VARDOLST.";
  int16_t mode = 110, ch = kChannel, reclen = kRecord;
  WTKED004(name, mode, ch, reclen);
  if (S.SE != 0) {
    dosfile::close(kChannel);
    // The opener made the missing table: no empty table is left behind.
    if (S.SE == 101) {
      try {
        dosfile::kill(name);
      } catch (const platform::RuntimeError&) {
      }
    }
    lib().WKEY.clear();
    return;
  }
  const long n = dosfile::records(kChannel) + 1;
  long r = 1;
  while (r <= n && !record(r).empty() && record(r)[0] == '\'') ++r;
  if (S.REGIME >= 3) {
    while (r <= n && !ends_section(record(r))) ++r;
    while (r <= n && !record(r).empty() && record(r)[0] == '\'') ++r;
  }
  g.first = r;
  g.first_pending = true;
  lib().WKEY = "\xc9" + string_of(4, '\xcd') + "Scegliere la stampa con " + chr(25) + chr(24) + " e Invio" +
               string_of(4, '\xcd') + "\xbb";
}

void bottom_frame() {
  std::string f = "\xc8" + string_of(42, '\xcd') + "\xbc";
  ++g.current;
  std::string r = record(g.current);
  if (ends_section(r)) {
    g.section_ended = true;
  } else {
    if (!g.section_ended) g.last = std::max(g.last, g.current);
    mid_assign(f, 34, "segue>>>");
  }
  lib().WKEY = f;
}

void read_to_section_end() {
  while (!g.section_ended) {
    ++g.current;
    if (ends_section(record(g.current)))
      g.section_ended = true;
    else
      g.last = g.current;
  }
}

void draw_rows();

}  // namespace

void LSTMENU(int selector) {
  auto& L = lib();
  if (selector == 0) {
    open_table();
  } else if (selector >= 1 && selector <= kRows) {
    L.WKEY = row_text(next_row_record());
  } else if (selector == 21) {
    bottom_frame();
  } else if (selector == 22) {
    read_to_section_end();
  } else if (selector == 200) {
    L.WKEY = " " + rtrim(left(record(g.page_top + g.row - 1), 219));
  } else if (selector == 201 || selector == 202) {
    long top = g.page_top + (selector == 201 ? -kRows : kRows);
    if (selector == 201) top = std::max(top, g.section_start);
    if ((selector == 201 && top < g.page_top) || (selector == 202 && top <= g.last)) {
      g.page_top = top;
      draw_rows();
    }
  }
}

namespace {

// --- drawing -----------------------------------------------------------------------------

int tag_fg() { return g.colour ? 14 : 15; }

// Whether CA holds a parameter record of print `code` (4 characters).
bool has_record(const std::string& code) { return instr(81, state().CA, "$" + code) > 0; }

// Byte order, as the system compares characters.
bool at_least(char c, char v) { return static_cast<unsigned char>(c) >= static_cast<unsigned char>(v); }

// Whether a row's record is the one to preselect; `entry` is its number in the section.
bool preselects(const std::string& r, int entry) {
  if (ends_section(r)) return false;
  if (g.class_mode) {
    if (g.preset != 0 && entry == g.preset) return true;
    return ucase(std::string(1, char_at(r, 59)))[0] == g.class_letter && g.class_letter != ' ' &&
           at_least(char_at(r, 62), 'R');
  }
  return val(mid(r, 55, 4)) == g.code && mid(r, 55, 4) != "    " && g.code != 0;
}

// Prints row r (1-20) of the box from the screen copy in the normal or the bar colours.
void paint_row(int r, bool bar) {
  const std::string t = mid(g.copy, static_cast<long>(kWidth) * r + 1, kWidth);
  if (bar) {
    print_at(r + 1, g.column, left(t, 1), 0, 7);
    print_at(r + 1, g.column + 1, mid(t, 2, 42), 15, 0);
    print_at(r + 1, g.column + 43, right(t, 1), 0, 7);
  } else {
    print_at(r + 1, g.column, t, 0, 7);
    if (g.tag[r]) print_at(r + 1, g.column + 37, mid(t, 38, 6), tag_fg(), 7);
  }
}

// The header row back over a message that was on the line.
void header_back() {
  print_at(1, g.column, left(g.copy, kWidth), 0, 7);
  state().MSGLEN = 0;
}

// Draws row r (0 header, 1-20 entries, 21 bottom) from WKEY and keeps it in the copy.
void put_row(int r, const std::string& record_text) {
  std::string t = pad(lib().WKEY, kWidth);
  const bool tagged = r >= 1 && r <= kRows && char_at(record_text, 42) == '!';
  const bool tag_shown = tagged && !has_record(mid(record_text, 55, 4));
  if (tagged && !tag_shown) mid_assign(t, 38, space(6));
  if (r >= 1 && r <= kRows) g.tag[r] = tag_shown;
  mid_assign(g.copy, static_cast<long>(kWidth) * r + 1, t);
  // A message on the line stays until the first key; the header is drawn then.
  if (r == 0 && state().MSGLEN != 0) return;
  print_at(r + 1, g.column, t, 0, 7);
  if (tag_shown) print_at(r + 1, g.column + 37, mid(t, 38, 6), tag_fg(), 7);
  if (r >= 1) {
    int row = r + 1, col = g.column + kWidth, len = 1, fg = g.colour ? 8 : 0, bg = 0;
    if (col <= 80) WTKED019(row, col, len, fg, bg);
  }
}

// Draws the 20 entry rows of the page from page_top and notes the preselected row.
void draw_rows() {
  g.current = g.page_top - 1;
  g.first_pending = false;
  g.found = 0;
  const bool ended = g.section_ended;
  for (int r = 1; r <= kRows; ++r) {
    ++g.current;
    std::string rec = record(g.current);
    if (!ends_section(rec) && g.current > g.last && !ended) g.last = g.current;
    lib().WKEY = row_text(rec);
    put_row(r, rec);
    if (g.current <= g.last && preselects(rec, static_cast<int>(g.current - g.section_start + 1))) g.found = r;
  }
  // The page markers on the bottom frame.
  const std::string back = g.page_top > g.section_start ? "<<<" : string_of(3, '\xcd');
  const std::string more = g.page_top + kRows <= g.last ? ">>>" : string_of(3, '\xcd');
  mid_assign(g.copy, static_cast<long>(kWidth) * 21 + 31, back);
  mid_assign(g.copy, static_cast<long>(kWidth) * 21 + 39, more);
  print_at(22, g.column + 30, back, 0, 7);
  print_at(22, g.column + 38, more, 0, 7);
}

// The bar's row limited to the entries of the page.
int last_row_of_page() { return static_cast<int>(std::clamp(g.last - g.page_top + 1, 1L, static_cast<long>(kRows))); }

void move_bar(int to) {
  if (g.prev >= 1) paint_row(g.prev, false);
  g.row = std::clamp(to, 1, last_row_of_page());
  paint_row(g.row, true);
  g.prev = g.row;
}

void show_missing_table() {
  auto& S = state();
  S.MSG = "*File tabella VARDOLST non disponibile";
  S.SE = 99;
  WTKED100();
  pause_or_key(2);
}

}  // namespace

// --- the presets -----------------------------------------------------------------------

void menu_reset(int column) {
  g = Menu{};
  g.column = column;
}

void menu_presets(int code) {
  const auto& S = state();
  g.class_letter = char_at(S.CA, 35) ? ucase(std::string(1, char_at(S.CA, 35)))[0] : ' ';
  if (char_at(S.CA, 31) == '*') {
    g.class_mode = true;
    g.preset = 24;
  }
  if (char_at(S.CA, 30) == '*' && (S.CODETAB.empty() || S.CODETAB[0].empty())) {
    g.class_mode = true;
    g.preset = 16;
    g.msg1054 = true;
  }
  if (g.preset == 0 && code != 3201 && at_least(g.class_letter, 'A')) g.class_mode = true;
}

// --- drawing the menu -----------------------------------------------------------------

bool draw_menu(int code) {
  auto& S = state();
  auto& L = lib();
  g.code = code;
  g.colour = char_at(S.CA, 33) == 'C';
  g.row = 1;
  g.prev = 0;
  LSTMENU(0);
  if (S.SE != 0 || L.WKEY.empty()) {
    show_missing_table();
    return false;
  }
  put_row(0, {});
  g.found = 0;
  for (int r = 1; r <= kRows; ++r) {
    LSTMENU(r);
    const std::string rec = record(g.current);
    put_row(r, rec);
    if (g.current <= g.last && !g.section_ended &&
        preselects(rec, static_cast<int>(g.current - g.section_start + 1)))
      g.found = r;
  }
  LSTMENU(21);
  put_row(21, {});
  {
    int row = 23, col = g.column + 1, len = std::min(kWidth, 80 - g.column), fg = g.colour ? 8 : 0, bg = 0;
    if (len > 0) WTKED019(row, col, len, fg, bg);
  }
  LSTMENU(22);
  int bar = g.found;
  if (g.preset > kRows && g.page_top + kRows <= g.last) {
    LSTMENU(202);
    bar = g.preset - kRows;
  } else if (bar == 0 && g.page_top + kRows <= g.last) {
    LSTMENU(202);
    bar = g.found;
    // Nothing to preselect on the next page either: back to the first one.
    if (bar == 0) LSTMENU(201);
  }
  move_bar(bar == 0 ? 1 : bar);
  return true;
}

// --- the key loop --------------------------------------------------------------------------

std::string read_choice() {
  auto& S = state();
  auto& L = lib();
  for (;;) {
    if (g.msg1054) {
      S.MSG = "1054";
      S.SE = 0;
      WTKED100();
    }
    S.FLDROW = g.row + 1;
    S.FLDCOL = g.column + 1;
    S.FLDLEN = 0;
    S.CURPOS = 0;
    S.KEY = 0;
    WTKED602();
    const int key = S.KEY;
    if (g.msg1054) {
      g.msg1054 = false;
      S.MSG.clear();
      S.SE = 0;
      WTKED100();
      header_back();
    }
    if (S.MSGLEN != 0) header_back();
    if (key == -1 || key == 9 || key == 5 || key == 11) {
      LSTMENU(200);
      S.KEY = key;
      return mid(L.WKEY, kLineOffset + 2);
    }
    int to = g.row;
    if (key == 14 || key == 17 || key == 18) {
      if (g.row == 1 && g.page_top > g.section_start) {
        LSTMENU(201);
        g.prev = 0;
        to = kRows;
      } else {
        to = g.row - 1;
      }
    } else if (key == 22 || key == 19) {
      if (g.row == kRows && g.page_top + kRows <= g.last) {
        LSTMENU(202);
        g.prev = 0;
        to = 1;
      } else {
        to = g.row + 1;
      }
    } else if (key == 15 || key == 1 || key == 23 || key == 2) {
      const long before = g.page_top;
      LSTMENU(key == 15 || key == 1 ? 201 : 202);
      if (g.page_top != before) g.prev = 0;
      to = 1;
    } else if (key > 100) {
      const int r = key / 100;
      if (r >= 1 && r <= kRows && g.page_top + r - 1 <= g.last) to = r;
    }
    move_bar(to);
  }
}

// --- the run without the menu -------------------------------------------------------------

int take_entry(int code, std::string& chosen) {
  auto& S = state();
  LSTMENU(0);
  if (S.SE != 0 || lib().WKEY.empty()) {
    show_missing_table();
    return -1;
  }
  const long n = dosfile::records(kChannel) + 1;
  for (long r = 1; r <= n; ++r) {
    const std::string rec = record(r);
    if (ends_section(rec) || mid(rec, 55, 4) == "    " || val(mid(rec, 55, 4)) != code) continue;
    chosen = mid(rtrim(left(rec, 219)), kLineOffset + 1);
    return 1;
  }
  return 0;
}

}  // namespace vardo
