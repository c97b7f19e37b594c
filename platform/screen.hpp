// The 25 x 80 text screen: a character byte (code page 437) and an attribute
// byte per cell, read back exactly as written. Rows and columns are 1-based,
// as the system addresses them. The back ends draw from this buffer; nothing
// here talks to a terminal.
#pragma once
#include <array>
#include <cstdint>
#include <string>

namespace platform {

struct Cell {
  uint8_t ch = ' ';
  uint8_t attr = 0x07;
  bool operator==(const Cell&) const = default;
};

class Screen {
 public:
  static constexpr int kRows = 25;
  static constexpr int kCols = 80;

  // Out-of-range positions read as a blank cell and are ignored on write.
  Cell get(int row, int col) const;
  void put(int row, int col, uint8_t ch, uint8_t attr);
  void put_text(int row, int col, const std::string& cp437, uint8_t attr);
  void clear(uint8_t attr = 0x07);

  int cursor_row = 1, cursor_col = 1;
  bool cursor_visible = true;
  int cursor_start = 6, cursor_end = 7;  // scan lines of the cursor shape
  bool blink = true;          // attribute bit 7: blink (true) or bright background
  int video_mode = 3;         // 3 colour text, 7 monochrome text
  bool monochrome = false;

  // Bumped on every change, so a back end can tell whether to redraw.
  uint64_t generation() const { return generation_; }
  void touch() { ++generation_; }

  // The screen as UTF-8: one line per row, trailing blanks kept.
  std::string row_utf8(int row) const;
  std::string text_utf8() const;
  // The attributes of a row as 80 pairs of hexadecimal digits.
  std::string row_attrs(int row) const;

 private:
  std::array<std::array<Cell, kCols>, kRows> cells_{};
  uint64_t generation_ = 0;
};

Screen& screen();

}  // namespace platform
