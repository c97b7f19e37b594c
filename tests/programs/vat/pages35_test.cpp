// The page-break writer with the periodic VAT program's values: the page
// number after " pag.", the margin in every heading line, the first heading
// lines only, GAPBEFORE left to the callers, and nothing at all in a
// periodic-settlement run.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "library/core/basic.hpp"
#include "library/core/state.hpp"
#include "programs/frame/frame.hpp"
#include "tests/support/fixture.hpp"
#include "tests/support/programs.hpp"

namespace vardo {
namespace {

using std::string;

class Pages35 : public test::SuiteTest {
 protected:
  void SetUp() override {
    SuiteTest::SetUp();
    script("");
    state().MSGROW = 1;
    state().MSGCOL = 33;
  }
  static frame::FrameState& use(int body) {
    frame::FrameState& f = frame::frame();
    f = frame::FrameState{};
    f.profile = frame::profile(35);
    f.BODYLEN = static_cast<int16_t>(body);
    f.LINECNT = f.BODYLEN;
    return f;
  }
  static void print(const string& line) {
    lib().WLINE = line;
    frame::PAGEBREAK();
  }
};

TEST_F(Pages35, HeadingsMarginAndGaps) {
  const auto lines = test::printed_lines("C:\\VARDO\\P35.TXT", [] {
    frame::FrameState& f = use(3);
    f.HDR = {"", "REG pag.   ", "ab", "---", "NOT PRINTED"};
    f.heading_count = 4;
    f.LEFTMARGIN = 2;
    f.GAPBEFORE = 1;
    print("r1");
    EXPECT_EQ(f.GAPBEFORE, 0);  // the page break resets it
    f.GAPBEFORE = 1;
    print("r2");
    EXPECT_EQ(f.GAPBEFORE, 1);  // a line alone leaves it
    EXPECT_EQ(f.GAPAFTER, 1);
  });
  EXPECT_EQ(lines, (std::vector<string>{"  REG pag.1  ", "  ab", "  ---", "  r1", "", "  r2"}));
}

TEST_F(Pages35, APeriodicRunPrintsAndCountsNothing) {
  const auto lines = test::printed_lines("C:\\VARDO\\P35S.TXT", [] {
    frame::FrameState& f = use(3);
    f.HDR = {"", "REG pag.   "};
    f.silent = true;
    state().SE = 0;
    for (int i = 0; i < 5; ++i) print("r");
    EXPECT_EQ(f.PAGENO, 0);
    EXPECT_EQ(f.LINECNT, 3);
    EXPECT_EQ(state().SE, 0);
  });
  EXPECT_TRUE(lines.empty());
}

}  // namespace
}  // namespace vardo
