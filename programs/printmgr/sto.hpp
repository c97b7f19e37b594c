// A formatted amount reduced to its digits.
#pragma once
#include <string>

namespace vardo {

// STO$(text$, sep$): the digits of `text` with at most one decimal separator
// `sep` (the first one met), right-aligned with blanks to the length of
// `text` (a longer result keeps every character). Thousands marks, blanks,
// signs and further separators are dropped; leading zeros and trailing
// decimal zeros go, a trailing separator goes, a leading one gets "0" in
// front; a text with no significant digit gives "0" when it holds a zero.
std::string STO(const std::string& text, const std::string& sep);

}  // namespace vardo
