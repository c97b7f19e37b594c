// The state of one run of VARDO30, shared by its three source files, and the
// pieces that the tests reach.
#pragma once
#include <array>
#include <string>
#include <vector>

namespace vardo::balance30 {

// An entry of the group table.
struct Group {
  char mark = ' ';        // " " a group of the chart, "*" a group the chart lacks
  std::string code;       // three characters ("ZZZ" the end entry)
  char flag = ' ';        // " " no amounts, "0" amounts without a balance, "1" a balance
  std::string desc;       // chart columns 18-49
  double D = 0, K = 0;    // debit and credit of its accounts
  double own = 0;         // the group record's own balance
  double D2 = 0, K2 = 0;  // the same in the second currency
  double own2 = 0;
  bool listed = false;    // its accounts were printed under it
};

// One amount field of a line: kind 0 not printed, -1 whole units, -2 cents.
struct Amount {
  double value = 0;
  double unrounded = 0;  // whole euros: the value before the rounding
  int kind = 0;
};
using Amounts = std::array<Amount, 4>;

struct Run {
  // options
  std::string FROM, TO;          // the period, DDMMYY
  std::string ACCFROM, ACCTO;    // the account range
  bool RANGE = false;            // a partial print by accounts
  bool COLL = false;             // group of linked firms
  int ACT = 0;                   // activity 1-9
  char CUR = 'L';                // 'B' both, 'E' Euro, 'A' whole euros, 'L' Lire
  char KINDL = ' ';              // the balance kind letter ("A" and "E" leave out the opening)
  char WIDTH = ' ';              // 'N' narrow, 'R' reduced
  char SUMMARY = ' ';            // 'M' summary only; above: summary and accounts
  char SHOWN = 'T';              // 'T' all, 'M' with movements, 'S' with a balance
  char CUSTOPT = ' ';            // 'T' customers and suppliers as group lines, 'A' by name
  int REGIME = 0;
  // customers and suppliers
  std::string CUSTLETTERS, SUPPLETTERS;  // first and last code letter
  int CUSTFROM = 0, CUSTTO = 0, SUPPFROM = 0, SUPPTO = 0, CSLAST = 0;
  // headings
  std::array<std::string, 6> H;  // heading lines 0-5 at full width
  int STYLE = 0;
  bool FROMJAN = false;
  bool HPARTIAL = false;         // the period does not start the fiscal year
  int LINEWIDTH = 121;           // lines cut to this width (104 narrow, 78 or 74 reduced)
  // body
  std::vector<Group> groups;
  std::array<std::string, 10> TITLE;  // section titles by digit
  int SECTIONS = 0;
  double IMB = 0, IMB2 = 0;      // the imbalance in both currencies
  bool SITUATION = false;        // the running balance reached 0 before section 3
  bool ARCHERR = false;          // a group's own balance differs from its accounts'
  bool MISSING = false;          // a group missing from the chart was met
  int taken = 0;                 // accounts taken
  int sorted = 0;                // accounts handed to the sort
  int printable = 0;             // groups that pass the option
  bool selected = false;        // the selection ran
  bool summary_done = false;
  bool in_accounts = false;
};

Run& run();

// --- headings (vardo30hdr.cpp) --------------------------------------------------
void build_headings();
// Heading lines 1-5 into the frame's headings, cut to the line width.
void publish_headings();
void accounts_headings();
// The captions of a section and, in the accounts part, its title (as printed).
void section_headings(const std::string& caption, const std::string& title);
// The currency label of the headings.
std::string currency_label();

// --- body (vardo30body.cpp) ------------------------------------------------------
// Selection and the group table; false when Esc stopped it.
void select_accounts();
void print_body();
// The four fields of a line from debit, credit and the second currency.
Amounts line_amounts(double D, double K, double D2, double K2);
// The fields as text from column 45 on.
std::string amount_text(const Amounts& a);
// The group code as the sort takes it, and the name letters of an account.
std::string sort_key(const std::string& group, const std::string& name, bool by_name);
std::string fiscal_text(const std::string& field);

}  // namespace vardo::balance30
