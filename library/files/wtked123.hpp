// The parameter file for the journal-entry routines.
#pragma once
#include <string>

namespace vardo {

// WTKED123(par): WTKED023 without the common-profile fall-back of mode 3
// (mode 3 is taken as 2).
void WTKED123(std::string& par);

}  // namespace vardo
