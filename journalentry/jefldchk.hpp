// The field checks of a journal row: after the journal-entry program has
// edited a field, JEFLDCHK checks the value against the row, the firm, the
// causal table and the prior-year VAT credit, shows what it finds on the
// message line and tells the program whether to accept it (SE 0) or not
// (SE 99); the date routines complete a registration date in the fiscal year,
// JEDATEDEF proposes the date of a new row and JEFLDMARK keeps the field
// position across a command of the program.
//
// Fields (JEW1): 1 the row (a deletion request), 2 registration date, 3
// causal, 4 document number, 5 document date, 9 amount; the others are not
// checked here. Causal entry characters: 2 payment kind, 3 class, 6
// customer/supplier class, 7 credit sign, 12 kind ("0" out of use), 14
// reserved to the program VARDO, 17 settlement kind ("1" VAT, "7" other
// taxes), and the last.
//
// A deletion request only warns the first time; a second request on the same
// row from 0.5 to 10 seconds later returns KEY 11 (the program deletes the
// row); the time of day is the BIOS clock's.
#pragma once

namespace vardo {

// In: JEW1, FIRMX2, PAGEROW, WFIELD, WAUXDbl, WLINE (the row's causal entry),
// WPKEY (the entry of a causal just typed), WSKEY (the row causal's kind),
// WDOC, SE (the editor's status, or -1 for a check without a change), KEY.
// Out: SE, KEY, the message shown; for field 4 WFIELD (the seven characters
// 22-28), FLDCOL 22 and FLDLEN 7; for field 2 WDOC; AUX2 -1 when the program
// should look at the row again; WK1 the count of numbering warnings. SHOWN
// and WAUXDbl are as on entry.
void JEFLDCHK();
// WKEY (DDMM or DDMMYY) := the date in the fiscal period of MASSPAR 25-36;
// WPKEY := its key YYYYMMDD.
void JEDATEKEY();
// JEDATEKEY, then the warning when the document date key in WDOC is later
// than the registration date (not for a causal of a payment kind).
void JEDOCLATE();
// Field 2 only: P4 the date proposed for a new row (DDMMYY), WPATH the
// previous row's date (DDMM), WMASK "Z0/00", WDOC five blanks, WSKEY and
// WPKEY the previous row's date key.
void JEDATEDEF();
// SE -6 remembers JEW1 and CURPOS; SE -5 puts them back when no row is
// current (FIRMX2 -1) and forgets them. SE := 0.
void JEFLDMARK();

// The firm whose credit check of other taxes warns and waits instead of refusing.
inline constexpr const char* kCreditWarningFirm = "700103";

}  // namespace vardo
