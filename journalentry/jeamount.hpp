// The Lire and Euro amounts of a journal row. A row is typed in one currency
// (the working currency: Euro when WVATOP is non-zero, Lire when it is 0):
//   working Euro: amount 94-103, VAT 104-113 (cents); other currency Lire
//                 47-56, VAT 59-67
//   working Lire: amount 47-56, VAT 59-67; other currency Euro 94-103, 104-113
// Conversions use LIRA and EURO with the parameter file's rate.
#pragma once

namespace vardo {

// WOUT := the value laid out for a screen column `width` wide, in the working
// currency, or in the other one when width is negative (width is then made
// positive); compact non-zero leaves out the thousands points.
void VDOAMTFMT(double value, int& width, int compact);
inline void VDOAMTFMT(double value, int&& width, int compact) { VDOAMTFMT(value, width, compact); }

// A blank working-currency amount of WROW, with a VAT given, becomes the
// other currency's amount converted.
void JEFILLAMT();
// In: WAUXDbl (Euro cents), FLDLEN, WFIELD, FLDROW, FLDCOL. Refuses ("*") an
// amount whose Lire value has more digits than the field (CURPOS 0); with
// working Euro a Lire value too large for its field only warns.
void JEEUROCHK();
// The amount window under the row FIRMX2 (Lire+Euro registration option,
// firm status 363): shows the other currency's amounts, lets the user
// confirm or change them and writes them into PAGEROW(FIRMX2) only.
void JEAMOUNTS();
// After an amount (JEW1 9) or VAT (11) was typed: a row whose amounts no
// longer fit their screen columns is repainted with compact pictures.
void JEAMTOVER();
void JEAMTFIT();

}  // namespace vardo
