// WTKED631: provinces by abbreviation or by postal code, on WFIELD.
//   2 characters: a province abbreviation; SE 0 when it is one, 99 when not,
//                 2 when blank.
//   5 characters: a postal code; WOUT := the abbreviation of its province (two
//                 blanks when unknown or the first two characters are not
//                 digits); SE 2 when blank, else 0.
//   other lengths: nothing.
#pragma once

namespace vardo {

void WTKED631();

}  // namespace vardo
