// VARDO26's module variables and the phases its three files share.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "programs/schedule/vardo26.hpp"

namespace vardo::schedule {

struct Run {
  // options
  bool EURO = false;        // amounts in Euro (the row's Euro columns)
  bool ONLYDEBT = false;    // "D": debts only
  bool ONLYCRED = false;    // "C": credits only
  char FORMAT = ' ';        // "A", "C", "M", "Q" (other: by due date)
  bool FMTACC = false;      // "C": by account and due date
  bool FMTSUM = false;      // "M" or "Q": summaries
  bool FMTQ = false;        // "Q": fortnightly
  std::string DEFCUST, DEFSUPP;  // default terms codes
  std::string CUSTRANGE;    // account ranges, 10 characters each: customers, suppliers, the option's
  std::string GROUPRANGE;   // group ranges, 6 characters each
  bool HASACC223 = false;   // the firm's account at 223-227 exists
  std::string PERIOD;       // DDMMYYDDMMYY of the print
  std::string STARTKEY, ENDKEY;  // its YYYYMMDD keys
  std::string JPERIOD;      // the journal's period (DDMMYYDDMMYY), current years
  std::string PREVPERIOD;   // the same, a year back
  int LINEWIDTH = 130;
  int SHIFT = 10;
  // tables
  std::vector<char> BALSIGN;      // by ACCKEY index: "+", "-", blank
  std::vector<int16_t> TERMIX;    // by the 16-bit value of a terms code: index in TERMTEXT, 0 none
  std::vector<std::string> TERMTEXT;  // element 0 unused
  // selection of the account in hand
  bool ISCUST = false, ISSUPP = false;
  // the run
  bool both_journals = false;     // the previous year's journal was read too
  bool missing_document = false;  // customer or supplier rows without document number or date
  long work_records = 0;          // records in WORKA1
  long final_records = 0;         // records in WORKA2 after the last stage
  long printed = 0;               // records that reached the print
  int checks = 0;                 // end checks run
  int point = 0, step = 0;        // where a phase ended (the end check's text)
};

Run& run();

// Whether account `a` (5) of group `g` (3) is selected, ISCUST/ISSUPP set; the
// group ranges count only in the balance-sign pass (afterwards the balance
// signs decide).
bool selected(const std::string& a, const std::string& g, bool sign_pass);
// The TERMTEXT index of a code, 0 when not in the table.
int term_index(const std::string& code);

// The work phases: false when the run ends (SE, MSG set).
bool build_work_records();
bool settle_by_document();
bool settle_by_account();
// The print of WORKA2; false when the driver stopped.
bool print_schedule();
// The heading lines into the frame's HDR.
void build_headings();

}  // namespace vardo::schedule
