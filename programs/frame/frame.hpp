// The printing-program frame: what every printing program (21, 25-38) does
// around its own work, written once, with what differs per program in one
// constant profile table.
//
//   frame_start(n, hooks)   the start: printer widths, message archive, the
//                           firm, the firm checks, the options of the print
//                           parameter record, the mass-print period, the report
//                           start in continue mode, the preparation message,
//                           the page set-up and the headings. A refusal or a
//                           failed report start goes straight to frame_end.
//   PAGEBREAK()             prints WLINE, with the headings first when the page
//                           is full (the page-break writer).
//   frame_end()             the end of print and the hand-over: closing line,
//                           output closed, office hand-over, outcome message,
//                           request letter, program switch. Never returns.
//
// The frame's variables live in FrameState (frame()), reset at every program
// start. A program reaches them, and may change them between the calls (its
// own page length rules, body lengths, margins, flags).
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace vardo::frame {

// --- The profile of a program ----------------------------------------------------

// The common firm checks, each with its refusal text.
enum class Check {
  AnomalousYear,      // "*Esercizio anomalo: mancano date esercizio"
  JournalDates,       // "*Date primanota non impostate"
  NotOnLinePrint,     // "*Primanota non in linea: stampa impossibile"
  NotOnLineProgram,   // "*Primanota non in linea: programma inibito"
  NotResorted,        // "*Primanota non riordinata: stampa impossibile"
};

// The refusal of the mass-print period.
enum class MassMessage {
  None,         // no adjustment
  NotUpdated,   // "*Ditta non aggiornata alla data"
  JournalAt,    // "*Primanota al " + date
  Own,          // the program adjusts the period in its own order
};

// Where the page number goes in the headings.
enum class PageRule {
  None,      // the program numbers its pages itself, or not at all
  Book,      // a fixed column of heading line 0 with the prefix, else the end of line 1
  Slot,      // every line: "PAG." (upper-cased line), else CHR(255) - 3; up to 3 digits
  Pag2,      // every line: "pag.", else CHR(255); the last 2 digits
  Pag2Blank, // " pag.": the last 2 digits (3 from page 100) and a blank
  Pag2Fixed, // " pag.": the last 2 digits
  Pag3,      // " pag." (or the profile's marker): the last 3 digits, one column further below page 10
};

// When the output goes to an office program.
enum class OfficeRule {
  NotRefused,  // when the outcome does not begin with "*"
  Always,
  WithRows,    // not "*" and at least one row processed (FrameState::rows_done)
  Errors,      // errors found (FrameState::errors_found) refuse it with a text; else as NotRefused
  Own,         // the program's own end hands it over
};

struct Profile {
  int program = 0;                 // the program number
  int printer_width = 255;         // LPT1-LPT3 line width; 0 none set
  bool keep_message = false;       // the incoming MSG is kept (else lost)
  bool account_index = false;      // VDOGTD "E" at the start, "Q" at the end
  std::array<Check, 3> checks{};   // the common checks in the order they run
  int check_count = 0;
  MassMessage mass = MassMessage::None;
  bool mass_own_order = false;     // the program runs mass_period() itself
  bool masspar_trim = false;       // MASSPAR := its first 21 + its last 6 characters
  const char* laser = "LTUW";      // destination letters of a laser printer
  const char* no_eject = "LTUW";   // destination letters whose last line gets no form feed
  const char* page_marker = "%r";  // the page length stands before it ("%r", "%q")
  int density_offset = 3;          // the density letter this far before "%c"
  int heading_allowance = -1;      // BODYLEN = PAGELEN - this; -1: the program sets BODYLEN
  int first_linecnt = 0;           // LINECNT at the start = BODYLEN + this
  PageRule page_rule = PageRule::None;
  const char* page_slot = " pag."; // the marker of the " pag." rules
  int page_line = -1;              // the heading line holding the number; -1 any line
  OfficeRule office = OfficeRule::NotRefused;
  const char* office_name = nullptr;  // P4 for the office hand-over (nullptr: P4 as it is)
  int office_name_cut = 0;         // P4 cut to this many characters for it (0: not cut)
  int own_number = 0;              // written into CALLPGM at the return
  bool lower_letter = true;        // request letter lowered and written back (with FIRMDISK)
  bool test_headdone = true;       // the closing line only once headings were printed
  bool mass_stop_on_errors = false;   // SE 51-79 also stops the mass run
  bool mass_stop_in_closing = false;  // the mass run is stopped only inside the closing step
  bool se101_after_start = false;  // SE 101 and PRTCMD 0 after a good report start; a failed one ends with SE 102
  bool default_outcome = false;    // WMASK := P4 + " stampa terminata" before the report start
  bool restore_mouse = false;      // MOUSESAV restored at the start
  bool clear_mask_on_stop = false; // the page-break writer empties WMASK when the driver stopped
  bool show_pending_msg = false;   // a pending MSG is shown (2 seconds) before the closing line
  bool first_page_extras = false;  // CHR(18) before the first headings, "segue", the extra lines
  bool file_message_rows = false;  // the file message carries the rows processed
  bool margin_every_line = false;  // LEFTMARGIN goes into every heading line (else lines above 4 characters)
  bool keep_gap_before = false;    // after a line only GAPAFTER is reset (the callers reset GAPBEFORE)
  bool complete_on_failure = false; // a failure after printing (SE above 104) still gets the closing line;
                                    // the failure stays the outcome, with no preview
};

// The profile of program n (21, 25-38); nullptr for any other number.
const Profile* profile(int n);
// Every profile, in program order.
const std::vector<Profile>& profiles();
// The refusal text of a check.
const char* check_text(Check c);

// --- The program's own parts ---------------------------------------------------------

struct Hooks {
  std::function<void()> checks;      // the program's own checks (MSG set refuses), after the common ones
  std::function<void()> options;     // the program's own options, after the common ones
  std::function<void()> report;      // P4, WOUT (the form code) before the report start
  std::function<void()> headings;    // HDR built after the report start
  std::function<void()> page;        // each page, after the page number, before the headings go out
  std::function<void()> closing;     // the program's own closing (files, work files) at the end
  std::function<void()> closing_line;  // replaces the frame's closing line
  std::function<void()> exit;        // replaces the end from the closing line on (its own exit)
  std::string prep_message;          // the preparation message ("" none)
  bool prep_before = false;          // shown before the report start (else after it)
};

// --- The frame's variables ---------------------------------------------------------------

struct FrameState {
  const Profile* profile = nullptr;
  Hooks hooks;
  // start
  int FIRMIX = 0;              // the firm's element of FIRM
  std::string FIRMREC;         // its status record as the start found it (366)
  char DEST = ' ';             // destination letter beside "%n"
  char DENSITY = ' ';          // density letter before "%c" (" " normal)
  bool VIEWOUT = false;        // preview ("V"), and file ("F") until the end
  bool FILEOUT = false;        // print to file ("F")
  bool LASEROUT = false;       // a laser letter
  bool SHEETOUT = false;       // spreadsheet ("D", "E")
  bool ACCLOADED = false;      // VDOGTD "E" loaded entries from the overflow file
  std::string PERIOD;          // DDMMYY start + DDMMYY end (mass-print adjusted)
  std::string JRNEND;          // DDMMYY up to which the journal counts as kept
  bool PRINTSTARTED = false;   // the report start in continue mode succeeded
  int pagelen = 0;             // the page length the options gave (PAGELEN may be overwritten)
  // pages
  std::vector<std::string> HDR;  // heading lines 0..n
  int PAGENO = 0;
  int16_t LINECNT = 0;
  int16_t BODYLEN = 0;
  int16_t GAPBEFORE = 0;
  int16_t GAPAFTER = 1;
  int16_t LEFTMARGIN = 0;
  bool HEADDONE = false;
  std::string page_prefix;     // the Book rule's page prefix ("" none)
  bool ff_over_first = false;  // Book rule: the form feed replaces the first character of line 0
  bool continued = false;      // first_page_extras: "segue" blanked in the next headings
  bool silent = false;         // the page-break writer returns at once, printing and counting nothing
  int heading_count = -1;      // heading lines 0..heading_count - 1 go out at a page break (-1 all)
  std::vector<std::string> extra_lines;  // first_page_extras: after heading line 3 of page 1
  // end
  int rows_done = 0;           // WithRows and the rows of the file message
  bool errors_found = false;   // Errors
};

FrameState& frame();

// --- The frame ------------------------------------------------------------------------------

// The start of printing program n with its parts. Returns when the program
// may print; a refusal or a failed report start ends through frame_end.
void frame_start(int n, const Hooks& hooks);

// The pieces of the start, for the programs that run them in their own order.
void run_checks();
void read_options();
// Failure: the refusal text (WMASK, SE 102) and false.
bool mass_period();
// Its first part: PERIOD from the options, the mass period, the fiscal-year
// start and end, the end date kept in MASSPAR (`trim`: MASSPAR first cut to
// its first 21 and last 6 characters); no refusal.
void mass_period_start(bool trim);
// Its last part: the journal kept up to `kept_to` (DDMMYY, the fiscal-year
// end), or to the month of its last row, must reach the end of PERIOD.
bool journal_check(const std::string& kept_to);
// The page length of two marker characters: digits, or "B1" 66, "B2"/"UB" 72, "B3" 70, else 66.
int page_length_of(const std::string& two);

// The page-break writer: WLINE, GAPBEFORE, GAPAFTER in; SE out (above 101 the
// driver stopped); WLINE as it came in.
void PAGEBREAK();
// The page number into the headings by the profile's rule (PAGENO advanced).
void number_page();

// The end of print and the hand-over. Never returns.
[[noreturn]] void frame_end();
// Refuses the print with `text` (WMASK, SE 102) and ends.
[[noreturn]] void refuse(const std::string& text);

// The pieces of the end, for the programs whose exit replaces some steps.
void closing_line();
void mark_mass_stop();
// Channel 10 closed, PRTCODE plain, the office hand-over, the file message.
void close_and_hand_over();
// MSG := WMASK, VDOGTD "Q", exit_handover.
[[noreturn]] void hand_over();

}  // namespace vardo::frame
