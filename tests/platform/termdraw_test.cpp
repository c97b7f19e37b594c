// Drawing the screen buffer: the bytes sent to the terminal.
#include "platform/termdraw.hpp"

#include <gtest/gtest.h>

namespace platform {
namespace {

size_t count(const std::string& s, const std::string& what) {
  size_t n = 0;
  for (size_t p = s.find(what); p != std::string::npos; p = s.find(what, p + 1)) ++n;
  return n;
}

TEST(TermDisplay, SendsOnlyTheCellsThatChanged) {
  Screen s;
  s.clear(0x07);
  s.put_text(1, 1, "Menu", 0x1E);
  s.cursor_visible = false;
  TermDisplay d;
  std::string out;
  d.draw(s, out);
  ASSERT_EQ(count(out, "\x1b[2J"), 1u);  // the first draw clears and sends everything

  out.clear();
  d.draw(s, out);
  EXPECT_EQ(out, "") << "nothing changed";

  s.put(3, 10, 'X', 0x1F);
  s.put(3, 11, 'Y', 0x1F);
  s.put(3, 12, ' ', 0x07);        // written with what it already held: no change
  s.put(20, 70, 0xC4, 0x4E);      // box-drawing line, yellow on red
  s.put(25, 80, 0x85, 0x1F);      // a-grave in the last cell
  out.clear();
  d.draw(s, out);
  EXPECT_EQ(out,
            "\x1b[3;10H\x1b[0;97;44mXY"
            "\x1b[20;70H\x1b[0;93;41m\xe2\x94\x80"
            "\x1b[25;80H\x1b[0;97;44m\xc3\xa0");
}

TEST(TermDisplay, MapsDosColoursToWhatTheTerminalHas) {
  struct Case {
    int colors;
    bool can_blink;
    uint8_t attr;
    bool blink_mode;
    const char* want;
  };
  const Case cases[] = {
      {16, true, 0x07, true, "\x1b[0;37;40m"},      // grey on black
      {16, true, 0x1F, true, "\x1b[0;97;44m"},      // DOS blue is ANSI 4
      {16, true, 0x43, true, "\x1b[0;36;41m"},      // DOS cyan 3 on red 4: ANSI 6 on 1
      {16, true, 0x6E, true, "\x1b[0;93;43m"},      // yellow on brown
      {16, true, 0x9C, true, "\x1b[0;91;44;5m"},    // bit 7 blinks
      {16, true, 0x9C, false, "\x1b[0;91;104m"},    // or, with blink off, brightens the background
      {16, false, 0x9C, true, "\x1b[0;91;44m"},     // a terminal that cannot blink
      {256, true, 0x70, true, "\x1b[0;30;47m"},
      {8, true, 0x1F, true, "\x1b[0;1;37;44m"},     // eight colours: bright as bold
      {8, true, 0x9C, false, "\x1b[0;1;31;44m"},    // and no bright backgrounds
      {0, true, 0x70, true, "\x1b[0;7m"},           // no colours: a background is reverse video
      {0, true, 0x0F, true, "\x1b[0;1m"},
      {0, true, 0x01, true, "\x1b[0;4m"},           // the monochrome underline
      {0, true, 0x09, true, "\x1b[0;1;4m"},
      {0, true, 0x07, true, "\x1b[0m"},
  };
  for (const auto& c : cases) {
    TermCaps caps;
    caps.colors = c.colors;
    caps.blink = c.can_blink;
    TermDisplay d(caps);
    EXPECT_EQ(d.sgr(c.attr, c.blink_mode), c.want) << c.colors << " colours, attribute " << int(c.attr);
  }
}

TEST(TermDisplay, CursorMovesAndChangesShapeWithoutCells) {
  TermCaps caps;
  caps.cursor_hide = "<hide>";
  caps.cursor_small = "<small>";
  caps.cursor_large = "<large>";
  TermDisplay d(caps);
  Screen s;
  s.clear();
  s.cursor_row = 5;
  s.cursor_col = 7;
  std::string out;
  d.draw(s, out);
  ASSERT_NE(out.find("\x1b[5;7H<small>"), std::string::npos);

  struct Step {
    int row, col, start, end;
    bool visible;
    const char* want;
  };
  const Step steps[] = {
      {6, 20, 6, 7, true, "\x1b[6;20H"},          // moved: placed, shape kept
      {6, 20, 2, 7, true, "<large>"},             // insert mode: the block
      {6, 20, 5, 7, true, "<small>"},             // back to the thin cursor
      {6, 20, 5, 7, false, "<hide>"},
      {6, 20, 0x20, 7, true, ""},                 // start line bit 5: hidden as on the adapter
      {8, 1, 6, 7, true, "\x1b[8;1H<small>"},
  };
  for (const auto& st : steps) {
    s.cursor_row = st.row;
    s.cursor_col = st.col;
    s.cursor_start = st.start;
    s.cursor_end = st.end;
    s.cursor_visible = st.visible;
    out.clear();
    d.draw(s, out);
    EXPECT_EQ(out, st.want) << st.row << "," << st.col << " " << st.start << "-" << st.end;
  }

  // Cells written while the cursor shows: hidden while they are sent, then
  // back. The colours in force are not sent again.
  s.put(1, 1, 'A', 0x07);
  out.clear();
  d.draw(s, out);
  EXPECT_EQ(out, "<hide>\x1b[1;1HA\x1b[8;1H<small>");
}

TEST(TermDisplay, RepaintsEverythingAfterInvalidateOrTheSizeNotice) {
  Screen s;
  s.clear(0x1F);
  s.cursor_visible = false;
  TermDisplay d;
  std::string out;
  d.draw(s, out);

  d.invalidate();
  out.clear();
  d.draw(s, out);
  EXPECT_EQ(count(out, "\x1b[2J"), 1u);
  EXPECT_EQ(count(out, " "), static_cast<size_t>(Screen::kRows * Screen::kCols));

  out.clear();
  d.too_small(40, 10, out);
  EXPECT_NE(out.find("40 x 10"), std::string::npos);
  EXPECT_NE(out.find("80 x 25"), std::string::npos);
  out.clear();
  d.draw(s, out);
  EXPECT_EQ(count(out, " "), static_cast<size_t>(Screen::kRows * Screen::kCols));

  // A change of the blink mode resends the cells with bit 7 only.
  s.put(2, 2, 'B', 0x9C);
  out.clear();
  d.draw(s, out);
  s.blink = false;
  out.clear();
  d.draw(s, out);
  EXPECT_EQ(out, "\x1b[2;2H\x1b[0;91;104mB");
}

}  // namespace
}  // namespace platform
