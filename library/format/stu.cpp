/*
 * Unpacks the code, picks a mask by currency and style, has STE convert the amount and WTKED633
 * place it. The tests on the code must keep their order, as each takes its share off before the
 * next reads the rest.
 */
#include "library/format/stu.hpp"

#include "library/core/basic.hpp"
#include "library/core/state.hpp"
#include "library/format/wtked633.hpp"
#include "library/money/ste.hpp"

namespace vardo {

std::string STU(const std::string& amount, int& code) {
  bool no_sign = code < 0;
  if (no_sign) code = -code;
  bool underscore = code >= 300;
  // -315 becomes 315, then 215 here, then kind 2 with width 15.
  if (underscore) code -= 100;
  int kind = 0;
  if (code >= 200) {
    kind = 2;
    code -= 200;
  } else if (code >= 100) {
    kind = 1;
    code -= 100;
  }
  const long width = code;

  const auto& firms = state().FIRM;
  bool euro_firm = firms.size() > 1 && char_at(firms[1], 365) == 'E';
  std::string mask = euro_firm ? (underscore ? "ZZZZZZZZZZZ9,99-" : ".ZZZ.ZZZ.ZZ9,99-")
                               : (underscore ? "ZZZZZZZZZZZZ999-" : "ZZZ.ZZZ.ZZZ.ZZ9-");
  // Each mask has 16 characters with the sign last, so only the sign goes.
  if (no_sign) mask = left(mask, 15);

  PictureArgs p;
  p[2] = string_of(width, underscore ? '_' : ' ');
  p[3] = right(mask, width);
  if (underscore && trim(amount).empty()) return p[2];
  double value = STE(amount, kind);
  if (euro_firm) value /= 100;
  p[1] = number_text(value);
  WTKED633(55, p);
  return p[5];
}

}  // namespace vardo
