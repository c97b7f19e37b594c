#include "programs/cflist/wtked061.hpp"

#include <algorithm>
#include <vector>

#include "library/core/basic.hpp"
#include "library/core/resets.hpp"
#include "library/core/state.hpp"
#include "library/screen/screentext.hpp"
#include "library/screen/wtked100.hpp"

namespace vardo {
namespace {

struct Window {
  int top = 0, left = 0, capacity = 0;
  std::vector<std::string> lines{1};
  int current = 0;
  int width = 0;
  int fg = 0, bg = 0;
  bool open = false;
};
Window g_win;
ModuleReset reset_window{"WTKED061", [] { g_win = Window{}; }};

// Adding 100 keeps the leading zero: 7 becomes 107 and then "07".
std::string two(int v) { return right(number_text(v + 100), 2); }

void redraw() {
  Window& w = g_win;
  for (int i = 1; i <= w.capacity; ++i) {
    const int row = w.top + i - 1;
    print_at(row, w.left, space(w.width), w.fg, w.bg);
    const std::string& line = w.lines[static_cast<size_t>(i)];
    for (long p = instr(line, "@@"); p > 0;) {
      const long next = instr(p + 2, line, "@@");
      const std::string piece = next > 0 ? mid(line, p, next - p) : mid(line, p);
      const int col = static_cast<int>(val(mid(piece, 3, 2)));
      print_at(row, col, mid(piece, 9), static_cast<int>(val(mid(piece, 5, 2))),
               static_cast<int>(val(mid(piece, 7, 2))));
      p = next;
    }
  }
}

}  // namespace

void WTKED061(int& a, int& b, int& c, int& d, std::string& t) {
  Window& w = g_win;
  if (a > 0) {
    SharedState& S = state();
    if (w.open) {
      S.MSG.clear();
      WTKED100();
    }
    S.MSG = number_text(a);
    WTKED100();
    w.top = b;
    w.capacity = std::max(c, 0);
    w.left = d;
    w.lines.assign(static_cast<size_t>(w.capacity) + 1, std::string());
    w.width = 0;
    w.current = 0;
    return;
  }
  w.current -= a;
  const int col = d == 0 ? w.left : d;
  // Set by a piece and not by the opening, so reopening a window that got no piece skips the
  // clearing call.
  w.open = true;
  if (w.fg == 0 && w.bg == 0) {
    w.fg = b;
    w.bg = c;
  }
  w.width = std::max(w.width, col - w.left + static_cast<int>(t.size()));
  if (w.current > w.capacity) {
    w.current = w.capacity;
    for (int i = 0; i < w.capacity; ++i) w.lines[static_cast<size_t>(i)] = w.lines[static_cast<size_t>(i) + 1];
    w.lines[static_cast<size_t>(w.capacity)].clear();
  }
  if (w.current < 0) w.current = 0;
  w.lines[static_cast<size_t>(w.current)] += "@@" + two(col) + two(b) + two(c) + t;
  redraw();
}

}  // namespace vardo
