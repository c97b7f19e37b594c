#include "library/ste.hpp"

#include "library/basic.hpp"
#include "library/euro.hpp"
#include "library/lira.hpp"
#include "library/state.hpp"

namespace vardo {

double STE(const std::string& amount, int kind) {
  const auto& firms = state().FIRM;
  std::string_view firm = firms.size() > 1 ? std::string_view(firms[1]) : std::string_view();
  char data = char_at(firm, kind == 1 ? 361 : kind == 2 ? 362 : 366);
  char own = char_at(firm, 365);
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
