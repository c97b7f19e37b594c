/*
 * Resolves a 4xx code by the sign of the value, splits the code into style and width, then joins
 * fill, sign and digits. The minus is taken off the digits first, so it uses up no digit place.
 */
#include "library/format/stz.hpp"

#include <cstdlib>

#include "library/core/basic.hpp"

namespace vardo {

std::string STZ(double value, int& code) {
  // 412 becomes 112 or, for a negative value, 11; both give 12 characters.
  if (code >= 400 && code <= 499) code = value >= 0 ? code - 300 : code - 401;
  int a = std::abs(code);
  int style = a >= 500 ? 1 : a / 100;
  long width = a % 100;
  std::string digits = number_text(value);
  if (!digits.empty() && digits[0] == '-') digits.erase(0, 1);
  digits = right(digits, width);
  long fill = width - static_cast<long>(digits.size());
  std::string sign = value < 0 ? "-" : " ";
  bool at_end = code < 0;
  switch (style) {
    case 0: return at_end ? string_of(fill, '0') + digits + sign : sign + string_of(fill, '0') + digits;
    case 2: return at_end ? space(fill) + digits + sign : space(fill) + sign + digits;
    case 3: return space(fill) + digits;
    default: return string_of(fill, '0') + digits;
  }
}

}  // namespace vardo
