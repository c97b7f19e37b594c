/*
 * Refills the whole part through STZ, appends the decimals without their point, then repairs the
 * digits near the old point. "  12.50" with n = 2 gives "00012" and "50", so "0001250".
 */
#include "library/format/std.hpp"

#include "library/core/basic.hpp"
#include "library/format/stz.hpp"

namespace vardo {

std::string STD(const std::string& s, int n) {
  const long len = static_cast<long>(s.size());
  if (trim(s).empty()) return space(len);
  long dot = instr(s, ".");
  std::string whole = dot > 0 ? left(s, dot - 1) : s;
  std::string after = dot > 0 ? mid(s, dot + 1) : std::string();
  long width = len - n;
  std::string r = width > 0 ? STZ(val(whole), 100 + static_cast<int>(width % 100)) : std::string();
  r = pad(r + after, len);
  // Without a "." dot is 0 and the loop does not run.
  for (long i = dot < len ? dot : len; i >= 1; --i) {
    char c = r[static_cast<size_t>(i - 1)];
    if (c >= '0' && c <= '9') break;
    if (static_cast<unsigned char>(c) < '0') r[static_cast<size_t>(i - 1)] = '0';
  }
  return r;
}

}  // namespace vardo
