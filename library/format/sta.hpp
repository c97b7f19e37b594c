// STA$: the text in its own length with every blank removed that does not
// stand between two word characters; the rest moves left and blanks fill the
// end. A word character before the blank is "&", a digit, "A"-"Z" or any
// character from "a" upward (codes above 127 too); after it "&", a digit,
// "A"-"Z" or "a"-"z".
#pragma once
#include <string>

namespace vardo {

std::string STA(const std::string& s);

}  // namespace vardo
