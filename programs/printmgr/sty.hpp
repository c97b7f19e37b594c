// A print line made printable on a plain printer.
#pragma once
#include <string>

namespace vardo {

// STY$(line$, mode%): `line` with every character above "z" (byte 123 and
// up) replaced. With mode 0 the box-drawing characters of code page 437 become
// plain ones (corners, horizontal lines and tees "-", vertical line and cross
// "|", the middle dot "."); with any other mode they stay. The two negation
// signs (169, 170) and every other character above "z" become blanks.
std::string STY(const std::string& line, int mode);

}  // namespace vardo
