// Account checks of the journal-entry routines and the account index.
//
// Index entries (ACCKEY through DE and DW, library/index/vdogtd.hpp): 1-4 the
// key (single), 5-6 the ARCOG record, 7-8 a second number, 9 the record's
// state letter, 10 its type letter. Accounts KEYB..KEYC carry FIRMX x 200000
// + the code; groups KEYA..KEYB - 1 FIRMX x 100000 + the digits of "M" +
// group written over "0001"; the closing entry after the last has 6099999.
// Account record (file 2): 2 state ("c" on: disabled), 9-13 code, 14-16
// ledger group, 17 type ("S": with balance), 18-80 name and address, 81-96
// fiscal code or VAT number, 97-108 and 109-120 debit and credit totals.
#pragma once

namespace vardo {

// In: WFIELD (a code, or its first digits; a letter first: a group), WMODE
// (0 the index only; non-zero also the record's name; -1 also the balance of
// an "S" account). Out: SE 0 found, 100 not found, 99 disabled; WK12 the
// record number; MSG the name (or name and " Saldo="); WMODE the index
// position reached. A code at or below "0" changes nothing but WMODE (0).
void JEACCFIND();
// A new account: ARREC the record, FLDAUX its record number. Its entry goes
// into its place in the index, KEYC and KEYN grow by one and the closing
// entry follows the last; JEW7 notes "A" and "V" accounts.
void JEACCADD();
// WK8 -1 when, on fields 4, 5, 7 or 8, an account of the row is a supplier's.
void JESUPPROW();
// The debit (JEW1 7) or credit (8) account typed in WFIELD against the other
// one and the causal (the row is not changed).
void JEACCCHK();
// Both accounts of the row with a cost/revenue code from 100 to 399 in their
// name: "*Conti incompatibili con la causale".
void JEACCCAU();
// The account proposed for the debit or credit field of a row from the
// causal's slot or the fixed pair, in WFIELD.
void JEDEFACC();
// The firm's standard accounts and groups (WROW holds the firm status): all
// present marks position 250 ("9", or "8"); a missing one sets JEW8 -1.
void JESTDACC();
// Another customer (WK7 non-zero) or supplier with the fiscal code of WFIELD.
void JEDUPACC();

}  // namespace vardo
