// VDORN: the activity (VAT register) number 1-9 of a journal row, which
// separates the activities of a firm and the members of a collective archive.
//   register (35-36) blank                                   1
//   column 36 a digit 1-9, column 35 not "D", "E", "T", "U"  that digit
//   otherwise a tag "R" + digit 1-9 + blank in the description  that digit
//   otherwise                                                1
// The tag stands at the start of the description (68-70), or right after the
// deduction tags that come first ("I100", "I" + two digits, "D" + two digits),
// where the collective-archive builder inserts it.
#pragma once
#include <string>

namespace vardo {

int VDORN(const std::string& row);

// Where the activity tag stands in a description (1-based inside it): after
// "I100" or "I" + two digits (and one blank after either), then after "D" +
// two digits; 1 when the description begins with none of them.
long activity_tag_position(const std::string& description);

}  // namespace vardo
