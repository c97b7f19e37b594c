// JEINVCHK: the invoice existence check while a document number, a document
// date or an account of a journal row is edited.
//
// Runs only for fields 4-8 (JEW1) while the invoice check is active (FIRM(1)
// position 352 blank). It looks the invoice of the row (key: document year
// 33-34 + number 24-28, with the edited field put in) up in the firm's
// invoice-number tables (VDOFAT) and warns, never refuses:
//   a payment or receipt (a customer or supplier account, a causal of no
//   invoice class): an invoice that does not exist, a missing number or
//   date, and, for the account fields, rows of the invoice that carry
//   another account or date (messages 720 / 636 with the detail beside them);
//   an invoice registration (causal class "1", "2" or "4"): the number
//   registered in another row (message 602 with that row's position), or its
//   rows disagreeing in account or date.
// One finding per field group (4-5, 6-8) until the number, date, account or
// row changes. In: JEW1, FIRMX2, PAGEROW, WFIELD, KEY. Out: SE 11 after a
// numbered message, SHOWN; MSG as it was on entry.
#pragma once

namespace vardo {

void JEINVCHK();

}  // namespace vardo
