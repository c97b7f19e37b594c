// The inventory detail against the inventory accounts: the check that the
// rows of VARDOTNR add up to the balances of the accounts marked "F" in the
// account index (INVCHECK), and the walk that balances the rows account by
// account (PAREGGIO).
//
// The rows are ordered account by account: the rows of the first inventory
// account (in index order) first, each group summing exactly to its
// account's balance in Lire and in Euro cents. Both procedures take the
// interpreter's control arrays (wtked63.hpp); the rows are the firm's
// VARDOTNR on its own channel (invrows.hpp).
#pragma once

#include <vector>

#include "programs/printmgr/mapline.hpp"

namespace vardo {

// INVCHECK. Once per program run (done only when VDOBIL succeeded) the
// balance ARCOG.BIL is rebuilt in both currencies for the print's period
// (MS(7) columns 1-6 and 16-21), the fiscal year filled in from the period's
// years where the firm has none. Then every account of the index whose type
// letter (byte 10) is "F" is an inventory account: MS(170 + k) its line (code,
// " ", name cut at "/", Lire debit and credit, Euro debit and credit, 12
// digits each), MI(524) their count, MS(111)/MS(112) the sums of their
// balances. The rows are opened (an empty file gets one blank row), TOTL and
// TOTE their totals, and the rows walked.
// Result in MI(40): 0 the detail matches; 100 empty; 101 below the balance;
// 102 no inventory account; 103 a zero sum of balances; 104 a credit balance;
// 105 more than 19 accounts; 106 above the balance, or an account that does
// not balance; 109 the balance could not be made or opened (an ARCOG.BIL that
// the open would have had to make is not left behind).
void INVCHECK(MapInts& MI, MapTexts& MS);

// PAREGGIO, the walk of the rows against the accounts. Hand-over cells:
//   MI(470)  0 load the accounts (MS(171) on) and every row, and walk them
//            all; -n walk up to row n (read into MS(66)); +n row n was edited
//            (MS(70) before, MS(66) after) or rows were inserted or deleted there
//   MI(471)  in: rows inserted (+k) or deleted (-k) at row MI(470); out: the
//            index of the account in error (0 none), -2 the edited row was
//            completed to close its account
//   MI(472), MI(473)  the grid window row and field of the cursor (-1: the
//            totals display calls)
//   MI(40)   -2: called by INVCHECK, nothing shown
// A walk that names an account in error leaves "*Errore di pareggio del
// conto " + its code in MSG; one that reaches a balance "Conto ... pareggiato";
// otherwise the difference still missing for the current account is shown on
// row 4. The row and account tables live for the program run; the walk keeps
// a checkpoint per row, so that it resumes where the rows are unchanged and
// always gives what a walk from row 1 gives.
void PAREGGIO(MapInts& MI, MapTexts& MS);

// The result of a walk from row 1 over the rows given (Lire, Euro cents
// pairs) against the account balances given: the index of the account in
// error (0 none), the account reached and its running totals. The reference
// that the incremental walk must equal; the tests compare the two.
struct WalkResult {
  int error = 0;
  int account = 1;
  double lire = 0, euro = 0;
  bool operator==(const WalkResult&) const = default;
};
struct Amounts {
  double lire = 0, euro = 0;
};
WalkResult full_walk(const std::vector<Amounts>& balances, const std::vector<Amounts>& rows, int upto);

// The state of PAREGGIO's last walk, for the tests.
WalkResult last_walk();

}  // namespace vardo
