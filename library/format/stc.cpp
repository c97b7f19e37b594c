/*
 * Cuts and folds the text first, then filters it until n characters are out. Neighbours are looked
 * up in the folded source, not in the output, so a dropped character still counts as one.
 */
#include "library/format/stc.hpp"

#include "library/core/basic.hpp"

namespace vardo {
namespace {

bool below0(char c) { return static_cast<unsigned char>(c) < '0'; }

}  // namespace

std::string STC(const std::string& text, int& n) {
  // Saved first because the next line overwrites a negative n, which also selects the mode.
  const int how = n;
  if (n < 1) n = static_cast<int>(text.size());
  std::string src = text.substr(0, text.find('/'));
  src = rtrim(src);
  for (auto& c : src) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    if (c == '&') c = 'E';
  }
  std::string out;
  for (size_t i = 0; i < src.size() && static_cast<int>(out.size()) < n; ++i) {
    char c = src[i];
    char prev = i > 0 ? src[i - 1] : '\0';
    char next = i + 1 < src.size() ? src[i + 1] : '\0';
    char after_next = i + 2 < src.size() ? src[i + 2] : '\0';
    if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z')) {
      out += c;
    } else if (c == '%' && (how == -2 || how == -3)) {
      out += c;
    } else if (how == -3) {
      if (c == '\'') {
        out += c;
      } else if (c == ' ') {
        if (i > 0 && !below0(prev) && next != '\0' && (!below0(next) || next == ' ')) out += ' ';
      } else if (c == '.') {
        // "A.B.C" gives "AB C": the first "." has another two places on and vanishes, the second
        // becomes a blank.
        if (i > 0 && !below0(prev) && after_next != '.') out += ' ';
      } else if (static_cast<unsigned char>(c) > ' ') {
        out += ' ';
      }
    }
  }
  return pad(out, n);
}

}  // namespace vardo
