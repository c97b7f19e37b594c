// STZ$: a number as a fixed-width digit text, the form of every amount stored
// in a record.
//
// Code = style x 100 + width, optionally negative:
//   0xx  sign place (" " or "-") + zero-filled digits: width + 1 characters
//   1xx  zero-filled digits, no sign: width characters
//   2xx  blanks + sign place + digits: width + 1 characters
//   3xx  blanks + digits, no sign: width characters
//   4xx  by the sign: 0 or more uses code - 300, a negative value code - 401;
//        the resolved code is written back into the caller's argument
// A negative code (styles 0 and 2) puts the sign place at the end. Digits that
// do not fit the width are lost from the left. A negative code of style 1 or
// 3 is the same as the positive one; codes of 500 or more give style 1 with
// the width code MOD 100.
#pragma once
#include <string>

namespace vardo {

std::string STZ(double value, int& code);
// For a literal or computed code: a temporary, as BASIC passes it.
inline std::string STZ(double value, int&& code) { return STZ(value, code); }

}  // namespace vardo
