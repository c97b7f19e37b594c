// Sections: modes and key codes; the field's shared state; set-up; entry
// commands; screen helpers; key decoding; typing a character; editing keys;
// the key loop; end of the field; read-back and decimal point conversion;
// result code; conversion and display; thresholds, leaving keys and the
// message; WTKED602 itself (the edit loop).
#include "library/input/wtked602.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "library/core/basic.hpp"
#include "library/core/resets.hpp"
#include "library/core/state.hpp"
#include "library/input/wtked603.hpp"
#include "library/input/wtked604.hpp"
#include "library/input/wtkmouse.hpp"
#include "library/screen/screentext.hpp"
#include "library/screen/wtked018.hpp"
#include "library/screen/wtked100.hpp"
#include "platform/bios.hpp"
#include "platform/keyboard.hpp"
#include "platform/keys.hpp"
#include "platform/screen.hpp"

namespace vardo {
namespace {

// --- modes and key codes ------------------------------------------------------

// Modes kept from one call to the next, for the running program.
struct Modes {
  bool sign = false;     // negative numbers keep "-"; "*"/"=" at the first column return 100/99
  bool plus = false;     // "+" is a character; positive numbers carry "+"
  bool columns = false;  // the cursor's position in the field is shown at the message position
  bool list = false;     // Del at the first column and Enter in insert mode unchanged end with 25/24
  bool clear = false;    // an empty MSG becomes "@" before the closing message call
  int fg = 0, bg = 0;    // colours of the column display (message colours when it was turned on)
  int row = 0, col = 0;  // its place (message position when it was turned on)
};

Modes g_modes;
ModuleReset g_reset{"WTKED602", [] { g_modes = Modes{}; }};

// Codes of the key table.
constexpr int kEnter = -1;
constexpr int kEsc = 11;
constexpr int kTab = 16;
constexpr int kLeftAtStart = 17;
constexpr int kBackAtStart = 18;
constexpr int kRightAtEnd = 19;
constexpr int kIns = 24;
constexpr int kDel = 25;
constexpr int kShiftTab = -1000;   // internal: Shift+Tab, mapped by the cursor's place
constexpr int kBackspace = -1001;  // internal: Backspace, mapped by the cursor's place

bool all_blank(const std::string& s) { return trim(s).empty(); }

// --- the field's shared state -------------------------------------------------

// What the sections of one call share.
struct Edit {
  // Fixed for the call.
  bool key_only = false;     // FLDLEN 0: wait for one key only
  int len = 0;               // the field's length (0 in a key-only call)
  int first = 0, last = 0;   // the field's first and last columns
  int h = 0, t = 0, cls = 0; // silent threshold, warning threshold, character class
  int fg = 0, bg = 0;        // the field's colours
  bool underscore = false;   // the mask ends in "_": empty positions show "_"
  bool show_cursor = true;   // a key-only call shows the cursor only when CURPOS was negative
  // Set by the entry command, for this call only.
  bool accept_at_once = false, hidden = false, no_recall_codes = false, decimal_point = false;
  int hotspot = 0;           // a hot-spot command given to WTKMOUSE before editing
  // Kept from one pass over the field to the next.
  bool insert = false;
  // One pass over the field.
  bool recalled = false;     // WFIELD came from WPATH or WDOCOUT, not from the screen
  bool changed = false;      // a character was typed or deleted
  int code = 0;              // the result code
  std::string read_back;     // WFIELD as read back, before a "," was appended
  bool appended = false;     // a "," was appended to a number typed without one
};

// --- set-up -------------------------------------------------------------------

// Empties the field cells, keeps the screen text in WDOC and splits the field type.
void set_up(Edit& e) {
  SharedState& S = state();
  LibraryBlock& L = lib();
  if (S.CURSEND == 0) S.CURSEND = (platform::bios::peek(platform::bios::kEquipment) & 0x10) ? 13 : 7;
  e.key_only = S.FLDLEN <= 0;
  e.len = e.key_only ? 0 : S.FLDLEN;
  L.WFIELD = space(e.len);
  L.WOUT = space(e.len);
  L.WDOC = space(e.len);
  {
    int r = S.FLDROW, c = S.FLDCOL;
    WTKED018(r, c, L.WDOC);
  }
  if (e.key_only) {
    S.FLDAUX = 700;
    S.FLDTYPE = 330;
    e.show_cursor = S.CURPOS < 0;
    S.CURPOS = 0;
  }
  S.FTYPH = (S.FLDTYPE / 100) % 10;
  S.PAGELEN = (S.FLDTYPE / 10) % 10;
  S.FTYPU = S.FLDTYPE % 10;
  e.h = S.FTYPH;
  e.t = S.PAGELEN;
  e.cls = S.FTYPU;
  e.fg = S.FLDAUX / 100;
  e.bg = S.FLDAUX % 100;
  L.WAUXDbl = 0;
  S.SE = 0;
  e.insert = S.KEY == 24;
}

// --- entry commands -------------------------------------------------------------

// Carries out a command given in KEY. Returns true for the commands that only
// change a mode and end the call at once (KEY 0).
bool entry_command(Edit& e) {
  SharedState& S = state();
  LibraryBlock& L = lib();
  switch (S.KEY) {
    case -2: g_modes.sign = true; g_modes.plus = false; break;
    case -3: case -10: g_modes.sign = g_modes.plus = false; break;
    case -4: e.accept_at_once = true; break;
    case -5: e.hidden = true; break;
    case -6:
      g_modes.columns = g_modes.list = true;
      g_modes.fg = L.WFG;
      g_modes.bg = L.WBG;
      g_modes.row = S.MSGROW;
      g_modes.col = S.MSGCOL;
      L.WFG = L.WBG = 0;
      S.KEY = 0;
      return true;
    case -7:
      g_modes.columns = g_modes.list = false;
      S.KEY = 0;
      return true;
    case -8: e.no_recall_codes = true; break;
    case -9: g_modes.sign = g_modes.plus = true; break;
    case -12:
      g_modes.list = true;
      S.KEY = 0;
      return true;
    case -13: e.decimal_point = true; break;
    case -14: e.decimal_point = e.accept_at_once = true; break;
    case -15: g_modes.clear = true; break;
    case -16: g_modes.clear = false; break;
    default:
      if (S.KEY < -30000) {
        e.hotspot = S.KEY;
        WTKMOUSE();  // the caller's hot-spot command, list in WKEY
      }
      break;
  }
  return false;
}

// The field's columns and whether it is an underscore field.
void place_field(Edit& e) {
  const SharedState& S = state();
  const LibraryBlock& L = lib();
  e.first = S.FLDCOL;
  e.last = S.FLDCOL + e.len - 1;
  e.underscore = !L.WMASK.empty() && L.WMASK.back() == '_';
}

// --- screen helpers -------------------------------------------------------------

// The field's text as the screen shows it.
std::string field_text(const Edit& e) {
  const SharedState& S = state();
  std::string buf = space(e.len);
  int r = S.FLDROW, c = S.FLDCOL;
  WTKED018(r, c, buf);
  return buf;
}

// Prints the field's characters from the cursor's column to its end again.
void print_from(const Edit& e, int col, const std::string& text) {
  print_at(state().FLDROW, col, mid(text, col - e.first + 1), e.fg, e.bg);
}

// The column display: the cursor's 1-based position in the field, two digits.
void show_column(const Edit& e) {
  const SharedState& S = state();
  if (!g_modes.columns || e.key_only || S.FLDROW >= 25) return;
  int cfg = std::abs(g_modes.fg), cbg = g_modes.bg;
  if (cfg == 0 && cbg == 0) cfg = 15;
  const int row = g_modes.row ? g_modes.row : 1, col = g_modes.row ? g_modes.col : 33;
  char two[8];
  std::snprintf(two, sizeof two, "%02d", std::clamp(S.CURPOS - e.first + 1, 0, 99));
  print_at(row, col, two, cfg, cbg);
}

// Deletes the character at the field's column `col` (screen, and WFIELD in hidden entry).
void delete_at(Edit& e, int col) {
  LibraryBlock& L = lib();
  const long at = col - e.first + 1;
  std::string text = field_text(e);
  text.erase(static_cast<size_t>(at - 1), 1);
  text += ' ';
  print_from(e, col, text);
  if (e.hidden) {
    L.WFIELD.erase(static_cast<size_t>(at - 1), 1);
    L.WFIELD += ' ';
  }
  e.changed = true;
}

// --- key decoding ---------------------------------------------------------------

// A key as the editor sees it: a character to type (ch >= 0) or a code. A
// control character that means nothing here is code 0, ignored like every
// code not above 0.
struct Key {
  int ch = -1;
  int code = 0;
};

// Decodes the text WTKMOUSE returned for a key (one character, or a zero byte
// and the scan code of an extended key).
Key decode_key(const std::string& key, bool shifted) {
  Key k;
  if (key.size() == 1) {
    const unsigned char c = static_cast<unsigned char>(key[0]);
    if (shifted && (c == '0' || c == '.'))
      k.code = c == '0' ? kIns : kDel;  // keypad 0 and "." with Shift
    else if (c >= 32)
      k.ch = c;
    else if (c == 13)
      k.code = kEnter;
    else if (c == 27)
      k.code = kEsc;
    else if (c == 9)
      k.code = kTab;
    else if (c == 8)
      k.code = kBackspace;
    return k;
  }
  const int scan = static_cast<unsigned char>(key[1]);
  switch (scan) {
    case 39: k.ch = '@'; break;
    case 40: k.ch = '#'; break;
    case 26: k.ch = shifted ? '{' : '['; break;
    case 27: k.ch = shifted ? '}' : ']'; break;
    case 15: k.code = kShiftTab; break;
    case 119: k.code = 3; break;   // Ctrl+Home
    case 117: k.code = 4; break;   // Ctrl+End
    case 162: case 157: k.code = 90; break;  // Alt+Ins, Alt+Right
    default:
      k.code = scan - 58;
      if (shifted) {
        switch (scan) {
          case 71: k.code = 31; break;  // Home
          case 79: k.code = 32; break;  // End
          case 72: k.code = 33; break;  // Up
          case 80: k.code = 34; break;  // Down
          case 82: k.code = 35; break;  // Ins
          case 83: k.code = 36; break;  // Del
          default: break;
        }
      }
  }
  return k;
}

// --- typing a character ---------------------------------------------------------

// Types `ch` at the cursor: hidden entry, a recall at the first column, or a
// character of the field. Returns true when the field ends.
bool type_character(Edit& e, int ch) {
  SharedState& S = state();
  LibraryBlock& L = lib();
  if (e.key_only) return true;  // KEY 0, the character in WKEY
  const long at = S.CURPOS - e.first + 1;
  if (e.hidden) {
    mid_assign(L.WFIELD, at, std::string(1, static_cast<char>(ch)));
    print_at(S.FLDROW, S.CURPOS, "*", e.fg, e.bg);
    return ++S.CURPOS > e.last;
  }
  if (S.CURPOS == e.first &&
      (ch == '*' || ch == '=' || (ch == '+' && !L.WDOCOUT.empty() && !g_modes.plus))) {
    if (ch == '+')
      L.WFIELD = rpad(number_text(val(L.WDOCOUT) + 1), e.len);
    else
      L.WFIELD = pad(L.WPATH, e.len);
    e.recalled = true;
    if (g_modes.sign && !e.no_recall_codes) S.KEY = ch == '=' ? 99 : 100;
    return true;
  }
  if (e.cls >= 3 && ch != ' ' && (ch > '9' || ch < (g_modes.plus ? '+' : ','))) return false;
  std::string text = field_text(e);
  if (e.insert) {
    text.insert(static_cast<size_t>(at - 1), 1, static_cast<char>(ch));
    text.resize(static_cast<size_t>(e.len));
    print_from(e, S.CURPOS, text);
  } else {
    print_at(S.FLDROW, S.CURPOS, std::string(1, static_cast<char>(ch)), e.fg, e.bg);
  }
  e.changed = true;
  return ++S.CURPOS > e.last;  // past the last column: as Enter, with KEY 0
}

// --- editing keys ---------------------------------------------------------------

// Carries out a key code: moves, deletes, toggles insert mode or sets the
// leaving key in KEY. Returns true when the field ends.
bool edit_key(Edit& e, int code) {
  SharedState& S = state();
  if (code == kBackspace) {
    if (e.key_only || S.CURPOS == e.first) {
      S.KEY = kBackAtStart;
      return true;
    }
    --S.CURPOS;
    delete_at(e, S.CURPOS);
    return false;
  }
  if (code == kShiftTab) {
    if (e.key_only || S.CURPOS == e.first) {
      S.KEY = kBackAtStart;
      return true;
    }
    S.CURPOS = e.first;
    return false;
  }
  if (code == kLeftAtStart) {
    if (e.key_only || S.CURPOS == e.first) {
      S.KEY = kLeftAtStart;
      return true;
    }
    --S.CURPOS;
    return false;
  }
  if (code == kRightAtEnd) {
    if (e.key_only || S.CURPOS == e.last) {
      S.KEY = kRightAtEnd;
      return true;
    }
    ++S.CURPOS;
    return false;
  }
  if (code == kIns && e.len > 1) {
    if (!e.hidden) e.insert = !e.insert;
    return false;
  }
  if (code == kIns && e.hidden) return false;
  if (code == kDel && e.len > 1) {
    if (g_modes.list && S.CURPOS == e.first) {
      S.KEY = kDel;
      return true;
    }
    delete_at(e, S.CURPOS);
    return false;
  }
  if (code == kEnter) {
    S.KEY = (g_modes.list && e.insert && !e.changed) ? kIns : kEnter;
    return true;
  }
  if (code <= 0) return false;  // negative codes are ignored
  S.KEY = code;
  return true;
}

// --- the key loop ---------------------------------------------------------------

// Waits for keys and edits the field until a key or a click ends it; the
// leaving key is in KEY.
void key_loop(Edit& e) {
  SharedState& S = state();
  LibraryBlock& L = lib();
  platform::Screen& sc = platform::screen();
  for (;;) {
    S.KEY = 0;
    platform::keyboard::clear();
    if (!e.key_only || e.show_cursor) {
      sc.cursor_visible = true;
      sc.cursor_row = S.FLDROW;
      sc.cursor_col = e.key_only ? S.FLDCOL : S.CURPOS;
      sc.cursor_start = S.CURSEND - (e.insert ? 5 : 2);
      sc.cursor_end = S.CURSEND;
    } else {
      sc.cursor_visible = false;
    }
    show_column(e);
    WTKMOUSE();
    if (S.KEY != 0) return;  // a click: its code ends the field
    const std::string key = L.WKEY;
    if (key.empty()) continue;
    const uint8_t flags = platform::bios::peek(platform::bios::kShiftFlags);
    const bool shifted = flags & (platform::kShiftLeft | platform::kShiftRight);
    const Key k = decode_key(key, shifted);
    if (k.ch >= 0 ? type_character(e, k.ch) : edit_key(e, k.code)) return;
  }
}

// --- end of the field -----------------------------------------------------------

// Hides the cursor at the field's start and restores the hot-spot map after a
// hot-spot command, keeping the leaving key.
void end_field(const Edit& e) {
  SharedState& S = state();
  LibraryBlock& L = lib();
  platform::Screen& sc = platform::screen();
  sc.cursor_visible = false;
  sc.cursor_row = S.FLDROW;
  sc.cursor_col = S.FLDCOL;
  if (e.hotspot) {
    const int key = S.KEY;
    const std::string wkey = L.WKEY;
    S.KEY = -30000;
    WTKMOUSE();
    S.KEY = key;
    L.WKEY = wkey;
  }
}

// --- read-back and decimal point conversion -------------------------------------

// WFIELD from the screen (not after a recall); "_" of an underscore field reads as blank.
void read_back(const Edit& e) {
  LibraryBlock& L = lib();
  if (e.recalled) return;
  L.WFIELD = field_text(e);
  if (e.underscore)
    for (auto& c : L.WFIELD)
      if (c == '_') c = ' ';
}

// Commands -13/-14: a number typed with "." before its two decimals gets "," there.
void decimal_point_conversion(const Edit& e) {
  LibraryBlock& L = lib();
  if (!e.decimal_point || instr(L.WFIELD, ".") == 0) return;
  if (right(L.WMASK, 4) == ",99_" && right(L.WFIELD, 3) == ",  ") L.WFIELD[L.WFIELD.size() - 3] = ' ';
  const std::string tt = trim(L.WFIELD);
  bool digits = tt.size() >= 3 && tt[tt.size() - 3] == '.';
  for (size_t i = 0; digits && i < tt.size(); ++i)
    if (i != tt.size() - 3 && (tt[i] < '0' || tt[i] > '9')) digits = false;
  if (digits) {
    const size_t lead = L.WFIELD.size() - ltrim(L.WFIELD).size();
    L.WFIELD[lead + tt.size() - 3] = ',';
  }
}

// --- result code ----------------------------------------------------------------

// The code of the text read back: 0 unchanged, 1 changed, 2 empty, 3 not
// numeric for its class; a number typed without its decimal comma gets one.
void result_code(Edit& e) {
  const SharedState& S = state();
  LibraryBlock& L = lib();
  // Whether the text as read back (an underscore field's "_" already blank)
  // is a number of its class. Classes 5-8 leave characters above "9" to the
  // conversion, which points at them; whole numbers are not converted, so
  // there they make the text not numeric too.
  bool not_numeric = false;
  if (e.cls >= 3) {
    const unsigned char low = e.cls <= 4 ? '0' : (g_modes.plus ? '+' : ',');
    for (char c : L.WFIELD) {
      const unsigned char u = static_cast<unsigned char>(c);
      if (c != ' ' && (u < low || (e.cls <= 4 && u > '9'))) not_numeric = true;
    }
  }
  if (S.KEY >= 24 && S.KEY <= 29) L.WFIELD = L.WDOC;
  e.code = 0;
  if (L.WFIELD != L.WDOC) e.code = 1;
  if (all_blank(L.WFIELD)) e.code = 2;
  if (not_numeric) e.code = 3;
  e.read_back = L.WFIELD;
  e.appended = false;
  if (e.cls >= 5 && instr(L.WMASK, ",") > 0 && e.code < 2 && instr(L.WFIELD, ",") == 0) {
    // No decimal comma typed: the number is right-aligned with a comma after it.
    const std::string tt = trim(L.WFIELD) + ",";
    L.WFIELD = static_cast<long>(tt.size()) < e.len ? rpad(tt, e.len) : tt;
    e.appended = true;
  }
}

// --- conversion and display -----------------------------------------------------

// The whole number of classes 3 and up: WAUXDbl its value, WFIELD its digits
// zero-padded with the sign of the modes, WOUT the display of classes 3 and 4.
void convert_whole_number(const Edit& e) {
  LibraryBlock& L = lib();
  L.WAUXDbl = val(L.WFIELD);
  std::string digits = number_text(std::fabs(L.WAUXDbl));
  if (static_cast<long>(digits.size()) < e.len)
    digits = string_of(e.len - static_cast<long>(digits.size()), '0') + digits;
  const char sign = (L.WAUXDbl < 0 && g_modes.sign) ? '-' : (L.WAUXDbl > 0 && g_modes.plus) ? '+' : 0;
  if (sign) {
    // The sign takes a leading zero's place; a number that fills the field keeps all its digits.
    if (digits[0] == '0')
      digits[0] = sign;
    else
      digits.insert(digits.begin(), sign);
  }
  L.WFIELD = digits;
  if (e.cls == 3) {
    std::string shown = digits;
    const size_t lead = (shown[0] == '-' || shown[0] == '+') ? 1 : 0;
    size_t z = lead;
    while (z + 1 < shown.size() && shown[z] == '0') ++z;
    L.WOUT = rpad(shown.substr(0, lead) + shown.substr(z), e.len);
  } else if (e.cls == 4) {
    L.WOUT = L.WFIELD;
  }
}

// Converts the text by its class (codes 0 and 1) and prints the display form
// in the field (codes up to 2); conversion errors set the code.
void convert_and_show(Edit& e) {
  SharedState& S = state();
  LibraryBlock& L = lib();
  if (e.code > 2) return;
  L.WOUT = e.underscore ? string_of(e.len, '_') : e.cls > 2 ? space(e.len) : L.WFIELD;
  if (e.code <= 1 && (e.cls > 0 || e.underscore)) {
    if (e.cls >= 5 && e.cls <= 8) {
      if (g_modes.plus) {
        const std::string tt = ltrim(L.WFIELD);
        if (!tt.empty() && tt[0] != '+' && tt[0] != '-' && val(tt) > 0) {
          const std::string signed_text = "+" + rtrim(tt);
          L.WFIELD = static_cast<long>(signed_text.size()) < e.len ? pad(signed_text, e.len) : signed_text;
        }
      }
      S.SE = 0;
      WTKED603();
      if (S.SE != 0) {
        e.code = S.SE;
        if (e.appended) L.WOUT = e.read_back;
      }
      S.SE = 0;
    }
    if (e.code <= 1 && e.cls >= 3) convert_whole_number(e);
    if (e.cls < 3) {
      WTKED604();
      S.SE = 0;
    }
    if (e.underscore && e.code == 1) {
      // An underscore field reads its "_" back as blanks: unchanged when only they differ.
      std::string doc = L.WDOC;
      for (auto& c : doc)
        if (c == '_') c = ' ';
      if (e.read_back == doc) e.code = 0;
    }
  }
  print_at(S.FLDROW, S.FLDCOL, pad(L.WOUT, e.len), e.fg, e.bg);
}

// --- thresholds, leaving keys and the message -----------------------------------

// Settles SE from the code, the thresholds and the leaving key, and shows the
// code's message when it is not silent. Returns true when the call ends;
// false when the message line refused the field, to be edited again.
bool settle(Edit& e) {
  SharedState& S = state();
  const LibraryBlock& L = lib();
  if (e.h == 1) {
    if (e.code == 0)
      e.code = 1;
    else if (e.code == 2 && L.WOUT == L.WDOC)
      e.code = 0;
  }
  if ((S.KEY == 14 || S.KEY == kLeftAtStart || S.KEY == kBackAtStart) && e.code == 2) e.code = -1;
  if (S.KEY == 10 || S.KEY == kEsc || (S.KEY >= 26 && S.KEY <= 99)) e.code = -1;

  if (e.h > e.code || (g_modes.sign && S.KEY > 0 && S.KEY < 19 && e.t > e.code)) {
    S.SE = e.code;
    return true;
  }
  if (g_modes.clear && S.MSG.empty()) S.MSG = "@";
  S.SE = e.code;
  WTKED100();
  return S.SE == 0;
}

}  // namespace

// --- WTKED602 -------------------------------------------------------------------

void WTKED602() {
  SharedState& S = state();
  Edit e;
  set_up(e);
  if (entry_command(e)) return;
  place_field(e);

  for (bool first_pass = true;; first_pass = false) {
    // Cursor into the field: -1 is its last column, any other outside column its first.
    if (!e.key_only) {
      if (S.CURPOS == -1)
        S.CURPOS = e.last;
      else if (S.CURPOS < e.first || S.CURPOS > e.last)
        S.CURPOS = e.first;
    }
    e.recalled = e.changed = false;

    if (first_pass && e.accept_at_once)
      S.KEY = kEnter;
    else
      key_loop(e);

    end_field(e);
    if (e.hidden || e.key_only) return;

    read_back(e);
    decimal_point_conversion(e);
    result_code(e);
    convert_and_show(e);
    if (settle(e)) return;
    // Refused: the same field again, with the typed text still on the screen.
  }
}

void edit_plain_field(int row, int col, int len) {
  SharedState& S = state();
  S.FLDROW = row;
  S.FLDCOL = col;
  S.FLDLEN = len;
  S.FLDTYPE = 331;
  S.FLDAUX = 1500;
  S.CURPOS = 0;
  lib().WMASK.clear();
  S.KEY = 0;
  WTKED602();
}

}  // namespace vardo
