/*
 * Replaces the register code in WFIELD with its suffix, in place.
 */
#include "library/taxcodes/wtkedfnr.hpp"

#include <string>

#include "library/core/basic.hpp"
#include "library/core/state.hpp"

namespace vardo {

void WTKEDFNR() {
  std::string& f = lib().WFIELD;
  const std::string code = trim(f);
  char first = char_at(code, 1);
  char last = char_at(code, static_cast<long>(code.size()));
  char number = '1';
  // The leading letter takes precedence: "N2S" reads "S", not 2, and so ends as "/A".
  if (first == 'C' || first == 'F' || first == 'N' || first == 'R') number = last;
  else if (last == 'N' || last == 'P' || last == 'S') number = first;
  // Letters fail this range too; "3" gives "/C".
  if (number < '1' || number > '5') number = '1';
  f = "/" + std::string(1, static_cast<char>('A' + (number - '1')));
}

}  // namespace vardo
