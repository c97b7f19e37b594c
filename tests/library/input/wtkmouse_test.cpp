// The key-or-click wait, the hot-spot map and the viewer window's hot spots.
#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <initializer_list>
#include <string>

#include "library/core/basic.hpp"
#include "library/core/resets.hpp"
#include "library/core/state.hpp"
#include "library/input/wtkedmou.hpp"
#include "library/input/wtkmouse.hpp"
#include "library/input/wtkmousx.hpp"
#include "platform/bios.hpp"
#include "platform/console.hpp"
#include "platform/mouse.hpp"
#include "platform/screen.hpp"
#include "tests/support/fixture.hpp"

namespace vardo {
namespace {

// Zero could not serve here, since KEY is 0 when a character was typed, and -1 is a real click
// code.
constexpr int kNothing = INT_MIN;  // the click gave no code: the wait went on

// What one wait returned. A click normally sets key and leaves wkey empty; a typed character gives
// key 0 and the text in wkey. List 30004 has a spot that answers like a typed X.
struct Got {
  int key;
  std::string wkey;
  bool operator==(const Got&) const = default;
};

// Lets a failed comparison print readable values. Control bytes appear as decimal numbers, so
// Enter shows as \13; the unsigned cast keeps bytes above 127 from printing as negative numbers.
std::ostream& operator<<(std::ostream& os, const Got& g) {
  os << "KEY " << (g.key == kNothing ? std::string("none") : std::to_string(g.key)) << " WKEY [";
  for (char c : g.wkey) os << (c >= 32 ? std::string(1, c) : "\\" + std::to_string(static_cast<unsigned char>(c)));
  return os << "]";
}

// A caller's list: the rectangle, the entries, then 8 zero bytes.
std::string spots(std::initializer_list<std::array<int, 4>> groups) {
  // Each group becomes four 16-bit integers, 8 bytes in all. After the rectangle, an entry reads
  // row, first column, last column, code.
  std::string s;
  for (const auto& g : groups)
    for (int v : g) s += mki(static_cast<int16_t>(v));
  // The closing 8 bytes amount to one group of zeros.
  return s + std::string(8, '\0');
}

// Drives WTKMOUSE through its two uses: a negative KEY is a command that loads a list or sets the
// mouse up, and KEY 0 waits for a key or a click.
class MouseTest : public test::SuiteTest {
 protected:
  // WKEY carries the caller's list. Its empty default also clears whatever text the previous wait
  // left there, which would otherwise travel along with the command.
  void command(int key, const std::string& wkey = "") {
    lib().WKEY = wkey;
    state().KEY = key;
    WTKMOUSE();
  }
  // Runs the script and waits once; kNothing when the script ran out first.
  Got wait(const std::string& keys) {
    script(keys);
    // Needed before each wait: a click can itself return -1, and a negative KEY left over would be
    // taken for a command.
    state().KEY = 0;
    // A wait has no end of its own, so a click without a code is recognised by the script running
    // dry, which throws RunEnded.
    try {
      WTKMOUSE();
    } catch (const platform::RunEnded&) {
      return {kNothing, ""};
    }
    return {state().KEY, lib().WKEY};
  }
  // The script holds nothing but the click, so when that spot is dead no later event can end the
  // wait and the result is kNothing.
  Got click(int row, int col) { return wait("Click " + std::to_string(row) + "," + std::to_string(col)); }
  // A 1 in the first column of row 25 marks a visible key bar. For list 114 that character alone
  // decides whether a click at 25,8 gives 2 or nothing.
  void key_bar(bool on) { platform::screen().put(25, 1, on ? '1' : ' ', 0x07); }
};

TEST_F(MouseTest, BuiltInListsGiveTheirCodes) {
  struct Case {
    int list;
    bool key_bar;
    int row, col;
    Got want;
  };
  // Many cases sit on the edge of a range: in list 203, row 1 answers at column 17 but not at 18,
  // so a range off by one column fails.
  const Case cases[] = {
      {203, false, 1, 6, {10001, ""}},    {203, false, 1, 17, {10001, ""}},  {203, false, 1, 18, {kNothing, ""}},
      {203, false, 1, 31, {10002, ""}},   {203, false, 2, 32, {10003, ""}},  {203, false, 25, 30, {5, ""}},
      {203, false, 25, 41, {kNothing, ""}}, {9908, false, 1, 10, {10001, ""}},
      {204, false, 6, 1, {10002, ""}},    {204, false, 8, 62, {10209, ""}},  {204, false, 23, 78, {11717, ""}},
      {204, false, 24, 1, {kNothing, ""}}, {204, false, 6, 63, {kNothing, ""}}, {204, false, 25, 8, {2, ""}},
      {204, false, 25, 80, {10, ""}},
      {9901, false, 1, 20, {116, ""}},    {9901, false, 1, 28, {117, ""}},   {9901, false, 3, 1, {101, ""}},
      {9901, false, 4, 4, {202, ""}},     {9901, false, 22, 80, {2012, ""}}, {9901, false, 23, 43, {2613, ""}},
      {9901, false, 23, 66, {2614, ""}},  {9901, false, 3, 3, {kNothing, ""}}, {9901, false, 25, 16, {3, ""}},
      {9903, false, 1, 1, {5, ""}},       {9903, false, 1, 40, {kNothing, ""}}, {9903, false, 24, 80, {5, ""}},
      {9903, false, 2, 34, {101, ""}},    {9903, false, 21, 75, {2001, ""}}, {9903, false, 22, 70, {2, ""}},
      {9903, false, 22, 64, {1, ""}},     {9903, false, 22, 40, {kNothing, ""}}, {9903, false, 23, 40, {5, ""}},
      {9903, false, 25, 1, {1, ""}},      {9903, false, 25, 79, {10, ""}},
      {9904, false, 1, 32, {13, ""}},     {9904, false, 1, 33, {kNothing, ""}}, {9904, false, 6, 1, {101, ""}},
      {9904, false, 23, 61, {1805, ""}},  {9904, false, 24, 1, {kNothing, ""}}, {9904, false, 25, 72, {10, ""}},
      {9905, false, 1, 28, {13, ""}},     {9905, false, 2, 1, {kNothing, ""}}, {9905, false, 25, 40, {6, ""}},
      {114, false, 25, 40, {5, ""}},      {114, false, 25, 70, {10, ""}},    {114, false, 25, 63, {kNothing, ""}},
      {114, false, 25, 8, {kNothing, ""}}, {114, true, 25, 8, {2, ""}},      {114, true, 25, 15, {2, ""}},
      {9907, false, 2, 65, {-1, ""}},     {9907, false, 2, 79, {kNothing, ""}}, {9907, false, 4, 2, {-1, ""}},
      {9907, false, 12, 78, {-1, ""}},    {9907, false, 13, 2, {kNothing, ""}}, {9907, false, 24, 78, {-1, ""}},
      {9907, false, 25, 1, {kNothing, ""}}, {9907, true, 25, 9, {2, ""}},
      {30001, false, 1, 31, {101, ""}},   {30001, false, 3, 1, {5, ""}},     {30001, false, 24, 80, {5, ""}},
      {30001, false, 2, 1, {kNothing, ""}}, {30001, false, 25, 1, {1, ""}},
      {30002, false, 1, 60, {102, ""}},   {30003, false, 1, 33, {-1, ""}},   {30003, false, 10, 10, {11, ""}},
      {30004, false, 1, 35, {0, "X"}},    {30004, false, 1, 66, {-1, ""}},   {30004, false, 3, 1, {11, ""}},
      {30005, false, 1, 45, {-1, ""}},    {30005, false, 3, 80, {5, ""}},
      {30099, false, 1, 1, {5, ""}},      {30099, false, 25, 1, {1, ""}},    {30099, false, 25, 56, {kNothing, ""}},
      {30099, false, 25, 77, {17, ""}},   {30099, false, 25, 78, {19, ""}},  {30099, false, 25, 79, {14, ""}},
      {30099, false, 25, 80, {22, ""}},
      {9999, false, 25, 1, {1, ""}},      {9999, false, 25, 72, {10, ""}},
  };
  for (const auto& c : cases) {
    test::reset_all();  // a program of its own: the mouse starts off, the map empty
    key_bar(c.key_bar);
    // A list is asked for by its negated number, here with an empty WKEY.
    command(-c.list);
    EXPECT_EQ(click(c.row, c.col), c.want) << "list " << c.list << " at " << c.row << "," << c.col;
  }
}

TEST_F(MouseTest, CallersListInWkey) {
  // The rectangle spans rows 10 to 14 and columns 20 to 60. A click outside it gives 5; inside, a
  // place without an entry gives nothing. The entry 12,3,0,0 repeats the next one over 3 rows,
  // adding 100 per row, so 201 becomes 301 on row 13. Code 100 stands for row * 100 + column,
  // hence 1425 at 14,25, where the later entry wins over the repeated one.
  const std::string box = spots({{10, 20, 14, 60},
                                 {-11, 30, 37, 101},
                                 {11, 40, 47, 102},
                                 {12, 3, 0, 0},
                                 {12, 25, 30, 201},
                                 {14, 21, 59, 100}});
  // The caller's own repeat count for list 9904's (6, 18, 0, 0), at the same position.
  const std::string rows3 = spots({{0, 0, 0, 0}, {6, 3, 0, 0}}).substr(0, 16);
  // Off the screen: clipped, never written outside the map.
  const std::string wild = spots({{20, 70, 30, 100},
                                  {24, 2, 0, 0},
                                  {24, 75, 200, 7},
                                  {30, 1, 5, 9},
                                  {-7, 1, 80, 9},
                                  {25, -5, 3, 8},
                                  {1, 30000, 0, 0},
                                  {1, 1, 1, 150},
                                  {3, -100, 0, 0},
                                  {3, 2, 2, 4}});
  // The list is held by pointer because many cases share the same three strings.
  struct Case {
    int list;
    const std::string* wkey;
    bool key_bar;
    int row, col;
    Got want;
  };
  // With its own count of 18, list 9904 answers 401 on row 9. The caller's 3 stops it after row 8,
  // while the entry giving 13 on row 1 stays. In the wild list, a count of 30000 still ends at the
  // last row: 150 + 24 * 100 = 2550 on row 25.
  const Case cases[] = {
      {1500, &box, false, 5, 5, {5, ""}},         {1500, &box, false, 10, 20, {kNothing, ""}},
      {1500, &box, false, 11, 30, {101, ""}},     {1500, &box, false, 11, 47, {102, ""}},
      {1500, &box, false, 12, 25, {201, ""}},     {1500, &box, false, 13, 30, {301, ""}},
      {1500, &box, false, 14, 25, {1425, ""}},    {1500, &box, false, 14, 60, {kNothing, ""}},
      {1500, &box, false, 25, 1, {kNothing, ""}}, {1500, &box, true, 25, 10, {2, ""}},
      {30999, &box, false, 11, 31, {101, ""}},
      {9904, &rows3, false, 8, 1, {301, ""}},     {9904, &rows3, false, 9, 1, {kNothing, ""}},
      {9904, &rows3, false, 1, 1, {13, ""}},
      {1500, &wild, false, 24, 80, {7, ""}},      {1500, &wild, false, 25, 80, {kNothing, ""}},
      {1500, &wild, false, 25, 2, {8, ""}},       {1500, &wild, false, 25, 1, {2550, ""}},
      {1500, &wild, false, 20, 75, {kNothing, ""}}, {1500, &wild, false, 3, 2, {5, ""}},  // a repeat count below 1 paints nothing
  };
  for (const auto& c : cases) {
    test::reset_all();
    key_bar(c.key_bar);
    command(-c.list, *c.wkey);
    EXPECT_EQ(click(c.row, c.col), c.want) << "list " << c.list << " at " << c.row << "," << c.col;
  }
  // The last case loaded ranges reaching to column 200, yet column 81 must read 0, also on rows 0
  // and 26, which lie outside the screen.
  for (int r = 0; r <= 26; ++r) EXPECT_EQ(hotspot_code(r, 81), 0);
}

TEST_F(MouseTest, TemporaryListAndRestore) {
  command(-9905);
  EXPECT_EQ(click(1, 1), (Got{13, ""}));
  command(-30999, spots({{10, 20, 14, 60}, {-12, 30, 37, 101}}));
  EXPECT_EQ(click(1, 1), (Got{5, ""}));  // outside the box: leave
  EXPECT_EQ(click(12, 31), (Got{101, ""}));
  // Brings back the list that was in force before the temporary one: 1,1 gives 13 again and the
  // spot at 12,31 is gone.
  command(-30000);
  EXPECT_EQ(click(1, 1), (Got{13, ""}));
  EXPECT_EQ(click(12, 31), (Got{kNothing, ""}));
  // The same saved list again after a temporary one rebuilds the map.
  command(-30003);
  command(-9905);
  EXPECT_EQ(click(1, 1), (Got{13, ""}));
}

// The row that counts is that of the first entry after the rectangle: 2 resets the palette, -2
// does not. The sign has no effect on where the spot lies, as the entry with row -11 shows in the
// test of callers' lists.
TEST_F(MouseTest, PaletteIsResetUnlessTheFirstRowIsNegative) {
  struct Case {
    int key;
    std::string wkey;
    bool reset;
  };
  const Case cases[] = {
      {-9905, "", true},
      {-203, "", false},
      {-1500, spots({{1, 1, 5, 80}, {2, 1, 10, 101}}), true},
      {-30999, spots({{1, 1, 5, 80}, {-2, 1, 10, 101}}), false},
      {-30000, "", false},
  };
  for (const auto& c : cases) {
    // Read again before each command, so that only this command's effect is measured. A changed
    // generation is taken as the sign of a palette reset.
    const auto before = platform::screen().generation();
    command(c.key, c.wkey);
    EXPECT_EQ(platform::screen().generation() != before, c.reset) << c.key;
  }
}

TEST_F(MouseTest, KeysClickedFieldAndTypedCharacters) {
  command(-9904);
  // F1 arrives as a zero byte followed by its scan code 59, which is the semicolon. The explicit
  // length 2 is needed because the string would otherwise end at the zero.
  EXPECT_EQ(wait("F1"), (Got{0, std::string("\0;", 2)}));
  EXPECT_EQ(wait("\"a\""), (Got{0, "a"}));
  EXPECT_EQ(wait("Enter"), (Got{0, "\r"}));
  // A click on the code of the field being edited confirms it.
  state().FLDROW = 8;
  // Row 8 is the third line of list 9904, so a click at 8,3 would normally give 301. The edited
  // field lies on that same code, and the answer becomes -1.
  state().FLDCOL = 1;
  EXPECT_EQ(click(8, 3), (Got{-1, ""}));
  EXPECT_EQ(click(9, 3), (Got{401, ""}));
  // Keys and clicks in one script come back one per wait, in order.
  script("Click 6,2 \"z\" Click 1,1");
  // The loop calls WTKMOUSE directly, because wait would install a new script and lose the events
  // still queued.
  for (const Got& want : {Got{101, ""}, Got{0, "z"}, Got{13, ""}}) {
    state().KEY = 0;
    WTKMOUSE();
    EXPECT_EQ((Got{state().KEY, lib().WKEY}), want);
  }
}

TEST_F(MouseTest, CursorPlacementAndLastEvent) {
  int row = 0, col = 0, left = 0, right = 0;
  // The number packs row, column and list: 5203 is row 5, column 20 and list digit 3, which loads
  // 9903.
  command(-(1000 * 5 + 10 * 20 + 3));  // the start of a program that kept its mouse position
  MOUSEPOS(row, col, left, right);
  EXPECT_EQ(row * 100 + col, 520);
  // Command -10 returns the last position in KEY as row * 100 + column: 520 here, from the start
  // command, and 1240 after the click at 12,40.
  command(-10);
  EXPECT_EQ(state().KEY, 520);
  EXPECT_EQ(click(2, 34), (Got{101, ""}));  // list 9903 is loaded
  EXPECT_EQ(click(12, 40), (Got{1101, ""}));
  command(-10);
  EXPECT_EQ(state().KEY, 1240);

  test::reset_all();
  command(-13);  // list 9903, the cursor stays
  MOUSEPOS(row, col, left, right);
  EXPECT_EQ(row * 100 + col, 101);
  EXPECT_EQ(click(1, 1), (Got{5, ""}));

  // Set before the command, which reads them to place the cursor. Row 0 with column 33 ends up at
  // row 1, column 33.
  test::reset_all();
  state().MSGROW = 0;
  state().MSGCOL = 33;
  command(-30003);  // a temporary list first moves the cursor to the message line
  MOUSEPOS(row, col, left, right);
  EXPECT_EQ(row * 100 + col, 133);
  EXPECT_EQ(click(1, 34), (Got{-1, ""}));
}

// Each script puts a key after the click. With the mouse off the click is passed over and the key
// comes back, so the wait ends normally and shows which event was accepted.
TEST_F(MouseTest, MouseOffWithoutCommandOrDriver) {
  // A first call without a command leaves the mouse off; later list commands do not turn it on.
  EXPECT_EQ(wait("Click 1,1 \"b\""), (Got{0, "b"}));
  command(-9905);
  EXPECT_EQ(wait("Click 1,1 \"c\""), (Got{0, "c"}));
  // -31000 and below start the driver again, with a temporary list from WKEY.
  command(-31000, spots({{1, 1, 1, 80}, {1, 1, 28, 44}}));
  EXPECT_EQ(click(1, 5), (Got{44, ""}));

  test::reset_all();
  command(-10);  // the first call turns the mouse off for the program
  command(-9905);
  EXPECT_EQ(wait("Click 1,1 \"d\""), (Got{0, "d"}));

  namespace bios = platform::bios;
  // Lambdas without captures convert to plain function pointers, so both ways of losing the driver
  // fit in one array and go through the same checks.
  const std::array<void (*)(), 2> no_driver = {
      [] { platform::mouse::set_present(false); },                      // vector 0
      [] { bios::poke(bios::kMouseDriver, bios::kIret); },              // vector at an IRET
  };
  for (auto remove : no_driver) {
    test::reset_all();
    // The driver has to be gone before the first command, since that is the call which would start
    // the mouse.
    remove();
    command(-(1000 * 5 + 10 * 20 + 3));
    EXPECT_FALSE(mouse_driver_found());
    EXPECT_EQ(wait("Click 1,1 \"e\""), (Got{0, "e"}));
    // The position is still known without a driver, because it comes from the start command and
    // not from the mouse.
    command(-10);
    EXPECT_EQ(state().KEY, 520);
    // Starting from 9 proves that MOUSEPOS really writes zeros into all four variables.
    int row = 9, col = 9, left = 9, right = 9;
    MOUSEPOS(row, col, left, right);
    EXPECT_EQ((std::array<int, 4>{row, col, left, right}), (std::array<int, 4>{0, 0, 0, 0}));
  }
}

TEST_F(MouseTest, HeldButtonRepeatsCursorCodes) {
  // The rectangle covers the whole screen, so only the two entries can give a code: 14 on row 5,
  // which repeats, and 30 on row 6, which does not.
  command(-1500, spots({{1, 1, 25, 80}, {5, 1, 10, 14}, {6, 1, 10, 30}}));
  auto& hb = script("");
  // The script is empty and the held button is the only source of events, so the idle limit is
  // raised to keep it from ending the wait between repeats.
  hb.idle_limit = 1e9;
  platform::mouse::move_to(5, 3);
  platform::mouse::set_buttons(1);
  std::array<double, 4> at{};
  for (double& t : at) {
    // Each pass is a wait of its own; the button stays down throughout and must deliver 14 every
    // time.
    state().KEY = 0;
    WTKMOUSE();
    EXPECT_EQ(state().KEY, 14);
    t = platform::bios::timer();
  }
  EXPECT_LT(at[1] - at[0], 0.1);  // the first repeat comes at once
  EXPECT_GE(at[2] - at[1], 0.35);  // the second after 0.4 s
  // A code above 23 does not repeat: the wait goes on until the button is let go and a key comes.
  platform::mouse::set_buttons(0);
  platform::mouse::move_to(6, 3);
  EXPECT_EQ(click(6, 3), (Got{30, ""}));
  // The button goes down again on the spot with code 30. The script holds k back for a while, so a
  // repeating code would be returned ahead of it.
  platform::mouse::set_buttons(1);
  EXPECT_EQ(wait("Wait 1 \"k\""), (Got{0, "k"}));
}

// The window request gives the corners as row and column pairs: 0510 and 2070 mean row 5, column
// 10 to row 20, column 70. Clicks around the window give 5. The number of @ signs after the title
// selects the buttons on the bottom row: one gives -1, two give 11, three give both. The rightmost
// button runs from 13 to 2 columns before the right edge, so 57 to 68 for edge 70 and 47 to 58 for
// edge 60.
TEST_F(MouseTest, ViewerWindowHotSpots) {
  // Gives the window a list to cover, and the last check of this test one to return to.
  command(-9905);
  struct Case {
    std::string request;
    int row, col;
    Got want;
  };
  const std::string style = "01";
  const std::string tail = "00050700060000000100000157" "12";
  const Case cases[] = {
      {"A.TXT#" + style + "0510" + "2070" + tail + "Titolo@@@", 4, 40, {5, ""}},
      {"A.TXT#" + style + "0510" + "2070" + tail + "Titolo@@@", 10, 5, {5, ""}},
      {"A.TXT#" + style + "0510" + "2070" + tail + "Titolo@@@", 10, 75, {5, ""}},
      {"A.TXT#" + style + "0510" + "2070" + tail + "Titolo@@@", 10, 40, {kNothing, ""}},
      {"A.TXT#" + style + "0510" + "2070" + tail + "Titolo@@@", 21, 1, {5, ""}},
      {"A.TXT#" + style + "0510" + "2070" + tail + "Titolo@@@", 25, 80, {5, ""}},
      {"A.TXT#" + style + "0510" + "2070" + tail + "Titolo@@@", 20, 42, {-1, ""}},
      {"A.TXT#" + style + "0510" + "2070" + tail + "Titolo@@@", 20, 55, {-1, ""}},
      {"A.TXT#" + style + "0510" + "2070" + tail + "Titolo@@@", 20, 56, {kNothing, ""}},
      {"A.TXT#" + style + "0510" + "2070" + tail + "Titolo@@@", 20, 57, {11, ""}},
      {"A.TXT#" + style + "0510" + "2070" + tail + "Titolo@@@", 20, 68, {11, ""}},
      {"A.TXT#" + style + "0510" + "2070" + tail + "Titolo@@", 20, 57, {11, ""}},
      {"A.TXT#" + style + "0510" + "2070" + tail + "Titolo@@", 20, 42, {kNothing, ""}},
      {"A.TXT#" + style + "0510" + "2070" + tail + "Titolo", 20, 57, {kNothing, ""}},
      // A window from column 1: the part right of it counts on its top row only.
      {"A.TXT#" + style + "0301" + "2260" + tail + "Titolo@", 3, 61, {5, ""}},
      {"A.TXT#" + style + "0301" + "2260" + tail + "Titolo@", 4, 61, {kNothing, ""}},
      {"A.TXT#" + style + "0301" + "2260" + tail + "Titolo@", 2, 1, {5, ""}},
      {"A.TXT#" + style + "0301" + "2260" + tail + "Titolo@", 23, 1, {5, ""}},
      {"A.TXT#" + style + "0301" + "2260" + tail + "Titolo@", 22, 47, {-1, ""}},
      {"A.TXT#" + style + "0301" + "2260" + tail + "Titolo@", 22, 58, {-1, ""}},
      // Without a descriptor the window is 1,1 - 24,80 and the list clears row 25 too.
      {"A.TXT", 24, 80, {kNothing, ""}},
      {"A.TXT", 25, 1, {kNothing, ""}},
  };
  for (const auto& c : cases) {
    lib().WLINE = c.request;
    // An arbitrary value that must survive the call: list commands travel through KEY, so WTKEDMOU
    // has to leave the caller's KEY as it found it.
    state().KEY = 77;
    int on = 1;
    WTKEDMOU(on);
    EXPECT_EQ(state().KEY, 77);
    EXPECT_EQ(click(c.row, c.col), c.want) << c.request << " at " << c.row << "," << c.col;
  }
  int off = 0;
  // The window was opened many times without being closed, yet a single close must bring back list
  // 9905, whose code at 1,1 is 13.
  WTKEDMOU(off);
  EXPECT_EQ(click(1, 1), (Got{13, ""}));
}

}  // namespace
}  // namespace vardo
