// The state of one run of VARDO28, shared by its source files, and the pieces
// that the tests reach.
#pragma once
#include <array>
#include <cstring>
#include <string>
#include <vector>

namespace vardo::balance28 {

// An entry of the group table.
struct Group {
  char section = '1';
  std::string code;       // three characters ("ZZZ" the closing record)
  char mark = ' ';        // movement mark: " " no amounts, "0" amounts without a balance, "1" a balance
  std::string name;       // chart columns 18-49
  double D = 0, K = 0;    // debit-side and credit-side sums of its accounts
  double own = 0;         // the group record's own balance
  double D2 = 0, K2 = 0;  // the same in the second currency
  double own2 = 0;
  bool unclassified = false;
  bool moved = false;     // customer or supplier accounts of it are listed apart (or not at all)
};

struct Run {
  // options
  std::string FROM, TO;
  bool INVBOOK = false;     // the inventory book (request letter "I")
  bool COLL = false;
  int ACT = 0;
  char CUR = 'L';           // 'B' both, 'E' Euro, 'A' whole Euro, 'L' Lire
  int EXCLKIND = 0;
  char LAYOUT = 'D';        // C D E M U V
  char LANG = 'I';
  char SHOWN = 'T';         // T M S
  bool CODES = false;       // +81 "S"
  char BYSIGN = ' ';        // +85 "C" or "D"
  std::string CS = "  ";    // +90
  int PLACE = 0;            // +104
  bool DETAIL = false;      // +110
  bool NOTES = false;       // +115
  bool REGHEAD = false;     // +120 "B"
  char REGLINES = ' ';      // +121
  bool REGLOOKUP = false;
  bool TOPMARGIN = false;
  int REGIME = 0;
  // customers and suppliers
  std::string CUSTLETTERS, SUPPLETTERS;
  int CUSTFROM = 0, CUSTTO = 0, SUPPFROM = 0, SUPPTO = 0;
  // geometry
  int WIDTH = 72;           // line buffer width
  int AMTCOL = 40;          // first amount column
  int INDENT = 2;           // address lines of customers and suppliers
  // captions and headings
  std::array<std::string, 26> CAP;
  std::vector<std::string> HDR;  // as VDOINTBIL left them (each line with its CHR(13))
  // classification
  std::array<char, 10> CLASS{};
  std::vector<Group> groups;
  double PATR = 0, ECON = 0, PATR2 = 0, ECON2 = 0;  // results
  double ROUNDED = 0;       // whole Euro: the patrimonial result rounded
  bool IMBALANCE = false;
  int keys = 0;             // entries handed to the sort
  int printable = 0;        // account entries with a printable key
  bool printed = false;     // any body line printed
  bool summary_done = false;
  // registry-mode pages
  int REGPAGE = 0;
  int REGLINE = 0;
  bool REGFIRST = true;
  // the inventory detail
  int NEXTITEM = 1;
  int ITEMS = 0;
  int detail_calls = 0;
};

Run& run();

// The letter is one of `letters`.
inline bool among(const char* letters, char c) { return c != '\0' && std::strchr(letters, c) != nullptr; }

// The caption table of language 'I' or 'D' (inventory-book changes applied
// by the program).
std::array<std::string, 26> captions(char lang);

// Packs a 10-character sort key: digits 1-2 and 3-4 into one byte each.
std::string pack_key(const std::string& key);
// The section digit of a packed key ('0'-'9').
char key_section(const std::string& packed);

// The heading lines 0-5 (72 columns) before the registry heading.
std::vector<std::string> heading_lines();

// A body line through the page handling; `gap` blank lines before it;
// `keep` forbids a page break before it. False when the driver stopped.
void out(const std::string& text, int gap = 0, bool keep = false);
// Body lines left on the page.
int lines_left();
void new_page();
// The driver stopped (SE above 101): the print ends.
struct Stopped {};

// Phases (vardo28body.cpp): false when the print was refused (WMASK set).
bool classify();
void summary();
void listing();

// The inventory detail and the notes (vardo28inv.cpp).
// The detail of the placement calls; `account` the record of an inventory
// account for placement 0 (its name gets "  Totale" when items were printed).
void inventory_detail(std::string* account = nullptr);
// The check call: false when the detail file cannot be opened.
bool detail_check();
void notes();
// Accents replaced in the first `upto` characters of an item line (the
// apostrophe overwrites the next character) or in a notes line (inserted).
std::string item_text(const std::string& desc);
std::string notes_text(const std::string& line);

}  // namespace vardo::balance28
