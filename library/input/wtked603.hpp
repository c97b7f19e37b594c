// Conversion of an edited number or date field into its value text and its
// display form (character classes 3 to 8 of the field type).
//
// WTKED603 works on the shared field cells and takes no arguments:
//   in   lib().WFIELD  the field text          lib().WMASK  the edit mask
//        state().FLDLEN, state().FLDTYPE (units digit = class), lib().P4 (reference date)
//   out  lib().WKEY    canonical value text (digits, decimals implied, sign kept)
//        lib().WOUT    display form under the mask
//        lib().WFIELD  a number reads as one through val(); a date is its digits
//        state().SE    unchanged on success, else the class (3-8) as error code
//        state().CURPOS  the 1-based position in the field of an offending character
// With FLDTYPE 0 it only lays WFIELD's number out under WMASK into WOUT; SE on
// entry is then the class that chooses the default mask.
#pragma once
#include <string>

namespace vardo {

void WTKED603();

// The digits of a value text without leading zeros, behind its sign: "" for
// zero, a "+" or "-" kept in front of a non-zero value.
std::string canonical_value(const std::string& text);

}  // namespace vardo
