// VARDO37: the withholding-tax reports of one firm (program 37).
//
//   letter at FIRM position 241   REPKIND  report                      P4
//   "P"                           -1       payees' individual accounts "SCHEDE-RA   "
//   "Q"                            0       certificates                "CERTIF-RA   "
//   "R"                            1 (2)   frame D (of code "1038")    "MOD-770D  "
//   "S", "T"                       3       frame L ("T" without the
//                                          registry checks)            "MOD-770L "
// Any other letter is refused ("*Stampa R.A. non prevista").
//
// The run: the frame's start and checks, the registry checks of the frames,
// the options, the continue-mode report start, the two-year join of an
// archived year, the period, the two reading passes with the run list and the
// invoice check (ramoves.hpp), the second report start, the print passes
// (rapasses.hpp) and the end of print with its trace file CTLMSG, written in
// the workstation's work folder.
//
// The module's state lives in RaState (ra()), reset at every program start.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace vardo {

struct RaState {
  int16_t REPKIND = 0;      // -1 accounts, 0 certificates, 1 frame D, 2 frame D of "1038", 3 frame L
  int16_t FIRMIX = 0;       // the firm's element of FIRM
  std::string FIRMCODE;     // positions 1-6 of the firm status record
  int16_t FYYY = 0;         // the year digits at 22-23 (year of the journal end)
  bool KIND2367 = false;    // position 251 one of "2367"
  bool PASTYEAR = false;    // the firm folder holds an archived year ("RSP")
  bool NOALIGN = false;     // option at P21 + 73 "A": no alignment test
  bool EUROOUT = false;     // amounts taken in Euro ("E" 3 after the option marker)
  double UNITDIV = 1000;    // frame amounts: 100 (Euro cents), 1000 (Lire to thousands)
  std::string MARKER;       // the option marker: "%6" or "%4"
  std::string PAYRANGE;     // first and last payee account (5 + 5)
  std::string PERIOD;       // DDMMYY start + DDMMYY end
  std::string PERIODKEY;    // DATEKEY of the start + DATEKEY of the end
  std::string YEARKEY;      // DATEKEY of the first day counted
  std::string CURYEAR;      // calendar year of the rows being read (4 digits)
  std::string JRNDATES;     // DDMMYYDDMMYY completing the row dates
  std::string LASTMONTH;    // the month of the last row read by the first pass
  int16_t ROWCOUNT = 0;     // rows of file 1 at the start (before any join)
  int16_t YEARBREAK = 32767;  // record from which rows belong to the following calendar year
  std::string P24;          // P4 without trailing blanks
  int COPIES = 1;           // copies of each certificate
  bool FOUND = false;       // a withholding movement passed the selection
  bool ERRFOUND = false;    // movements without their invoice were found
  bool PAYDATES = false;    // a payment carries its date ("-" in the description)
  std::string JOINFILE;     // the join file "RWB" + firm number ("" none)
  std::string FRAMEFILE;    // the frame work file on channel 3 ("" none)
  // The document table: entries 1.. (element 0 unused), a key negative for a
  // document of the current year still lacking its invoice; DOCFLAG character
  // i "*" when the document's latest movement lies before the period.
  std::vector<double> DOCTAB{0.0};
  std::string DOCFLAG = " ";
};

RaState& ra();

void VARDO37();

// The join step of an archived year (PASTYEAR): the following year's journal
// (INCOG1 of the next year's extension, else of the current year) is joined
// after the archived year's into the join file, which file 1 then reads.
// Returns the open status of the following year's general archive (a status
// above 101 ends the run); SE 105 with its text in WMASK when the copy failed.
// Without a following journal PASTYEAR becomes false and nothing is joined.
int join_years();

}  // namespace vardo
