// Call scripts of the journal-entry stand-in: a run of the journal-entry
// routines one call at a time, with the cells they read set before and the
// cells and screen rows they leave printed after, as the journal-entry
// program (outside this system) would call them.
//
// Script lines (blank lines and "#" comments are skipped):
//   set CELL VALUE        a cell of the shared state block or of the library
//                         block: a number, or a "text" (UTF-8 in the script,
//                         code page 437 inside)
//   page N                page N of the page table into PAGEROW(1-25), with
//                         JPAGE1, JEW2, JEW3 and HDRREC (below)
//   keys ITEMS            key-script items (platform/headless.hpp) for the
//                         routines' next waits
//   clock SECONDS         the time of day moves on
//   call NAME             the routine of the journal-entry routine table
//   print CELL ...        "CELL=value" for each, one line each
//   screen R1 [R2]        screen rows R1 to R2 as "NN|text"
//   attrs R1 [R2]         the same rows' attribute bytes as "NN|hex"
//   tones                 "tones=F,F": the frequencies of the speaker's tones
//                         since the previous tones step (0 a beep); more than
//                         four as "first,...,last (count)"
// CELL is a name (SE, MSG, WFIELD...), an element of an array (FIRM(1),
// PAGEROW(3), CAUSAL(60), FIX2(2)), optionally a piece of a text cell from a
// column: "@24" to its end or "@24,5" five characters; set on a piece
// overwrites from that column, the text first lengthened with blanks where
// it is too short.
//
// Page rows: the records of the page from its first record (PAGEIX), 25 of
// them; JEW3 the last row of kind "F", HDRREC its record (the page's first
// record less one when the page has none), JEW2 1, or 6 when JEW3 is above 20.
#pragma once
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/headless.hpp"

namespace vardo {

struct CallRef {
  std::string name;
  long index = -1;      // array element, -1 for a plain cell
  long pos = 0;         // piece of a text from this column, 0 the whole cell
  long len = -1;        // its length, -1 to the end
};

struct CallStep {
  enum class Kind { Set, Page, Keys, Clock, Call, Print, Screen, Attrs, Tones } kind = Kind::Call;
  int line = 0;
  CallRef ref;                            // set
  bool text = false;                      // set: a text value
  std::string value;                      // set: the text (code page 437); call: the routine
  double number = 0;                      // set, page, clock
  std::vector<CallRef> cells;             // print
  int row1 = 0, row2 = 0;                 // screen, attrs
  std::vector<platform::ScriptItem> keys; // keys
};

class CallScriptError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Reads a script; throws CallScriptError naming the line that cannot be read
// (an unknown cell or routine too).
std::vector<CallStep> parse_call_script(std::string_view text);

// The script the journal-entry stand-in runs; none until one is given.
void set_call_script(std::vector<CallStep> steps);
bool have_call_script();

// Page n of the page table into the page cells (above).
void load_journal_page(int n);

// Runs the script's steps in order, printing on `out`.
void run_call_script(std::ostream& out);

}  // namespace vardo
