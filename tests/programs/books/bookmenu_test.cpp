// The built vardo, headless, from the print manager: the trial journal book
// of firm 1 asked for by its print code, its form accepted with Enter on
// every field (the form proposes the month after the bound book, with its
// page, line and carried totals, and the preview as destination). The
// preview's screen is compared with its golden file (the preview's file goes
// when the preview is left with F5); a trial run changes no archive.
//
// The golden file beside this test was made with
//   VARDO_GOLDEN=rewrite build/default/tests/test_programs --gtest_filter='BookMenu.*'
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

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
  EXPECT_NE(shown.find("   18 01-02-05 15/07/26 60001 ROSSI MARIO"), std::string::npos) << "line 18 of the form";
  EXPECT_EQ(test::tree_digest(firm), before) << "a trial run changes nothing";
}

}  // namespace
}  // namespace vardo
