// Stand-ins for the programs outside the system: the suite menu (program 0),
// which chooses the firm and fills the shared state as the print manager
// expects it, and the journal-entry program (program 7).
#pragma once
#include <string>
#include <vector>

#include "library/core/progswitch.hpp"

namespace vardo {

struct FirmYear {
  std::string code;       // firm code (VARDOCOD columns 1-6)
  std::string folder;     // five-digit folder number (columns 7-11)
  int regime = 0;         // accounting regime (column 12)
  int year = 0;           // four-digit fiscal year (the year it starts in)
  bool current = false;   // the "E" folder (current year) or a "P" year
  std::string ext;        // year extension: "" or ".yy"
  std::string name;       // firm name from the status record
};

// What the menu stand-in is told on the command line.
struct MenuOptions {
  std::string firm;       // firm code; empty = let the user choose
  int year = 0;           // fiscal year; 0 = the current one
  int prtcode = 0;        // print code + 10000 to run without the print menu, or 0
  // A mass print of `prtcode` (--mass): these firms one after the other,
  // `firm` the first; `period` (DDMMYYDDMMYY, may be empty) is the period
  // that MASSPAR hands to every print at positions 16-27.
  std::vector<std::string> mass;
  std::string period;
};
void set_menu_options(const MenuOptions& o);

// One row of the firm chooser: a year of a firm of VARDOCOD, or, when
// `problem` is set, a year or a firm that cannot be opened (the file and the
// reason), which stays in the list.
struct FirmRow {
  FirmYear firm;         // year 0 when the archive does not tell it
  std::string problem;   // empty when the year can be opened
};
struct FirmTable {
  std::vector<FirmRow> rows;  // every firm of the table with its years, current year first
  std::string damage;         // what is wrong with VARDOCOD itself (records unreadable or cut short), or ""
};

// Reads VARDOCOD and the firms' archives with read access only. Throws
// SuiteEnd with a message when VARDOCOD itself is missing or cannot be read;
// a damaged record is left out and told in `damage`.
FirmTable read_firm_table();

// The rows of read_firm_table() that can be opened.
std::vector<FirmYear> list_firm_years();

// open_firm() refuses a firm: what to tell the user (status 1).
struct FirmRefused : SuiteEnd {};

// Opens the chosen firm and year and fills the shared state for program 3.
// Throws FirmRefused with the file and the reason when something it needs is
// missing or cannot be opened, before it has changed any file.
void open_firm(const FirmYear& f);

// The journal page table of the firm whose journal is open on channel 1:
// JPAGE(i) = FIRMX * 10000 + the page's volume and page (row columns 9-12),
// PAGEIX(i) its first record, for each page of 25 records up to the end of
// the rows; JPAGE2 1 to JPAGE3 the last page, JPAGE1 the first (0 without pages).
void fill_journal_pages();

void menu_program();
void journal_entry_program();

}  // namespace vardo
