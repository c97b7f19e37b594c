/*
 * Looks the province up through shared fields, so a lookup replaces the caller's WFIELD.
 */
#include "library/taxcodes/wtked025.hpp"

#include "library/core/basic.hpp"
#include "library/core/state.hpp"
#include "library/taxcodes/wtked631.hpp"

namespace vardo {

void WTKED025(std::string& s) {
  char third = char_at(s, 3);
  if (s.size() < 5 || (third != '0' && third != '8')) return;
  // Exactly five characters select WTKED631's postal-code lookup; two would only test an
  // abbreviation.
  lib().WFIELD = left(s, 5);
  WTKED631();
  std::string prov = lib().WOUT;
  if (state().SE != 0 || prov.size() != 2 || trim(prov).empty()) return;
  std::string tail = " " + prov;
  if (right(s, 3) != tail) s += tail;
}

}  // namespace vardo
