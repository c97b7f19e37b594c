// The state of one run of VARDO29, shared by its source files, and the pieces
// that the tests reach.
#pragma once
#include <array>
#include <string>
#include <vector>

namespace vardo::balance29 {

struct Run {
  // options
  std::string FROM, TO;        // the period, DDMMYY
  bool COLL = false;           // group of linked firms
  int ACT = 0;                 // activity 1-9
  char CUR = 'L';              // 'B' both, 'E' Euro, 'A' whole Euro, 'L' Lire
  bool EXCL = false;           // closing-balance rows left out
  char DETLEVEL = '0';         // "0"-"3"
  int VARIANT = 0;             // the option's digit (0 only the notes)
  bool NOTES = false;          // the notes to the accounts after the balance
  bool REGISTRY = false;       // registry heading (+75 "B")
  bool LINES66 = false;        // registry mode: 66 lines a page (else 72)
  bool CONDENSED = false;      // the condensed "P" layout (not in registry mode)
  bool LOOKUP = false;         // registry data may be fetched ("%s" + "0")
  // the previous year
  std::string PREVDIGITS;      // two digits
  std::string PREVDIR;         // the firm folder of kind "P"
  std::string PREVEXT;         // "." + digits (".C" + digits for a group)
  std::string PREVEND;         // the previous period's end, DDMMYY
  bool PREVAVAIL = false;
  bool PARTIAL = false;        // the period does not start the fiscal year
  std::string PENDING;         // a warning or refusal of the checks, shown before the print
  std::string CURNAME = "Euro", OTHERNAME = "Lire";
  // headings
  std::array<std::string, 9> H;      // heading lines 0-8
  std::array<std::string, 9> SAVED;  // the set the notes restore
  std::string REGLINE1, REGLINE2;    // the registry lines of the first page ("" none)
  // print
  bool notes_only = false;
};

Run& run();

// --- the registry header (vardo29.cpp) -----------------------------------------------
// The registry header's work on the built headings H: the registry block in
// registry mode and the two registry lines of the first page (REGLINE1 and
// REGLINE2); SE not 0 refuses the print. Its routine is shared with the
// balance sheet program and is wired in with VARDO29's profile; until then
// this leaves the headings as built and SE 0.
void registry_header();

// --- print (vardo29prt.cpp) --------------------------------------------------------------
// The heading lines 1-8 built once after the report start (and handed to the frame).
void build_headings();
// The heading lines H handed to the frame's page heading set.
void publish_headings();
// The rows of the work file (channel 3) marked for printing.
void mark_rows();
// The variant a row is read in (option "2": "E" rows 4, "F" rows 2; "5" is 4).
int row_variant(const std::string& row);
// The condensed and registry layouts of a work-file row (no control codes
// are dropped here: the built line as the registry layout prints it).
std::string built_line(const std::string& row, bool registry_layout);
// The ordinary layout of a row: its first 80 columns, "bis" for "v"...
std::string plain_line(const std::string& row);
// Label formatting on a built line (label at 12-20).
void format_label(std::string& line, const std::string& row);
// Prints the rows; false when the driver stopped (SE above 101).
bool print_rows();
bool signature();
// The notes; false when stopped or failed (SE, WMASK).
bool print_notes();
// An empty line straight to the driver (Esc polled); false when stopped.
bool driver_empty_line();

// --- detail (vardo29det.cpp) --------------------------------------------------------------
// STG: an amount as printed back into a number.
void STG(const std::string& text, double& value);
// The account detail of the rows fed by several accounts; false with SE 103
// or 119 (the work file as it was).
bool account_detail();

}  // namespace vardo::balance29
