#include "accounting/vdorna.hpp"

#include "accounting/records.hpp"
#include "library/basic.hpp"

namespace vardo {
namespace {

bool digit(char c) { return c >= '0' && c <= '9'; }

// Where the activity tag goes in the description (1-based inside it): after
// "I100" or "I" + two digits (and one blank after either), then after "D" +
// two digits.
long tag_position(const std::string& d) {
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

}  // namespace

void VDORNA(std::string& row, const std::string& activity) {
  if (activity.empty() || !(activity > "1")) return;
  if (row.size() < JournalRow::kLength) row = pad(row, JournalRow::kLength);
  JournalRow r(row);
  if (r.kind() != 'F' || !(r.row_state() < 'D')) return;
  const char a = activity[0];
  std::string reg = r.get(JournalRow::kRegister);
  if (reg == "  ") {
    r.set(JournalRow::kRegister, std::string("R") + a);
    return;
  }
  if (std::string("DETU").find(reg[0]) == std::string::npos) {
    r.set(36, a);
    return;
  }
  std::string d = r.get(JournalRow::kDescription);
  if (char_at(d, 1) == 'R' && char_at(d, 2) >= '1' && char_at(d, 2) <= '9' && char_at(d, 3) == ' ') return;
  long p = tag_position(d);
  std::string tag = std::string("R") + a + " ";
  if (p > 1) {
    char before = char_at(d, p - 1);
    if (before != ' ') {
      if (before < '0')
        mid_assign(d, p - 1, " ");
      else
        tag = " " + tag;
    }
  }
  d = left(d, p - 1) + tag + mid(d, p);
  r.set(JournalRow::kDescription, d);  // cut to the field: what passes column 93 is lost
}

}  // namespace vardo
