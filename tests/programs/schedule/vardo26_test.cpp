// The due-date schedule of the demo firms against golden files of its print,
// and what it leaves of its work files.
//
// The golden files beside this test were made with
//   VARDO_GOLDEN=rewrite build/default/tests/test_programs --gtest_filter='ScheduleTest.Schedule*'
#include <gtest/gtest.h>

#include "platform/dospath.hpp"
#include "tests/programs/schedule/schedfixture.hpp"

namespace vardo {
namespace {

using std::string;
using test::ScheduleTest;

bool work_file(const string& name) { return platform::dospath::file_exists(name); }

TEST_F(ScheduleTest, ScheduleOfFirmOneInEveryFormat) {
  struct Case {
    string golden;
    Options o;
    bool current = true;  // the 2026 year (with 2025 before it), else 2025 alone
  } cases[] = {
      {"a-printer.txt", {.cust = "T9", .supp = "D3"}},
      {"a-preview.txt", {.cust = "T9", .supp = "D3", .dest = 'V'}},
      {"a-euro.txt", {.euro = 'E', .cust = "T9", .supp = "D3"}},
      {"c-accounts.txt", {.format = 'C', .cust = "U9", .supp = "D3"}},
      {"m-monthly.txt", {.format = 'M', .cust = "T9", .supp = "D3"}},
      {"q-fortnightly.txt", {.euro = 'E', .format = 'Q', .cust = "T9", .supp = "D3"}},
      {"d-debts.txt", {.euro = 'E', .side = 'D', .cust = "T9", .supp = "D3"}},
      {"c-credits.txt", {.euro = 'E', .side = 'C', .cust = "T9", .supp = "D3"}},
      // Items due before the period: one "Riporto al" line.
      {"riporto.txt", {.from = "010726", .euro = 'E', .cust = "T9", .supp = "D3"}},
      // The further accounts: the VAT accounts 20301-20303 and the group 105.
      {"further.txt", {.euro = 'E', .list = "20301-20303,105"}},
  };
  for (const auto& c : cases) {
    test::reset_all();
    script("");
    open_firm(test::firm_year("000001", c.current));
    state().MSGROW = 1;
    state().MSGCOL = 33;
    const string bytes = print(26, 2601, schedule_text(c.o), c.o.dest, VARDO26);
    EXPECT_GT(bytes.size(), 10u) << c.golden << " " << state().MSG;
    test::expect_golden(golden(c.golden), bytes);
    EXPECT_EQ(state().CALLPGM, c.o.dest == 'V' ? 0 : 26) << c.golden;
    EXPECT_FALSE(work_file("WORKA1") || work_file("WORKA2") || work_file("WORKA1.25")) << c.golden;
  }
}

TEST_F(ScheduleTest, ScheduleWithoutItemsAndWithABadTermsTable) {
  // A period without items: nothing to print, no preview.
  open();
  Options o{.from = "010127", .to = "311227", .list = "99990", .dest = 'V'};
  o.cust = o.supp = "  ";
  print(26, 2601, schedule_text(o), 'V', VARDO26);
  // The items all lie before it: only the carried amount.
  EXPECT_EQ(state().NEXTPGM, 3);
  // A closed year (2025, its closing entries booked) has nothing open, and
  // no preview.
  test::reset_all();
  script("");
  open_firm(test::firm_year("000001", false));
  print(26, 2601, schedule_text(Options{.from = "010125", .to = "311225", .cust = "T9", .dest = 'V'}), 'V', VARDO26);
  EXPECT_EQ(state().MSG, "*SCADENZE nulla da stampare");
  EXPECT_EQ(state().NEXTPGM, 0);

  // A terms code outside "A0".."ZZ" in the table refuses the print.
  open();
  {
    const std::filesystem::path tab = host(state().DATADIR + "VARDOTAB");
    string bytes = test::slurp(tab);
    // The record of "DV": column 9 "P", 10-11 the code.
    const size_t p = bytes.find("PDV");
    ASSERT_NE(p, string::npos);
    ASSERT_EQ(p % 80, 8u);
    bytes[p + 1] = '0';
    bytes[p + 2] = '0';
    test::put_file(tab, bytes);
  }
  print(26, 2601, schedule_text(Options{}), 'Z', VARDO26);
  EXPECT_EQ(state().MSG, "*Errore in tabella codici Scadenza/Pagam");
}

TEST_F(ScheduleTest, AnEndedRunDeletesItsYearsWorkFilesOnly) {
  // Work files of the current year left by an interrupted run.
  open();
  for (const char* name : {"WORKA1", "WORKA2"}) test::put_file(platform::dospath::resolve(name).path, "x");
  // A past-year run leaves them alone and keeps none of its own.
  test::reset_all();
  script("");
  open_firm(test::firm_year("000001", false));
  print(26, 2601, schedule_text(Options{.from = "010125", .to = "311225"}), 'Z', VARDO26);
  EXPECT_TRUE(work_file("WORKA1") && work_file("WORKA2"));
  EXPECT_FALSE(work_file("WORKA1.25") || work_file("WORKA2.25"));
  // A completed run of the current year replaces and then deletes them.
  open();
  print(26, 2601, schedule_text(Options{}), 'Z', VARDO26);
  EXPECT_FALSE(work_file("WORKA1") || work_file("WORKA2"));
}

}  // namespace
}  // namespace vardo
