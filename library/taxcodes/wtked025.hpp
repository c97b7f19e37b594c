// WTKED025: completes "postal code + town" with the province. When the third
// character is "0" or "8", the province of the first five characters is found
// with WTKED631 (through WFIELD and WOUT) and " " + its abbreviation appended,
// unless the text already ends so.
#pragma once
#include <string>

namespace vardo {

void WTKED025(std::string& s);

}  // namespace vardo
