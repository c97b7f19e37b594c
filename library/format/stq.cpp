/*
 * Turns the amount into a value text and a fill, which WTKED633 combines under a private copy of
 * the mask.
 */
#include "library/format/stq.hpp"

#include "library/core/basic.hpp"
#include "library/format/wtked633.hpp"

namespace vardo {

std::string STQ(double amount, const std::string& mask) {
  std::string used = mask, fill;
  if (char_at(mask, 1) == '_' && char_at(mask, 2) != '_') {
    used.erase(0, 1);
    // Sized from the uncut mask: "_ZZ9" gives four places for a mask of three.
    fill = string_of(static_cast<long>(mask.size()), '_');
  } else {
    fill = space(static_cast<long>(mask.size()));
  }
  // 12345 shows as 123,45 under "ZZ9,99".
  double shown = used.find(',') != std::string::npos ? amount / 100 : amount;
  PictureArgs p;
  p[1] = amount == 0 && used.find('9') == std::string::npos ? std::string() : number_text(shown);
  p[2] = fill;
  p[3] = used;
  WTKED633(55, p);
  return p[5];
}

}  // namespace vardo
