// The page-break writer and the page-number rules.
//
// The golden files beside this test were made with
//   VARDO_GOLDEN=rewrite build/default/tests/test_programs --gtest_filter='Pages.*'
#include <gtest/gtest.h>

#include "library/core/basic.hpp"
#include "library/core/state.hpp"
#include "programs/frame/frame.hpp"
#include "tests/support/fixture.hpp"
#include "tests/support/golden.hpp"
#include "tests/support/programs.hpp"

namespace vardo {
namespace {

using std::string;
namespace fs = std::filesystem;

class Pages : public test::SuiteTest {
 protected:
  void SetUp() override {
    SuiteTest::SetUp();
    script("");
    state().MSGROW = 1;
    state().MSGCOL = 33;
  }
  // The frame of program n with a body of `body` lines a page.
  static frame::FrameState& use(int n, int body) {
    frame::FrameState& f = frame::frame();
    f = frame::FrameState{};
    f.profile = frame::profile(n);
    f.BODYLEN = static_cast<int16_t>(body);
    f.LINECNT = f.BODYLEN;
    return f;
  }
  static void print(const string& line) {
    lib().WLINE = line;
    frame::PAGEBREAK();
    EXPECT_EQ(lib().WLINE, line);  // the caller's line back
  }
  static fs::path golden(const string& name) { return fs::path(__FILE__).parent_path() / "golden" / name; }
};

TEST_F(Pages, FullPagesBreakWithHeadingsAndFormFeedsMarginsAndGaps) {
  const string bytes = test::printed_bytes("C:\\VARDO\\PAGINE.TXT", [] {
    frame::FrameState& f = use(26, 3);
    f.HDR = {"\x1b" "E", "\x0f" "DITTA PROVA          PAG.    ", "", "---"};
    f.LEFTMARGIN = 2;
    for (int i = 1; i <= 3; ++i) print("riga " + std::to_string(i));  // exactly one page
    EXPECT_EQ(f.PAGENO, 1);
    print("riga 4");  // the second page
    EXPECT_EQ(f.PAGENO, 2);
    f.GAPBEFORE = 1;
    f.GAPAFTER = 2;
    print("riga 5 con spazi");  // 4 lines on the page: full
    EXPECT_EQ(f.LINECNT, 4);
    f.LINECNT = static_cast<int16_t>(-f.LINECNT);
    print("riga 6 resta");  // held on the full page
    EXPECT_EQ(f.LINECNT, 5);
    EXPECT_EQ(f.PAGENO, 2);
    print("riga 7");
    EXPECT_EQ(f.PAGENO, 3);
    EXPECT_EQ(f.GAPAFTER, 1);
    EXPECT_EQ(f.GAPBEFORE, 0);
  });
  test::expect_golden(golden("pages.txt"), bytes);
  // Every page after the first starts with a form feed; the body lines count.
  auto lines = test::printed_lines("C:\\VARDO\\PAGINE2.TXT", [] {
    frame::FrameState& f = use(26, 2);
    f.HDR = {"", "TITOLO PAG.   "};
    for (int i = 1; i <= 3; ++i) print("r" + std::to_string(i) + "\r");
  });
  EXPECT_EQ(lines, (std::vector<string>{"TITOLO PAG.1  ", "r1", "", "r2", "", "\x0cTITOLO PAG.2  ", "r3", ""}));
}

TEST_F(Pages, PageNumbersInEveryRule) {
  struct Case {
    int program;
    string heading;
    int page;  // the number written
    string want;
  } cases[] = {
      // "PAG." (any case), up to 3 digits as the line has room; CHR(255) 3 before the slot
      {26, "TITOLO pag.   ", 9, "TITOLO pag.9  "},
      {26, "TITOLO PAG.   ", 10, "TITOLO PAG.10 "},
      {26, "TITOLO PAG.   ", 100, "TITOLO PAG.100"},
      {26, "TITOLO PAG.  ", 100, "TITOLO PAG.00"},
      {26, "TITOLO PAG. ", 9, "TITOLO PAG.9"},
      {26, "TITOLO PAG. ", 10, "TITOLOPAG.10"},  // one free column: the slot moves left
      {26, "TITOLO PAG. ", 100, "TITOLOPAG.00"},
      {26, "TITOLO pag.", 10, "TITOLO pag."},    // no room at all
      {21, "TITOLO    \xff   ", 9, "TITOLO    \xff" "9  "},
      {21, "TITOLO    \xff   ", 100, "TITOLO    \xff" "100"},
      // "pag." or CHR(255): the last 2 digits
      {30, "Bilancio pag.    ", 9, "Bilancio pag.9   "},
      {30, "Bilancio pag.    ", 10, "Bilancio pag.10  "},
      {30, "Bilancio pag.    ", 100, "Bilancio pag.00  "},
      {30, "Bilancio \xff   ", 10, "Bilancio \xff" "10 "},
      // " pag.": 2 digits (3 from 100) and a blank
      {32, "Scheda pag.     ", 9, "Scheda pag.9    "},
      {32, "Scheda pag.     ", 10, "Scheda pag.10   "},
      {32, "Scheda pag.XXXXX", 100, "Scheda pag.100 X"},
      // " pag.": 2 digits
      {35, "Registro pag.    ", 100, "Registro pag.00  "},
      // " pag.": 3 digits, one column further below page 10
      {38, "Prospetto pag.    ", 9, "Prospetto pag. 9  "},
      {38, "Prospetto pag.    ", 10, "Prospetto pag.10  "},
      {38, "Prospetto pag.    ", 100, "Prospetto pag.100 "},
      {34, "Piano dei conti Pag.    ", 9, "Piano dei conti Pag. 9  "},
  };
  for (const auto& c : cases) {
    frame::FrameState& f = use(c.program, 50);
    f.PAGENO = c.page - 1;
    f.HDR = {"", c.heading};
    frame::number_page();
    EXPECT_EQ(f.HDR[1], c.want) << c.program << " " << c.page;
    EXPECT_EQ(f.PAGENO, c.page) << c.program;
  }
  // The journal book: the number at the end of line 1, or "Pag. " + prefix in line 0.
  frame::FrameState& f = use(31, 50);
  f.HDR = {"\x12\x0f" + string(130, ' '), "LIBRO GIORNALE" + string(10, ' ')};
  f.PAGENO = 99;
  frame::number_page();
  EXPECT_EQ(f.HDR[1], "LIBRO GIORNALE" + string(7, ' ') + "100");
  f.page_prefix = "2026";
  frame::number_page();
  EXPECT_EQ(mid(f.HDR[0], 120 - 3 + 2, 14), "Pag. 2026/101 ");
  // VARDO34 numbers only heading line 1.
  frame::FrameState& g = use(34, 50);
  g.HDR = {"Pag.    ", " Pag.    ", " Pag.    "};
  frame::number_page();
  EXPECT_EQ(g.HDR, (std::vector<string>{"Pag.    ", " Pag. 1  ", " Pag.    "}));
}

TEST_F(Pages, TheBalanceSheetFirstPageExtrasAndItsContinuationMark) {
  const string bytes = test::printed_bytes("C:\\VARDO\\CEE.TXT", [] {
    frame::FrameState& f = use(29, 4);
    f.HDR = {"", "BILANCIO CEE   PAG.   ", "STATO PATRIMONIALE segue", "", "-----"};
    f.extra_lines = {"nota 1", "nota 2"};
    print("riga 1");
    EXPECT_EQ(f.LINECNT, 3);  // the two extra lines count
    print("riga 2");
    f.continued = true;
    print("riga 3");  // page 2: "segue" blanked
    EXPECT_FALSE(f.continued);
    EXPECT_EQ(f.HDR[2], "STATO PATRIMONIALE      ");
  });
  test::expect_golden(golden("cee.txt"), bytes);
}

TEST_F(Pages, ADriverStopLeavesTheLoopAndTheBookEmptiesTheMessage) {
  for (int n : {26, 31}) {
    test::printed_bytes("C:\\VARDO\\STOP.TXT", [n] {
      frame::FrameState& f = use(n, 5);
      f.HDR = {"", "TITOLO"};
      print("riga 1");
      state().KEY = 11;  // Esc met by the driver
      print("riga 2");
      EXPECT_EQ(state().SE, 103) << n;
      EXPECT_EQ(lib().WMASK, n == 31 ? "" : "*Stampa interrotta") << n;
    });
  }
}

}  // namespace
}  // namespace vardo
