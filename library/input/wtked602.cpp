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

}  // namespace

void WTKED602() {
  SharedState& S = state();
  LibraryBlock& L = lib();
  platform::Screen& sc = platform::screen();

  // --- set-up -------------------------------------------------------------
  if (S.CURSEND == 0) S.CURSEND = (platform::bios::peek(platform::bios::kEquipment) & 0x10) ? 13 : 7;
  const bool key_only = S.FLDLEN <= 0;
  const int len = key_only ? 0 : S.FLDLEN;
  L.WFIELD = space(len);
  L.WOUT = space(len);
  L.WDOC = space(len);
  {
    int r = S.FLDROW, c = S.FLDCOL;
    WTKED018(r, c, L.WDOC);
  }
  bool show_cursor = true;
  if (key_only) {
    S.FLDAUX = 700;
    S.FLDTYPE = 330;
    show_cursor = S.CURPOS < 0;
    S.CURPOS = 0;
  }
  S.FTYPH = (S.FLDTYPE / 100) % 10;
  S.PAGELEN = (S.FLDTYPE / 10) % 10;
  S.FTYPU = S.FLDTYPE % 10;
  const int h = S.FTYPH, t = S.PAGELEN, cls = S.FTYPU;
  const int fg = S.FLDAUX / 100, bg = S.FLDAUX % 100;
  L.WAUXDbl = 0;
  S.SE = 0;
  bool insert = S.KEY == 24;

  bool accept_at_once = false, hidden = false, no_recall_codes = false, decimal_point = false;
  int hotspot = 0;
  switch (S.KEY) {
    case -2: g_modes.sign = true; g_modes.plus = false; break;
    case -3: case -10: g_modes.sign = g_modes.plus = false; break;
    case -4: accept_at_once = true; break;
    case -5: hidden = true; break;
    case -6:
      g_modes.columns = g_modes.list = true;
      g_modes.fg = L.WFG;
      g_modes.bg = L.WBG;
      g_modes.row = S.MSGROW;
      g_modes.col = S.MSGCOL;
      L.WFG = L.WBG = 0;
      S.KEY = 0;
      return;
    case -7:
      g_modes.columns = g_modes.list = false;
      S.KEY = 0;
      return;
    case -8: no_recall_codes = true; break;
    case -9: g_modes.sign = g_modes.plus = true; break;
    case -12:
      g_modes.list = true;
      S.KEY = 0;
      return;
    case -13: decimal_point = true; break;
    case -14: decimal_point = accept_at_once = true; break;
    case -15: g_modes.clear = true; break;
    case -16: g_modes.clear = false; break;
    default:
      if (S.KEY < -30000) {
        hotspot = S.KEY;
        WTKMOUSE();  // the caller's hot-spot command, list in WKEY
      }
      break;
  }

  const int first = S.FLDCOL, last = S.FLDCOL + len - 1;
  const bool underscore = !L.WMASK.empty() && L.WMASK.back() == '_';
  auto field_text = [&] {
    std::string buf = space(len);
    int r = S.FLDROW, c = S.FLDCOL;
    WTKED018(r, c, buf);
    return buf;
  };
  // Prints the field's characters from the cursor's column to its end again.
  auto print_from = [&](int col, const std::string& text) {
    print_at(S.FLDROW, col, mid(text, col - first + 1), fg, bg);
  };
  auto show_column = [&] {
    if (!g_modes.columns || key_only || S.FLDROW >= 25) return;
    int cfg = std::abs(g_modes.fg), cbg = g_modes.bg;
    if (cfg == 0 && cbg == 0) cfg = 15;
    const int row = g_modes.row ? g_modes.row : 1, col = g_modes.row ? g_modes.col : 33;
    char two[8];
    std::snprintf(two, sizeof two, "%02d", std::clamp(S.CURPOS - first + 1, 0, 99));
    print_at(row, col, two, cfg, cbg);
  };

  bool first_pass = true;
  for (;;) {
    // --- cursor into the field --------------------------------------------
    if (!key_only) {
      if (S.CURPOS == -1)
        S.CURPOS = last;
      else if (S.CURPOS < first || S.CURPOS > last)
        S.CURPOS = first;
    }
    bool recalled = false, changed = false;

    // --- key loop ---------------------------------------------------------
    if (first_pass && accept_at_once) {
      S.KEY = kEnter;
    } else {
      for (;;) {
        S.KEY = 0;
        platform::keyboard::clear();
        if (!key_only || show_cursor) {
          sc.cursor_visible = true;
          sc.cursor_row = S.FLDROW;
          sc.cursor_col = key_only ? S.FLDCOL : S.CURPOS;
          sc.cursor_start = S.CURSEND - (insert ? 5 : 2);
          sc.cursor_end = S.CURSEND;
        } else {
          sc.cursor_visible = false;
        }
        show_column();
        WTKMOUSE();
        if (S.KEY != 0) break;  // a click: its code ends the field
        const std::string key = L.WKEY;
        if (key.empty()) continue;
        const uint8_t flags = platform::bios::peek(platform::bios::kShiftFlags);
        const bool shifted = flags & (platform::kShiftLeft | platform::kShiftRight);
        int ch = -1, code = 0;
        if (key.size() == 1) {
          const unsigned char c = static_cast<unsigned char>(key[0]);
          if (shifted && (c == '0' || c == '.'))
            code = c == '0' ? kIns : kDel;  // keypad 0 and "." with Shift
          else if (c >= 32)
            ch = c;
          else if (c == 13)
            code = kEnter;
          else if (c == 27)
            code = kEsc;
          else if (c == 9)
            code = kTab;
          else if (c == 8)
            code = kBackspace;
          else
            continue;
        } else {
          const int scan = static_cast<unsigned char>(key[1]);
          switch (scan) {
            case 39: ch = '@'; break;
            case 40: ch = '#'; break;
            case 26: ch = shifted ? '{' : '['; break;
            case 27: ch = shifted ? '}' : ']'; break;
            case 15: code = kShiftTab; break;
            case 119: code = 3; break;   // Ctrl+Home
            case 117: code = 4; break;   // Ctrl+End
            case 162: case 157: code = 90; break;  // Alt+Ins, Alt+Right
            default:
              code = scan - 58;
              if (shifted) {
                switch (scan) {
                  case 71: code = 31; break;  // Home
                  case 79: code = 32; break;  // End
                  case 72: code = 33; break;  // Up
                  case 80: code = 34; break;  // Down
                  case 82: code = 35; break;  // Ins
                  case 83: code = 36; break;  // Del
                  default: break;
                }
              }
          }
        }

        if (ch >= 0) {
          if (key_only) break;  // KEY 0, the character in WKEY
          const long at = S.CURPOS - first + 1;
          if (hidden) {
            mid_assign(L.WFIELD, at, std::string(1, static_cast<char>(ch)));
            print_at(S.FLDROW, S.CURPOS, "*", fg, bg);
            if (++S.CURPOS > last) break;
            continue;
          }
          if (S.CURPOS == first &&
              (ch == '*' || ch == '=' || (ch == '+' && !L.WDOCOUT.empty() && !g_modes.plus))) {
            if (ch == '+')
              L.WFIELD = rpad(number_text(val(L.WDOCOUT) + 1), len);
            else
              L.WFIELD = pad(L.WPATH, len);
            recalled = true;
            if (g_modes.sign && !no_recall_codes) S.KEY = ch == '=' ? 99 : 100;
            break;
          }
          if (cls >= 3 && ch != ' ' && (ch > '9' || ch < (g_modes.plus ? '+' : ','))) continue;
          std::string text = field_text();
          if (insert) {
            text.insert(static_cast<size_t>(at - 1), 1, static_cast<char>(ch));
            text.resize(static_cast<size_t>(len));
            print_from(S.CURPOS, text);
          } else {
            print_at(S.FLDROW, S.CURPOS, std::string(1, static_cast<char>(ch)), fg, bg);
          }
          changed = true;
          if (++S.CURPOS > last) break;  // past the last column: as Enter, with KEY 0
          continue;
        }

        // Deletes the character at the field's column `col` (screen, and WFIELD in hidden entry).
        auto delete_at = [&](int col) {
          const long at = col - first + 1;
          std::string text = field_text();
          text.erase(static_cast<size_t>(at - 1), 1);
          text += ' ';
          print_from(col, text);
          if (hidden) {
            L.WFIELD.erase(static_cast<size_t>(at - 1), 1);
            L.WFIELD += ' ';
          }
          changed = true;
        };

        if (code == kBackspace) {
          if (key_only || S.CURPOS == first) {
            S.KEY = kBackAtStart;
            break;
          }
          --S.CURPOS;
          delete_at(S.CURPOS);
          continue;
        }
        if (code == kShiftTab) {
          if (key_only || S.CURPOS == first) {
            S.KEY = kBackAtStart;
            break;
          }
          S.CURPOS = first;
          continue;
        }
        if (code == kLeftAtStart) {
          if (key_only || S.CURPOS == first) {
            S.KEY = kLeftAtStart;
            break;
          }
          --S.CURPOS;
          continue;
        }
        if (code == kRightAtEnd) {
          if (key_only || S.CURPOS == last) {
            S.KEY = kRightAtEnd;
            break;
          }
          ++S.CURPOS;
          continue;
        }
        if (code == kIns && len > 1) {
          if (!hidden) insert = !insert;
          continue;
        }
        if (code == kIns && hidden) continue;
        if (code == kDel && len > 1) {
          if (g_modes.list && S.CURPOS == first) {
            S.KEY = kDel;
            break;
          }
          delete_at(S.CURPOS);
          continue;
        }
        if (code == kEnter) {
          S.KEY = (g_modes.list && insert && !changed) ? kIns : kEnter;
          break;
        }
        if (code <= 0) continue;  // negative codes are ignored
        S.KEY = code;
        break;
      }
    }
    first_pass = false;

    // --- end of the field -------------------------------------------------
    sc.cursor_visible = false;
    sc.cursor_row = S.FLDROW;
    sc.cursor_col = S.FLDCOL;
    if (hotspot) {
      const int key = S.KEY;
      const std::string wkey = L.WKEY;
      S.KEY = -30000;
      WTKMOUSE();
      S.KEY = key;
      L.WKEY = wkey;
    }
    if (hidden || key_only) return;

    // --- read back ----------------------------------------------------------
    if (!recalled) {
      L.WFIELD = field_text();
      if (underscore)
        for (auto& c : L.WFIELD)
          if (c == '_') c = ' ';
    }

    // --- decimal point conversion -----------------------------------------
    if (decimal_point && instr(L.WFIELD, ".") > 0) {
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

    // --- result code --------------------------------------------------------
    if (S.KEY >= 24 && S.KEY <= 29) L.WFIELD = L.WDOC;
    int code = 0;
    if (L.WFIELD != L.WDOC) code = 1;
    if (all_blank(L.WFIELD)) code = 2;
    if (cls >= 3) {
      // Classes 5-8 leave characters above "9" to the conversion, which points at them; whole
      // numbers are not converted, so there they make the text not numeric too.
      const unsigned char low = cls <= 4 ? '0' : (g_modes.plus ? '+' : ',');
      for (char c : L.WFIELD) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (c != ' ' && (u < low || (cls <= 4 && u > '9'))) code = 3;
      }
    }
    const std::string read_back = L.WFIELD;
    bool appended = false;
    if (cls >= 5 && instr(L.WMASK, ",") > 0 && code < 2 && instr(L.WFIELD, ",") == 0) {
      // No decimal comma typed: the number is right-aligned with a comma after it.
      const std::string tt = trim(L.WFIELD) + ",";
      L.WFIELD = static_cast<long>(tt.size()) < len ? rpad(tt, len) : tt;
      appended = true;
    }

    // --- conversion and display ---------------------------------------------
    if (code <= 2) {
      L.WOUT = underscore ? string_of(len, '_') : cls > 2 ? space(len) : L.WFIELD;
      if (code <= 1 && (cls > 0 || underscore)) {
        if (cls >= 5 && cls <= 8) {
          if (g_modes.plus) {
            const std::string tt = ltrim(L.WFIELD);
            if (!tt.empty() && tt[0] != '+' && tt[0] != '-' && val(tt) > 0) {
              const std::string signed_text = "+" + rtrim(tt);
              L.WFIELD = static_cast<long>(signed_text.size()) < len ? pad(signed_text, len) : signed_text;
            }
          }
          S.SE = 0;
          WTKED603();
          if (S.SE != 0) {
            code = S.SE;
            if (appended) L.WOUT = read_back;
          }
          S.SE = 0;
        }
        if (code <= 1 && cls >= 3) {
          L.WAUXDbl = val(L.WFIELD);
          std::string digits = number_text(std::fabs(L.WAUXDbl));
          if (static_cast<long>(digits.size()) < len) digits = string_of(len - static_cast<long>(digits.size()), '0') + digits;
          const char sign = (L.WAUXDbl < 0 && g_modes.sign) ? '-' : (L.WAUXDbl > 0 && g_modes.plus) ? '+' : 0;
          if (sign) {
            // The sign takes a leading zero's place; a number that fills the field keeps all its digits.
            if (digits[0] == '0')
              digits[0] = sign;
            else
              digits.insert(digits.begin(), sign);
          }
          L.WFIELD = digits;
          if (cls == 3) {
            std::string shown = digits;
            const size_t lead = (shown[0] == '-' || shown[0] == '+') ? 1 : 0;
            size_t z = lead;
            while (z + 1 < shown.size() && shown[z] == '0') ++z;
            L.WOUT = rpad(shown.substr(0, lead) + shown.substr(z), len);
          } else if (cls == 4) {
            L.WOUT = L.WFIELD;
          }
        }
        if (cls < 3) {
          WTKED604();
          S.SE = 0;
        }
        if (underscore && code == 1) {
          // An underscore field reads its "_" back as blanks: unchanged when only they differ.
          std::string doc = L.WDOC;
          for (auto& c : doc)
            if (c == '_') c = ' ';
          if (read_back == doc) code = 0;
        }
      }
      print_at(S.FLDROW, S.FLDCOL, pad(L.WOUT, len), fg, bg);
    }

    // --- thresholds and leaving keys ------------------------------------------
    if (h == 1) {
      if (code == 0)
        code = 1;
      else if (code == 2 && L.WOUT == L.WDOC)
        code = 0;
    }
    if ((S.KEY == 14 || S.KEY == kLeftAtStart || S.KEY == kBackAtStart) && code == 2) code = -1;
    if (S.KEY == 10 || S.KEY == kEsc || (S.KEY >= 26 && S.KEY <= 99)) code = -1;

    if (h > code || (g_modes.sign && S.KEY > 0 && S.KEY < 19 && t > code)) {
      S.SE = code;
      return;
    }
    if (g_modes.clear && S.MSG.empty()) S.MSG = "@";
    S.SE = code;
    WTKED100();
    if (S.SE == 0) return;
    // Refused: the same field again, with the typed text still on the screen.
  }
}

}  // namespace vardo
