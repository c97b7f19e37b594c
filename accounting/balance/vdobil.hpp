// VDOBIL: the balance computation. Rebuilds the balance file ARCOG.BIL of the
// current firm and fiscal year from the general archive on channel 2 and the
// journal on channel 1: every account and ledger group gets its debit and
// credit totals for a period in whole Lire and in Euro cents, the missing
// currency of a row converted, the converted currency squared so that both
// balances are even, every correction counted beside the totals.
//
// Sections: the balance record (BalanceRecord, the layout of ARCOG.BIL and
// ARCOG.BIS); VDOBIL and its cells.
#pragma once
#include <string>

#include "accounting/archives/records.hpp"

namespace vardo {

// A record of ARCOG.BIL (160 characters). Record i is record i of ARCOG for
// the leading run of ARCOG records (up to the first whose kind is below "A").
//   header records 1-3 ("A"): 1-8 as in ARCOG, 9-128 positions 7-366 of the
//     firm status record the balance was made for; record 1 also 100-111 the
//     journal dates found, 129-146 the rounding-difference account (below)
//   account and group records ("C"): 1-96 as in ARCOG, then the totals
//   other kinds: 1-120 as in ARCOG, the rest blank
// ARCOG.BIS, the copy that keeps the posted amounts during a run, has the
// same layout.
class BalanceRecord : public TextView {
 public:
  using TextView::TextView;
  static constexpr long kLength = 160;

  static constexpr Field kLireDebit{97, 12};    // whole Lire, zero-filled, no sign; blank = never moved
  static constexpr Field kLireCredit{109, 12};
  static constexpr Field kLireMark{127, 1};     // rows with Lire amounts: "*" posted; "<" ">" "«" "»" squared
  static constexpr Field kEuroMark{128, 1};     // the same for rows with Euro amounts
  static constexpr Field kEuroDebit{129, 12};   // Euro cents
  static constexpr Field kEuroCredit{141, 12};
  static constexpr Field kLireCorrection{153, 4};  // units added by the squaring: "0003", "-003"
  static constexpr Field kEuroCorrection{157, 4};  // (debit additions count up, credit additions down)

  // Record 1: the rounding-difference account. Each value stands in one of
  // its two places: the first while provisional, the second once confirmed.
  static constexpr Field kRoundClass{129, 1};
  static constexpr Field kRoundGroup{130, 3};
  static constexpr Field kRoundAccount{133, 5};
  static constexpr Field kRoundClassConfirmed{138, 1};
  static constexpr Field kRoundGroupConfirmed{139, 3};
  static constexpr Field kRoundAccountConfirmed{142, 5};  // may be "C/Dif": none in the chart
  static constexpr Field kJournalDates{100, 12};          // record 1: first and last journal date

  // The correction counter as a number (blank = 0).
  double correction(Field f) const { return value(f); }
};

// The signed 4-character text of a correction counter: "0003", "-003".
std::string correction_text(double units);

// VDOBIL takes no arguments.
//
// Inputs: channels 1 (INCOG1) and 2 (ARCOG) open; FIRMDIR; WROW = the caller's
// copy of the firm status record (366 characters): 1-6 firm code, 12-23 the
// period (DDMMYY twice), 86-97 the fiscal year, 98-109 the first and last
// journal date, 208-227 the VAT accounts, 229 the used-goods digit, 364 run
// flags ("+" = return the one-sided totals in TOTL/TOTE; "+" or "-" = review
// Lire/Euro disagreements), 365 the firm currency ("E" Euro, else Lire);
// WMODE = 0, 10 * activity + balance kind, or 100 (review mode); WSKEY =
// blanks as wide as the progress counter at the end of row 1 ("" = none); MSG
// = a title shown first; CA column 237 the squaring option (blank = "S");
// REGIME, FIRMX, the account index (KEYA..KEYN, ACCKEY), CAUSAL, CODETAB(0);
// PAGEROW(FIRMX2) in review mode 100.
//
// Squaring option and the posted amounts it keeps (through ARCOG.BIS):
// "X" always, "N" for a Euro firm, "L" for a Lire firm, any other never.
//
// Results: SE 0 done; 102 a fourth firm header record; 103 Esc; 109 the Lire
// and Euro amounts of a row disagree; -1 a row of an unknown kind, or an
// account or group the index does not hold (WDOCOUT = the code searched + " "
// + the row's position); an open error of ARCOG.BIL or ARCOG.BIS; another
// run-time error number. WROW 364 = the option letter, 98-109 the journal
// dates found; FIRM(1) 364 and ARCOG record 3 column 126 = the option letter;
// with run flag "+" TOTL and TOTE; WMODE as the set-up left it; MSG "".
//
// What changes on disk: ARCOG.BIL is written once, at the end of a good run;
// on failure or Esc it is deleted (ARCOG.BIS is never left behind). INCOG1
// is never written. ARCOG changes only at record 3 column 126 (once the copy
// reached record 3) and, on failure, at record 3 column 127, which takes the
// value of column 128. JRREC and ARREC are as the caller left them.
void VDOBIL();

}  // namespace vardo
