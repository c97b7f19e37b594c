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

// Each row of the table is one print, run in turn and compared byte for byte with its golden file;
// a row names only the options that differ from the defaults of Case and Sheet.
TEST_F(SheetTest, GoldenPrintsOfTheDemoFirms) {
  struct Case {
    string golden;
    string firm = "000001";
    bool current = true;
    Sheet o;
    // Rows with inventory set have to override this, because sheet() then runs print 2802, whose
    // closing message begins with INVENTARI.
    string outcome = "BILANCIO-TR Stampa terminata";
  } cases[] = {
      {.golden = "f1-d.txt", .o = {}},
      {.golden = "f1-c.txt", .o = {.layout = 'C'}},
      {.golden = "f1-e.txt", .o = {.layout = 'E'}},
      {.golden = "f1-v-codes.txt", .o = {.layout = 'V', .codes = 'S'}},
      {.golden = "f1-german.txt", .o = {.lang = 'D'}},
      {.golden = "f1-ra.txt", .o = {.cs = "RA"}},
      {.golden = "f1-tb.txt", .o = {.cs = "TB"}},
      {.golden = "f1-whole.txt", .o = {.currency = 'A'}},
      {.golden = "f1-notes.txt", .o = {.notes = '1'}},
      {.golden = "f1-bysign.txt", .o = {.bysign = 'C'}},
      {.golden = "f1-period-excl.txt", .o = {.from = "010326", .to = "300626", .excl = 'A'}},
      {.golden = "f4-lire-both.txt", .firm = "000004", .current = false, .o = {.from = "010725", .to = "300426", .currency = 'B'}},
      {.golden = "f4-lire.txt", .firm = "000004", .current = false, .o = {.from = "010725", .to = "300426", .currency = 'L'}},
      {.golden = "f2.txt", .firm = "000002", .o = {}},
      {.golden = "f1-group.txt", .o = {.group = 'S'}},
      {.golden = "inv-place0-notes.txt", .o = {.layout = 'M', .place = '0', .detail = '1', .notes = '1', .inventory = true},
       .outcome = "INVENTARI Stampa terminata"},
      // Customers and suppliers with their address lines, every account: a
      // postal code written against its town gets a blank.
      {.golden = "inv-addresses.txt", .o = {.shown = 'T', .cs = "NB", .inventory = true},
       .outcome = "INVENTARI Stampa terminata"},
      {.golden = "inv-place2.txt", .o = {.place = '2', .detail = '1', .inventory = true},
       .outcome = "INVENTARI Stampa terminata"},
      {.golden = "reg-1.txt", .o = {.notes = '1', .reg = 'B', .reglines = '1', .lookup = ",0"}},
      {.golden = "reg-3-inv.txt", .o = {.layout = 'V', .place = '2', .detail = '1', .notes = '1', .reg = 'B', .reglines = '3',
                                         .lookup = ",0", .inventory = true},
       .outcome = "INVENTARI Stampa terminata"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.golden);
    open_year(c.firm, c.current);
    // The options travel as the print's parameter text: for f1-period-excl, 010326 overwrites
    // positions 1 to 6 of the template and the A of excl position 52.
    const string bytes = sheet(c.o);
    // An EXPECT, so a wrong outcome still lets the output be compared and the later cases run.
    EXPECT_EQ(state().MSG, c.outcome);
    test::expect_golden(golden28(c.golden), bytes);
  }
}

}  // namespace
}  // namespace vardo
