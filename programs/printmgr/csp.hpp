// The description of a payment-terms code.
#pragma once
#include <string>

namespace vardo {

// CSP$(code$): the description (columns 37-80 of the code's "P" record of
// VARDOTAB, trailing blanks removed) of payment-terms code `code`, or "" when
// the code is not in the table. The table is read from VARDOTAB in the
// current folder on the first call of a program and kept until the next
// program starts; a missing or unreadable table gives "" for every code.
std::string CSP(const std::string& code);

}  // namespace vardo
