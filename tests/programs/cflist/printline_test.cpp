// The list's print line and heading lines through the print driver, against
// golden files. The golden files beside this test were made with
//   VARDO_GOLDEN=rewrite build/default/tests/test_programs --gtest_filter='ListPrintLine.*'
#include <gtest/gtest.h>

#include <string>

#include "library/core/state.hpp"
#include "programs/frame/frame.hpp"
#include "tests/programs/cflist/cflfixture.hpp"

namespace vardo::test {
namespace {

using namespace cflist;

class ListPrintLine : public CflistTest {
 protected:
  // The run of a kind with a page body of `body` lines.
  void setup(char kind, int body, char dest = 'Z') {
    prepare(kind, dest);
    start_values();
    declarant_from_firm();
    R().DECLNAME = "STUDIO ALFA";
    R().DECLFISC = "RSSMRA70A01H501U";
    R().LISTYEAR = "26";
    R().WIDTH = R().TELKIND ? 80 : 95;
    frame::frame().BODYLEN = static_cast<int16_t>(body);
    frame::frame().LINECNT = static_cast<int16_t>(body);
    HEADINGS();
  }
  static void line(const std::string& text) {
    lib().WLINE = text;
    PRINTLINE();
  }
};

TEST_F(ListPrintLine, HeadingsOfEachKind) {
  clock(2026, 12, 21);
  std::string all;
  for (char kind : {'L', 'M', 'N', 'U'}) {
    for (char dest : {'Z', 'D'}) {
      setup(kind, 50, dest);
      all += std::string("---- kind ") + kind + " destination " + dest + "\n";
      all += printed_bytes("C:\\VARDO\\OUT.TXT", [] { line("prima riga"); });
    }
  }
  expect_golden(golden("headings.txt"), all);
}

TEST_F(ListPrintLine, PagesFillAndNegativeCountsKeepThePage) {
  setup('L', 3);
  const std::string out = printed_bytes("C:\\VARDO\\OUT.TXT", [] {
    for (int i = 1; i <= 3; ++i) line("riga " + std::to_string(i));
    // The page is full: a negative count keeps the next line on it.
    frame::frame().LINECNT = static_cast<int16_t>(-frame::frame().LINECNT);
    line("riga 4 tenuta");
    line("riga 5");
    EXPECT_EQ(state().SE, 0);
    EXPECT_EQ(lib().WLINE, space(95));
  });
  expect_golden(golden("pages.txt"), out);
  EXPECT_EQ(out.rfind("      STUDIO ALFA\r", 0), 0u) << "the first page has no page feed";
  EXPECT_NE(out.find("\x0c      STUDIO ALFA\r"), std::string::npos) << "the second one has";
}

TEST_F(ListPrintLine, TheTelematicFileKindPrintsNothing) {
  setup('T', 3);
  const std::string out = printed_bytes("C:\\VARDO\\OUT.TXT", [] {
    state().SE = 150;
    line("riga");
    EXPECT_EQ(state().SE, 0);
    EXPECT_EQ(lib().WLINE, space(80));
  });
  EXPECT_EQ(out, "");
}

TEST_F(ListPrintLine, AStoppedDriverIsLeftForTheCaller) {
  setup('L', 50);
  script("Esc");
  printed_bytes("C:\\VARDO\\OUT.TXT", [] {
    line("riga");
    EXPECT_GT(state().SE, 101);
    EXPECT_EQ(state().SHOWN, 0);
    EXPECT_EQ(lib().WLINE, space(95));
  });
}

}  // namespace
}  // namespace vardo::test
