// Sections: the run state; the start; the main loop; the outcome and the exit
// steps; the preview return; VARDO3.
#include "programs/printmgr/vardo3.hpp"

#include <cstdlib>

#include "library/core/basic.hpp"
#include "library/core/progswitch.hpp"
#include "library/core/resets.hpp"
#include "library/core/state.hpp"
#include "library/files/wtked023.hpp"
#include "library/input/wtkmouse.hpp"
#include "library/screen/wtked100.hpp"
#include "library/screen/wtked608.hpp"
#include "library/screen/wtkview.hpp"
#include "platform/console.hpp"
#include "platform/dosfile.hpp"
#include "platform/dospath.hpp"
#include "platform/keyboard.hpp"
#include "platform/runerror.hpp"
#include "platform/screen.hpp"
#include "programs/printmgr/docprint.hpp"
#include "programs/printmgr/formstub.hpp"
#include "programs/printmgr/lstmenu.hpp"
#include "programs/printmgr/printrun.hpp"
#include "programs/printmgr/prtcheck.hpp"
#include "programs/printmgr/prtparm.hpp"

namespace vardo {

// --- the run state --------------------------------------------------------------------

namespace {
namespace dosfile = platform::dosfile;

PrintRun g_run;
ModuleReset g_reset{"VARDO3", [] { g_run = PrintRun{}; }};

const std::string kPreview = "VARDOPRT.LST";
}  // namespace

PrintRun& print_run() { return g_run; }

char line_column(long c) { return char_at(g_run.line, c - kLineOffset); }
std::string line_columns(long c, long len) { return mid(g_run.line, c - kLineOffset, len); }

void drop_menu_screen() {
  if (!g_run.menu_saved) return;
  g_run.menu_saved = false;
  int r1 = 0, c1 = 0, r2 = 0, c2 = 0;
  WTKED608(r1, c1, r2, c2);
}

namespace {

// Channels 3 to 6 are the run's own; none stays open on any way out.
struct WorkChannels {
  ~WorkChannels() {
    for (int ch : {3, 4, 5, 6}) dosfile::close(ch);
  }
};

// Where the run goes on after a step.
enum class Next { Menu, Outcome, OutcomeStep3, Exit, Restart };

// --- the start -----------------------------------------------------------------------------

// Start steps 3-13; Next::Menu when the menu (or the print without it) follows.
Next start(int& decoded) {
  auto& S = state();
  auto& L = lib();
  PrintRun& run = g_run;
  formstub::notes_files();
  run.k = current_firm_index();
  if (run.k < 0) run.k = 0;
  if (S.FIRM.size() <= static_cast<size_t>(run.k)) S.FIRM.resize(static_cast<size_t>(run.k) + 1);
  std::string& f = S.FIRM[static_cast<size_t>(run.k)];
  if (S.CALLPGM == 0 || S.CALLPGM == 6) {
    if (f.empty()) {
      f = space(360);
      run.created = true;
    }
    if (char_at(f, 253) != '0') S.REGCNT = char_at(f, 247) < 'A' ? 5 : static_cast<int>(val(mid(f, 253, 1)));
  }
  if (S.CALLPGM >= 1 && S.CALLPGM <= 9 && !run.mass_kept) {
    run.mass = S.MASSPAR;
    run.mass_kept = true;
    S.MASSPAR.clear();
    S.MASSLIST.clear();
    S.MASSCNT = 0;
  }
  if (S.MASSCNT > 0) {
    platform::peek_input();
    if (auto k = platform::keyboard::front(); k && k->ch == 27) {
      platform::keyboard::take();
      S.SE = 103;
      return Next::Outcome;
    }
  }
  S.P22 = char_at(f, 237) == 'D' ? 0 : -1;
  S.WK1 = 0;
  S.WK2 = 0;  // the date-key order that VARDO31 reads is the journal check's alone
  S.KEY = 0;
  menu_reset(S.MSGCOL);
  if (S.MASSCNT > 0 && S.PRTCODE > -3999 && S.PRTCODE < -2000) {
    S.PRTCODE = -S.PRTCODE;
    S.SE = 102;
    S.MASSPAR = left(S.MASSPAR, 14) + "-" + right(S.MASSPAR, 12);
    S.MSG = "*Nessuna stampa prevista per la ditta";
    return Next::OutcomeStep3;
  }
  {
    int r1 = 1, c1 = S.MSGCOL, r2 = 23, c2 = std::min(S.MSGCOL + 44, 80);
    WTKED608(r1, c1, r2, c2);
    run.menu_saved = true;
  }
  decoded = std::abs(S.PRTCODE);
  while (decoded > 10000) {
    decoded -= 10000;
    S.KEY = -4;
  }
  run.kept_key = S.KEY;
  if (std::abs(S.PRTCODE) < 10000 && S.MASSCNT == 0) menu_presets(decoded);
  (void)L;
  return Next::Menu;
}

// --- the main loop ----------------------------------------------------------------------------

// The menu (or the print without it), the checks, the mass bookkeeping and the
// hand-over preparation; then the parameter step.
Next main_loop(int decoded) {
  auto& S = state();
  auto& L = lib();
  PrintRun& run = g_run;
  bool drawn = false, force_menu = false;
  for (;;) {
    if (S.KEY == -4 && !force_menu) {
      const int got = take_entry(decoded, run.line);
      if (got < 0) {
        S.MSG = "*File tabella VARDOLST non disponibile";
        S.SE = 102;
        return Next::OutcomeStep3;
      }
      if (got == 0) {
        force_menu = true;
        S.KEY = 0;
        continue;
      }
    } else {
      if (!drawn) {
        if (!draw_menu(decoded)) {
          S.MSG = "*File tabella VARDOLST non disponibile";
          S.SE = 102;
          return Next::OutcomeStep3;
        }
        drawn = true;
      }
      run.line = read_choice();
    }
    const int key = S.KEY;
    std::string& f = S.FIRM[static_cast<size_t>(run.k)];
    if (f.size() < 241) f = pad(f, 241);
    f[240] = line_column(59) ? line_column(59) : ' ';
    if (key == 5 || key == 11) {
      S.SE = 103;
      return Next::Outcome;
    }
    if (check_print(run.line, run.k, run.created, run.kept_key) == CheckOutcome::ChooseAgain) {
      force_menu = true;
      S.KEY = 0;
      continue;
    }
    if (!S.MSG.empty()) {
      if (S.CALLPGM == 0 || run.kept_key == -4) {
        S.SE = 102;
        return Next::OutcomeStep3;
      }
      S.SE = 0;
      WTKED100();
      if (S.SE != 0) {
        if (!drawn) force_menu = true;
        continue;
      }
    }
    break;
  }

  const int code = static_cast<int>(val(line_columns(55, 4)));
  // Mass bookkeeping.
  if (S.MASSCNT > 0) {
    if (S.PRTCODE < 10000) {
      S.PRTCODE = code + 20000;
      drop_menu_screen();
    }
    int high = 0;
    for (size_t at = 0; at + 4 < S.MASSLIST.size(); at += 10) {
      const char c = S.MASSLIST[at + 4];
      if (c >= '0' && c <= '9') high = std::max(high, c - '0');
    }
    const char digit = static_cast<char>('0' + (high + 1) % 10);
    if (S.PRTCODE > 20000) {
      const std::string want = right(std::to_string(S.PRTCODE), 4);
      for (size_t at = 0; at < S.MASSLIST.size(); at += 10) {
        if (S.MASSLIST.size() < at + 10) S.MASSLIST = pad(S.MASSLIST, static_cast<long>(at + 10));
        if (S.MASSLIST[at + 9] == ' ' && S.MASSLIST.substr(at, 4) == want) {
          S.MASSLIST[at + 4] = digit;
          S.MASSLIST[at + 9] = '*';
          S.PRTCODE -= 10000;
          break;
        }
      }
    }
  }
  if (std::abs(S.PRTCODE) < 10000) S.PRTCODE = code;
  // The confirmation of print 2501 for the other callers.
  if (S.CALLPGM != 0 && S.CALLPGM != 6 && S.PRTCODE == 2501 && char_at(S.CA, 476) != '1') {
    if (S.CA.size() < 476) S.CA = pad(S.CA, 480);
    S.CA[475] = '1';
    L.WMODE = 1;
    WTKED023(S.CA);
    L.WMODE = 0;
    S.MSG = "2782";
    S.SE = 0;
    WTKED100();
    if (S.KEY != -1) {
      S.NEXTPGM = S.CALLPGM;
      S.CALLPGM = kPrintManager;
      return Next::Exit;
    }
  }
  S.NEXTPGM = static_cast<int>(val(line_columns(55, 2)));
  run.name = rtrim(line_columns(44, 11));
  L.WMASK.clear();
  L.WLINE = "\x1b" "CB" "\x1b" "2" "\x1b" "O" "\x1b" "F";
  if (S.MASSCNT == 0 && static_cast<unsigned char>(line_column(62)) >= 'R') {
    if (S.CA.size() < 35) S.CA = pad(S.CA, 80);
    S.CA[0] = '*';
    S.CA[34] = line_column(59);
  }
  PRTPARM();
  return Next::Outcome;
}

// --- the outcome and the exit steps --------------------------------------------------------------

void exit_steps() {
  auto& S = state();
  auto& L = lib();
  PrintRun& run = g_run;
  if (run.created && static_cast<size_t>(run.k) < S.FIRM.size()) S.FIRM[static_cast<size_t>(run.k)].clear();
  if (S.NEXTPGM == kMenuProgram) {
    S.ACCKEY.clear();
    S.JPAGE.clear();
    S.PAGEIX.clear();
  }
  if (S.NEXTPGM == 6) S.NEXTPGM = kMenuProgram;
  S.PRTCMD = 0;
  L.WLINE.clear();
  L.P4 = run.name;
  const int key = S.KEY;
  S.KEY = -10;
  WTKMOUSE();
  S.MOUSESAV = S.KEY;
  S.KEY = key;
  S.CURPOS = 0;
  switch_program(S.NEXTPGM);
}

// The preview of a print that came back; Next::Restart for a print again.
Next preview_return() {
  auto& S = state();
  auto& L = lib();
  const int code = std::abs(S.PRTCODE) % 10000;
  S.PRTCODE = code;
  S.MSGLEN = 48;
  S.KEY = -30099;
  WTKMOUSE();
  std::string desc = "06020124800500000706000000010000015711";
  if (char_at(S.CA, 33) == 'M') {
    desc[11] = '7';
    desc[19] = '7';
  }
  if (line_columns(55, 2) == "20") mid_assign(desc, 35, "01");
  L.WLINE = kPreview + "#" + desc + std::string(3, '\xdc') + "  " + std::string(3, '\xdf');
  WTKVIEW();
  const int key = S.KEY;
  S.KEY = -30000;
  WTKMOUSE();
  S.KEY = key;
  // A preview file that cannot go (held, read-only) stays.
  try {
    if (platform::dospath::file_exists(kPreview)) dosfile::kill(kPreview);
  } catch (const platform::RuntimeError&) {
  }
  if (key == 9) {
    S.PRTCODE = -code - 20000;
    if (S.PAGEROW.size() < 29) S.PAGEROW.resize(29);
    S.PAGEROW[28] = S.P21 > 0 ? mid(S.CA, S.P21, S.P22) : std::string();
    return Next::Restart;
  }
  S.PRTCODE = -code;
  S.NEXTPGM = S.CALLPGM;
  S.CALLPGM = kPrintManager;
  exit_steps();
  return Next::Exit;
}

// The outcome steps from `step` (1 or 3); Next::Restart for a refusal that
// goes back to the start.
Next outcome(int step) {
  auto& S = state();
  auto& L = lib();
  PrintRun& run = g_run;
  if (step <= 1) {
    if (S.SE > 101) run.preview = run.file = false;
    if (S.SE == 102) return Next::Restart;
    if (S.SE == 103) {
      S.MASSCNT = -std::abs(S.MASSCNT);
      run.stopped = true;
    }
    if (S.SE <= 101) L.P4 = run.name;
  }
  if (run.stopped) drop_menu_screen();
  // A document print (program 20) prints here once the report started, and
  // names where the run goes itself.
  bool printed_here = false;
  if (S.NEXTPGM == 20) {
    S.NEXTPGM = static_cast<int>(val(line_columns(57, 2)));
    if (S.SE <= 101) {
      DOCPRINT();
      printed_here = true;
    }
  }
  if (S.CALLPGM >= 1 && S.CALLPGM <= 9 && run.mass_kept) S.MASSPAR = run.mass;
  if (S.SE == 103 && S.CALLPGM == 0 && !printed_here) S.MSG = "*Stampa interrotta";
  if (S.SE > 101 && !printed_here) {
    S.NEXTPGM = S.CALLPGM;
    S.CALLPGM = kPrintManager;
  }
  for (int ch : {4, 5, 6}) dosfile::close(ch);
  if (S.PRTCODE > -20000 && S.PRTCODE < -10000) return preview_return();
  exit_steps();
  return Next::Exit;
}

}  // namespace

// --- VARDO3 -----------------------------------------------------------------------------------------

void VARDO3() {
  auto& S = state();
  WorkChannels channels;
  g_run = PrintRun{};
  for (bool first = true;; first = false) {
    // Start step 1-2 (a refusal that comes back first takes the menu's screen
    // away). The mouse position is restored once: for the running mouse a
    // restore command would be a wait for a key.
    drop_menu_screen();
    StartOptions frame;
    frame.printer_width = 255;  // the document print writes to the ports too
    frame.print_manager = true;
    frame.restore_mouse = first;
    program_start(frame);
    Next next;
    if (S.PRTCODE > -20000 && S.PRTCODE < -10000) {
      next = preview_return();
    } else {
      int decoded = 0;
      next = start(decoded);
      if (next == Next::Menu) next = main_loop(decoded);
      if (next == Next::Outcome) next = outcome(1);
      if (next == Next::OutcomeStep3) next = outcome(3);
      if (next == Next::Exit) {
        for (int ch : {4, 5, 6}) dosfile::close(ch);
        exit_steps();
      }
    }
    if (next != Next::Restart) return;
  }
}

}  // namespace vardo
