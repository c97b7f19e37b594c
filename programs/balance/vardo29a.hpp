// VARDO29A: the EU heading table of the EU-format balance sheet and its
// evaluation for the current and the previous year.
//
// The table VARDOTCE (drive C's current folder) holds one 120-character row
// + CR LF per printed line; it is copied with WTKXCOP2 into the work file
// RWT + the firm number and computed there on channel 3 as 122-byte records:
//   1-80 the print image (description 1-41, label 42-50, current-year amount
//        51-65, previous-year amount 66-80, written here)
//   81   level 0-5 ("$" rows: the variant digit)
//   82   control: " " ordinary, "$" a computed row of one variant, "*" and
//        "=" computed rows ("=" clears the deeper totals), "H" heading, "L"
//        not evaluated, CHR(241) counts negatively two levels up
//   83-98 four formula items of four characters: "+211", "-100" codes,
//        "+100" ":199" a range of codes, "+M04" "-M04" ">M04" "#M04" on a
//        memory register; on computed rows also "=M04" and the same on the
//        level totals "T"
//   99-106 the row's amount (MKD$), 107 print control, 108 the level digit
//   for the detail level, 109 the highest account flag of its codes, 110
//   the variant letter or digit, 120 a copy of the print control.
//
// Accounts carry their EU code as "/" + three digits at the end of the name;
// the codes allowed are those of VARDOCEE (CEEVALID).
#pragma once
#include <array>
#include <functional>
#include <string>
#include <vector>

namespace vardo::balance {

// The inputs VARDO29 sets before the computation and the results it reads.
struct CeeRun {
  // inputs
  int VARIANT = 0;          // option +62 digit (2, 4 or 5)
  char DETLEVEL = '0';      // detail level digit "0"-"3"
  bool EURO = true;         // a print in Euro or in both currencies
  bool WHOLEEURO = false;
  bool BALFILE = false;     // channel 2 holds ARCOG.BIL (160-character records)
  bool PREVAVAIL = false;   // the previous year's ARCOG is open on channel 4
  bool PARTIAL = false;     // the current period does not start the fiscal year
  bool REGISTRY = false;    // registry print
  // working tables of the year being computed
  std::array<double, 800> AMT{};
  std::array<int, 800> CODEFLAG{};
  std::array<double, 16> MREG{};
  std::array<double, 6> TLEV{};
  // per year (0 current, 1 previous)
  std::array<int, 2> CODED{};          // accounts with a code
  std::array<bool, 2> INCOMPLETE{};    // an account with a balance and no code
  std::array<std::string, 2> UNCODED;  // an uncoded account of type "B" or "C": its type letter
  std::array<double, 2> SPECSUM{};     // the special accounts' own sum (no code of their own)
  std::array<double, 2> SPECSUM2{};    // a negative SPECSUM, sign reversed (after both years)
  std::array<double, 2> PROFIT{};      // whole Euro: the rounded profit of the first pass
  std::string HDR2, HDR3;              // the starts of heading lines 2 and 3 ("" none)
  int PASS = 0;                        // 0 one pass; whole Euro 1 and 2
  int YEAR = 0;                        // the year being computed
  // Called after the first pass of each year (the caller's empty line to the
  // report); false stops the computation with SE as it left it.
  std::function<bool()> after_first_pass;
};

CeeRun& cee();

// The EU code of an account name (columns 18-80): the three digits after a
// "/" that is the fourth character from the end of the trimmed name, with no
// other "/" after it; 0 for none.
int cee_name_code(const std::string& name);

// Whether a row belongs to the variant being printed (option "2": "E" rows
// as variant 4, "F" rows as variant 2; "$" rows only of their own variant).
bool cee_fits(const std::string& row);

// An amount under the year columns' picture (Euro cents shown as Euro; whole
// Euro rounded half away from zero to whole units).
std::string cee_amount_text(double v);

// The balance of an account record of a year (debit - credit): the Euro
// columns for the current year of a print in Euro from the balance file.
double cee_balance(const std::string& rec, int year);

// The name of a previous-year account's current twin in the firm's key
// table (channel 2), or `name` when it has none.
std::string cee_twin_name(const std::string& account, const std::string& name);

// A refusal of the computation: MSG and SE set, false.
bool cee_refuse(const std::string& text, int status);

// The rows of the work file on channel 3, in order.
std::vector<std::string> cee_rows();

// The work copy of the table on channel 3; false with MSG and SE 119.
bool cee_work_copy();

// The accounts of a year into AMT and CODEFLAG (year 0 channel 2, 1 channel
// 4); false on Esc (SE 103), as for every record read of the computation.
bool cee_accounts(int year);

// The evaluation of one year: first pass, its checks, second pass. False
// when the print is refused (MSG and SE set).
bool cee_year(int year);

// The whole computation: work copy, current year, previous year when it is
// available and the period is not partial; whole Euro twice. Then the post
// pass of the special sums. False when refused (MSG, SE).
bool cee_compute();

}  // namespace vardo::balance
