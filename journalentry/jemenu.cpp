/*
 * Draws the functions menu over the journal page, runs its key loop, and either carries out the
 * chosen entry or returns its code in KEY. MSGROW and MSGCOL place the box, WKEY passes the hot
 * spots to WTKMOUSE, and the firm status decides the markers beside the entries. Other routines
 * edit or count the Lire+Euro option and write the firm status back to the archive on channel 2.
 * There JEHDRSAVE ends in JEREOPEN, which has JECHGCNT update header record 3 before the channels
 * are closed.
 */
#include "journalentry/jemenu.hpp"

#include <array>
#include <cstdlib>

#include "accounting/journal/vdofat.hpp"
#include "journalentry/jeclass.hpp"
#include "journalentry/jerow.hpp"
#include "journalentry/jesearch.hpp"
#include "library/core/basic.hpp"
#include "library/core/progswitch.hpp"
#include "library/core/state.hpp"
#include "library/files/wtked123.hpp"
#include "library/files/wtkkill.hpp"
#include "library/input/wtked602.hpp"
#include "library/input/wtkmouse.hpp"
#include "library/screen/screentext.hpp"
#include "library/screen/wtked100.hpp"
#include "library/screen/wtked608.hpp"
#include "platform/codepage.hpp"
#include "platform/dosfile.hpp"
#include "platform/screen.hpp"

namespace vardo {
namespace {

namespace dosfile = platform::dosfile;

// The menu's lines, 44 characters each in code page 437.
const std::array<std::string, 11>& menu_lines() {
  static const std::array<std::string, 11> lines = [] {
    const char* const utf8[] = {
        "┌────Visualizzazioni e funzioni p.nota─────┐",
        "│ Liquidazione Iva               (Shift+F8)│",
        "│ Descrizione ridotta o estesa     (Ctl+F8)│",
        "│ Importi in Lire o Euro           (Alt+F8)│",
        "│ Attiva/disattiva importi puntati         │",
        "│ Attiva/disattiva registr.Lire+Euro       │",
        "│ Attiva/disattiva controllo fatture       │",
        "│ Lista di tutti i movimenti di una fattura│",
        "│ Lista fatture totale con controllo errori│",
        "│ Ricerche varie in Prima Nota             │",
        "└──────────────────────────────────────────┘",
    };
    std::array<std::string, 11> out;
    // Code page 437 gives each character one byte, so a position in the text is also a screen
    // column; paint_line relies on that.
    for (size_t i = 0; i < out.size(); ++i) out[i] = platform::codepage::utf8_to_cp437(utf8[i]);
    return out;
  }();
  return lines;
}

constexpr int kEntries = 9;            // lines 2-10
constexpr char kMarker = '\xFE';       // "■"
constexpr char kEntryMark = '\xB3';    // "│": a line that begins with it is an entry
constexpr int kBlack = 0, kBlue = 1, kLightGrey = 7, kDarkGrey = 8, kWhite = 15;
constexpr int kWhiteBg = 7;

// Screen row of entry i (1-9) and its code.
int entry_row(int i) { return state().MSGROW + 1 + i; }
// With MSGROW 1, entry 7 sits on row 1 + 1 + 7 = 9 and has code 30.
int entry_code(int i) { return entry_row(i) + 21; }

// The marker of an entry line: dotted amounts (line 5), the Lire+Euro option
// (line 6), the invoice check (line 7).
bool marked(int line) {
  const std::string f = firm_status();
  if (line == 5) return char_at(f, 354) == ' ';
  // Every value but "N" shows the marker, so a blank and the digits kept by JELECOUNT count as on.
  if (line == 6) return char_at(f, 363) != 'N';
  if (line == 7) return char_at(f, 352) == ' ';
  return false;
}

// Paints line k (1-11) of the menu, an entry selected or not.
void paint_line(int k, bool selected) {
  const SharedState& S = state();
  std::string text = menu_lines()[static_cast<size_t>(k - 1)];
  // The marker replaces the blank after the left border, so the line keeps its 44 characters.
  if (marked(k)) text[1] = kMarker;
  const int row = S.MSGROW + k, col = S.MSGCOL;
  const int fg = selected ? kWhite : kBlack, bg = selected ? kBlack : kWhiteBg;
  print_at(row, col, text, fg, bg);
  if (k == 1) print_at(row, col + 5, mid(text, 6, 33), kBlue, kWhiteBg);
  if (const long open = instr(text, "("); open > 0) {
    const long close = instr(open, text, ")");
    print_at(row, col + static_cast<int>(open) - 1, mid(text, open, close - open + 1),
             selected ? kLightGrey : kDarkGrey, bg);
  }
}

// Repaints a cell's character dark grey on black.
void shadow(int row, int col) {
  auto& sc = platform::screen();
  // Only the colour changes, the character being read back first, so draw_menu can run again over
  // the same cells.
  sc.put(row, col, sc.get(row, col).ch, static_cast<uint8_t>(kDarkGrey));
}

void add(std::string& list, int a, int b, int c, int d) {
  for (int v : {a, b, c, d}) list += mki(static_cast<int16_t>(v));
}

// The whole menu with its shadow; the entries' hot spots into WKEY.
void draw_menu() {
  SharedState& S = state();
  const auto& lines = menu_lines();
  std::string list;
  add(list, S.MSGROW + 1, S.MSGCOL, S.MSGROW + 11, S.MSGCOL + 43);
  for (int k = 1; k <= 11; ++k) {
    paint_line(k, false);
    if (k > 1) shadow(S.MSGROW + k, S.MSGCOL + 44);
    if (lines[static_cast<size_t>(k - 1)][0] == kEntryMark) add(list, S.MSGROW + k, S.MSGCOL + 1, S.MSGCOL + 42, 100 + k - 1);
  }
  for (int c = S.MSGCOL + 1; c <= S.MSGCOL + 44; ++c) shadow(S.MSGROW + 12, c);
  // A record of zeros, as long as one add call (four two-byte integers), closes the list.
  list += std::string(8, '\0');
  lib().WKEY = list;
  S.KEY = -30999;
  WTKMOUSE();
}

void show(const std::string& msg) {
  SharedState& S = state();
  S.MSG = msg;
  S.SE = 0;
  WTKED100();
}

// Entry 7 (row code 30): whether the list of the invoice's rows can be asked
// for; shows the refusal when not.
bool invoice_list_allowed() {
  const SharedState& S = state();
  const std::string row = current_row();
  // The order matters: the payment refusal has to come before the general one, since both apply to
  // rows with JEINVKIND 0. A row whose column 19 is blank or a zero byte is treated like no row at
  // all.
  if (char_at(firm_status(), 352) == '*') {
    show("*Controllo fatture disattivato");
  } else if (!have_page_row(S.FIRMX2) || char_at(row, 19) == ' ' || char_at(row, 19) == '\0') {
    show("*Eseguire la richiesta da una riga di primanota");
  } else if (JEINVKIND(row) == 0 && JEPAYKIND(row) != 0) {
    show("*Tratta/Riba: lista movimenti impossibile");
  } else if (JEINVKIND(row) == 0) {
    show("*Registrazione non relativa ad una fattura");
  } else {
    return true;
  }
  return false;
}

// The invoice check switched, the firm's invoice-number tables discarded and
// the firm status written back.
void switch_invoice_check() {
  std::string& firm = current_firm_record();
  const bool on = firm[351] != ' ';
  // The status changes before paint_line is called, as marked reads position 352 to decide on the
  // marker.
  firm[351] = on ? ' ' : '*';
  show(on ? "Controllo fatture attivato" : "Controllo fatture disattivato");
  paint_line(7, false);
  int mode = 0;
  std::string key;
  VDOFAT(mode, key);
  JEHDRSAVE();
}

// Both callers set WMODE and the first character of WLINE beforehand: 2 and "*" in JELEOPT, 0 and
// "*" in JELECOUNT.
void write_parameters() {
  WTKED123(state().CA);
}

}  // namespace

void JEMENU() {
  SharedState& S = state();
  LibraryBlock& L = lib();
  const int saved_row = S.FLDROW, saved_col = S.FLDCOL, saved_len = S.FLDLEN;
  if (S.MSGLEN != 0) show(S.MSG);
  {
    // The shadow falls on row MSGROW + 12 and column MSGCOL + 44, outside the box of 11 by 44, so
    // the rectangle is made large enough to take it in.
    int r1 = S.MSGROW + 1, c1 = S.MSGCOL, r2 = S.MSGROW + 12, c2 = S.MSGCOL + 45;
    WTKED608(r1, c1, r2, c2);
  }
  draw_menu();
  const int first_row = entry_row(1), last_row = entry_row(kEntries);
  int given = L.WMODE >= 3 && L.WMODE <= 11 ? L.WMODE : 0;
  // A starting row that is not an entry falls back to entry 1. With MSGROW 1, WMODE 9 gives 9 - 1
  // - 1 = entry 7.
  int sel = given >= first_row && given <= last_row ? given - S.MSGROW - 1 : 1;
  int prev = 0;
  int result = 0;
  bool screen_gone = false;
  for (;;) {
    if (prev != sel) {
      if (prev != 0) paint_line(prev + 1, false);
      paint_line(sel + 1, true);
      prev = sel;
    }
    S.FLDROW = entry_row(sel);
    S.FLDCOL = S.MSGCOL + 1;
    S.FLDLEN = 0;
    S.FLDAUX = 0;
    S.CURPOS = 0;
    S.KEY = 0;
    WTKED602();
    int key = S.KEY;
    // Key 8 pressed first on the entry that WMODE named counts as Enter. given is cleared right
    // after, so from the second key on 8 means entry 1: go there, or choose it when already there.
    if (key == 8 && given != 0 && entry_row(sel) == given) key = -1;
    given = 0;
    L.WMODE = 0;
    int chosen = 0;
    if (key == -1) {
      chosen = sel;
    } else if (key == 5 || key == 11) {
      result = key;
      break;
    } else if (key == 8) {
      if (sel == 1) chosen = 1;
      else sel = 1;
    } else if (key == 14) {
      if (sel > 1) --sel;
    } else if (key == 22) {
      if (sel < kEntries) ++sel;
    } else if (key > 109) {
      result = 5;
      break;
    } else if (key >= 101 && key <= 109) {
      // A hot spot only moves the selection; chosen stays 0 and Enter is still needed.
      sel = key - 100;
    }
    if (chosen == 0) continue;
    const int code = entry_code(chosen);
    const int line = chosen + 1;
    if (line == 6) {
      JELEOPT();
      draw_menu();
      // draw_menu has painted the entries unselected, so prev 0 makes the next turn highlight sel
      // again.
      prev = 0;
    } else if (line == 7) {
      switch_invoice_check();
      draw_menu();
      prev = 0;
    } else if (line == 8) {
      if (invoice_list_allowed()) {
        result = code;
        break;
      }
    } else if (line == 9) {
      show("*Opzione non ancora attivata");
    } else if (line == 10) {
      JESRCHFORM();
      // JESRCHFORM has already made the WTKED608 call with zeros, so it is not repeated after the
      // loop.
      screen_gone = true;
      result = S.KEY;
      break;
    } else {
      result = code;
      break;
    }
  }
  L.WKEY.clear();
  S.KEY = -30992;
  WTKMOUSE();
  // KEY has just served as the command to WTKMOUSE, so the result can go in only now.
  S.KEY = result;
  S.WK1 = S.WK2 = S.WK3 = S.WK4 = S.WK5 = 0;
  if (!screen_gone) {
    int r1 = 0, c1 = 0, r2 = 0, c2 = 0;
    WTKED608(r1, c1, r2, c2);
  }
  S.FLDROW = saved_row;
  S.FLDCOL = saved_col;
  S.FLDLEN = saved_len;
  L.WMODE = 0;
  if (result == entry_code(7)) {
    const std::string row = current_row();
    // A kind of 2 or -2 gives mode -42. The key has 13 characters: the year of the document date,
    // the document number, then columns 9-14 (page and row).
    int mode = -(std::abs(JEINVKIND(row)) + 40);
    std::string key = mid(row, 33, 2) + mid(row, 24, 5) + mid(row, 9, 6);
    VDOFAT(mode, key);
    S.KEY = result;
  }
}

void JELEOPT() {
  SharedState& S = state();
  LibraryBlock& L = lib();
  std::string& firm = current_firm_record();
  if (S.CA.size() < 238) S.CA.resize(238, ' ');
  show("942");
  std::string old(1, firm[362]);
  // A blank takes the installation's default; then "0" is shown as "N" and "1" as "S".
  if (old == " ") old = std::string(1, S.CA[237]);
  if (old == "0") old = "N";
  if (old == "1") old = "S";
  std::string cur = old;
  bool store = false;
  for (;;) {
    print_at(15, 76, cur, kWhite, kBlack);
    edit_plain_field(15, 76, 1);
    const int key = S.KEY;
    // The editor tells a changed text (SE 1) from one left as it stood.
    const std::string text = S.SE == 1 ? pad(ucase(L.WFIELD), 1) : cur;
    // A changed text is never stored at once: a valid letter goes into cur and the field is asked
    // again, and only Enter on the unchanged field stores it. A character outside ELNS is dropped.
    // Esc on a changed text brings back the old value without leaving, so a second Esc is needed.
    if (text != cur) {
      if (key == 11) {
        cur = old;
      } else if (instr("ELNS", text) > 0 && text != " ") {
        cur = text;
      }
      continue;
    }
    if (key == -1 && instr("ELNS", cur) > 0 && cur != " ") {
      store = true;
      break;
    }
    if (key == 5 || key == 11) break;
  }
  if (store) {
    if (firm[352] < '9') firm[352] = '9';
    firm[362] = cur[0];
    L.WLINE = "*";
    // Only "N" also becomes the installation's default; the other letters stay with the firm.
    if (cur == "N") S.CA[237] = 'N';
    L.WMODE = 2;
    write_parameters();
  }
  S.MSG.clear();
  S.SE = 0;
  WTKED100();
}

void JELECOUNT() {
  SharedState& S = state();
  LibraryBlock& L = lib();
  std::string& firm = current_firm_record();
  if (S.CA.size() < 238) S.CA.resize(238, ' ');
  // An option letter in either place means the choice is made, and the counting stops.
  if (!(firm[362] < 'A' && S.CA[237] < 'E')) return;
  char opt = firm[362] == ' ' ? S.CA[237] : firm[362];
  // A blank or "0" gives 1 and "1" gives 2, both with the notice; "2" gives 3 and becomes "S",
  // after which the test above returns at once.
  const int count = static_cast<int>(val(std::string(1, opt))) + 1;
  if (count > 2) {
    opt = 'S';
  } else {
    opt = static_cast<char>('0' + count);
    show(S.FLDROW < 14 ? "930@@001531237910" : "930");
  }
  firm[362] = opt;
  S.CA[237] = opt;
  L.WMODE = 0;
  if (L.WLINE.empty()) L.WLINE = " ";
  L.WLINE[0] = '*';
  write_parameters();
}

void JEVATPURGE() {
  SharedState& S = state();
  const char kind = char_at(lib().WPATH, 17);
  if (kind != '1' && kind != '7') return;
  S.SE = -3;
  std::string name = S.FIRMDIR + "VARDOFC*" + S.YEAREXT;
  WTKKILL(name);
}

void JEHDRSAVE() {
  SharedState& S = state();
  if (S.FIRMDISK == 0) {
    const std::string firm = current_firm_record();
    std::string rec;
    dosfile::get(2, 1, rec);
    // Columns 1-8 of the records are kept: status positions 7-126 fill columns 9-128 of record 1,
    // and 127-246 those of record 2.
    mid_assign(rec, 9, mid(firm, 7, 120));
    dosfile::put(2, 1, rec);
    dosfile::get(2, 2, rec);
    mid_assign(rec, 9, mid(firm, 127, 120));
    dosfile::put(2, 2, rec);
    JEREOPEN();
  }
}

void JEREOPEN() {
  SharedState& S = state();
  // This has to precede the closing, as JECHGCNT reads and writes record 3 through channel 2.
  if (S.AUX3 == 0) JECHGCNT();
  dosfile::close(1);
  dosfile::close(2);
  dosfile::open(2, S.FIRMDIR + "ARCOG" + S.YEAREXT, dosfile::Mode::Random, 128);
  dosfile::open(1, S.FIRMDIR + "INCOG1" + S.YEAREXT, dosfile::Mode::Random, 128);
}

void JECHGCNT() {
  SharedState& S = state();
  S.AUX3 = -1;
  std::string rec;
  dosfile::get(2, 3, rec);
  // The counter is a signed 16-bit number: 32767 is followed by -32768.
  const std::string count = mki(static_cast<int16_t>(cvi(mid(rec, 16, 2)) + 1));
  mid_assign(rec, 16, count);
  mid_assign(rec, 97, " ");
  std::string& firm = current_firm_record();
  // A column of record 3 lies 238 positions further on in the status: 16 becomes 254 and 97
  // becomes 335. Both copies must get the same values.
  mid_assign(firm, 254, count);
  mid_assign(firm, 335, " ");
  dosfile::put(2, 3, rec);
}

}  // namespace vardo
