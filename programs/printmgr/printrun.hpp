// The state of one run of the print manager, shared by its main flow (VARDO3)
// and its parameter step (PRTPARM). Every start of the print manager is a
// fresh run: the state is reset at each program start.
#pragma once
#include <string>

namespace vardo {

struct PrintRun {
  int k = 0;                // the firm's element of FIRM: FIRMX2 with caller 2, else FIRMX
  bool created = false;     // FIRM(k) was empty and made 360 blanks for the run
  std::string mass;         // MASSPAR kept when the caller is numbered 1 to 9
  bool mass_kept = false;
  int kept_key = 0;         // KEY after the print code was decoded (-4 = no menu screen)
  std::string line;         // the chosen report-table line from its column 44
  std::string name;         // print name: columns 44-54, trailing blanks removed
  bool stopped = false;     // the run was abandoned: the saved menu screen goes
  bool menu_saved = false;  // the menu's screen rectangle is on the screen stack
  bool preview = false;     // destination flags of the parameter step
  bool file = false;
  bool word = false, sheet = false, spooler = false, overlay = false;
  std::string text_copy;    // the parameter text before the entry form
};

PrintRun& print_run();

// Record column c (44-220) of the chosen line.
char line_column(long c);
std::string line_columns(long c, long len);

// Removes the menu's saved screen from the screen stack (repainting what was
// under it), once.
void drop_menu_screen();

}  // namespace vardo
