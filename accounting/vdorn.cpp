/*
 * Tries the register columns first and the tag second, and falls back to 1, so the result stays
 * within 1-9.
 */
#include "accounting/vdorn.hpp"

#include "library/basic.hpp"

namespace vardo {

int VDORN(const std::string& row) {
  std::string reg = pad(mid(row, 35, 2), 2);
  if (reg == "  ") return 1;
  char letter = reg[0], digit = reg[1];
  // "R3" gives 3; "D3" goes on to the tag.
  if (digit >= '1' && digit <= '9' && letter != 'D' && letter != 'E' && letter != 'T' && letter != 'U')
    return digit - '0';
  char tag = char_at(row, 69);
  if (char_at(row, 68) == 'R' && tag >= '1' && tag <= '9' && char_at(row, 70) == ' ') return tag - '0';
  return 1;
}

}  // namespace vardo
