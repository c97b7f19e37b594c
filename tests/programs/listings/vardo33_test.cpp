// The causal table against golden files of its print, the way back (journal
// on channel 1, the regime), the missing text file and the parameter mark.
//
// The golden files beside this test were made with
//   VARDO_GOLDEN=rewrite build/default/tests/test_programs --gtest_filter='ListingTest.Causal*'
#include <gtest/gtest.h>

#include "tests/programs/listings/listfixture.hpp"

namespace vardo {
namespace {

using std::string;
using test::ListingTest;
namespace dosfile = platform::dosfile;

// Channel 1 reads the firm's journal: 128-byte records, the first a row.
void expect_journal_back(const string& what) {
  ASSERT_TRUE(dosfile::is_open(1)) << what;
  EXPECT_EQ(dosfile::mode(1), dosfile::Mode::Random) << what;
  EXPECT_EQ(dosfile::reclen(1), 128) << what;
  string row;
  dosfile::get(1, 1, row);
  EXPECT_EQ(row[0], 'F') << what;
}

TEST_F(ListingTest, CausalTablesOfTheDemoFirms) {
  struct Case {
    string golden, firm;
    int regime = -1;  // a fixture firm: firm 1 with this regime
    int key = 0, aux = 0;
  } cases[] = {
      {"33-regime0.txt", "000001"},
      {"33-regime0-accounts.txt", "000001", -1, 10},
      {"33-regime0-standard.txt", "000001", -1, 0, 99},
      {"33-regime1.txt", "000002"},
      {"33-regime6.txt", "000003"},
      {"33-regime6-accounts.txt", "000003", -1, 10},
      {"33-regime5.txt", "000001", 5},
      {"33-regime2-standard.txt", "000002", -1, 0, 99},
  };
  for (const auto& c : cases) {
    open_year(c.firm);
    if (c.regime >= 0) state().REGIME = c.regime;
    const int regime = state().REGIME;
    state().KEY = c.key;
    state().AUX1 = c.aux;
    const string bytes = print(33, causal_text('Z'), 'Z');
    EXPECT_GT(bytes.size(), 100u) << c.golden << " " << state().MSG;
    test::expect_golden(golden(c.golden), bytes);
    EXPECT_EQ(state().REGIME, regime) << c.golden;
    EXPECT_EQ(state().CALLPGM, 33) << c.golden;
    expect_journal_back(c.golden);
  }
}

}  // namespace
}  // namespace vardo
