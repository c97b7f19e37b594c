/*
 * Translates markers while copying into a second string, so inserted controls are never rescanned,
 * then overwrites the caller's line.
 */
#include "programs/listings/wtked008.hpp"

namespace vardo {

void WTKED008(int& mode, std::string& line) {
  std::string out;
  out.reserve(line.size());
  for (const char ch : line) {
    // Where char is signed, markers would be negative without this cast and pass through
    // untranslated.
    const int code = static_cast<unsigned char>(ch);
    if (code < 152 || code > 170) {
      out += ch;
      continue;
    }
    if (mode == 0) {
      out += ' ';
      continue;
    }
    if (code >= 169 && mode == 2) {
      out += ch;
      continue;
    }
    if (mode == 1) out += ' ';
    // For example, 155 becomes 15.
    if (code <= 168)
      out += static_cast<char>(code - 140);
    else
      out += code == 169 ? "\x1b" "E" : "\x1b" "F";
  }
  line = out;
}

}  // namespace vardo
