/*
 * Prepares fill and value text, then lets WTKED633 lay them out in p[5].
 */
#include "library/format/stp.hpp"

#include "library/core/basic.hpp"
#include "library/format/wtked633.hpp"

namespace vardo {

std::string STP(double value, std::string& mask) {
  std::string fill;
  if (char_at(mask, 1) == '_' && char_at(mask, 2) != '_') {
    // Removed before the fill is sized, so both agree: "_ZZ9" leaves three places.
    mask.erase(0, 1);
    fill = string_of(static_cast<long>(mask.size()), '_');
  } else {
    fill = space(static_cast<long>(mask.size()));
  }
  PictureArgs p;
  // WTKED633 returns the bare fill for an empty value.
  p[1] = value == 0 && mask.find('9') == std::string::npos ? std::string() : number_text(value);
  p[2] = fill;
  p[3] = mask;
  WTKED633(55, p);
  return p[5];
}

}  // namespace vardo
