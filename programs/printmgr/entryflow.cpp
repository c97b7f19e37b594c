// Sections: per-form state; R5001, the cursor's place; R5003, R5007, R5012;
// the follow-on forms R6007 and R6008; R6014, R6015, R6021; the hints of
// R6902; R7001 and R7008.
#include "programs/printmgr/entryflow.hpp"

#include <cmath>
#include <string>

#include "library/core/basic.hpp"
#include "library/core/resets.hpp"
#include "library/core/state.hpp"
#include "library/input/wtked602.hpp"
#include "library/screen/wtked019.hpp"
#include "programs/printmgr/csp.hpp"
#include "programs/printmgr/formcells.hpp"
#include "programs/printmgr/invtotals.hpp"
#include "programs/printmgr/wtked63.hpp"

namespace vardo {

InventoryTotals inventory_totals = INVTOTALS;

namespace {

using namespace formcells;

// --- per-form state -----------------------------------------------------------------------------

// R5007's editor commands, each given once in a form.
struct EditorCommands {
  bool list_on = false;
  bool list_off = false;
};
EditorCommands g_commands;
void reset_commands() { g_commands = EditorCommands{}; }
FormReset g_form_reset{"ENTRYFLOW", reset_commands};
ModuleReset g_reset{"ENTRYFLOW", reset_commands};

bool quiet(const MapInts& MI) { return MI[478] != 0 || MI[479] != 0 || MI[480] != 0; }

bool holds_any(const std::string& t, std::initializer_list<const char*> marks) {
  for (const char* m : marks)
    if (instr(t, m)) return true;
  return false;
}

void repaint(int row, int col, int len, int fg, int bg) {
  if (row < 1 || row > 25) return;
  WTKED019(row, col, len, fg, bg);
}

// --- R5001, the cursor's place --------------------------------------------------------------------

// The number of the first parameter (from 1, separated by ",") whose
// placeholder digit (the last character of a parameter holding "%") is the
// highest above 0; 0 when none has one.
int highest_placeholder(const std::string& t) {
  int best = 0, best_digit = 0, n = 0;
  long from = 1;
  for (;;) {
    ++n;
    const long comma = instr(from, t, ",");
    const std::string p = comma ? mid(t, from, comma - from) : mid(t, from);
    if (instr(p, "%")) {
      const int digit = static_cast<int>(val(right(p, 1)));
      if (digit > best_digit) {
        best_digit = digit;
        best = n;
      }
    }
    if (comma == 0) break;
    from = comma + 1;
  }
  return best;
}

// The row of field 1 in a mass print: from "Dal" through 7 columns right of
// the field's column it reads "Stampa di massa".
// Skips period field k; the column of `word` on its row from the form's
// left column (0 when it is not there), with the row.
long skip_period_field(MapInts& MI, const MapTexts& MS, int k, const char* word, int& row) {
  skip_field(MI, k);
  row = static_cast<int>(std::lround(std::abs(MI[300 + k]) / 1000.0));
  if (row < 1 || row > 25) return 0;
  return instr(std::max(MI[145], 1), MS[10 + row], word);
}

void mass_period_start(MapInts& MI, MapTexts& MS) {
  int row = 0;
  const long dal = skip_period_field(MI, MS, 1, "Dal", row);
  if (dal == 0) return;
  MI[126] = 2;
  MI[127] = 99;
  const long len = field_col(MI, 1) + 7 - dal + 1;
  if (len < 1) return;
  const std::string text = pad(left("Stampa di massa", len), len);
  put_layout(MS, row, static_cast<int>(dal), text);
  paint(row, static_cast<int>(dal), text, MI[208], MI[209]);
}

// The row of field 2 when the mass print sets the end itself: question marks
// 10 columns after "alla data".
void mass_period_end(MapInts& MI, MapTexts& MS) {
  int row = 0;
  const long at = skip_period_field(MI, MS, 2, "alla data", row);
  if (at == 0) return;
  MI[126] = 3;
  MI[127] = 99;
  // Written "?" "?/": a "??/" in a literal is a trigraph to the compiler.
  const std::string unknown = "?" "?/?" "?/?" "?";
  put_layout(MS, row, static_cast<int>(at) + 10, unknown);
  paint(row, static_cast<int>(at) + 10, unknown, 0, 7);
}

}  // namespace

void R5001(MapInts& MI, MapTexts& MS) {
  const std::string& t = MS[7];
  if (MI[480] != 0) {
    MI[52] = MI[300];
  } else if (MI[54] == 0) {
    if (MI[459] == 122) {
      MI[204] = 15;
      MI[437] = 0;
    }
    if (MI[481] != 0 && (MI[513] != 0 || MI[16] != 2701) && holds_any(t, {"%1", "%2", "%a", "%b"}))
      mass_period_start(MI, MS);
    if (MI[482] != 0 && holds_any(t, {"%3", "%4", "%b"})) mass_period_end(MI, MS);
    if (const int p = highest_placeholder(MS[7])) MI[52] = p;
  }
  if (MI[16] / 100 == 31 && MI[52] == 7 && MI[463] == 0 && MI[464] == 0 && MI[41] != 14 &&
      mid(MS[7], 75, 1) == " ")
    MI[52] = 8;
  const int f = MI[52];
  if ((MI[41] == 14 || MI[41] == 22) && f >= 2 && f % 2 == 0 && f <= MI[300] && MI[300 + f - 1] != 0 &&
      field_row(MI, f) == field_row(MI, f - 1))
    MI[52] = f - 1;
  if (MI[204] != 0) {
    MI[52] = MI[204];
    MI[204] = 0;
  }
}

// --- R5003, R5007, R5012 ----------------------------------------------------------------------------

void R5003(MapInts& MI, MapTexts& MS) {
  if (MI[490] != 0)
    for (int k = 1; k <= MI[300]; ++k) skip_field(MI, k);
  if (MI[54] != 0) return;
  for (int k = 1; k <= 4 && k <= MI[300]; ++k)
    if (MS[90 + k].rfind(MS[90], 0) != 0) skip_field(MI, k);
}

void R5007(MapInts& MI, MapTexts&) {
  auto& S = state();
  if (MI[54] == 0) {
    MI[445] = 21;
    MI[448] = 21;
  }
  if (MI[529] != 0 && MI[54] == 4 && (MI[41] < 1 || MI[41] == 19)) MI[52] = 5;
  const int key = S.KEY;
  if (MI[52] == 1 && !g_commands.list_on) {
    g_commands.list_on = true;
    S.KEY = -12;
    WTKED602();
    S.KEY = key;
  } else if (MI[52] >= 2 && g_commands.list_on && !g_commands.list_off) {
    g_commands.list_off = true;
    S.KEY = -7;
    WTKED602();
    S.KEY = key;
  }
}

void R5012(MapInts& MI, MapTexts& MS) {
  const std::string& t = MS[7];
  if (MI[54] == 0 && !(MI[52] >= 7 && trim(mid(t, 545, 1)) != "")) {
    for (int k = 5; k <= 53 && k <= MI[300]; ++k) open_field(MI, k);
    const std::string c33 = mid(t, 33, 1), c38 = mid(t, 38, 1);
    if (c33 >= "A") {
      if (MI[300] >= 29) skip_field(MI, 29);
    } else if (c38 > " ") {
      for (int k = 20; k <= 25 && k <= MI[300]; ++k) skip_field(MI, k);
    }
    int next = 60;
    for (int k = 8; k <= 29 && k <= MI[300]; ++k)
      if (MI[300 + k] > 0 && !holds_value(MI, k)) {
        next = k;
        break;
      }
    MI[52] = next;
  }
  std::string hint;
  switch (MI[52]) {
    case 9:
      if (trim(mid(t, 84, 6)).empty()) hint = "Inserire il codice attivit\x85";
      break;
    case 30: hint = "Solo se diverso dal contribuente"; break;
    case 32: hint = "Data inizio procedura"; break;
    case 33: hint = "Data fine procedura"; break;
    case 60: hint = "Invio per proseguire con l'Elenco telematico"; break;
    default: break;
  }
  if (!hint.empty()) show(hint);
}

// --- the follow-on forms R6007 and R6008 ----------------------------------------------------------------

void R6007(MapInts& MI, MapTexts& MS) {
  if (quiet(MI)) return;
  const int f = MI[52];
  switch (MI[16]) {
    case 2801:
      if (f == 7) MI[451] = 330;
      if (f == 9) MI[451] = 333;
      if (f == 12) MI[451] = 331;
      if (f == 13) MI[451] = 332;
      break;
    case 2802:
      if (f == 7) MI[451] = 328;
      if (f == 9) MI[451] = 329;
      if (f == 12) MI[451] = 331;
      if (f == 13) MI[451] = 327;
      if (f == 14) MI[451] = 326;
      if (f == 15 && MI[459] == 122) state().KEY = -4;
      break;
    case 3001:
      // The line widths in Lire+Euro or not: the currency letter at column
      // 62, where the balance program reads it.
      if (f == 9) MI[451] = mid(MS[7], 62, 1) == "B" ? 335 : 334;
      break;
    default: break;
  }
  if (MI[16] == 122 && inventory_totals) inventory_totals(MI, MS);
}

void R6008(MapInts& MI, MapTexts& MS) {
  if (quiet(MI)) return;
  const int map = MI[16];
  int sub = 322;
  if (map == 2004 || map == 3501) sub = 324;
  else if (map >= 3701 && map <= 3704) sub = 323;
  else if (map == 3201 || map == 3601 || map == 3801 || map == 3901) sub = 325;
  else if (map == 2801 || map == 2802) sub = mid(MS[7], 121, 1) == "B" ? 340 : 322;
  else if (map == 2901) sub = mid(MS[7], 76, 1) == "B" ? 320 : 322;
  MI[451] = sub;
}

// --- R6014, R6015, R6021 ---------------------------------------------------------------------------------

void R6014(MapInts& MI, MapTexts&) {
  if (MI[52] < 1 || MI[52] > MI[300] || MI[300 + MI[52]] <= 100) return;
  MI[106] = 15;
  MI[107] = 0;
  MI[108] = 74;
  MI[109] = 3;
}

void R6015(MapInts& MI, MapTexts& MS) { show(CSP(mid(MS[7], MI[180], MI[181]))); }

void R6021(MapInts&, MapTexts&) { show("1834"); }

// --- the hints of R6902 -------------------------------------------------------------------------------

namespace {

// Map 2501: the list-kind rows shaded and painted.
void shade_2501(MapInts& MI, MapTexts& MS) {
  const std::string kind = left(MS[7], 1);
  if (MI[54] == 0) {
    const int last = state().CALLPGM == 6 ? 11 : 7;
    for (int r = 6; r <= last; ++r) repaint(r, 30, 47, 8, 7);
    if (state().CALLPGM == 6) paint(12, 75, "_", 8, 7);
  }
  if (MI[54] > 1) return;
  for (int r = 12; r <= 17; ++r) {
    const bool six = r == 13 || r == 17;
    repaint(r, 30, 47, six ? 6 : 1, 7);
    if (!six) {
      if (r <= 14) repaint(r, 74, 3, 15, 0);
      else repaint(r, 73, 4, 15, 0);
    }
  }
  if (kind >= "T" || MI[302] < 0) {
    const int last = kind == "U" ? 12 : kind == "C" ? 13 : 17;
    for (int r = 12; r <= last; ++r) repaint(r, 30, 47, 8, 7);
  }
}

}  // namespace

void R6902(MapInts& MI, MapTexts& MS) {
  auto& S = state();
  if (quiet(MI)) S.KEY = -4;
  const int map = MI[16], f = MI[52];
  std::string hint;
  switch (map) {
    case 2102:
      if (f == 6 || f == 7) hint = "2145";
      if (f == 10) hint = "2137";
      break;
    case 2501: shade_2501(MI, MS); break;
    case 2801:
    case 2901:
      if (f == 5) hint = "1642@@000101072800";
      if (map == 2901 && f == 11) hint = "2041";
      break;
    case 3001:
      if (f == 7) hint = "1642";
      break;
    case 3101:
    case 3102:
      if (MI[181] == 12) MS[3] = mid(MS[7], 104, 1) == "E" ? "ZZZZZZZZ9,99_" : "ZZZZZZZZZZZ9_";
      if ((f == 1 || f == 2) && S.FIRM.size() > 1 && mid(S.FIRM[1], 76, 1) == " ") hint = "2034";
      if (f == 3) hint = "1733";
      if (f == 9) hint = "419";
      break;
    case 3201:
      if (f == 10) hint = "2420";
      break;
    case 3202:
      if (f == 8) hint = "2420";
      break;
    case 3502:
      if (f == 6) hint = "1135";
      break;
    default: break;
  }
  if (MI[137] == 7014) hint = "1982";
  if (MI[40] != -2 && (!hint.empty() || S.MSGLEN != 0)) show(hint);
}

// --- R7001 and R7008 ----------------------------------------------------------------------------------

void R7001(MapInts& MI, MapTexts& MS) {
  if (trim(MS[1]) != "A" || MS[7].size() < 17 || mid(MS[7], 17, 1) > "C") return;
  mid_assign(MS[7], 17, "M");
  paint(6, 75, "M", 15, MI[209]);
  put_layout(MS, 6, 75, "M");
  MI[40] = 99;
}

void R7008(MapInts& MI, MapTexts& MS) {
  if (MI[39] == 0) return;
  MI[205] = MI[52];
  MS[9].clear();
}

}  // namespace vardo
