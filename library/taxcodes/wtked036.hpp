// WTKED036: packs a digit string into WSKEY, two digits a character (a "0"
// appended when its length is odd): character k of WSKEY becomes the one whose
// code is the value of digits 2k-1 and 2k (0-99). WSKEY keeps its length (the
// caller prepares it); characters past its end are not written.
#pragma once
#include <string>

namespace vardo {

void WTKED036(const std::string& s);

}  // namespace vardo
