// VDORNA: tags a journal row of a member of a collective archive with the
// member's activity digit, so that the collective's rows still tell which
// member (activity) they came from (VDORN reads the tag back).
#pragma once
#include <string>

namespace vardo {

// Only when `activity` is above "1" and the row is a valid journal line
// (kind "F", state below "D"):
//   register (35-36) blank                 becomes "R" + digit
//   register not starting "D" "E" "T" "U"  its second character becomes the digit
//   otherwise                              "R" + digit + blank goes into the
//       description (68-93) after its leading deduction tags ("I100" or "I" +
//       two digits, with one blank after them; then "D" + two digits), unless
//       it already begins with "R", a digit 1-9 and a blank; a blank comes
//       before the tag when the character before it is not one (a character
//       below "0" is turned into that blank instead); the rest of the
//       description moves right and what passes column 93 is lost.
// `row` is changed in place; a row of fewer than 128 characters is padded.
void VDORNA(std::string& row, const std::string& activity);

}  // namespace vardo
