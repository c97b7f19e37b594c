// STC$: a search key of n characters made from a text: the part before its
// first "/" (trailing blanks ignored), letters in upper case, "&" as "E",
// only digits and "A"-"Z" kept, blank-padded to n.
//
// n below 1 means the text's length and is written back so. n = -2 also keeps
// "%"; n = -3 also keeps "%" and "'", keeps a blank after a character not below
// "0" when the next one is not below "0" or is a blank, writes a "." after a
// character not below "0" as a blank unless the character two places further
// is ".", and writes every other character above a blank, except ".", as a
// blank.
#pragma once
#include <string>

namespace vardo {

std::string STC(const std::string& text, int& n);
// For a literal or computed length: a temporary, as BASIC passes it.
inline std::string STC(const std::string& text, int&& n) { return STC(text, n); }

}  // namespace vardo
