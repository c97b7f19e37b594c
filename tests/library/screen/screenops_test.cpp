// The screen stack and the small screen operations around it.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "library/core/basic.hpp"
#include "library/screen/screentext.hpp"
#include "library/screen/wtked009.hpp"
#include "library/screen/wtked015.hpp"
#include "library/screen/wtked018.hpp"
#include "library/screen/wtked019.hpp"
#include "library/screen/wtked608.hpp"
#include "platform/bios.hpp"
#include "platform/screen.hpp"
#include "tests/support/fixture.hpp"

namespace vardo {
namespace {

using platform::Cell;
using platform::screen;

using Cells = std::array<std::array<Cell, 80>, 25>;

// Rows and columns count from 1 on the screen and from 0 in the arrays, hence the - 1 on both
// indices.
Cells snapshot() {
  Cells c;
  for (int r = 1; r <= 25; ++r)
    for (int k = 1; k <= 80; ++k) c[r - 1][k - 1] = screen().get(r, k);
  return c;
}

// Every cell different: characters and attributes (blinking ones included) vary by position.
void paint_pattern(int salt) {
  // At row 1, column 1, salt 0 gives 'A' + 8 = 'I' with attribute 37, and salt 5 gives 'N' with 6
  // * 37 = 222. The salts used together in a test change each cell this way, so a cell that was
  // not restored shows up.
  for (int r = 1; r <= 25; ++r)
    for (int k = 1; k <= 80; ++k)
      screen().put(r, k, static_cast<uint8_t>('A' + (r * 7 + k + salt) % 26),
                   static_cast<uint8_t>(((r + k / 3 + salt) * 37) & 0xFF));
}

void push(int r1, int c1, int r2, int c2) { WTKED608(r1, c1, r2, c2); }

// Four zeros ask WTKED608 to restore the top level. What comes back through the arguments is the
// rectangle of the level now on top, not of the one just restored: with (1,1,25,80) under
// (3,5,12,60), the first pop returns the former and the second returns zeros.
std::array<int, 4> pop() {
  int r1 = 0, c1 = 0, r2 = 0, c2 = 0;
  WTKED608(r1, c1, r2, c2);
  return {r1, c1, r2, c2};
}

class ScreenStackTest : public test::SuiteTest {};

TEST_F(ScreenStackTest, PopRestoresEveryCellWithColoursAndBlink) {
  paint_pattern(0);
  screen().put(4, 10, 'X', 0x8E);  // blinking yellow on black
  screen().put(4, 11, 'Y', 0xF1);  // blinking blue on light grey
  const Cells before = snapshot();
  push(1, 1, 25, 80);
  push(3, 5, 12, 60);
  EXPECT_EQ(screen_stack_depth(), 2);
  paint_pattern(5);
  const Cells painted = snapshot();
  EXPECT_EQ(pop(), (std::array<int, 4>{1, 1, 25, 80}));
  const Cells middle = snapshot();
  for (int r = 1; r <= 25; ++r)
    for (int k = 1; k <= 80; ++k) {
      // The first pop repaints just the inner rectangle; around it the second picture must still
      // stand.
      bool inside = r >= 3 && r <= 12 && k >= 5 && k <= 60;
      EXPECT_EQ(middle[r - 1][k - 1], inside ? before[r - 1][k - 1] : painted[r - 1][k - 1]) << r << "," << k;
    }
  EXPECT_EQ(pop(), (std::array<int, 4>{0, 0, 0, 0}));
  EXPECT_EQ(snapshot(), before);
  EXPECT_EQ(screen_stack_depth(), 0);
  // A pop on the empty stack does nothing and returns zeros.
  EXPECT_EQ(pop(), (std::array<int, 4>{0, 0, 0, 0}));
  EXPECT_EQ(snapshot(), before);
}

TEST_F(ScreenStackTest, RunsStartOnEveryRowAndOnEveryColourChange) {
  screen().clear(0x1F);
  push(1, 1, 25, 80);
  EXPECT_EQ(screen_stack_runs(), 25);
  screen().put(2, 40, 'a', 0x4E);
  screen().put(2, 41, 'b', 0x4E);
  screen().put(3, 1, 'c', 0xCE);
  push(1, 1, 25, 80);
  // Row 2 splits into columns 1-39, 40-41 and 42-80, two runs more; row 3 into column 1 and the
  // rest, one more. The count is that of the latest push, not the sum of both levels.
  EXPECT_EQ(screen_stack_runs(), 25 + 2 + 1);
}

TEST_F(ScreenStackTest, SevenHundredRunsAtMost) {
  // 80 runs on each row: the attribute changes at every cell.
  auto stripes = [](int rows, int last_row_runs) {
    screen().clear(0x07);
    for (int r = 1; r <= rows; ++r)
      for (int k = 1; k <= 80; ++k) {
        // Odd columns get 0x1E and even ones 0x07. With 60, the last run of the last row covers
        // columns 60 to 80, so the row has exactly 60 runs; with 61, column 61 starts another.
        bool striped = r < rows || k <= last_row_runs;
        screen().put(r, k, static_cast<uint8_t>('0' + k % 10), striped && k % 2 ? 0x1E : 0x07);
      }
  };
  stripes(9, 60);  // 8 x 80 + 60 = 700 runs
  push(1, 1, 9, 80);
  EXPECT_EQ(screen_stack_runs(), 700);
  EXPECT_TRUE(platform::bios::tones().empty());
  EXPECT_EQ(instr(screen().row_utf8(1), "Tabella"), 0);
  pop();

  stripes(9, 61);  // the 701st run would start at row 9, column 61
  const Cells before = snapshot();
  push(1, 1, 9, 80);
  EXPECT_EQ(screen_stack_runs(), 700);
  EXPECT_EQ(mid(screen().row_utf8(1), 31, 32), "*Tabella WTKED608 insufficiente!");
  EXPECT_EQ(screen().get(1, 31).attr, 0x0F);
  EXPECT_EQ(platform::bios::tones().size(), 1u);
  EXPECT_EQ(screen_stack_depth(), 1);  // the level counts as pushed
  // The stripes do not use attribute 0x70, so a cell that the pop leaves alone can be told from a
  // repainted one.
  screen().clear(0x70);
  pop();
  // The runs stored up to the limit are repainted (the message goes away), the rest is left.
  const Cells after = snapshot();
  for (int r = 1; r <= 9; ++r)
    for (int k = 1; k <= 80; ++k) {
      bool stored = r < 9 || k <= 60;
      if (stored)
        EXPECT_EQ(after[r - 1][k - 1], before[r - 1][k - 1]) << r << "," << k;
      else
        EXPECT_EQ(after[r - 1][k - 1], (Cell{' ', 0x70})) << r << "," << k;
    }
}

TEST_F(ScreenStackTest, FifthPushIsIgnored) {
  const std::array<std::array<int, 4>, 5> rects{{{1, 1, 5, 20}, {2, 2, 6, 30}, {3, 3, 7, 40}, {4, 4, 8, 50}, {5, 5, 9, 60}}};
  std::vector<Cells> seen;
  for (int i = 0; i < 5; ++i) {
    paint_pattern(i * 3);
    seen.push_back(snapshot());
    push(rects[i][0], rects[i][1], rects[i][2], rects[i][3]);
  }
  EXPECT_EQ(screen_stack_depth(), 4);
  screen().clear();
  EXPECT_EQ(pop(), rects[2]);
  // The fourth rectangle comes back, as it was at the fourth push.
  for (int r = 4; r <= 8; ++r)
    for (int k = 4; k <= 50; ++k) EXPECT_EQ(screen().get(r, k), seen[3][r - 1][k - 1]) << r << "," << k;
  // Row 9, column 55 lies in the fifth rectangle and outside the fourth, so a blank here shows
  // that the ignored push stored nothing.
  EXPECT_EQ(screen().get(9, 55), (Cell{}));
}

TEST(Wtked015, MonochromePairs) {
  struct Case {
    int fg, bg, want_fg, want_bg;
  };
  // Backgrounds 0 and 8 become 0, the others up to 15 become 7. The blink, 16 in the foreground,
  // survives: 20 on 0 is 16 + 4 and gives 16 + 7 = 23, while 24 on 1 is 16 + 8 and gives 16 + 0 on
  // 7. A foreground out of range gives 7, a background out of range 0.
  const Case cases[] = {
      {14, 1, 15, 7},  {20, 0, 23, 0}, {32, 0, 7, 0},  {0, 0, 0, 0},   {8, 8, 0, 0},   {0, 3, 0, 7},
      {8, 15, 0, 7},   {1, 0, 7, 0},   {7, 8, 7, 0},   {5, 2, 0, 7},   {7, 7, 0, 7},   {9, 0, 15, 0},
      {15, 8, 15, 0},  {12, 4, 15, 7}, {31, 15, 31, 7}, {16, 0, 16, 0}, {24, 1, 16, 7}, {23, 7, 16, 7},
      {-1, 0, 7, 0},   {7, 16, 7, 0},  {7, -1, 7, 0},
  };
  for (const auto& c : cases) {
    int fg = c.fg, bg = c.bg;
    WTKED015(fg, bg);
    EXPECT_EQ(fg, c.want_fg) << c.fg << " on " << c.bg;
    EXPECT_EQ(bg, c.want_bg) << c.fg << " on " << c.bg;
  }
}

// The attributes of row 1, columns 1 to n, as letters: "n" the pair printed, "H" highlighted.
std::string marks(int n, uint8_t normal, uint8_t high) {
  std::string out;
  for (int k = 1; k <= n; ++k) {
    uint8_t a = screen().get(1, k).attr;
    out += a == normal ? 'n' : a == high ? 'H' : '?';
  }
  return out;
}

TEST_F(ScreenStackTest, Wtked009HighlightsMarkedParts) {
  const std::string O(1, kHighlightOpen), C(1, kHighlightClose);
  std::string many, many_attrs;
  for (int i = 0; i < 21; ++i) {
    many += O + "x" + C;
    many_attrs += i < 19 ? "nHn" : "nnn";  // 20 parts recorded, 19 highlighted
  }
  struct Case {
    std::string text;
    int fg, bg;
    std::string shown, attrs;
  };
  // Markers show as blanks. A second opening marker before the close does not start a new part, so
  // in the fifth case columns 2 to 4 are highlighted, the blank at column 3 included.
  const Case cases[] = {
      {O + "F1" + C + "Aiuto", 7, 0, " F1 Aiuto", "nHHnnnnnn"},
      {O + "F1" + C + "Aiuto", 0, 7, " F1 Aiuto", "nHHnnnnnn"},
      {"ab" + O + "cde", 7, 0, "ab cde", "nnnHHn"},   // no closing marker: up to the second-last character
      {"ab" + C + "cd", 6, 1, "ab cd", "HHnnn"},      // no opening marker: from the first character
      {O + "a" + O + "b" + C + "c", 7, 0, " a b c", "nHHHnn"},
      {"plain", 7, 0, "plain", "nnnnn"},
      {many, 7, 0, "", many_attrs},
  };
  for (const auto& c : cases) {
    screen().clear();
    int fg = c.fg, bg = c.bg, row = 1, col = 1;
    std::string text = c.text;
    WTKED009(fg, bg, row, col, text);
    // The highlight is 15 where both colours are 0 or 7, otherwise 14: 7 on 0 is marked with 15 on
    // 0, 6 on 1 with 14 on 1.
    const int hi = (c.fg == 0 || c.fg == 7) && (c.bg == 0 || c.bg == 7) ? 15 : 14;
    if (!c.shown.empty()) {
      EXPECT_EQ(left(screen().row_utf8(1), static_cast<long>(c.shown.size())), c.shown) << c.shown;
    }
    EXPECT_EQ(marks(static_cast<int>(c.attrs.size()), colour_attribute(c.fg, c.bg), colour_attribute(hi, c.bg)), c.attrs)
        << c.shown;
  }
}

TEST_F(ScreenStackTest, Wtked018ReadsBackAndWtked019Repaints) {
  screen().put_text(5, 75, "ABCDEF", 0x07);
  struct Case {
    int row, col, len;
    std::string want;
  };
  const Case cases[] = {
      {5, 75, 10, "ABCDEF    "}, {5, 77, 2, "CD"}, {5, 80, 3, "F  "}, {5, 0, 2, "  "}, {26, 1, 3, "   "}, {5, 75, 0, ""},
  };
  for (const auto& c : cases) {
    int row = c.row, col = c.col;
    // The buffer's length is the number of cells to read. The '?' filling shows that positions off
    // the screen are overwritten with blanks, not left as they were.
    std::string buf(static_cast<size_t>(c.len), '?');
    WTKED018(row, col, buf);
    EXPECT_EQ(buf, c.want) << c.row << "," << c.col;
  }
  int row = 5, col = 76, len = 3, fg = 14, bg = 1;
  WTKED019(row, col, len, fg, bg);
  EXPECT_EQ(mid(screen().row_utf8(5), 75, 6), "ABCDEF");
  // The string has two hex digits a cell, so column 75 starts at 2 * 75 - 1 = 149; columns 76 to
  // 78 turn 0x1E and their neighbours keep 0x07.
  EXPECT_EQ(mid(screen().row_attrs(5), 149, 12), "071E1E1E0707");
  fg = 31, bg = 4, col = 79, len = 5;  // past column 80: nothing written there
  WTKED019(row, col, len, fg, bg);
  // Foreground 31 is 15 plus the blink, so on 4 the attribute is 0x80 + 0x40 + 0x0F = 0xCF.
  EXPECT_EQ(mid(screen().row_attrs(5), 157, 4), "CFCF");
  EXPECT_EQ(mid(screen().row_utf8(5), 79, 2), "EF");
}

}  // namespace
}  // namespace vardo
