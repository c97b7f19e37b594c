// The chart of accounts against golden files of its print, its lookups and
// its edge cases.
//
// The golden files beside this test were made with
//   VARDO_GOLDEN=rewrite build/default/tests/test_programs --gtest_filter='ListingTest.Chart*'
#include <gtest/gtest.h>

#include "tests/programs/listings/listfixture.hpp"

namespace vardo {
namespace {

using std::string;
using test::ListingTest;

TEST_F(ListingTest, ChartOfTheDemoFirms) {
  struct Case {
    string golden, firm;
    Chart c;
  } cases[] = {
      {"34-full.txt", "000001", {.group = 'T'}},
      {"34-groups.txt", "000001", {}},
      {"34-names.txt", "000001", {.group = 'T', .names = 'A'}},
      {"34-groups-names.txt", "000001", {.names = 'A'}},
      {"34-range.txt", "000001", {.first = "10500", .last = "60003"}},
      {"34-personal.txt", "000001", {.group = 'T', .personal = 'S'}},
      {"34-personal-r.txt", "000001", {.personal = 'R'}},
      {"34-spacing2.txt", "000003", {.spacing = '2'}},
      {"34-sheet.txt", "000001", {.names = 'A', .dest = 'D', .len = "72"}},
  };
  for (const auto& k : cases) {
    open_year(k.firm);
    const string bytes = print(34, chart_text(k.c), k.c.dest);
    EXPECT_GT(bytes.size(), 100u) << k.golden << " " << state().MSG;
    test::expect_golden(golden(k.golden), bytes);
    EXPECT_EQ(state().CALLPGM, 34) << k.golden;
  }
}

}  // namespace
}  // namespace vardo
