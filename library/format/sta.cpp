/*
 * Builds the result in one pass, testing each blank against the last character already kept and
 * the next one in the source. In a run of blanks only the last can therefore stay: "A  B" gives "A
 * B".
 */
#include "library/format/sta.hpp"

#include "library/core/basic.hpp"

namespace vardo {
namespace {

bool word_before(unsigned char c) {
  return c == '&' || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || c >= 'a';
}
bool word_after(unsigned char c) {
  return c == '&' || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

}  // namespace

std::string STA(const std::string& s) {
  std::string r;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] != ' ') {
      r += s[i];
      continue;
    }
    bool keep = !r.empty() && i + 1 < s.size() && word_before(static_cast<unsigned char>(r.back())) &&
                word_after(static_cast<unsigned char>(s[i + 1]));
    if (keep) r += ' ';
  }
  // Characters are only copied or dropped, so r is never longer than s.
  return pad(r, static_cast<long>(s.size()));
}

}  // namespace vardo
