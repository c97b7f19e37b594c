// VARDO21, program 21: four small prints chosen by the last two digits of
// the print code.
//   1 "INT-BOLLATO"  the heading lines of every page of a statutory book
//                    before it is bound (the firm, its VAT number, the
//                    book's title and the page numbers)
//   2 "INDIRIZZI"    address labels of the customer and supplier accounts
//   3 "CODICI-SCAD"  the payment-type and due-date codes of VARDOTAB, with
//                    the notes of section 3 of VARDOPR0
//   4 "CORREZIONI"   the registrations that clear the Lire/Euro rounding
//                    corrections of the balance file ARCOG.BIL
// 5 to 8 print nothing; any other remainder (0 included) runs print 1.
#pragma once
#include <functional>

namespace vardo {

void VARDO21();

// The balance computation that print 4 runs before it reads ARCOG.BIL
// (VDOBIL unless a test puts its own in front of it; kept across program
// starts, so the test puts VDOBIL back when it is done).
void set_vardo21_balance(std::function<void()> run);

}  // namespace vardo
