/*
 * Overwrites WSKEY in place from its first character, one digit pair at a time.
 */
#include "library/taxcodes/wtked036.hpp"

#include "library/core/basic.hpp"
#include "library/core/state.hpp"

namespace vardo {

void WTKED036(const std::string& s) {
  std::string digits = s;
  // "123" becomes "1230", giving codes 12 and 30.
  if (digits.size() % 2 == 1) digits += '0';
  std::string& key = lib().WSKEY;
  for (long k = 1; 2 * k <= static_cast<long>(digits.size()); ++k) {
    int v = static_cast<int>(val(mid(digits, 2 * k - 1, 2)));
    mid_assign(key, k, chr(v));
  }
}

}  // namespace vardo
