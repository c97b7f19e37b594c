// STU$: an amount of a kind of firm data shown in the current firm's currency
// with the standard masks (used by the journal-entry routines).
//
// Code: a negative code drops the sign place; 300 or more selects the
// underscore (entry-field) style and counts as code - 100; then 200-299 is
// data kind 2, 100-199 kind 1, below 100 any other kind (see STE), and what
// remains is the field width, which is left in the caller's argument.
// An empty or blank amount in underscore style gives the fill alone.
#pragma once
#include <string>

namespace vardo {

std::string STU(const std::string& amount, int& code);
// For a literal or computed code: a temporary, as BASIC passes it.
inline std::string STU(const std::string& amount, int&& code) { return STU(amount, code); }

}  // namespace vardo
