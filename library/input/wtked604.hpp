// Character filter of an edited text field (character classes 0 to 2).
//
// WTKED604 works on the shared field cells and takes no arguments:
//   in   lib().WFIELD (its first FLDLEN characters), lib().WMASK, state().FTYPU (the class)
//   out  lib().WFIELD filtered, lib().WOUT display form, state().SE 2 when all blank
// Class 0 only drops characters the suite cannot store; classes 1 and 2 turn
// letters to upper case and drop blanks that do not separate words; class 2
// keeps only letters, digits and a few signs. Code page 437 bytes, no locale.
#pragma once

namespace vardo {

void WTKED604();

}  // namespace vardo
