// STB$: the text with every character before its first digit 1-9 made a
// blank ("-0012" gives "   12"); all blanks when it has no digit 1-9.
#pragma once
#include <string>

namespace vardo {

std::string STB(const std::string& s);

}  // namespace vardo
