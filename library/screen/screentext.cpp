/*
 * Packs colour pairs into attribute bytes and back, and writes text cell by cell to the shared
 * screen.
 */
#include "library/screen/screentext.hpp"

#include <algorithm>

#include "platform/screen.hpp"

namespace vardo {

uint8_t colour_attribute(int fg, int bg) {
  int a = (fg & 15) | ((bg & 7) << 4) | ((fg & 16) ? 0x80 : 0);
  // 31 on 1 gives 15 + 16 + 128 = 159; background 9 gives the same byte.
  return static_cast<uint8_t>(a);
}

void attribute_colours(uint8_t attr, int& fg, int& bg) {
  fg = attr % 16 + (attr >= 128 ? 16 : 0);
  bg = (attr % 128) / 16;
}

void print_at(int row, int col, std::string_view text, int fg, int bg) {
  auto& s = platform::screen();
  uint8_t a = colour_attribute(fg, bg);
  for (size_t i = 0; i < text.size(); ++i)
    s.put(row, col + static_cast<int>(i), static_cast<uint8_t>(text[i]), a);
  if (row >= 1 && row <= platform::Screen::kRows) {
    s.cursor_row = row;
    // Text ending in column 80 would put the cursor at 81, so it is clamped.
    s.cursor_col = std::clamp(col + static_cast<int>(text.size()), 1, platform::Screen::kCols);
  }
}

}  // namespace vardo
