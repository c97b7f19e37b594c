// The document expansion of the statutory books: the rows of one document
// collected and turned into their double-entry postings, and the Euro
// completion every reader of the program applies to a row.
//
// A posting is 16 characters: 1-5 the account, 6 the sign (blank or "-"),
// 7-16 the amount's text without sign, left-aligned, with "I" at 16 for a VAT
// posting (a long amount overwrites it). An element of IN and OUT is a
// journal row (128) followed by its postings.
#pragma once

namespace vardo::books {

// Offers the row in JRREC to the document being collected (JRREC comes back
// as given). When it opens a new document (another key, an invoice row that
// starts one by itself, or the eleventh row), OUT receives the rows of the
// previous one; otherwise OUT is empty. A blank row after the last one
// closes the last document.
void DOCEXP();

// Completes JRREC with VDOEUR; in Euro mode the Euro amount and VAT go to 47
// and 59; "G" at 57 blanks the VAT.
void EUROROW();

}  // namespace vardo::books
