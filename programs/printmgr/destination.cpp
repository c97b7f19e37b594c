#include "programs/printmgr/destination.hpp"

#include <cstdlib>

#include "library/core/basic.hpp"
#include "library/core/resets.hpp"
#include "library/core/state.hpp"
#include "library/print/wtked035.hpp"
#include "library/screen/wtked100.hpp"
#include "platform/screen.hpp"
#include "programs/printmgr/exitscreen.hpp"
#include "programs/printmgr/formcells.hpp"
#include "programs/printmgr/markers.hpp"
#include "programs/printmgr/probes.hpp"
#include "programs/printmgr/wtked050.hpp"

namespace vardo {
namespace {

constexpr int kEnter = -1, kF5 = 5, kEsc = 11;

// The print 3001 "E" to "N" change is made once until the file-name notice
// arms it again; the laser notice is left once in a run of the print manager.
bool g_3001_armed = true;
bool g_laser_notice_left = false;
ModuleReset reset_destination{"R7014", [] {
                                g_3001_armed = true;
                                g_laser_notice_left = false;
                              }};

int light_red(const MapInts& MI) { return 12 - 3 * MI[255]; }

// An option letter of a print fixed for the spreadsheet: `from` at `pos` of
// MS(7) becomes `to`, painted at row, 75; true when changed.
bool fix_option(MapInts& MI, MapTexts& MS, long pos, char from, const char* to, int row) {
  if (char_at(MS[7], pos) != from) return false;
  mid_assign(MS[7], pos, to);
  paint(MI, MS, row, 75, to, light_red(MI), 0);
  return true;
}

// The "012," rule of the spreadsheet destinations: a digit above "0" just
// before "012," ahead of the page length becomes "0".
bool clear_before_012(MapInts& MI, MapTexts& MS, long page_at) {
  if (page_at < 6 || mid(MS[7], page_at - 4, 4) != "012,") return false;
  if (char_at(MS[7], page_at - 5) <= '0') return false;
  mid_assign(MS[7], page_at - 5, "0");
  const int col = MI[22];
  int row = MI[21] - 6;
  for (int up : {4, 5}) {
    const int r = MI[21] - up;
    if (r >= 1 && col >= 1 && col <= platform::Screen::kCols && platform::screen().get(r, col).ch >= '0') {
      row = r;
      break;
    }
  }
  paint(MI, MS, row, col, "0", light_red(MI), 0);
  return true;
}

// The spooler: the marker file names the spool folder, which must hold something.
std::string spooler_refusal() {
  auto& S = state();
  auto& L = lib();
  const std::string marker = spool_marker();
  if (marker.empty()) return "*Spooler non disponibile             ";
  L.WFIELD = marker + "\\*.*";
  L.WPATH = "";
  WTKED050();
  if (S.SE == 0 && !L.WFIELD.empty()) WTKED005();
  if (S.SE != 0 || L.WFIELD.empty()) return "*Spooler non disponibile             ";
  if (L.WFIELD == "*.*") return "*Spooler vuoto da inizializzare      ";
  return "";
}

// A mass print: the form of the print now taken (page length, the openings of
// the "%n" and "%s" parameters) goes into its MASSLIST entry and is compared
// with the print taken before it.
void mass_print_form(MapInts& MI, MapTexts& MS) {
  auto& S = state();
  const long entries = static_cast<long>(S.MASSLIST.size()) / 10;
  long current = 0;
  char order = 0;
  for (long e = 1; e <= entries; ++e) {
    const long at = (e - 1) * 10 + 1;
    if (char_at(S.MASSLIST, at + 9) == '*' && char_at(S.MASSLIST, at + 4) > order) {
      order = char_at(S.MASSLIST, at + 4);
      current = at;
    }
  }
  if (current == 0) return;
  std::string page = parameter_opening(MS[7], instr(MS[7], "%r") ? "%r" : "%q", 2);
  page = left(page + "  ", 2);
  const std::string form = page + left(parameter_opening(MS[7], "%n") + " ", 1) +
                           left(parameter_opening(MS[7], "%s") + " ", 1);
  mid_assign(S.MASSLIST, current + 5, form);
  if (order <= '1') return;
  for (long e = 1; e <= entries; ++e) {
    const long at = (e - 1) * 10 + 1;
    if (char_at(S.MASSLIST, at + 9) != '*' || char_at(S.MASSLIST, at + 4) != order - 1) continue;
    const std::string before = mid(S.MASSLIST, at + 5, 4);
    if (before == form) {
      if (S.PRTCODE > 10000 && S.PRTCODE < 20000) S.PRTCODE += 10000;
    } else if (mid(before, 3, 2) == mid(form, 3, 2) && MI[41] == kEnter) {
      exit_message(MI, "*Tipo/altezza modulo diverso su stessa stampante");
      MI[41] = 0;
      MI[205] = MI[52] - 2;
    }
    return;
  }
}

}  // namespace

void R7014(MapInts& MI, MapTexts& MS) {
  auto& S = state();
  auto& L = lib();
  const std::string kept_wskey = L.WSKEY;
  const std::string letter = left(MS[1], 1);
  const int print = MI[16];
  const bool quit_key = MI[41] == kF5 || MI[41] == kEsc;
  const bool office_suite = instr(rtrim(mid(S.CA, 247, 61)), "OPENOF") > 0;
  const long q = instr(MS[7], "%q");
  const long page_at = q > 2 ? q - 2 : 0;
  const bool bound_book = page_at > 0 && char_at(MS[7], page_at) == 'B';
  S.MSG = "";
  bool refused = false;

  if (letter == "W" && bound_book) {
    S.MSG = "*Incompatibile con Uso Bollo";
    const int red = light_red(MI);
    if (print == 2901) {
      mid_assign(MS[7], 76, "70");
      mid_assign(MS[7], 81, "P");
      formcells::open_field(MI, MI[52] - 2);
      formcells::paint(23, 74, "[P]", 15, 0);
      paint(MI, MS, 23, 75, "P", red, 0);
      paint(MI, MS, 21, 74, "70", red, 0);
    } else {
      mid_assign(MS[7], 121, "70");
      paint(MI, MS, MI[21] - 2, MI[22] - 1, "70", red, 0);
    }
  }
  if (letter == "D" || letter == "E") {
    if (office_suite) {
      S.MSG = "3086";
      S.SE = 0;
      WTKED100();
      S.MSG = "";
      if (S.KEY == kF5 || S.KEY == kEsc) {
        MI[41] = S.KEY;
        return;
      }
    }
    if (print == 3001 && g_3001_armed && fix_option(MI, MS, 74, 'E', "N", 11)) {
      g_3001_armed = false;
      refused = true;
    }
    if (print == 3601 && fix_option(MI, MS, 59, 'B', "E", 9)) refused = true;
    if (print == 3801 && fix_option(MI, MS, 51, 'S', "P", 8)) refused = true;
    if (bound_book) S.MSG = "*Incompatibile con Uso Bollo";
    if (clear_before_012(MI, MS, page_at)) refused = true;
  }
  if (letter == "V") {
    MI[477] = -1;
    if (MI[478]) {
      MI[478] = 0;
      S.MSG = " Inserire il tipo stampante";
    }
  }
  if (MI[481] && !letter.empty() && instr("DEFVW", letter) > 0 && !quit_key)
    S.MSG = "*Opzione incompatibile con stampe di massa";
  if (!S.MSG.empty()) {
    exit_message(MI, S.MSG);
    refused = true;
  }
  if (letter == "X" && !quit_key && !refused) {
    const std::string text = spooler_refusal();
    if (!text.empty()) {
      exit_message(MI, text);
      refused = true;
    }
  }
  if (refused) MI[40] = 99;

  if (MI[481] && !MI[480] && MI[40] < 3) mass_print_form(MI, MS);

  if (MI[41] == kEnter && MI[40] < 3 && letter == "L" && !g_laser_notice_left &&
      parameter_opening(MS[7], "%c") == "C") {
    g_laser_notice_left = true;
    std::string notice = "1658@@000330117910";
    if (MI[21] < 15)
      mid_assign(notice, 9, right("0" + number_text(MI[21] + 1), 2) + "30" + right("0" + number_text(MI[21] + 9), 2) + "79");
    S.MSG = notice;
  }
  L.WSKEY = kept_wskey;
}

}  // namespace vardo
