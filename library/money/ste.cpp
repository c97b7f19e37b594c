/*
 * Reads an amount and converts it only when the data's currency differs from the firm's.
 */
#include "library/money/ste.hpp"

#include "library/core/basic.hpp"
#include "library/core/state.hpp"
#include "library/money/euro.hpp"
#include "library/money/lira.hpp"

namespace vardo {

double STE(const std::string& amount, int kind) {
  const auto& firms = state().FIRM;
  std::string_view firm = firms.size() > 1 ? std::string_view(firms[1]) : std::string_view();
  char data = char_at(firm, kind == 1 ? 361 : kind == 2 ? 362 : 366);
  char own = char_at(firm, 365);
  // Only a Euro firm needs this: in a Lire firm a blank already differs from "E" and leaves the
  // amount unconverted.
  if ((data == ' ' || data == '\0') && own == 'E') data = 'E';  // past the record's end counts as blank
  double value = val(amount);
  if (own == 'E') {
    if (data != 'E') value = EURO(value);
  } else if (data == 'E') {
    value = LIRA(value);
  }
  return value;
}

}  // namespace vardo
