/*
 * Marks a journal row with its activity digit in the register when that is free, else inside the
 * description, leaving unqualified rows unchanged.
 */
#include "accounting/balance/vdorna.hpp"

#include "accounting/archives/records.hpp"
#include "accounting/journal/vdorn.hpp"
#include "library/core/basic.hpp"

namespace vardo {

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
  // A tag already there is kept even if its digit differs, so a repeated call does not push the
  // text further right.
  if (char_at(d, 1) == 'R' && char_at(d, 2) >= '1' && char_at(d, 2) <= '9' && char_at(d, 3) == ' ') return;
  long p = activity_tag_position(d);
  std::string tag = std::string("R") + a + " ";
  // With p = 4, "I22ACQ" and activity 3 give "I22 R3 ACQ"; "I2-ACQ" loses its "-" and gives "I2 R3
  // ACQ".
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
