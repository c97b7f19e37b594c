// The ledger cards against golden files of their print on the demo firms,
// and their failures.
//
// The golden files beside this test were made with
//   VARDO_GOLDEN=rewrite build/default/tests/test_programs --gtest_filter='LedgerTest.*'
#include <gtest/gtest.h>

#include "tests/programs/listings/ledgerfixture.hpp"

namespace vardo {
namespace {

using std::string;
using test::LedgerTest;

TEST_F(LedgerTest, CardsOfTheDemoFirms) {
  struct Case {
    string golden, firm;
    Card c;
    bool current = true;
    char lire_option = ' ';  // CA position 237
  } cases[] = {
      {"32-range.txt", "000001", {}},
      {"32-one-before.txt", "000001", {.from = "010226", .first = "10101", .last = "10101"}},
      {"32-one.txt", "000001", {.first = "70001", .last = "70001"}},
      {"32-by-group.txt", "000001", {.first = "30000", .last = "79999", .master = 'M'}},
      {"32-by-name.txt", "000001", {.first = "40000", .last = "79999", .names = 'A'}},
      {"32-balance-skipzero.txt", "000001", {.balance = 'S', .skipzero = 'S'}},
      {"32-mid-year.txt", "000001", {.from = "010326", .to = "300626", .first = "10000", .last = "69999"}},
      {"32-firm4-lire.txt", "000004", {.from = "010725", .to = "300626", .currency = 'L'}, false},
      {"32-firm4-euro.txt", "000004", {.from = "010725", .to = "300626"}, false},
      {"32-firm4-lire-nocorr.txt", "000004", {.from = "010725", .to = "300626", .currency = 'L'}, false, 'L'},
      {"32-firm4-euro-nocorr.txt", "000004", {.from = "010725", .to = "300626"}, false, 'N'},
      {"32-dest-a.txt", "000001", {.first = "10401", .last = "10401", .len = "30", .dest = 'A'}},
      {"32-len30.txt", "000001", {.first = "10401", .last = "10401", .len = "30"}},
  };
  for (const auto& k : cases) {
    open_year(k.firm, k.current);
    mid_assign(state().CA, 237, string(1, k.lire_option));
    const string bytes = ledger(k.c);
    EXPECT_GT(bytes.size(), 100u) << k.golden << " " << state().MSG;
    test::expect_golden(golden(k.golden), bytes);
    EXPECT_EQ(state().CALLPGM, 32) << k.golden;
    EXPECT_FALSE(index_left()) << k.golden;
  }
}

}  // namespace
}  // namespace vardo
