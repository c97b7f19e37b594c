// WTKED008: the print-control markers of the suite's texts (characters 152
// to 170) turned into the printer controls they stand for.
//
//   code      mode 0    mode 1                       mode 2
//   152-168   a blank   a blank + CHR(code - 140)    CHR(code - 140)
//   169       a blank   a blank + ESC "E"            unchanged
//   170       a blank   a blank + ESC "F"            unchanged
//
// The line is rewritten in place and grows by what mode 1 inserts; the scan
// goes on after each replaced marker.
#pragma once
#include <string>

namespace vardo {

void WTKED008(int& mode, std::string& line);

}  // namespace vardo
