// The progress window on the headless screen: box 2832 of the demo's message
// archive, lines at rows 8-18 from column 30.
#include <gtest/gtest.h>

#include <string>

#include "library/core/state.hpp"
#include "library/screen/wtked100.hpp"
#include "platform/screen.hpp"
#include "programs/cflist/wtked061.hpp"
#include "tests/programs/cflist/cflfixture.hpp"

namespace vardo::test {
namespace {

class ProgressWindow : public CflistTest {
 protected:
  void SetUp() override {
    CflistTest::SetUp();
    open();
    archive();
  }
  static void window(int msg, int top, int capacity, int left) {
    std::string none;
    WTKED061(msg, top, capacity, left, none);
  }
  // The first argument decides the line: -1 starts the next one, 0 stays on the current one at the
  // given column. A message number there opens the window instead, as in window().
  static void piece(int step, int fg, int bg, int col, const std::string& text) {
    std::string t = text;
    WTKED061(step, fg, bg, col, t);
  }
  static uint8_t attr(int row, int col) { return platform::screen().get(row, col).attr; }
};

TEST_F(ProgressWindow, TwelveLinesInElevenLeaveTheLastEleven) {
  // Eleven lines fit in rows 8 to 18, so the twelfth pushes the first out: row 8 then shows "Ditta
  // 2" (8 - 6) and row 18 "Ditta 12".
  window(2832, 8, 11, 30);
  EXPECT_EQ(screen_text(7, 29, 51), "┌──── Elaborazione elenco clienti e fornitori ────┐");
  for (int i = 1; i <= 12; ++i) piece(-1, 15, 1, 0, "Ditta " + std::to_string(i));
  for (int row = 8; row <= 18; ++row) EXPECT_EQ(screen_text(row, 30, 9), "Ditta " + std::to_string(row - 6));
}

TEST_F(ProgressWindow, APieceOnTheSameLineKeepsItsColumnAndColours) {
  window(2832, 8, 11, 30);
  piece(-1, 15, 1, 0, "000.001");
  // The first text fills columns 30 to 36 and this one starts at 40, which leaves 37 to 39 as the
  // gap. An attribute is background times 16 plus foreground: 4 and 14 give 0x4e, 1 and 15 give
  // 0x1f.
  piece(0, 14, 4, 40, "estrazione");
  EXPECT_EQ(screen_text(8, 30, 20), "000.001   estrazione");
  EXPECT_EQ(attr(8, 30), 0x1f);
  EXPECT_EQ(attr(8, 40), 0x4e);
  EXPECT_EQ(attr(8, 37), 0x1f) << "the gap in the window's colours";
  EXPECT_EQ(screen_text(9, 30, 20), "");
}

TEST_F(ProgressWindow, AReopenedWindowStartsEmptyWithTheFirstColours) {
  window(2832, 8, 11, 30);
  piece(-1, 15, 1, 0, "prima riga lunga");
  // The second opening has only three lines and must forget the first one's row and width. "nuova"
  // covers columns 30 to 34, so column 35 shows which colours blanked the line.
  window(2832, 8, 3, 30);
  piece(-1, 14, 4, 0, "nuova");
  // The width starts again from 0: the old line's tail is not blanked over.
  EXPECT_EQ(screen_text(8, 30, 5), "nuova");
  EXPECT_EQ(attr(8, 30), 0x4e);
  EXPECT_EQ(attr(8, 35), 0x1f) << "the very first piece's colours blank the line";
  EXPECT_EQ(screen_text(9, 30, 20), "");
}

}  // namespace
}  // namespace vardo::test
