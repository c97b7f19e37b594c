// The marker reads of the print manager on a parameter text: where it takes
// the page length and the density letter, and the page length it makes of
// them. The report start reads the same characters; the demo builder checks
// the templates of the report table against these reads.
//
// Positions are 1-based in `text`; 0 = the marker is not in the text.
#pragma once
#include <string>

namespace vardo {

// The first character of the two before "%r", else before "%q".
long page_length_position(const std::string& text);
// The page length of those two characters: two digits, or "B1" 66, "B2" and
// "UB" 72, "B3" 70, anything else 66. 0 when neither marker is there.
int page_length_of(const std::string& text);
// The density letter before "%c": 4 before when that character is "C" or
// above in code order, else 3 before.
long density_position(const std::string& text);
// The width of the field that a marker ("%" + letter) names, before it:
// 12 for the dates and totals, 5 for ranges, page numbers and book pages,
// 8 for the journal pages, 4 for the year, 2 for the page length, 0 for the
// markers whose field is a letter at a distance (or none).
int marker_field_width(char letter);
// The first `len` characters of the parameter (the text after the "," in
// front of it) that holds the marker; "" when the marker is not in the text.
std::string parameter_opening(const std::string& text, const char* marker, long len = 1);
// The letters that may follow "%" in a template.
inline constexpr const char* kMarkerLetters = "12345678eabdonrqcsuvwxy";

}  // namespace vardo
