// The line routines of the unpaid-invoice detail that the book lines share:
// the document-number suffix, the description clean-up and the account-name
// lookup.
#pragma once

namespace vardo::books {

// Completes the document number in WKEY (the causal code in WSKEY, the row in
// JRREC with its register code as read at 123-124): for sales and deferred
// invoices (class "1", "2") of 2013 and later, outside spreadsheet output, the
// register letter ("/" + "A".."E") when SECTSUF holds, then " " + the year +
// "/" in front when YEARPFX holds.
void DOCNOSUF();

// A description beginning "IXX" loses the tag: 68-93 := LTRIM(71-93) + blanks.
void DESCIXX();

// The name of the account in WFIELD (five characters) into NAME (63): found
// through the account index (ACCFIND), read from channel 2 into ARREC; WK12
// the account's record (0 when it is not found). Long form (WK5 not 0) in
// register layout: name and address, 63 characters; otherwise the name up to
// its "/" (an account without "/" has its name at 18-48), at most 29 without
// either flag; long form in journal layout adds the address after a "/" from
// column 32. NAME is blank when the account is missing or cancelled; a
// WFIELD below "0" leaves NAME alone.
void ACCNAME();

}  // namespace vardo::books
