#include "library/core/progswitch.hpp"

#include "library/core/basic.hpp"
#include "library/core/state.hpp"
#include "library/input/wtkmouse.hpp"
#include "library/screen/wtked100.hpp"
#include "platform/dosfile.hpp"
#include "platform/printer.hpp"

namespace vardo {

void switch_program(int n) {
  state().NEXTPGM = n;
  throw ProgramSwitch{};
}

void end_suite(int status, std::string message) { throw SuiteEnd{status, std::move(message)}; }

void return_to_caller(int own) {
  SharedState& S = state();
  S.NEXTPGM = S.CALLPGM;
  S.CALLPGM = own;
}

int current_firm_index() {
  const SharedState& S = state();
  return S.CALLPGM == 2 ? S.FIRMX2 : S.FIRMX;
}

std::string& current_firm_record() {
  SharedState& S = state();
  int k = current_firm_index();
  if (k < 0) k = 0;
  if (S.FIRM.size() <= static_cast<size_t>(k)) S.FIRM.resize(static_cast<size_t>(k) + 1);
  std::string& r = S.FIRM[static_cast<size_t>(k)];
  if (r.size() < 366) r.resize(366, ' ');
  return r;
}

void exit_handover(int own, bool preview, bool letter) {
  SharedState& S = state();
  if (preview) {
    S.NEXTPGM = kPrintManager;
    S.PRTCODE = -S.PRTCODE - 10000;
    S.MSG = lib().P4 + " Visualizzazione stampa";
  } else {
    return_to_caller(own);
    if (letter && S.SE <= 101) {
      std::string& f = current_firm_record();
      // Only a request letter is lowered: a blank or an already lowered letter stays.
      char c = f[240];
      if (c >= 'A' && c <= 'Z') f[240] = static_cast<char>(c + 32);
    }
  }
  if (letter && S.FIRMDISK != 0 && platform::dosfile::is_open(2)) {
    platform::dosfile::get(2, 2, S.ARREC);
    mid_assign(S.ARREC, 123, std::string(1, current_firm_record()[240]));
    platform::dosfile::put(2, 2, S.ARREC);
  }
  S.CURPOS = 0;
  switch_program(S.NEXTPGM);
}

// --- The start frame -----------------------------------------------------------
// Written once for the print manager and the printing programs; the options
// carry where they differ.

int program_start(const StartOptions& options) {
  SharedState& S = state();
  LibraryBlock& L = lib();
  const bool keep = options.keep_message || options.print_manager;
  if (options.printer_width > 0)
    for (int port = 1; port <= platform::printer::kPorts; ++port)
      platform::printer::set_device_width(port, options.printer_width);
  std::string& kept = options.print_manager ? L.WSKEY : L.WMASK;
  if (keep) kept = S.MSG;
  S.MSG = "09" + mid(S.CA, 33, 1) + "VARDOMSG";
  if (options.print_manager) S.SE = 0;
  WTKED100();
  if (keep) S.MSG = kept;
  if (options.restore_mouse) {
    if (S.MOUSESAV != 0) {
      S.KEY = -(10 * S.MOUSESAV + 3);
      WTKMOUSE();
    } else if (options.print_manager) {
      // A zero command would be a wait for a key: without a saved position
      // the mouse is turned on with the menu's list and left where it is.
      S.KEY = -3;
      WTKMOUSE();
    }
  }
  if (options.print_manager) {
    S.KEY = 0;
    S.MSGLEN = 81 - S.MSGCOL;
    S.SE = 0;
    WTKED100();
    S.WK2 = 0;
  }
  S.MSGROW = 1;
  S.MSGCOL = 33;
  return current_firm_index();
}

void save_mouse_position() {
  SharedState& S = state();
  const int key = S.KEY;
  S.KEY = -10;
  WTKMOUSE();
  S.MOUSESAV = S.KEY;
  S.KEY = key;
}

}  // namespace vardo
