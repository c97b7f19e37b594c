// The built vardo, headless, from the print manager: the trial journal book
// of firm 1 asked for by its print code, its form accepted with Enter on
// every field (the form proposes the month after the bound book, with its
// page, line and carried totals, and the preview as destination). The
// preview's screen is compared with its golden file (the preview's file goes
// when the preview is left with F5); a trial run changes no archive. The
// bound book of July on the printer port stamps its rows and proposes the
// next book.
//
// The golden file beside this test was made with
//   VARDO_GOLDEN=rewrite build/default/tests/test_programs --gtest_filter='BookMenu.*'
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "accounting/archives/firmheader.hpp"
#include "library/core/basic.hpp"
#include "tests/programs/books/bookoptions.hpp"
#include "tests/support/fixture.hpp"
#include "tests/support/golden.hpp"

namespace vardo {
namespace {

namespace fs = std::filesystem;

class BookMenu : public test::SuiteTest {};

TEST_F(BookMenu, TheTrialJournalBookOfFirm1PrintsFromItsForm) {
  const fs::path firm = root_ / "C" / "VARDO" / "RSE00001";
  const std::string before = test::tree_digest(firm);
  std::string keys = "Wait 0.5";
  for (int i = 0; i < 17; ++i) keys += " Enter Wait 0.2";
  keys += " Wait 1 Screen Wait 1 F5 Wait 1";
  auto r = test::run_command({VARDO_EXE, "--install", root_.string(), "--date", "2026-12-21", "--time", "09:00",
                              "--keys", keys, "--firm", "000001", "--print", "3102"});
  EXPECT_EQ(r.status, 0) << r.err << r.out;
  // The first screen of the transcript, asked for after the form: the
  // preview's first page.
  const size_t to = r.out.find("---- screen");
  ASSERT_NE(to, std::string::npos) << r.out;
  const std::string shown = r.out.substr(0, to);
  test::expect_golden(fs::path(__FILE__).parent_path() / "golden" / "menu-journal-00001.txt", shown);
  EXPECT_NE(shown.find("GIORN-PROVA Visualizzazione stampa"), std::string::npos);
  EXPECT_NE(shown.find("   49 01-02-06 15/07/26 60001 ROSSI MARIO"), std::string::npos) << "line 49 of the form";
  // The VAT computation before the book keeps its figures in its cache VARDOFCN.
  auto archives = [](std::string digest) {
    const size_t at = digest.find("VARDOFCN:");
    if (at != std::string::npos) digest.erase(at, digest.find('\n', at) + 1 - at);
    return digest;
  };
  EXPECT_EQ(archives(test::tree_digest(firm)), archives(before)) << "a trial run changes no archive";
}

// Firm 1's bound book of July on the printer port (a file in the demo): the
// rows it printed carry the page and line where the port's output shows
// them, the firm header holds the new book, and the next bound book is
// proposed from the day after it.
TEST_F(BookMenu, TheBoundBookOfFirm1StampsItsRows) {
  const fs::path firm = root_ / "C" / "VARDO" / "RSE00001";
  // The print asked for by its code takes the first field shown, the
  // proposed end date (31/07/26), as it stands.
  auto bound_book = [&](int fields, const std::string& tail) {
    std::string keys = "Wait 0.5";
    for (int i = 0; i < fields; ++i) keys += " Enter Wait 0.2";
    keys += tail;
    return test::run_command({VARDO_EXE, "--install", root_.string(), "--date", "2026-12-21", "--time", "09:00",
                              "--keys", keys, "--firm", "000001", "--print", "3101"});
  };
  // The sheets' year left blank (its warning, "-Stampa su fogli
  // pre-intestati", holds the field once), the destination "S" (a printer),
  // then Enter at the printer prompt.
  auto r = bound_book(15, " \"S\" Enter Wait 0.5 Enter Wait 5");
  EXPECT_EQ(r.status, 0) << r.err << r.out;
  const std::string out = test::slurp(root_ / "output" / "LPT1.PRN");
  const auto places = test::printed_places(out);
  ASSERT_FALSE(places.empty()) << out;
  size_t stamped = 0;
  for (const std::string& row : test::records(test::slurp(firm / "INCOG1"), 128)) {
    auto it = places.find(row.substr(8, 6));
    if (row[0] != 'F' || it == places.end()) continue;
    SCOPED_TRACE(row.substr(8, 6));
    EXPECT_EQ(row[1], 'A');
    EXPECT_EQ(row.substr(113, 9), it->second);
    ++stamped;
  }
  EXPECT_EQ(stamped, places.size());
  const auto head = test::records(test::slurp(firm / "ARCOG"), 128);
  ASSERT_GE(head.size(), 3u);
  const std::string status = status_from_header("000001", {head[0], head[1], head[2]});
  EXPECT_EQ(mid(status, 40, 12), "010726310726");
  EXPECT_EQ(char_at(status, 241), 'b');

  // The next bound book starts the day after.
  r = bound_book(0, " Screen Wait 0.2 Esc Wait 0.2 Esc Wait 0.2 Esc");
  EXPECT_NE(r.out.find("Dal    010826"), std::string::npos) << r.out;
}

// The bound book's form on firm 1, whose last book ended on 30/06/26: a
// start one day after the stored one leaves a day unprinted and is refused;
// an earlier start makes the print a reprint, which asks for page, line and
// carried totals to be varied, and proposes the end of the reprinted month.
TEST_F(BookMenu, TheBoundBookFormKeepsTheBooksContinuous) {
  auto form = [&](const std::string& start) {
    // The print asked for by its code takes the first field shown, the end
    // date, as it stands: Left from the sheets' year to the end date and on
    // to the start, Home, the date.
    const std::string keys = "Wait 0.5 Left Wait 0.2 Left Wait 0.2 Home \"" + start + "\" Wait 0.2 Screen Wait 0.2";
    return test::run_command({VARDO_EXE, "--install", root_.string(), "--date", "2026-12-21", "--time", "09:00",
                              "--keys", keys, "--firm", "000001", "--print", "3101"});
  };
  auto r = form("020726");
  EXPECT_NE(r.out.find("*Bollato dal  1/07/26 al  1/07/26 non stampato!"), std::string::npos) << r.out;
  r = form("010626");
  EXPECT_NE(r.out.find("-Ristampa bollato: variare pagina, riga, riporti"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("Dal    010626   alla data 30/06/26"), std::string::npos) << r.out;
}

}  // namespace
}  // namespace vardo
