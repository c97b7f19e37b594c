// Sections: PARMBACK; R9001 and R9003; R8016.
#include "programs/printmgr/formend.hpp"

#include <string>

#include "accounting/balance/vdocol.hpp"
#include "library/core/basic.hpp"
#include "library/core/state.hpp"
#include "library/input/keypause.hpp"
#include "library/input/wtked602.hpp"
#include "library/screen/screentext.hpp"
#include "library/screen/wtked100.hpp"
#include "library/screen/wtked608.hpp"
#include "programs/printmgr/balchecks.hpp"
#include "programs/printmgr/gridreset.hpp"

namespace vardo {
namespace {

using uchar = unsigned char;

uchar at(const std::string& s, long p) { return static_cast<uchar>(char_at(s, p)); }

constexpr int kAccepted = 101, kRefused = 102, kAbandoned = 103;
constexpr int kChangeColour = 12;  // light red: a value the exit changed on its own

// Ends the form: no map to restart, none to run next.
void end_form(MapInts& MI) {
  MI[15] = 0;
  MI[17] = 0;
}

void blank_message() {
  auto& S = state();
  S.MSG.clear();
  S.SE = 0;
  WTKED100();
}

}  // namespace

// --- PARMBACK --------------------------------------------------------------------------------------

void PARMBACK(MapInts& MI, MapTexts& MS) {
  auto& S = state();
  if (MI[16] < 2000) return;
  S.P21 = MI[461];
  S.P22 = MI[462];
  MI[455] = S.SE > kAccepted ? -1 : 0;
  if (S.P21 < 1 || S.P22 < 1) return;
  // The text takes exactly its section: a longer one never runs into the next record.
  const std::string text = pad(MS[7], S.P22);
  if (text == mid(S.CA, S.P21, S.P22)) return;
  mid_assign(S.CA, 1, "*");
  mid_assign(S.CA, S.P21, text);
}

// --- R9001 and R9003 ---------------------------------------------------------------------------------

namespace {

// The page length before "%q" names a bound paper form ("B1"-"B3").
bool bound_paper(const std::string& t) {
  const long q = instr(t, "%q");
  return q >= 3 && char_at(t, q - 2) == 'B';
}

}  // namespace

void R9001(MapInts& MI, MapTexts& MS) {
  auto& S = state();
  if (MI[450] == 3) {
    MI[454] = 0;
    MI[455] = 0;
    int r1 = 0, c1 = 0, r2 = 0, c2 = 0;
    WTKED608(r1, c1, r2, c2);
  }
  S.SE = kAccepted;
  bool ends = false;
  if (MI[52] == MI[300]) {
    if (MI[41] == 35) {
      MI[41] = -1;
      S.KEY = 10;
    }
    ends = MI[41] == -1;
  } else if (MI[41] == 0) {
    MI[41] = -1;
  }
  if (MI[41] == 5 || MI[41] == 11) {
    ends = true;
    S.SE = MI[41] == 5 && MI[477] == 0 ? kRefused : kAbandoned;
  }
  if (!ends) return;
  end_form(MI);
  PARMBACK(MI, MS);
  if (S.SE == kAccepted && ((MI[16] == 2801 && bound_paper(MS[7])) || MI[16] == 2901)) {
    MI[15] = MI[14];
    MI[17] = MI[16];
    MI[451] = -306;
    MI[452] = -1;
  }
}

void R9003(MapInts& MI, MapTexts& MS) {
  auto& S = state();
  bool ends = true;
  if (MI[41] == 5)
    S.SE = kRefused;
  else if (MI[41] == 11)
    S.SE = kAbandoned;
  else if ((MI[41] == -1 && MI[52] == MI[300]) || MI[52] == 0)
    S.SE = kAccepted;
  else
    ends = false;
  if (!ends) {
    if (MI[41] == -1 || (MI[41] == 0 && MI[173] == 1)) MI[41] = 19;
    return;
  }
  end_form(MI);
  GRIDRESET(MI, MS);
  if (const long s = instr(MS[7], "%s")) mid_assign(MS[7], s + 3, right(number_text(MI[490]), 1));
  PARMBACK(MI, MS);
}

// --- R8016 -------------------------------------------------------------------------------------------

namespace {

bool quiet_run(const MapInts& MI) { return MI[478] != 0 || MI[479] != 0 || MI[480] != 0; }

std::string firm1() {
  const auto& S = state();
  return S.FIRM.size() > 1 ? S.FIRM[1] : std::string();
}

// The group key of the current firm: its code as "nnn.nnn".
std::string group_key() {
  const std::string code = pad(left(firm1(), 6), 6);
  return left(code, 3) + "." + mid(code, 4, 3);
}

// A value the exit changed: painted light red at the field's column of `row`
// and put into that row's layout line (and into MS(6) for the field's own row).
void paint_change(MapInts& MI, MapTexts& MS, int row, const std::string& v) {
  if (row < 1 || row > 25) return;
  print_at(row, MI[22], v, kChangeColour, 0);
  mid_assign(MS[10 + row], MI[22], v);
  if (row == MI[21]) mid_assign(MS[6], MI[22], v);
}

// The first character of the item before the one at column `col` of the text
// (0 when there is none).
long previous_item(const std::string& t, long col) {
  long comma = 0;
  for (long p = col - 1; p >= 1; --p)
    if (char_at(t, p) == ',') {
      comma = p;
      break;
    }
  if (comma == 0) return 0;
  for (long p = comma - 1; p >= 1; --p)
    if (char_at(t, p) == ',') return p + 1;
  return 1;
}

constexpr int kListRow = 11, kListCol = 25, kListLen = 54;

void show_members(const std::string& line) { print_at(kListRow, kListCol, pad(mid(line, 9), kListLen), 15, 0); }

// The refused choice: "N", and a quiet run takes the field again at once.
void refuse_choice(MapInts& MI, MapTexts& MS) {
  MI[40] = 99;
  MI[41] = 0;
  if (MI[180] > 0) mid_assign(MS[7], MI[180], "N");
  paint_change(MI, MS, MI[21], "N");
  if (quiet_run(MI)) state().KEY = -4;
  blank_message();
}

void linked_firms(MapInts& MI, MapTexts& MS) {
  auto& S = state();
  auto& L = lib();
  const bool quiet = quiet_run(MI);
  std::string& t = MS[7];
  // The multi-activity digit of the next item gives way.
  if (const long comma = MI[180] > 0 ? instr(MI[180], t, ",") : 0; comma > 0 && at(t, comma + 1) > '0') {
    mid_assign(t, comma + 1, "0");
    paint_change(MI, MS, MI[21] + 1, "0");
    pause_or_key(1);
  }
  S.MSG = "1395";
  S.SE = 0;
  WTKED100();
  const std::string key = group_key();
  std::string line = key;
  VDOCOL(line);
  show_members(line);
  S.CURPOS = 0;
  for (;;) {
    S.FLDROW = kListRow;
    S.FLDCOL = kListCol;
    S.FLDLEN = kListLen;
    S.FLDTYPE = 331;
    S.FLDAUX = 1500;
    L.WMASK.clear();
    S.KEY = quiet ? -4 : 0;
    WTKED602();
    if (quiet) pause_or_key(1);
    const int k = S.KEY;
    const std::string typed = rtrim(L.WFIELD), before = rtrim(L.WDOC);
    blank_message();
    MI[41] = k;
    if (k == 5 || k == 11 || (typed.empty() && before.empty())) {
      refuse_choice(MI, MS);
      return;
    }
    line = key + " " + (typed.empty() ? std::string("*") : typed);
    VDOCOL(line);
    if (mid(line, 9) == typed && S.SE == 0) {
      blank_message();
      return;
    }
    // A quiet run cannot mend the list: it would be offered again for ever.
    if (quiet && S.SE != 0) {
      refuse_choice(MI, MS);
      return;
    }
    show_members(line);
    S.CURPOS = S.SE != 0 ? kListCol + S.CURPOS - 9 : 0;
  }
}

void multi_activity(MapInts& MI, MapTexts& MS) {
  auto& S = state();
  const std::string value = MS[1];
  const std::string firm = firm1();
  if (value != "0" && at(firm, 245) < '2' && at(firm, 246) < '2' && at(firm, 247) < '2') {
    S.MSG = "*Non prevista multi-attivit\x85 per la ditta";
    S.SE = 0;
    WTKED100();
    MI[40] = 99;
    pause_or_key(1);
    if (MI[180] > 0) mid_assign(MS[7], MI[180], "0");
    paint_change(MI, MS, MI[21], "0");
    return;
  }
  if (MI[40] >= 3 || value <= "0" || MI[180] < 1) return;
  const long choice = previous_item(MS[7], MI[180]);
  if (choice == 0 || char_at(MS[7], choice) != 'S') return;
  mid_assign(MS[7], choice, "N");
  paint_change(MI, MS, MI[21] - 1, "N");
}

}  // namespace

void R8016(MapInts& MI, MapTexts& MS) {
  R8001(MI, MS);
  if (MI[40] >= 3 || MI[41] == 5 || MI[41] == 11 || MI[41] == 14) return;
  if (MI[175] == 1) {
    if (rtrim(MS[1]) == "S") linked_firms(MI, MS);
    return;
  }
  multi_activity(MI, MS);
}

}  // namespace vardo
