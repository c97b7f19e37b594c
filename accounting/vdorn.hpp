// VDORN: the activity (VAT register) number 1-9 of a journal row, which
// separates the activities of a firm and the members of a collective archive.
//   register (35-36) blank                                   1
//   column 36 a digit 1-9, column 35 not "D", "E", "T", "U"  that digit
//   otherwise a tag "R" + digit 1-9 + blank at 68-70         that digit
//   otherwise                                                1
#pragma once
#include <string>

namespace vardo {

int VDORN(const std::string& row);

}  // namespace vardo
