// The statement from the menu stand-in, headless, as a user reaches it: firm
// 3 (the statement is in the menu of the professionals and special regimes),
// the print menu's "Conto costi e ricavi", its form, the preview; with the
// sheets, their last page; the preview left with Esc and the statement to a
// file; a journal left unsorted.
//
// The golden file beside this test was made with
//   VARDO_GOLDEN=rewrite build/default/tests/test_programs --gtest_filter='StatementRun.*'
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "accounting/archives/firmheader.hpp"
#include "library/core/basic.hpp"
#include "library/core/progswitch.hpp"
#include "library/core/state.hpp"
#include "platform/dosfile.hpp"
#include "tests/programs/costrev/costrevfixture.hpp"
#include "tests/programs/listings/menurun.hpp"
#include "tests/support/fixture.hpp"
#include "tests/support/golden.hpp"
#include "tests/support/programs.hpp"

namespace vardo {
namespace {

using std::string;

class StatementRun : public test::SuiteTest {
 protected:
  void TearDown() override {
    program_table().clear();
    SuiteTest::TearDown();
  }
  // Firm 3's current year, the statement from the print menu; `fields` typed
  // into its twelve fields, each filling its field ("" keeps the value
  // shown), then `after`.
  static string run(const std::vector<string>& fields, const string& after) {
    return test::run_from_menu("PgUp Down*4 Enter Wait 0.5 " + test::statement_choice(fields) + " " + after);
  }
  static std::filesystem::path golden(const string& name) {
    return std::filesystem::path(__FILE__).parent_path() / "golden" / name;
  }
  // Writes `text` at status position `pos` of the header of firm 3's current year.
  void status_on_disk(long pos, const string& text) {
    const FirmYear f = test::firm_year("000003");
    const auto file = host("C:RSE" + f.folder + "\\ARCOG" + f.ext);
    string bytes = test::slurp(file);
    ASSERT_GE(bytes.size(), 384u);
    std::array<string, 3> header{bytes.substr(0, 128), bytes.substr(128, 128), bytes.substr(256, 128)};
    string status = status_from_header("000003", header);
    mid_assign(status, pos, text);
    status_into_header(status, header);
    bytes.replace(0, 384, header[0] + header[1] + header[2]);
    test::put_file(file, bytes);
  }
};

TEST_F(StatementRun, FirmThreeToThePreview) {
  const string out = run({"010126", "311226"}, "Wait 2 F3 Screen Wait 1 F5 Wait 1 Screen");
  const size_t second = out.find("---- screen 2");
  ASSERT_NE(second, string::npos) << out;
  const string preview = out.substr(0, second);
  EXPECT_NE(preview.find("COSTI-RIC Visualizzazione stampa"), string::npos) << preview;
  EXPECT_NE(preview.find("** PROSPETTO COSTI-RICAVI"), string::npos) << preview;
  EXPECT_NE(preview.find("RE2  Compensi derivanti dall'attivita' professionale.    13.000,00"), string::npos) << preview;
  EXPECT_NE(out.substr(second).find("Scelta della ditta"), string::npos);
}

TEST_F(StatementRun, WithTheSheetsToThePreview) {
  const string out = run({"010126", "311226", "", "", "", "S"}, "Wait 2 F4 Screen Wait 1 F5 Wait 1");
  EXPECT_NE(out.find("Totale RE12 (colonna I"), string::npos) << out;  // the screen's 80 columns
  EXPECT_FALSE(std::filesystem::exists(host("C:\\VARDO\\RWY00003")));
}

// The preview left with Esc, then in the same session the statement to a
// file (its proposed name confirmed with Enter); the print takes a key at
// each look for Esc, so F3 (the preview's first page) is typed ahead.
TEST_F(StatementRun, ThePreviewLeftWithEscThenToAFile) {
  string first_pages;
  for (int i = 0; i < 20; ++i) first_pages += " F3";
  const string out = run({"010126", "311226"}, "Wait 2" + first_pages + " Screen Esc Wait 1 Screen PgUp Down*4 Enter Wait 0.5 " +
                                                  test::statement_choice({"010126", "311226", "", "", "", "", "", "", "", "", "", "F"}) +
                                                  " Wait 0.5 Enter Wait 3" + first_pages + " Screen");
  const size_t second = out.find("---- screen 2");
  const size_t third = out.find("---- screen 3");
  ASSERT_NE(third, string::npos) << out;
  const string preview = out.substr(0, second);
  EXPECT_NE(preview.find("COSTI-RIC Visualizzazione stampa"), string::npos) << preview;
  EXPECT_NE(preview.find("** PROSPETTO COSTI-RICAVI"), string::npos) << preview;
  EXPECT_NE(out.substr(second, third - second).find("Scelta della ditta"), string::npos) << out.substr(second, third - second);
  EXPECT_NE(out.substr(third).find("Stampa su file terminata"), string::npos) << out.substr(third);
  EXPECT_EQ(state().CALLPGM, 38);
  const auto file = host("C:\\VARDO\\CR000003.TXT");  // the proposed name, confirmed
  ASSERT_TRUE(std::filesystem::exists(file));
  test::expect_golden(golden("run-firm3-file.txt"), test::slurp(file));
  std::filesystem::remove(file);
}

// A journal left unsorted ("D" at status 237; no demo firm has it): the
// statement refuses and the print manager shows why.
TEST_F(StatementRun, AnUnsortedJournalRefuses) {
  status_on_disk(237, "D");
  const string out = run({"010126", "311226"}, "Wait 2 Screen");
  EXPECT_NE(out.find("Primanota non riordinata: stampa impossibile"), string::npos) << out;
  EXPECT_EQ(out.find("** PROSPETTO COSTI-RICAVI"), string::npos) << out;
}

}  // namespace
}  // namespace vardo
