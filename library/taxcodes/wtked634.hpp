// WTKED634: checks and lays out an Italian fiscal code, an Italian VAT number
// or the VAT number of another EU country.
//
// In:  WFIELD the code as typed; its length is the field's: 11 or 13 for a
//      VAT-number field, 16 or 19 for a fiscal-code field.
//      WMASK the display mask; WAUX% (WAUXInt) 1 to look the description up.
// Out: CURPOS 0 when valid, else the position of the error (1 for a field of
//      another length); WMODE 0 fiscal code, -1 Italian VAT number, -2 EU VAT
//      number; WFIELD the code in upper case without blanks and "_" (16 or 11
//      characters; a VAT number in a fiscal-code field is 5 blanks + its 11
//      digits; after a pattern error, the compressed code in the field's
//      length); WOUT the display form (WTKED633 mode 90 over the mask; an
//      EU VAT number right-aligned in the mask; after a pattern error the
//      compressed code; a wrong check character or office code is still laid
//      out); WAUX#
//      (WAUXDbl) the value of an Italian VAT number; WKEY with the
//      description (a fiscal code: the 6 name letters, the sex, the birth date
//      DDMMYY and from column 14 the place from MUTAB01; a VAT number: 21
//      blanks and the tax office from MUTAB02), only for a valid code when
//      the table is there. SHOWN := 0 when the code differs from the previous
//      call's. No message is shown.
//
// MUTAB01 and MUTAB02 are opened by bare name in the current folder (32-byte
// records, the description at columns 5-31). A table that is missing or
// empty is left alone for the rest of the program.
#pragma once

namespace vardo {

void WTKED634();

}  // namespace vardo
