#include "library/screen/wtked009.hpp"

#include <utility>
#include <vector>

#include "library/core/basic.hpp"
#include "library/screen/screentext.hpp"

namespace vardo {
namespace {

constexpr size_t kRecorded = 20;
constexpr size_t kHighlighted = 19;

bool black_and_white(int c) { return c == 0 || c == 7; }

}  // namespace

void WTKED009(int& fg, int& bg, int& row, int& col, std::string& text) {
  const long n = static_cast<long>(text.size());
  std::string shown = text;
  for (long p = 1; p <= n; ++p) {
    char ch = char_at(text, p);
    if (ch == kHighlightOpen || ch == kHighlightClose) mid_assign(shown, p, " ");
  }
  // Marked parts as 1-based (first, last) positions of the text: from the
  // next "⌐" to the next "¬" after it, taken one "¬" at a time.
  std::vector<std::pair<long, long>> parts;
  long from = 0;
  while (parts.size() < kRecorded) {
    long a = instr(from + 1, text, std::string(1, kHighlightOpen));
    long b = instr(from + 1, text, std::string(1, kHighlightClose));
    if (a == 0 && b == 0) break;
    if (b == 0) b = n;          // no closing marker: up to the second-last character
    if (a > b) a = 0;           // closing marker first: from the first character
    parts.emplace_back(a + 1, b - 1);
    from = b;
  }

  print_at(row, col, shown, fg, bg);
  const int hi = black_and_white(fg) && black_and_white(bg) ? 15 : 14;
  for (size_t i = 0; i < parts.size() && i < kHighlighted; ++i) {
    auto [first, last] = parts[i];
    if (last < first) continue;
    print_at(row, col + static_cast<int>(first - 1), mid(shown, first, last - first + 1), hi, bg);
  }
}

}  // namespace vardo
