// The statement lines of the cost/revenue statement and the table of amounts
// they collect.
//
//   firm_lines(), professional_lines()   the two built-in tables of 76-character
//                                        definitions, each ending with "***" at 14-16
//   Columns of a definition: 1 section ("2" revenues, "1" costs), 2-13 up to six
//   two-digit imputation codes, 14-16 line code, 18 role letter, 19 role index,
//   20 "N" (printed only with an amount) or "(" (part of the line before), 21-68
//   description, 69-72 and 73-76 the columns and markers of the tax-return hand-over.
//
//   RoleMap        role number -> position of the line in its table (0: scratch row)
//   StatementTable 37 rows x 7 amounts (row 0 scratch), filled by the journal scan
//   frame_b        the line codes of the 750 model ("B" in place of "G")
//   print_statement the statement lines through the page-break writer
#pragma once
#include <array>
#include <string>
#include <vector>

namespace vardo::costrev {

constexpr int kDefinitionWidth = 76;
constexpr int kLineWidth = 109;

const std::vector<std::string>& firm_lines();
const std::vector<std::string>& professional_lines();

// The role number of a definition: the role index for "B" and "C", the role
// index + 20 for "T" and "*" (index "A" 10, "B" 11, "C" 12); -1 for none.
int role_number(const std::string& definition);

// Position (1 for the first definition) of each role number.
using RoleMap = std::array<int, 33>;
RoleMap build_role_map(const std::vector<std::string>& table);

// The columns of a statement row.
enum Column { Fiscal = 0, Deferred = 1, Deferred2 = 2, NonDeductible = 3, Booked = 4, Share = 5, HotelBase = 6 };
constexpr int kRows = 37;
constexpr int kColumns = 7;
// Row n belongs to the n-th definition of the table in use; row 0 is scratch.
// Row 1 (the title line) keeps in columns 1-3 the booked totals of the first,
// second and third total line.
using StatementTable = std::array<std::array<double, kColumns>, kRows>;

// The definition with its firm line codes as the 750 model prints them: the
// code's "G" and every "G" followed by 1-9 in the description become "B".
std::string frame_b(const std::string& definition);

// What the print needs besides the table.
struct PrintSetup {
  bool euro = false;          // amounts in Euro cents
  bool sheet = false;         // a spreadsheet destination
  bool frame_b = false;       // the 750 model rule holds
  int fiscal_year = 0;        // four digits
};

// Prints the lines of `table` with their amounts; stops when the driver
// reports a status above 101 (SE left as it is).
void print_statement(const std::vector<std::string>& table, const StatementTable& amounts, const PrintSetup& setup);

// The amount texts of the print, for the columns and kinds of line.
std::string picture(double value, int column, bool euro);

}  // namespace vardo::costrev
