/*
 * Takes the activity number from the register when its second character can serve, else from a tag
 * in the description, whose column the helper finds by stepping over leading deduction tags.
 */
#include "accounting/journal/vdorn.hpp"

#include "library/core/basic.hpp"

namespace vardo {

namespace {
bool digit(char c) { return c >= '0' && c <= '9'; }
}  // namespace

long activity_tag_position(const std::string& d) {
  long p = 1;
  if (mid(d, 1, 4) == "I100")
    p = 5;
  else if (char_at(d, 1) == 'I' && digit(char_at(d, 2)) && digit(char_at(d, 3)) && !digit(char_at(d, 4)))
    p = 4;
  if (p > 1 && char_at(d, p) == ' ') ++p;
  if (char_at(d, p) == 'D' && digit(char_at(d, p + 1)) && digit(char_at(d, p + 2)) && !digit(char_at(d, p + 3)))
    p += 3;
  return p;
}

int VDORN(const std::string& row) {
  std::string reg = pad(mid(row, 35, 2), 2);
  if (reg == "  ") return 1;
  char letter = reg[0], digit = reg[1];
  if (digit >= '1' && digit <= '9' && letter != 'D' && letter != 'E' && letter != 'T' && letter != 'U')
    return digit - '0';
  // The helper counts from 1, so 67 turns its result into a row column: "I100 D50R2 " gives 5, 6,
  // then 9, and "R" is read at 76.
  const long at = 67 + activity_tag_position(mid(row, 68, 26));
  char tag = char_at(row, at + 1);
  if (char_at(row, at) == 'R' && tag >= '1' && tag <= '9' && char_at(row, at + 2) == ' ') return tag - '0';
  return 1;
}

}  // namespace vardo
