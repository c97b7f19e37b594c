/*
 * Converts between the flat firm status text and three header records, each carrying 120 status
 * characters from column 9.
 */
#include "accounting/firmheader.hpp"

#include "library/basic.hpp"

namespace vardo {

// Needs p of at least 7: 126 gives record 1 column 128, 127 record 2 column 9.
HeaderPlace status_place(int p) { return {1 + (p - 7) / 120, 9 + (p - 7) % 120}; }

std::string status_from_header(const std::string& code, const std::array<std::string, 3>& header) {
  std::string s = pad(code, 6);
  for (const auto& r : header) s += pad(mid(r, 9, 120), 120);
  return s;
}

std::array<std::string, 3> header_from_status(const std::string& status) {
  std::array<std::string, 3> h;
  std::string st = pad(status, kStatusLength);
  for (int r = 0; r < 3; ++r) h[r] = "A " + left(st, 6) + mid(st, 7 + 120 * r, 120);
  return h;
}

}  // namespace vardo
