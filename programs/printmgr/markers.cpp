/*
 * Locates fields in a parameter text by counting back from their "%" markers and decodes the page
 * length found that way.
 */
#include "programs/printmgr/markers.hpp"

#include <cctype>

#include "library/core/basic.hpp"

namespace vardo {

std::string parameter_opening(const std::string& text, const char* marker, long len) {
  const long at = instr(text, marker);
  if (at == 0) return "";
  long start = 1;
  for (long p = at - 1; p >= 1; --p)
    if (text[p - 1] == ',') {
      // In "A1,B2%r" the nearest "," before the marker is at 3, so the result starts at "B";
      // without a "," it starts at 1.
      start = p + 1;
      break;
    }
  return mid(text, start, len);
}

long page_length_position(const std::string& text) {
  long p = instr(text, "%r");
  if (p == 0) p = instr(text, "%q");
  // Two characters must fit in front: "66%r" has its marker at 3 and gives 1, while a marker at 1
  // or 2 gives 0.
  return p > 2 ? p - 2 : 0;
}

int page_length_of(const std::string& text) {
  const long p = page_length_position(text);
  if (p == 0) return 0;
  const std::string n = mid(text, p, 2);
  // Both must be digits; "B1" and mixed pairs fall through to 66.
  if (std::isdigit(static_cast<unsigned char>(n[0])) && std::isdigit(static_cast<unsigned char>(n[1])))
    return static_cast<int>(val(n));
  if (n == "B2" || n == "UB") return 72;
  if (n == "B3") return 70;
  return 66;
}

long density_position(const std::string& text) {
  const long p = instr(text, "%c");
  if (p == 0) return 0;
  // "L123%c" and "L12%c" both give position 1.
  if (p > 4 && static_cast<unsigned char>(char_at(text, p - 4)) >= 'C') return p - 4;
  return p > 3 ? p - 3 : 0;
}

int marker_field_width(char letter) {
  switch (letter) {
    case '1': case '2': case '3': case '4': case 'e': case 'a': case 'b': case 'x': case 'y':
      return 12;
    case '5': case '6': case 'v': case 'w':
      return 5;
    case '7': case '8':
      return 8;
    case 'u':
      return 4;
    case 'r': case 'q':
      return 2;
    default:
      return 0;
  }
}

}  // namespace vardo
