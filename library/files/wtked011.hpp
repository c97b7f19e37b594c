// One text of the table file MUTAB08 (the suite folder, the current folder):
// random access, shared, 15-byte records without line ends; record n is the
// n-th text of the table.
#pragma once
#include <string>

namespace vardo {

// t := record n of MUTAB08 with its trailing blanks removed, or "" when n is
// below 1 or past the last whole record. The file is opened (made empty when
// missing) and closed at each call; errors of the file layer reach the caller.
void WTKED011(int& n, std::string& t);

}  // namespace vardo
