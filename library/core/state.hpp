// The shared state block and the named library block.
//
// SharedState keeps the system's cells in the system's order, with the type
// sigil dropped (MSG$ is MSG, SE% is SE). It survives every program switch.
// LibraryBlock is the library's second shared record; it is emptied before
// every program starts. Strings hold bytes of code page 437.
//
// Reached through state() and lib(); tests reset both before every case.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace vardo {

// An entry of the account index: bytes 1-4 the account key as a single, 5-6
// the ARCOG record number, 7-8 an integer, 9 the record's state (column 2),
// 10 its type letter (column 17).
using AccKey = std::array<uint8_t, 10>;

struct SharedState {
  // --- library layer, in the system's order ---------------------------------
  std::string MSG;        // message for the message line: a text or an archive message number
  std::string QFIX1;      // registry archive index cache, first part ("" = not built)
  std::string QFIX2;      // registry archive index cache, second part
  double TOTL = 0;        // working total in whole Lire
  double TOTE = 0;        // working total in Euro cents
  int MSGROW = 0;         // row of the message line (0 = row 1)
  int MSGCOL = 0;         // column of the message line
  int CURPOS = 0;         // cursor position inside the edited field
  int CURSEND = 0;        // last scan line of the cursor shape
  int FTYPH = 0;          // hundreds digit of FLDTYPE
  int PAGELEN = 0;        // lines per page; the field editor writes FLDTYPE's tens digit here
  int FTYPU = 0;          // units digit of FLDTYPE
  int SE = 0;             // status and error code
  int KEY = 0;            // code of the key that ended an input; negative on entry = a command
  int MSGLEN = 0;         // length of the message on screen
  int SHOWN = 0;          // code of the last status shown
  int FLDAUX = 0;         // colour pair of the field (hundreds = foreground)
  int FLDROW = 0;         // row of the field to edit
  int FLDCOL = 0;         // column of the field to edit
  int FLDLEN = 0;         // length of the field to edit (0 = wait for a key only)
  int FLDTYPE = 0;        // three-digit type of the field to edit
  int JEW1 = 0;           // journal-entry routines' work cell
  int JEW2 = 0;           // journal-entry routines' work cell
  int FIRMX2 = 0;         // second firm index (caller 2); current page row for the journal-entry routines
  int JEW3 = 0;           // journal-entry routines' work cell
  int PRTCMD = 0;         // command to the print driver
  int HDRREC = 0;         // VARDO38: message record holding the report heading
  int JPAGE1 = 0;         // index into JPAGE where a journal listing starts
  int reserved1 = 0;
  int JPAGE2 = 0;         // index into JPAGE where a journal listing ends
  int JPAGE3 = 0;         // third index into JPAGE
  int KEYA = 0;           // first entry of the first range of ACCKEY
  int KEYB = 0;           // end of the first range and first account entry
  int KEYC = 0;           // last account entry of ACCKEY
  int KEYN = 0;           // number of keys in ACCKEY
  int FIRMX = 0;          // index of the current firm in FIRM
  int reserved2 = 0;
  int P21 = 0;            // position in CA of the current print's parameter text
  int P22 = 0;            // length of that text
  int reserved3 = 0;
  int PRTCODE = 0;        // print code and call code
  int JECMD0 = 0;         // journal-entry routines: previous JECMD
  int MOUSESAV = 0;       // mouse position (100 x row + column) kept across a switch
  int MASSCNT = 0;        // mass-print state (> 0 running, negated when stopped)
  int NEXTPGM = 0;        // program to start at the switch
  int CALLPGM = 0;        // program on whose behalf the run goes
  int JECMD = 0;          // command code handed to program 7

  // --- application layer, in the system's order ------------------------------
  std::string CA;         // the parameter file VARDOPAR as one string of 80-character records
  std::string DATADIR;    // suite folder, ends with "\"
  std::string FIRMDIR;    // current firm's folder: "C:RSE00001\"
  std::string JEW6;       // journal-entry routines only
  std::string YEAREXT;    // "" for the current year, else "." + two digits
  std::string ARREC;      // record buffer of ARCOG on channel 2 (128)
  std::string JRREC;      // record buffer of INCOG1 on channel 1 (128)
  std::string MASSLIST;   // mass-print list, 10-character entries
  std::string MASSPAR;    // mass-print data
  std::string reservedStr1;
  double SQCHK = 0;       // amount in cents left by the menu (0 = no refusal)
  int reserved4 = 0, reserved5 = 0, reserved6 = 0;
  int AUX1 = 0;           // read by VARDO33 only
  int reserved7 = 0;
  int AUX2 = 0;           // flag of VARDO31, VARDO35 and the journal-entry routines
  int CHGFLAG = 0;        // -1 when the record being processed was changed
  int JEW7 = 0;           // journal-entry routines only
  int WK1 = 0, WK2 = 0, WK3 = 0, WK4 = 0, WK5 = 0, WK6 = 0;  // general-purpose work cells
  int WK7 = 0, WK8 = 0, WK9 = 0, WK10 = 0, WK11 = 0;
  int reserved8 = 0, reserved9 = 0, reserved10 = 0;
  int JEW8 = 0;           // journal-entry routines only
  int FIRMDISK = 0;       // 0 archives on disk; non-zero = write the request letter back; 2 = diskette
  int REGCNT = 0;         // register count of the firm
  int reserved11 = 0;
  int REGIME = 0;         // accounting regime: 0 ordinary, 1-6 others
  int AUX3 = 0;           // VARDO31 and the journal-entry routines
  int WK12 = 0;           // twelfth work cell
  int reserved12 = 0, reserved13 = 0, reserved14 = 0, reserved15 = 0, reserved16 = 0, reserved17 = 0,
      reserved18 = 0;
  int SAVECALL = 0;       // VARDO25: CALLPGM kept across its preview return
  std::vector<std::string> PAGEROW;  // journal page rows 1-25; element 28 = parameters for a re-run
  std::vector<float> JPAGE;          // journal page table
  std::vector<std::string> CAUSAL;   // causal texts by causal number
  std::vector<AccKey> ACCKEY;        // sorted key table of the general archive
  std::vector<int> PAGEIX;           // first row of each journal page
  std::vector<std::string> CODETAB;  // code table from element 0
  std::vector<std::string> FIX2;     // journal-entry routines only
  std::vector<std::string> FIRM;     // firm status table (element FIRMX = current firm)
};

struct LibraryBlock {
  std::string WKEY;     // field editor key/value text; hot-spot list; marker strings
  std::string WFIELD;   // field buffer of the field editor; spool file stem; text to check
  std::string WPATH;    // path or mode text; input of the journal-row formatter
  std::string WMASK;    // edit mask; message text of the report start and of a print's end
  std::string P4;       // name of the print being produced
  std::string WOUT;     // display text of an edited field; form code or output file name
  std::string WDOC;     // report file or folder for the office export; screen text before editing
  std::string WDOCOUT;  // document name written by the office export
  std::string WPKEY;    // previous sort key; current character in the field editor
  std::string WSKEY;    // sort key; output name of the office export; kept MSG
  int WMODE = 0;        // mode word of several procedures
  int WAUXInt = 0;      // WAUX%: input of the journal-row formatter
  int WVATOP = 0;       // VAT operation code between the settlement and its steps
  int WVATCOL = 0;      // journal-row formatter switch
  int WSREC = 0;        // record number fed to or returned by the sorts
  int WSORD = 0;        // sort order flag or count
  int WFG = 0;          // foreground colour of the message line
  int WBG = 0;          // background colour of the message line
  std::string WLINE;    // line buffer: print line, formatted journal line, viewer descriptor
  std::string WROW;     // journal row image; copy of the firm status record
  double WAUXDbl = 0;   // WAUX#: numeric value of the field last edited
};

SharedState& state();
LibraryBlock& lib();

// Back to the empty blocks (state: as before the menu filled it).
void reset_state();
void reset_library_block();

}  // namespace vardo
