// STD$: an amount text of the journal-entry routines laid out in its own
// length L: the part before its first "." as zero-filled digits of width L - n
// (STZ$ style 1), then the characters after the "."; from the place of the "."
// leftwards, characters below "0" become "0" until a digit is met. A blank
// text stays blank.
#pragma once
#include <string>

namespace vardo {

std::string STD(const std::string& s, int n);

}  // namespace vardo
