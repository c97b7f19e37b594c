// The balance print of the demo firms against golden files of its output,
// and what it leaves of the balance file and the group's work files.
//
// The golden files beside this test were made with
//   VARDO_GOLDEN=rewrite build/default/tests/test_programs --gtest_filter='BalanceTest.Golden*'
#include <gtest/gtest.h>

#include "platform/dospath.hpp"
#include "tests/programs/balance/balancefixture.hpp"

namespace vardo {
namespace {

using std::string;
using test::BalanceTest;

bool exists(const string& dos) { return platform::dospath::file_exists(dos); }

TEST_F(BalanceTest, GoldenPrintsOfTheDemoFirms) {
  struct Case {
    string golden;
    string firm = "000001";
    bool current = true;
    Balance o;
    bool recomputed = true;  // ARCOG.BIL is left by a firm print that rebuilt it
  } cases[] = {
      {.golden = "f1-euro-year.txt", .o = {}, .recomputed = false},
      {.golden = "f1-euro-year-preview.txt", .o = {.dest = 'V'}, .recomputed = false},
      {.golden = "f4-lire-both.txt", .firm = "000004", .current = false, .o = {.from = "010725", .to = "300626", .currency = 'B'}},
      {.golden = "f1-summary.txt", .o = {.summary = 'M'}, .recomputed = false},
      {.golden = "f1-summary-accounts.txt", .o = {.summary = 'S'}, .recomputed = false},
      {.golden = "f1-range.txt", .o = {.accfrom = "40000", .accto = "45000"}, .recomputed = false},
      {.golden = "f1-customers-lines.txt", .o = {.cust = 'T'}, .recomputed = false},
      {.golden = "f1-customers-by-name.txt", .o = {.cust = 'A'}, .recomputed = false},
      {.golden = "f1-wide.txt", .o = {.width = 'S'}, .recomputed = false},
      // Compressed print on a printer: a left margin of 8 with the narrow width.
      {.golden = "f1-compressed.txt", .o = {.density = 'C'}, .recomputed = false},
      // 72 lines a page on a printer become 70: 54 body lines.
      {.golden = "f1-len72.txt", .o = {.len = "72"}, .recomputed = false},
      {.golden = "f1-reduced.txt", .o = {.width = 'R'}, .recomputed = false},
      {.golden = "f1-kind-a.txt", .o = {.kind = 'A'}},
      {.golden = "f1-kind-e-whole.txt", .o = {.currency = 'A', .kind = 'E'}},
      {.golden = "f1-period.txt", .o = {.from = "010326", .to = "300626"}},
      {.golden = "f2.txt", .firm = "000002", .o = {}, .recomputed = false},
      {.golden = "f1-group.txt", .o = {.group = 'S'}, .recomputed = false},
      {.golden = "f2-activity7.txt", .firm = "000002", .o = {.activity = '7'}, .recomputed = false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.golden);
    open_year(c.firm, c.current);
    const string dir = state().FIRMDIR;
    const string bytes = balance(c.o);
    EXPECT_GT(bytes.size(), 100u) << state().MSG;
    test::expect_golden(golden(c.golden), bytes);
    EXPECT_EQ(state().CALLPGM, c.o.dest == 'V' ? 0 : 30);
    EXPECT_EQ(state().MSG, c.o.dest == 'V' ? "BILVARDO Visualizzazione stampa" : "BILVARDO Stampa terminata");
    EXPECT_EQ(exists(dir + "ARCOG.BIL"), c.recomputed);
    for (const char* gone : {"ARCOG.COL", "INCOG1.COL", "VARDOFBA", "VARDOFBD"}) EXPECT_FALSE(exists(dir + gone)) << gone;
    EXPECT_EQ(platform::dosfile::name(2), "C:\\VARDO\\" + mid(dir, 3) + "ARCOG" + state().YEAREXT);
    EXPECT_EQ(platform::dosfile::name(1), "C:\\VARDO\\" + mid(dir, 3) + "INCOG1" + state().YEAREXT);
    EXPECT_FALSE(platform::dosfile::is_open(4));
    if (exists(dir + "ARCOG.BIL")) platform::dosfile::kill(dir + "ARCOG.BIL");
  }
}

}  // namespace
}  // namespace vardo
