#include "programs/printmgr/destination.hpp"

#include <cstdlib>

#include "library/core/basic.hpp"
#include "library/core/resets.hpp"
#include "library/core/state.hpp"
#include "library/files/dire.hpp"
#include "library/files/windesk.hpp"
#include "library/files/wtked023.hpp"
#include "library/input/keypause.hpp"
#include "library/input/wtked602.hpp"
#include "library/print/wtked035.hpp"
#include "library/screen/screentext.hpp"
#include "library/screen/wtked100.hpp"
#include "platform/dospath.hpp"
#include "platform/screen.hpp"
#include "programs/printmgr/exitscreen.hpp"
#include "programs/printmgr/formcells.hpp"
#include "programs/printmgr/markers.hpp"
#include "programs/printmgr/probes.hpp"
#include "programs/printmgr/wtked047.hpp"
#include "programs/printmgr/wtked050.hpp"
#include "programs/printmgr/wtked054.hpp"
#include "programs/printmgr/wtked055.hpp"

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

// --- the file destinations --------------------------------------------------------------

// The folder part of a path: up to and including its last "\" ("" without one).
std::string folder_of(const std::string& path) {
  const size_t at = path.find_last_of('\\');
  return at == std::string::npos ? std::string() : path.substr(0, at + 1);
}

// The name of a print's output file: P4 for the firmless classes, else the
// stem of the print name and the firm code.
std::string output_stem(const MapTexts& MS) {
  const std::string cls = left(MS[108], 1);
  return !cls.empty() && instr("DWX", cls) > 0 ? lib().P4 : MS[109] + MS[90];
}

char ca(long p) { return char_at(state().CA, p); }
void set_ca(long p, const std::string& text) { mid_assign(state().CA, p, text); }

// The spreadsheet destinations: the workbook brought up to date, the CSV name
// formed. False when the exit ends here (F5 or Esc after the installation).
bool spreadsheet_file(MapInts& MI, bool office_suite) {
  auto& S = state();
  auto& L = lib();
  if (ca(570) == ' ') {
    if (ca(639) == ' ') set_ca(638, " ");
  } else if (!(ca(637) > ca(638))) {
    std::string workbook = rtrim(mid(S.CA, 567, 61)) + "VARDO.XLS";
    if (!DIRE(workbook)) set_ca(638, " ");
  }
  if (ca(638) > 'a') set_ca(638, " ");
  if (ca(637) > ca(638) && !office_suite) {
    L.WMASK = "";
    if (ca(638) > ' ' && ca(638) < '4') {
      set_ca(639, " ");
      L.WMODE = -2;
      WTKED055();
    }
    L.WMODE = 0;
    WTKED055();
    if (S.SE == 0) {
      set_ca(1, "*");
      set_ca(567, pad(L.WMASK, 61));
      set_ca(638, std::string(1, ca(637)));
    }
    if (S.KEY == kF5 || S.KEY == kEsc) {
      MI[41] = S.KEY;
      return false;
    }
  }
  return true;
}

// The word processor or the PDF program must be there; false (after its
// message, shown for 10 seconds) when it is not.
bool program_present(MapInts& MI, const std::string& letter, bool office_suite) {
  auto& S = state();
  const std::string configured = rtrim(letter == "W" ? mid(S.CA, 247, 61) : mid(S.CA, 1047, 61));
  std::string program = letter == "W" ? configured + (office_suite ? "SWRITER.EXE" : "WINWORD.EXE") : configured;
  const std::string name = letter == "W" ? "Word" : "Adobe PDF";
  std::string text;
  if (configured.size() < 4)
    text = "*" + name + " non installato";
  else if (!DIRE(program))
    text = "*Percorso di " + name + " non valido";
  if (text.empty()) return true;
  formcells::show(text);
  pause_or_key(10);
  MI[41] = kF5;
  return false;
}

// The current drive and folder as a DOS path without a final "\".
std::string current_dos_folder() {
  const char d = platform::dospath::current_drive();
  std::string f = platform::dospath::current_folder(d);
  if (f == "\\") f.clear();
  return std::string(1, d) + ":" + f;
}

// The text output's folder: a stored folder that is empty or holds "STAMPE"
// becomes the desktop's (or the current folder's) STAMPE.TXT, written back.
std::string text_folder() {
  auto& S = state();
  std::string stored = rtrim(mid(S.CA, 167, 61));
  if (stored.empty() || instr(stored, "STAMPE") > 0) {
    const std::string desk = WINDESK();
    stored = (desk.empty() ? current_dos_folder() : desk) + "\\STAMPE" + ".TXT";
    set_ca(167, pad(stored, 61));
  }
  return stored;
}

// A name the dialog cannot take: its message ("" when the name is good); a
// name completed with ".TXT" comes back in `name` to be shown again.
std::string name_refusal(std::string& name, bool& completed) {
  auto& S = state();
  auto& L = lib();
  completed = false;
  L.WFIELD = name;
  WTKED047();
  if (S.SE != 0) return "*Nome file errato";
  std::string n = trim(name);
  std::string folder = folder_of(n);
  std::string file = n.substr(folder.size());
  if (right(file, 1) == ".") file = left(file, static_cast<long>(file.size()) - 1);
  if (instr(file, ".") == 0) {
    if ((folder + file).size() + 4 > 47) return "*Nome file errato";
    name = folder + file + ".TXT";
    completed = true;
    return "";
  }
  if (ucase(right(file, 4)) != ".TXT") return "*Nome file errato";
  name = folder + file;
  std::string test = "@" + (folder.empty() ? current_dos_folder() : left(folder, static_cast<long>(folder.size()) - 1));
  if (!DIRE(test)) return "*Percorso non valido";
  return "";
}

// The name dialog of the text destinations: the proposed name shown at row 4,
// column 28 and edited until the user confirms it as shown. The name ends up
// in WOUT; MI(40) and MI(41) take the editor's SE and key.
void name_dialog(MapInts& MI, const std::string& letter, const std::string& proposed, bool stored_folder) {
  auto& S = state();
  auto& L = lib();
  std::string shown = proposed;
  bool first = true;
  bool notice = true;
  for (;;) {
    if (notice) {
      const bool desktop = instr(shown, "\\DESKTOP") > 0;
      formcells::show(desktop ? "1972" : "715");
      if (!desktop) MI[479] = 0;
      if (letter == "W" && desktop) {
        print_at(6, 35, " e quindi ", 0, 3);
        print_at(6, 45, "aperto automaticamente da Word.", 14, 3);
      }
      g_3001_armed = true;
      notice = false;
    }
    print_at(4, 28, left(shown + space(51), 51), 15, 0);
    S.FLDLEN = 51;
    S.FLDTYPE = 330;
    S.FLDAUX = 1500;
    S.FLDROW = 4;
    S.FLDCOL = 28;
    S.CURPOS = 0;
    L.WMASK = "";
    const bool take = first && stored_folder &&
                      (MI[478] || MI[479] || MI[480] || ucase(right(shown, 10)) == "000000.TXT");
    S.KEY = take ? -4 : 0;
    first = false;
    WTKED602();
    if (ca(317) == '*' && ca(250) != ' ')
      pause_or_key(1);
    else
      set_ca(317, "*");
    print_at(S.MSGROW > 0 ? S.MSGROW : 1, S.MSGROW > 0 ? S.MSGCOL : 33, space(48), 15, 0);
    if (S.SE < 3) S.SE = 0;
    std::string name = trim(L.WFIELD);
    if (name.empty()) {
      shown = WINDESK() + "\\" + L.P4 + ".TXT";
      L.WDOC = "";
      notice = true;
      continue;
    }
    if (S.KEY == kF5 || S.KEY == kEsc) {
      L.WOUT = pad(name, 61);
      break;
    }
    bool completed = false;
    const std::string refusal = name_refusal(name, completed);
    if (!refusal.empty()) {
      formcells::show(refusal);
      S.KEY = 0;
      shown = name;
      continue;
    }
    if (completed || name != trim(shown)) {
      shown = name;
      continue;
    }
    L.WOUT = pad(name, 61);
    break;
  }
  MI[40] = S.SE;
  MI[41] = S.KEY;
}

// The word processor's macros brought up to date after the name dialog.
// False when the exit ends here (F5 or Esc).
bool word_macros(MapInts& MI) {
  auto& S = state();
  auto& L = lib();
  bool ran = false;
  if (ca(557) > ca(558)) {
    set_ca(1, "*");
    if (ca(490) > ' ' && ca(559) < 'A') {
      L.WMODE = 1;
      L.WMASK = rtrim(mid(S.CA, 487, 61));
      WTKED054();
      ran = true;
    }
  } else if (trim(mid(S.CA, 487, 61)).empty() && ca(559) == ' ') {
    formcells::show("2451");
    pause_or_key(1);
    L.WMODE = 0;
    L.WMASK = "";
    WTKED054();
    ran = true;
  }
  if (ran && S.SE == 0) {
    set_ca(487, pad(L.WMASK, 61));
    set_ca(558, std::string(1, ca(557)));
    set_ca(559, " ");
    set_ca(1, "*");
  }
  if (S.KEY == kF5 || S.KEY == kEsc) {
    MI[41] = S.KEY;
    return false;
  }
  return true;
}

// Steps of the file destinations D, E, F, P and W; false when the exit ends
// early (WSKEY is then not given back).
bool file_destination(MapInts& MI, MapTexts& MS, const std::string& letter, bool office_suite) {
  auto& S = state();
  auto& L = lib();
  long field = 0;
  L.WOUT = "";
  if (letter == "D" || letter == "E") {
    field = 327;
    if (!spreadsheet_file(MI, office_suite)) return false;
    L.WOUT = pad(folder_of(rtrim(mid(S.CA, 327, 61))) + output_stem(MS) + ".CSV", 61);
  } else {
    field = 167;
    if ((letter == "P" || letter == "W") && !program_present(MI, letter, office_suite)) return false;
    const bool stored_folder = !trim(mid(S.CA, 167, 61)).empty();
    const std::string proposed = folder_of(text_folder()) + output_stem(MS) + ".TXT";
    name_dialog(MI, letter, proposed, stored_folder);
    if (letter == "W" && !office_suite && MI[41] == kEnter) {
      const std::string name = L.WOUT;
      if (!word_macros(MI)) {
        L.WOUT = name;
        return false;
      }
      L.WOUT = name;
    }
  }
  if (MI[40] < 3 && MI[41] == kEnter && !trim(L.WOUT).empty() && L.WOUT != pad(mid(S.CA, field, 61), 61)) {
    set_ca(field, L.WOUT);
    L.WMODE = 2;
    WTKED023(S.CA);
  }
  return true;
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
  if (S.PRTCODE == 12501) S.MASSLIST = "";
  L.P4 = S.MASSLIST.empty() ? rtrim(left(MS[110], 8)) : "STAMPE";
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

  if (MI[40] < 3 && MI[41] == kEnter && !letter.empty() && instr("DEFPW", letter) > 0 &&
      !file_destination(MI, MS, letter, office_suite))
    return;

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
