// Reading characters back from the screen.
#pragma once
#include <string>

namespace vardo {

// Fills buf (its length unchanged) with the characters shown at row from
// column col on; positions beyond column 80 (or off the screen) are blanks.
void WTKED018(int& row, int& col, std::string& buf);

}  // namespace vardo
