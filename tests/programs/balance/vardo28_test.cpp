// The balance sheet and inventory book of the demo firms against golden
// files of their output.
//
// The golden files in golden28/ were made with
//   VARDO_GOLDEN=rewrite build/default/tests/test_programs --gtest_filter='SheetTest.Golden*'
#include <gtest/gtest.h>

#include "tests/programs/balance/sheetfixture.hpp"

namespace vardo {
namespace {

using std::string;
using test::SheetTest;

TEST_F(SheetTest, GoldenPrintsOfTheDemoFirms) {
  struct Case {
    string golden;
    string firm = "000001";
    bool current = true;
    Sheet o;
    string outcome = "BILANCIO-TR Stampa terminata";
  } cases[] = {
      {.golden = "f1-d.txt", .o = {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.golden);
    open_year(c.firm, c.current);
    const string bytes = sheet(c.o);
    EXPECT_EQ(state().MSG, c.outcome);
    test::expect_golden(golden28(c.golden), bytes);
  }
}

}  // namespace
}  // namespace vardo
