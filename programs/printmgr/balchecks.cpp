// Sections: the item table; R8001 and its checks; OPTFIELDS; R8002; R8006.
#include "programs/printmgr/balchecks.hpp"

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "library/core/basic.hpp"
#include "library/core/resets.hpp"
#include "library/core/state.hpp"
#include "library/format/xdate.hpp"
#include "library/screen/screentext.hpp"
#include "library/screen/wtked019.hpp"
#include "library/screen/wtked100.hpp"
#include "platform/bios.hpp"

namespace vardo {
namespace {

using uchar = unsigned char;

uchar at(const std::string& s, long p) { return static_cast<uchar>(char_at(s, p)); }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

std::string firm1() {
  const auto& S = state();
  return S.FIRM.size() > 1 ? S.FIRM[1] : std::string();
}

// Repaints `len` cells of a row in new colours.
void repaint(int row, int col, int len, int fg, int bg) { WTKED019(row, col, len, fg, bg); }

// Shows a text on the message line: SE 99 for a refusal ("*"), 10 for a
// warning ("-"); an empty text blanks the line (SE 0). SE is cleared first,
// so that an editor's status never becomes one of the standard messages.
void show_message(const std::string& msg) {
  auto& S = state();
  S.MSG = msg;
  S.SE = 0;
  WTKED100();
}

// Row and column of a position word (row x 1000 + column, with the field's
// flags in the hundreds; negative when the field is skipped).
int word_row(int w) { return std::abs(w) / 1000; }
int word_col(int w) { return std::abs(w) % 100; }
void set_active(MapInts& MI, int field, bool active) {
  int& w = MI[300 + field];
  w = active ? std::abs(w) : -std::abs(w);
}

// --- the item table --------------------------------------------------------------------------------

constexpr size_t kMaxItems = 31;

// The items of the parameter text of the map R8001 last saw, numbered from 1.
struct ItemTable {
  std::vector<std::string> items;
};
ItemTable g_items;
ModuleReset g_items_reset{"R8001", [] { g_items = {}; }};

const std::string kNoItem;

// Item k, or an empty text when the table has no item k.
const std::string& item(int k) {
  if (k < 1 || static_cast<size_t>(k) > g_items.items.size()) return kNoItem;
  return g_items.items[static_cast<size_t>(k) - 1];
}
std::string* item_to_change(int k) {
  if (k < 1 || static_cast<size_t>(k) > g_items.items.size()) return nullptr;
  return &g_items.items[static_cast<size_t>(k) - 1];
}

// The character after the item's first "%", or a blank.
char marker_letter(const std::string& it) {
  const long p = instr(it, "%");
  if (p == 0 || p >= static_cast<long>(it.size())) return ' ';
  return char_at(it, p + 1);
}

bool one_of(char c, std::string_view set) { return c != '\0' && set.find(c) != std::string_view::npos; }

void build_items(const std::string& text) {
  g_items.items.clear();
  long from = 1;
  const long n = static_cast<long>(text.size());
  while (g_items.items.size() < kMaxItems) {
    const long comma = instr(from, text, ",");
    std::string it = rtrim(mid(text, from, comma > 0 ? comma - from : n - from + 1));
    if (one_of(marker_letter(it), "1234abe") && it.size() >= 6) mid_assign(it, 1, SWAPYD(left(it, 6)));
    g_items.items.push_back(std::move(it));
    if (comma == 0) break;
    from = comma + 1;
  }
}

// --- R8001 -----------------------------------------------------------------------------------------

const char kPageLengths[] = "4950666970727884";

// Step 12: F9 on an accepted value asks for a repeat run, or is Enter while a
// mass print runs.
void repeat_key(MapInts& MI) {
  if (MI[40] >= 3 || MI[41] != 9) return;
  if (MI[480] == 0 && MI[481] == 0)
    MI[479] = -1;
  else
    MI[41] = -1;
}

// The destination field: a page length outside the usual ones is a warning.
void check_destination(const std::string& value, const MapInts& MI, const std::string& text, std::string& msg) {
  if (value == "A") return;
  long q = instr(text, "%q");
  if (q == 0) q = instr(text, "%r");
  const std::string lines = q >= 3 ? mid(text, q - 2, 2) : std::string();
  const bool present = !lines.empty() && lines[0] != 'B';
  if (instr("EFVWX", value) == 0 && present && MI[43] != 10 && lines != "50" && lines != "66" && lines != "70" &&
      lines != "84")
    msg = "-Attenzione: valide solo 50,66,70,84 righe!";
}

void check_page_length(const std::string& value, const MapInts& MI, std::string& msg) {
  if (value < "36" || value > "84" || !is_digit(char_at(value, static_cast<long>(value.size())))) {
    msg = "*Numero righe non valido!";
  } else {
    bool known = false;
    for (long p = 1; p < static_cast<long>(sizeof kPageLengths) - 1; p += 2)
      if (mid(kPageLengths, p, 2) == value) known = true;
    if (!known) msg = "-Attenzione! numero righe non valido";
  }
  if (value < "66" && MI[140] == 37) msg = "*Numero righe non valido per questa stampa";
}

// A date (YYMMDD) as its sort key.
std::string ymd_key(const std::string& ymd) { return DATEKEY(SWAPYD(ymd)); }

// Dates and accounts within the limits of their range and after the opening value.
void check_limit(std::string& value, char letter, int k, const MapTexts& MS, std::string& msg) {
  const bool date = letter != '5' && letter != '6';
  long L = static_cast<long>(value.size());
  if (date) {
    value = right(value, 6);
    L = 6;
  }
  if (std::string* own = item_to_change(k)) mid_assign(*own, 1, date ? SWAPYD(value) : value);

  const bool opens = one_of(letter, "125a");
  const std::string& first = item(opens ? k : k - 1);
  const std::string& second = item(opens ? k + 1 : k);
  std::string lower = mid(first, L + 1, L), upper = mid(second, L + 1, L);
  if (static_cast<long>(lower.size()) < L) lower = string_of(L, '0');
  if (static_cast<long>(upper.size()) < L) upper = string_of(L, '9');
  const std::string previous = left(item(k - 1), L);

  const std::string key = date ? DATEKEY(value) : value;
  const std::string lo = date ? ymd_key(lower) : lower, hi = date ? ymd_key(upper) : upper;
  if (key < lo || key > hi) {
    const std::string word = date ? "Data" : "Conto";
    const std::string shown_lo = date ? SHOWDATE(SWAPYD(lower)) : lower;
    const std::string shown_hi = date ? SHOWDATE(SWAPYD(upper)) : upper;
    msg = "*" + word + " fuori limiti " + shown_lo + "-" + shown_hi;
    if (date && state().PRTCODE == 3501) {
      const std::string kind = pad(MS[104], 1);
      const std::string from = DATEKEY(PERIODSTART(kind + mid(lower, 3, 2) + left(lower, 2)));
      const std::string to = DATEKEY(PERIODEND(kind + mid(upper, 3, 2) + left(upper, 2)));
      if (key >= from && key <= to) msg = "-Attenzione: " + msg.substr(1);
    }
  }
  if (one_of(letter, "346be") && key < (date ? ymd_key(previous) : previous))
    msg = letter == '6' ? "*Conto inferiore al precedente" : "*Data inferiore alla precedente";
}

// Option fields: the value must be one of the item's slots.
void check_option(const std::string& value, char letter, const std::string& it, int key, std::string& msg) {
  const long L = static_cast<long>(value.size());
  const long n = static_cast<long>(it.size());
  const bool enter_like = key <= 0 || key == 19 || key == 22;
  // An empty value has no slots to compare.
  if (L == 0 || L >= n || char_at(it, L + 1) == '%' || char_at(it, 1) == '%' || !enter_like ||
      one_of(letter, "78abeqvwxyz"))
    return;
  const std::string empty_slot = string_of(L, '_');
  for (long p = L + 1; p <= n; p += L) {
    const std::string slot = mid(it, p, L);
    if (slot == empty_slot) continue;
    if (slot == value) return;
    if (ucase(slot) == value) {
      msg = "*Opzione non ancora operante";
      return;
    }
  }
  msg = "*Opzione non valida";
}

}  // namespace

void R8001(MapInts& MI, MapTexts& MS) {
  auto& S = state();
  if (S.MSGLEN < 0) WTKED100();
  if (MI[460] != MI[16]) {
    MI[460] = MI[16];
    build_items(MS[7]);
  }
  const int k = MI[52];
  const char letter = marker_letter(item(k));
  std::string value = MS[1];

  bool checked = true;
  if (MI[52] == MI[300] && MS[1] == "V" && MI[41] == 55) {
    MI[40] = 0;
    MI[41] = -1;
  } else if (MI[40] > 2 || MI[40] == -1 || MI[41] == 5 || MI[41] == 11) {
    checked = false;
  } else {
    if (!S.MSG.empty() || S.MSGLEN != 0) show_message({});
    std::string msg;
    if (letter == 's') {
      check_destination(value, MI, MS[7], msg);
    } else if (letter == 'r') {
      check_page_length(value, MI, msg);
    } else if (one_of(letter, "123456abe")) {
      check_limit(value, letter, k, MS, msg);
    } else {
      check_option(value, letter, item(k), MI[41], msg);
    }
    if (!msg.empty()) S.MSG = msg;
  }

  if (checked) {
    if (S.MSG.size() > 4) {
      const char first = S.MSG[0];
      show_message(S.MSG);
      if (first >= '1' && first <= '9') S.SE = 99;
    }
    if (MI[437] == 0) MI[40] = S.SE;
    if (MI[40] < 3) {
      if (MI[180] > 0) mid_assign(MS[7], MI[180], value);
      if (MI[140] == 32) OPTFIELDS(MI, MS);
    }
  }

  if (letter == 's' && MI[41] == 14) MI[41] = 18;
  if (MI[40] > 2) MI[479] = 0;
  repeat_key(MI);
}

// --- OPTFIELDS ---------------------------------------------------------------------------------------

namespace {

// The column in MS(7) of field f's value: the record column of its "D"
// statement in the layout line of its row (0 when the row has none).
long value_column(const MapTexts& MS, int row, int field) {
  if (row < 1 || row > 25) return 0;
  for (const StatementGroup& g : parse_groups(MS[10 + row]))
    for (const Statement& st : g)
      if (st.letter == 'D' && st.count >= 10 && st.fields[0] == field) return st.fields[9];
  return 0;
}

}  // namespace

void OPTFIELDS(MapInts& MI, MapTexts& MS) {
  if (MI[52] != 3 && MI[52] != 4) return;
  const std::string& text = MS[7];
  const std::string firm = firm1();
  if (mid(text, 31, 5) == mid(text, 40, 5)) {
    set_active(MI, 6, false);
    set_active(MI, 7, false);
  } else {
    set_active(MI, 6, true);
    set_active(MI, 7, true);
    if (MI[481] == 0) {
      uchar c1 = at(firm, 198), c2 = at(firm, 199), s1 = at(firm, 203), s2 = at(firm, 204);
      if (c1 > s2) {
        std::swap(c1, s1);
        std::swap(c2, s2);
      }
      const uchar f = at(text, 31), t = at(text, 40);
      if (c1 <= f && t <= s2) set_active(MI, 6, false);
      set_active(MI, 7, (c1 <= t && c2 >= f) || (s1 <= t && s2 >= f));
    }
  }
  if (MI[141] != 1) return;
  if (MI[300] > 6) set_active(MI, 8, char_at(firm, 237) == 'D' && MI[481] == 0);
  for (int f = 6; f <= 8 && f <= MI[300]; ++f) {
    const int w = MI[300 + f];
    const int row = word_row(w), col = word_col(w);
    if (row < 1 || col < 2) continue;
    if (w > 0) {
      const long c = value_column(MS, row, f);
      print_at(row, col - 1, "[" + (c > 0 ? mid(text, c, 1) : std::string(" ")) + "]", 15, 0);
    } else {
      print_at(row, col - 1, f == 8 ? "[S]" : "[_]", 7, 0);
    }
  }
}

// --- R8002 ----------------------------------------------------------------------------------------------

namespace {

// The places of the date and month fields, taken once per program run.
struct MonthPlaces {
  bool taken = false;
  int date_row = 0, from_col = 0, to_col = 0;    // fields 1 and 2
  int month_row = 0, month_col = 0, end_col = 0;  // fields 3 and 5
};
MonthPlaces g_places;
ModuleReset g_places_reset{"R8002", [] { g_places = {}; }};

void take_places(const MapInts& MI) {
  if (g_places.taken) return;
  g_places.taken = true;
  g_places.date_row = word_row(MI[301]);
  g_places.from_col = word_col(MI[301]);
  g_places.to_col = word_col(MI[302]);
  g_places.month_row = word_row(MI[303]);
  g_places.month_col = word_col(MI[303]);
  g_places.end_col = word_col(MI[305]);
}

// The part of a row that the forms repaint, from the form's own layout line,
// in the colours of a row that is not in use.
void grey_row(const MapInts& MI, const MapTexts& MS, int row) {
  if (row < 1 || row > 25) return;
  print_at(row, MI[116], mid(MS[35 + row], MI[116], MI[117]), MI[114], MI[115]);
}
void normal_row(const MapInts& MI, int row) {
  if (row < 1 || row > 25) return;
  repaint(row, MI[116], MI[117], MI[98], MI[99]);
}

std::string month_shown(const std::string& mmyy) { return left(mmyy, 2) + " " + mid(mmyy, 3, 2); }

}  // namespace

void R8002(MapInts& MI, MapTexts& MS) {
  take_places(MI);
  const MonthPlaces& p = g_places;
  const int f = MI[52], key = MI[41];
  std::string& t = MS[7];
  const bool down = ((f == 1 || f == 2) && key == 22) || (f == 2 && key == 19);
  const bool up = (f >= 3 && f <= 6 && key == 14) || (f == 3 && (key == 17 || key == 18));
  if (down) {
    grey_row(MI, MS, p.date_row);
    MI[39] = MI[45] = 0;
    MI[205] = 3;
    mid_assign(t, 1, space(6));
    mid_assign(t, 16, space(6));
    mid_assign(t, 34, mid(t, 38, 4));
    mid_assign(t, 48, mid(t, 52, 4));
    if (p.month_row >= 1) {
      print_at(p.month_row, p.month_col, month_shown(mid(t, 34, 4)), MI[98], MI[99]);
      print_at(p.month_row, p.end_col, month_shown(mid(t, 48, 4)), MI[98], MI[99]);
    }
    normal_row(MI, p.month_row);
  } else if (up) {
    grey_row(MI, MS, p.month_row);
    MI[39] = MI[45] = 0;
    MI[205] = 1;
    mid_assign(t, 34, space(4));
    mid_assign(t, 48, space(4));
    mid_assign(t, 1, SWAPYD(mid(t, 7, 6)));
    mid_assign(t, 16, SWAPYD(mid(t, 22, 6)));
    if (p.date_row >= 1) {
      print_at(p.date_row, p.from_col, SHOWDATE(mid(t, 1, 6)), MI[98], MI[99]);
      print_at(p.date_row, p.to_col, SHOWDATE(mid(t, 16, 6)), MI[98], MI[99]);
    }
    normal_row(MI, p.date_row);
  } else {
    R8001(MI, MS);
  }
  if (MI[40] < 3) {
    if (MI[52] == 7 && MI[41] == 14 && at(t, 1) >= '0') MI[205] = 1;
    repeat_key(MI);
  }
}

// --- R8006 ----------------------------------------------------------------------------------------------

namespace {

// The bound paper form refused by the options of map 2802: the last check
// that applies names the reason.
std::string inventory_refusal(const MapInts& MI, const std::string& t) {
  std::string msg;
  if (instr(mid(t, 91, 2), "A") > 0) msg = "1466";
  if (MI[523] < -1) msg = "*Dettaglio rimanenze incompleto: Bollato inibito";
  if (char_at(t, 47) == 'B') msg = "*Uso bollo incompatibile con bilancio bivalente";
  if (char_at(t, 91) == 'T') msg = "*Clienti/Forn.solo per totali : Bollato inibito";
  if (char_at(t, 105) == '3') msg = "*Stampa di prova rimanenze: Bollato inibito";
  return msg;
}

// The box row of the field after the stamp-duty field on map 2901.
void next_box(const MapInts& MI, bool active) {
  const int row = MI[21] + 2;
  if (row > 25) return;
  if (active) {
    repaint(row, MI[145] + 1, MI[146] - 2, 1, 7);
    repaint(row, MI[145] + 45, 3, 15, 0);
  } else {
    repaint(row, MI[145] + 1, MI[146] - 2, 8, 7);
  }
}

bool is_number(const std::string& s) {
  if (s.empty()) return false;
  for (char c : s)
    if (!is_digit(c)) return false;
  return true;
}

}  // namespace

void R8006(MapInts& MI, MapTexts& MS) {
  auto& S = state();
  const std::string value = MS[1];
  const std::string& t = MS[7];
  const int next = MI[52] + 1;
  const bool two_digits = value.size() == 2 && is_digit(value[0]) && is_digit(value[1]);
  const bool bound = value == "B1" || value == "B2" || value == "B3";
  if (two_digits && value < "66") {
    MI[40] = 99;
  } else if (!two_digits && !bound) {
    MI[40] = 99;
  } else {
    if (two_digits && MI[16] == 2901) {
      set_active(MI, next, true);
      next_box(MI, true);
    }
    if (bound) {
      if (MI[16] == 2801 && char_at(t, 47) == 'B') S.MSG = "*Uso bollo incompatibile con bilancio bivalente";
      if (MI[16] == 2802) {
        const std::string msg = inventory_refusal(MI, t);
        if (!msg.empty()) S.MSG = msg;
      }
      if (MI[16] == 2901) {
        const char level = char_at(t, 63);
        if (level <= '1') {
          S.MSG = "*Uso bollo incompatibile con livello " + std::string(1, level == '\0' ? ' ' : level) + " !";
        } else {
          set_active(MI, next, false);
          next_box(MI, false);
        }
      }
    }
    if (!S.MSG.empty()) {
      const char first = S.MSG[0];
      show_message(S.MSG);
      if (first >= '1' && first <= '9') S.SE = 99;  // an archive message refuses, as in R8001
    }
    MI[40] = S.SE;
  }

  if (MI[40] == 99) {
    std::string& old = MS[9];
    if (val(old) == 0 || !is_number(trim(old))) old = "66";
    platform::bios::beep();
    print_at(MI[21], MI[22], old, 12 - 3 * MI[255], 0);
    mid_assign(MS[6], MI[22], old);
    if (MI[21] >= 1 && MI[21] <= 25) mid_assign(MS[10 + MI[21]], MI[22], old);
    return;
  }
  if (MI[40] > 2) return;  // a warning: the field is taken again as the message line asks
  R8001(MI, MS);
  const std::string& before = MS[9];
  if ((value >= "B1" && before <= "99") || (value <= "99" && before >= "B1")) {
    if (MI[140] == 28) MI[205] = 17;
    if (MI[140] == 29) MI[205] = 10;
  }
}

}  // namespace vardo
