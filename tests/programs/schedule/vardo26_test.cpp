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
    bool current = true;   // the 2026 year (with 2025 before it), else 2025 alone
    bool previous = true;  // the past year's journal in its folder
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
      // The past year printed alone (no year before it): its own items once.
      {"a-past-year.txt", {.from = "010125", .to = "311225", .euro = 'E', .cust = "T9", .supp = "D3"}, false},
      // Without the past year's journal the opening entries stand for its
      // open items: one item at sight on the first day of the year. (Last:
      // the journal stays away for the rest of the test.)
      {"a-no-previous.txt", {.euro = 'E', .cust = "T9", .supp = "D3"}, true, false},
  };
  for (const auto& c : cases) {
    test::reset_all();
    script("");
    if (!c.previous) std::filesystem::remove(host("C:\\VARDO\\RSP00001\\INCOG1.25"));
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
  // A period of 2025 whose open items all fall due after it: nothing
  // printed, and no preview.
  test::reset_all();
  script("");
  open_firm(test::firm_year("000001", false));
  print(26, 2601, schedule_text(Options{.from = "010125", .to = "300925", .cust = "T9", .dest = 'V'}), 'V', VARDO26);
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

TEST_F(ScheduleTest, EscAndAWorkFileThatCannotBeOpened) {
  // Esc during the reading keeps the work files for a later look.
  open();
  script("x x x Esc");
  print(26, 2601, schedule_text(Options{.cust = "T9", .supp = "D3"}), 'Z', VARDO26);
  EXPECT_NE(state().MSG.find("interrott"), string::npos) << state().MSG;
  EXPECT_TRUE(work_file("WORKA1")) << state().MSG;
  // A work file that cannot be made: the run stops with its message, nothing printed.
  open();
  std::error_code ec;
  std::filesystem::remove(platform::dospath::resolve("WORKA1").path, ec);
  std::filesystem::remove(platform::dospath::resolve("WORKA2").path, ec);
  const auto blocked = platform::dospath::resolve("WORKA1").path;
  std::filesystem::create_directories(blocked);
  print(26, 2601, schedule_text(Options{.cust = "T9", .supp = "D3"}), 'Z', VARDO26);
  EXPECT_EQ(state().MSG, "*File di lavoro non accessibile");
  std::filesystem::remove_all(blocked, ec);
}

TEST_F(ScheduleTest, GarbageInTheJournalRowsIsReadNotFatal) {
  // Letters in the dates, amounts and document references of every tenth row: the schedule reads them through the value and date rules and
  // prints in every format.
  for (char f : {'A', 'C', 'M', 'Q'}) {
    open();
    string rec;
    for (long r = 2, n = platform::dosfile::records(1); r <= n; r += 10) {
      platform::dosfile::get(1, r, rec);
      if (char_at(rec, 1) == 'F') continue;
      mid_assign(rec, 15, "3A0X");        // the registration date
      mid_assign(rec, 24, "ZZ-9?");       // the document number
      mid_assign(rec, 29, "31AB2X");      // the document date
      mid_assign(rec, 47, "1.2.3,4 -X");  // the Lire amount
      mid_assign(rec, 94, "-X.5e3    ");  // the Euro amount
      platform::dosfile::put(1, r, rec);
    }
    const string bytes = print(26, 2601, schedule_text(Options{.format = f, .cust = "T9", .supp = "D3"}), 'Z', VARDO26);
    EXPECT_GT(bytes.size(), 100u) << f << " " << state().MSG;
    EXPECT_EQ(state().CALLPGM, 26) << f << " " << state().MSG;
    EXPECT_FALSE(work_file("WORKA1") || work_file("WORKA2")) << f;
  }
}

}  // namespace
}  // namespace vardo
