// VARDO38: the statement of costs and revenues of one firm, or of a group of
// linked firms, for one fiscal year (program 38).
//
// The run: the frame's start and checks, the old-year warning, the options
// and the collective build, the continue-mode report start, the notice page
// of an old year, the mass-print period, the role map and the headings; then
// the imputation-code list and the journal scan (vardo38r.hpp), the work
// tables (vardo38t.hpp), the statement print (vardo38l.hpp) and the end with
// the collective archives removed.
//
// The module's state lives in Statement (statement()), reset at every program start.
#pragma once
#include <array>
#include <string>
#include <utility>
#include <vector>

#include "programs/costrev/vardo38l.hpp"

namespace vardo {

struct Statement {
  // the firm
  int REGIME = 0;
  bool PROFESSIONAL = false;  // REGIME above 2
  bool LUMPSUM = false;       // REGIME 1 or 3
  bool MODEL750 = false;      // status position 232 "2"
  bool FRAMEB = false;        // the 750 model's line codes ("B" for "G")
  std::string YY;             // the fiscal year's two digits (general archive record 1, 24-25)
  std::string YEAR;           // the fiscal year, four digits
  char KIND = 'G';            // "E" professional, "G" firm
  bool NOTICE = false;        // went on past the old-year warning: the notice page
  double NONDEDUCTIBLE = 0;   // the non-deductible VAT fraction
  // the options
  bool COLLECTIVE = false;    // the group of linked firms
  int REGISTER = 0;           // only rows of this VAT register (0 all)
  bool EURO = false;          // amounts in Euro cents
  bool SHEETS = false;        // the imputation sheets after the statement
  std::string SHEETFROM, SHEETTO;  // their line codes ("G02")
  bool COMPRESSED = false;    // "C" before "%c"
  // rounding of the fiscal amounts
  double UNIT = 1000, ADDEND = 0.499, THRESHOLD = 50000;
  // the lines
  const std::vector<std::string>* LINES = nullptr;
  costrev::RoleMap ROLES{};
  costrev::StatementTable TABLE{};
  // the journal scan
  std::vector<std::pair<std::string, std::string>> CODES;  // account (5) and its imputation code (3)
  bool CASHROWS = false;      // professionals' invoices and payments go to the cash-basis table
  std::string ACTIVITY;       // status positions 182-186
  // the member texts kept for the imputation-sheet heading (lines 1-3)
  std::array<std::string, 3> MEMBERTEXT;
  int MEMBERTEXTS = 0;
};

Statement& statement();

void VARDO38();

namespace costrev {

// The non-deductible VAT fraction of the pro-rata field (status 296-298):
// the field / 100 before 1998; from 1998 the field is the deductible part,
// and no pro-rata (a result of exactly 1) is 0.
double vat_fraction(const std::string& field, const std::string& year);

// The line code of an imputation-sheet option: a blank third character puts
// a "0" before the digit ("G2 " becomes "G02").
std::string sheet_code(const std::string& option);

// The statement heading lines 0-6 into the frame's HDR.
void build_headings();

// The notice page of an old fiscal year from the message archive, from record
// HDRREC to the next "@" record after a printed line or the archive's end.
void print_notice();

}  // namespace costrev
}  // namespace vardo
