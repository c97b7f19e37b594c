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

// The start frame of a program, in this order: the printer devices' line
// width (nothing to do: the ports never fold lines); the message archive
// opened with the display letter of CA position 33 ("09" + letter +
// "VARDOMSG" through the message line), the incoming MSG kept aside meanwhile
// (in WSKEY for the print manager, in WMASK for a printing program) and put
// back when `keep_message`, else emptied; for the print manager the mouse
// position of MOUSESAV restored (list 9903 loaded; without a saved position
// the mouse is turned on with the list where it is) and the incoming message
// shown with MSGLEN 81 - MSGCOL; then MSGROW 1, MSGCOL 33. Returns the firm
// index k (current_firm_index()).
struct StartFrame {
  bool print_manager = false;
  bool keep_message = true;
  bool restore_mouse = true;  // false when the print manager starts its run again
};
int start_frame(const StartFrame& frame);

// The hand-over part of a printing program's exit: a preview request returns
// to the print manager (NEXTPGM 3, PRTCODE -code - 10000, the preview message);
// otherwise the return rule, and the request letter at position 241 lowered
// when SE is at most 101; with FIRMDISK not 0 the letter is written back into
// column 123 of ARCOG record 2 (channel 2); CURPOS 0; then the switch.
[[noreturn]] void exit_handover(int own, bool preview);

}  // namespace vardo
