// Program switching and the hand-over at the end of a program.
//
// A program ends by naming the next one in NEXTPGM; switch_program() unwinds
// to the dispatcher, which starts it (a program entry that simply returns
// switches to NEXTPGM too). The shared state block and channels 1, 2, 10 and
// 11 survive; the named library block and the modules' program state do not.
#pragma once
#include <string>

namespace vardo {

// Unwinds to the dispatcher, which then starts the program in NEXTPGM.
struct ProgramSwitch {};
// Ends the whole run (the menu's exit, or a stop the menu stand-in must report).
struct SuiteEnd {
  int status = 0;
  std::string message;  // shown to the user on the way out when not empty
};

// Program numbers of the system.
constexpr int kMenuProgram = 0;
constexpr int kPrintManager = 3;
constexpr int kJournalEntry = 7;

// NEXTPGM := n, then unwinds to the dispatcher.
[[noreturn]] void switch_program(int n);
[[noreturn]] void end_suite(int status, std::string message = {});

// The return rule: NEXTPGM := CALLPGM, CALLPGM := own number.
void return_to_caller(int own);

// Index of the current firm's status record: FIRMX2 when the caller is 2, else FIRMX.
int current_firm_index();
// The current firm's status record, made 366 blanks long at least when shorter
// (a program of this system may read any position of it).
std::string& current_firm_record();

// The hand-over part of a printing program's exit: a preview request returns
// to the print manager (NEXTPGM 3, PRTCODE -code - 10000, the preview message);
// otherwise the return rule, and the request letter at position 241 lowered
// when SE is at most 101; with FIRMDISK not 0 the letter is written back into
// column 123 of ARCOG record 2 (channel 2); CURPOS 0; then the switch.
// `letter` false leaves the letter and the archive alone (a program that
// keeps the letter, or writes the firm header back itself).
[[noreturn]] void exit_handover(int own, bool preview, bool letter = true);

// --- The start of a program ---------------------------------------------------
// What every program does first, before its own work:
//   1. the line width of LPT1-LPT3 (printer_width; 0 leaves the widths alone);
//   2. (low-memory reads: the platform layer always reads the BIOS data area);
//   3. the message archive opened: MSG kept aside, "09" + CA position 33 +
//      "VARDOMSG" through WTKED100, the kept text put back into MSG when
//      keep_message is set (else it is lost);
//   4. with restore_mouse and MOUSESAV not 0: KEY := -(10 x MOUSESAV + 3) and
//      WTKMOUSE, which puts the mouse cursor back where the last program left it
//      (the print manager, without a saved position, turns the mouse on with
//      its list where it is: a zero command would be a wait for a key; it
//      passes restore_mouse false when it starts its run again, since the
//      command on a running mouse is a key wait too);
//   5. print_manager only: KEY 0, the incoming message shown (MSGLEN := 81 -
//      MSGCOL, WTKED100) and WK2 := 0 (the journal check of the print manager
//      sets nothing there, so a journal book orders its rows by the date key);
//   6. MSGROW 1, MSGCOL 33;
//   7. the firm: returns current_firm_index().
// The kept message waits in WSKEY for the print manager and in WMASK for the
// printing programs.
struct StartOptions {
  int printer_width = 255;
  bool keep_message = false;
  bool restore_mouse = false;
  bool print_manager = false;  // implies keep_message
};
int program_start(const StartOptions& options);

// Keeps the mouse position in MOUSESAV for the next program's start (KEY -10
// through WTKMOUSE; KEY as it was).
void save_mouse_position();

}  // namespace vardo
