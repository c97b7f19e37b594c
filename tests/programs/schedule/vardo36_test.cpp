// The journal listing against golden files of its print, and its refusals.
//
// The golden files beside this test were made with
//   VARDO_GOLDEN=rewrite build/default/tests/test_programs --gtest_filter='ScheduleTest.Listing*'
#include <gtest/gtest.h>

#include <cmath>

#include "platform/dosfile.hpp"
#include "tests/programs/schedule/schedfixture.hpp"
#include "tests/support/bigfirm.hpp"

namespace vardo {
namespace {

using std::string;
using test::ScheduleTest;

// The listing's parameter record: dates (date mode) or "-" and pages.
string listing_text(const string& from, const string& to, const string& first, const string& last, char columns,
                    char dest = 'Z', const string& len = "66") {
  string t = space(59);
  mid_assign(t, 1, from);
  mid_assign(t, 16, to);
  mid_assign(t, 34, first);
  mid_assign(t, 48, last);
  mid_assign(t, 59, string(1, columns));
  return t + "," + len + "%r,N,,%c,1,,,%n," + string(1, dest) + "%s";
}

TEST_F(ScheduleTest, ListingOfTheDemoJournals) {
  struct Case {
    string golden, firm, text;
    char dest = 'Z';
    bool current = true;  // else the firm's past year (firm 4's is kept in Lire)
  } cases[] = {
      // A period ending inside a page: the rows after it blanked.
      {"36-dates-euro.txt", "000001", listing_text("010126", "100226", "", "", ' ')},
      {"36-pages-euro.txt", "000001", listing_text("-", "", "0101", "0102", ' ')},
      {"36-lire.txt", "000004", listing_text("010124", "311225", "", "", ' '), 'Z', false},
      {"36-lire-r.txt", "000004", listing_text("-", "", "0101", "0101", 'R'), 'Z', false},
      {"36-euro-e.txt", "000001", listing_text("-", "", "0102", "0102", 'E')},
      // Page mode from a page that does not exist: from the default entry.
      {"36-default-page.txt", "000001", listing_text("-", "", "0909", "0101", ' ', 'V'), 'V'},
      // The spreadsheet: columns apart by byte 160, no page feeds.
      {"36-sheet.txt", "000001", listing_text("010126", "311226", "", "", ' ', 'D'), 'D'},
  };
  for (const auto& c : cases) {
    test::reset_all();
    script("");
    open_firm(test::firm_year(c.firm, c.current));
    state().MSGROW = 1;
    state().MSGCOL = 33;
    const string bytes = print(36, 3601, c.text, c.dest, VARDO36);
    EXPECT_GT(bytes.size(), 100u) << c.golden << " " << state().MSG;
    test::expect_golden(golden(c.golden), bytes);
    EXPECT_EQ(state().CALLPGM, c.dest == 'V' ? 0 : 36) << c.golden;
  }
}

TEST_F(ScheduleTest, ListingRefusalsAndTheFormCode) {
  // No page covers the period.
  open();
  print(36, 3601, listing_text("010127", "311227", "", "", ' '), 'Z', VARDO36);
  EXPECT_EQ(state().MSG, "*Nessun movimento tra le due date");
  // A 25th row that is not row 25 of its page.
  open();
  {
    std::string rec;
    platform::dosfile::get(1, 25, rec);
    mid_assign(rec, 13, "24");
    platform::dosfile::put(1, 25, rec);
  }
  print(36, 3601, listing_text("010126", "311226", "", "", ' '), 'Z', VARDO36);
  EXPECT_EQ(state().MSG, "*Errore di lettura della primanota");
  // The totals and the VAT column switch come back as they were.
  test::reset_all();
  script("");
  open_firm(test::firm_year("000004", false));
  state().TOTL = 12;
  state().TOTE = 34;
  print(36, 3601, listing_text("010126", "311226", "", "", 'E'), 'Z', VARDO36);
  EXPECT_EQ(state().TOTL, 12);
  EXPECT_EQ(state().TOTE, 34);
  EXPECT_EQ(mid(state().CA, 388, 4), "1266");  // a Lire firm, "E", 66 lines
}

TEST_F(ScheduleTest, JournalPageTableOfTheMenu) {
  open();
  const SharedState& S = state();
  ASSERT_EQ(S.JPAGE2, 1);
  ASSERT_EQ(S.JPAGE3, 3);
  EXPECT_EQ(S.JPAGE1, 1);
  EXPECT_EQ(S.JPAGE[1], 10101.0f);
  EXPECT_EQ(S.JPAGE[2], 10102.0f);
  EXPECT_EQ(S.JPAGE[3], 10103.0f);
  EXPECT_EQ(S.PAGEIX[1], 1);
  EXPECT_EQ(S.PAGEIX[2], 26);
  EXPECT_EQ(S.PAGEIX[3], 51);
}

// The last page of a full journal (32,767 records, the large firm of the
// benchmarks): its first record number plus 24 is past 32,767 and the rows
// after the file's end are the empty last rows.
TEST_F(ScheduleTest, ListingOfTheLastPageOfAFullJournal) {
  open();
  const FirmYear fy = test::install_big_firm(32767);
  test::reset_all();
  script("");
  open_firm(fy);
  state().MSGROW = 1;
  state().MSGCOL = 33;
  const SharedState& S = state();
  ASSERT_EQ(platform::dosfile::records(1), 32768);
  ASSERT_GT(S.PAGEIX[static_cast<size_t>(S.JPAGE3)] + 24, 32767);
  const long last = std::lround(S.JPAGE[static_cast<size_t>(S.JPAGE3)]) % 10000;
  const string page = right("000" + std::to_string(last), 4);
  const string bytes = print(36, 3601, listing_text("-", "", page, page, ' '), 'Z', VARDO36);
  EXPECT_GT(bytes.size(), 100u) << state().MSG;
  test::expect_golden(golden("36-last-page.txt"), bytes);
  EXPECT_EQ(state().CALLPGM, 36);
}

}  // namespace
}  // namespace vardo
