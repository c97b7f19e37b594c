/*
 * Steps a position like an odometer, carrying row into page and page into volume one step at a
 * time, so a call costs as many turns as n.
 */
#include "accounting/journal/vpr.hpp"

#include "library/core/basic.hpp"

namespace vardo {

namespace {
constexpr int kRows = 25;
constexpr int kPages = 99;
constexpr int kVolumes = 99;

std::string two(int v) {
  v = (v % 100 + 100) % 100;
  return std::string(1, static_cast<char>('0' + v / 10)) + static_cast<char>('0' + v % 10);
}
}  // namespace

std::string VPR(const std::string& pos, int n) {
  if (pos.size() != 6 || pos[0] < '0' || pos[0] > '9') return {};
  int vol = static_cast<int>(val(mid(pos, 1, 2)));
  int page = static_cast<int>(val(mid(pos, 3, 2)));
  int row = static_cast<int>(val(mid(pos, 5, 2)));
  // From 019925, n = 1 overflows the row and then the page, giving 020101.
  for (; n > 0; --n) {
    if (++row <= kRows) continue;
    row = 1;
    if (++page <= kPages) continue;
    page = 1;
    if (++vol > kVolumes) vol = 1;
  }
  // From 010101, n = -1 borrows through all three fields and gives 999925.
  for (; n < 0; ++n) {
    if (--row >= 1) continue;
    row = kRows;
    if (--page >= 1) continue;
    page = kPages;
    if (--vol < 1) vol = kVolumes;
  }
  return two(vol % 100) + two(page % 100) + two(row % 100);
}

}  // namespace vardo
