/*
 * Holds the one screen buffer of the process. Single cells are written through put() and read
 * through get(), so the 1-based bounds are checked in those two places, and the generation counter
 * moves with the contents.
 */
#include "platform/screen.hpp"

#include "platform/codepage.hpp"

namespace platform {

Screen& screen() {
  static Screen s;
  return s;
}

Cell Screen::get(int row, int col) const {
  if (row < 1 || row > kRows || col < 1 || col > kCols) return Cell{};
  return cells_[row - 1][col - 1];
}

void Screen::put(int row, int col, uint8_t ch, uint8_t attr) {
  if (row < 1 || row > kRows || col < 1 || col > kCols) return;
  Cell& c = cells_[row - 1][col - 1];
  // Rewriting a cell with what it already holds leaves the generation alone, so it causes no
  // redraw.
  if (c.ch == ch && c.attr == attr) return;
  c.ch = ch;
  c.attr = attr;
  ++generation_;
}

void Screen::put_text(int row, int col, const std::string& cp437, uint8_t attr) {
  // Text past the last column is dropped, not wrapped: "ABCDE" at column 78 shows "ABC".
  for (size_t i = 0; i < cp437.size(); ++i)
    put(row, col + static_cast<int>(i), static_cast<uint8_t>(cp437[i]), attr);
}

void Screen::clear(uint8_t attr) {
  for (auto& r : cells_)
    for (auto& c : r) c = Cell{' ', attr};
  cursor_row = cursor_col = 1;
  ++generation_;
}

std::string Screen::row_utf8(int row) const {
  std::string out;
  for (int c = 1; c <= kCols; ++c) codepage::append_utf8(out, codepage::to_unicode(get(row, c).ch));
  return out;
}

std::string Screen::text_utf8() const {
  std::string out;
  for (int r = 1; r <= kRows; ++r) {
    out += row_utf8(r);
    out += '\n';
  }
  return out;
}

std::string Screen::row_attrs(int row) const {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  for (int c = 1; c <= kCols; ++c) {
    // Attribute 0x1E becomes "1E", high half first; a row out of range reads as 80 times "07".
    uint8_t a = get(row, c).attr;
    out += hex[a >> 4];
    out += hex[a & 15];
  }
  return out;
}

}  // namespace platform
