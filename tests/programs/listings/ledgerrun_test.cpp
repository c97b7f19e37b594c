// The ledger cards from the menu stand-in, headless: firm 1, the ledger print
// and its form to the preview (the first page against its golden file, left
// with Esc), then the same print to a file. The run is back at the firm list
// each time, the journal index gone from the work folder.
//
// The golden files beside this test were made with
//   VARDO_GOLDEN=rewrite build/default/tests/test_programs --gtest_filter='LedgerRun.*'
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "library/core/basic.hpp"
#include "library/core/progswitch.hpp"
#include "library/core/state.hpp"
#include "platform/bios.hpp"
#include "platform/console.hpp"
#include "platform/dosfile.hpp"
#include "platform/dospath.hpp"
#include "platform/headless.hpp"
#include "suite/dispatcher.hpp"
#include "tests/programs/listings/menurun.hpp"
#include "tests/support/fixture.hpp"
#include "tests/support/golden.hpp"

namespace vardo {
namespace {

namespace fs = std::filesystem;

class LedgerRun : public test::SuiteTest {
 protected:
  void TearDown() override {
    program_table().clear();
    SuiteTest::TearDown();
  }
  // Runs the menu with `keys`; the screens it showed.
  static std::string run(const std::string& keys) { return test::run_from_menu(keys); }
};

// The firm, the 15th print of the menu, Enter on its form's fields from the
// last account, where it starts, to the destination (10 fields).
std::string to_form() {
  // PgUp first: the chooser keeps the row of its last choice.
  std::string keys = "PgUp Wait 0.2 Enter Wait 0.5 Down*14 Enter Wait 0.5";
  for (int i = 0; i < 10; ++i) keys += " Enter Wait 0.2";
  return keys;
}

TEST_F(LedgerRun, ThePreviewThenAFileFromTheMenu) {
  // The preview: F3 (first page), the screen, Esc leaves it; the firm list.
  const std::string out = run(to_form() + " Enter Wait 1 F3 Screen Wait 1 Esc Wait 1 Screen");
  const size_t second = out.find("---- screen 2");
  ASSERT_NE(second, std::string::npos) << out;
  const std::string preview = out.substr(0, second);
  EXPECT_NE(preview.find("ALFA COSTRUZIONI SRL"), std::string::npos) << preview;
  test::expect_golden(fs::path(__FILE__).parent_path() / "golden" / "run-ledger-preview.txt", preview);
  EXPECT_NE(out.substr(second).find("Scelta della ditta"), std::string::npos) << out.substr(second);
  EXPECT_FALSE(fs::exists(platform::dospath::workdir() / "INCOG1.IND"));

  // To a file: "F" at the destination, its proposed name confirmed, in a new
  // session (the firm's files closed).
  platform::dosfile::close_all();
  const std::string file_out = run(to_form() + " \"F\" Wait 0.2 Enter Wait 0.5 Enter Wait 3 Screen Down Screen");
  EXPECT_NE(file_out.find("Stampa su file terminata"), std::string::npos) << file_out.substr(file_out.size() > 2200 ? file_out.size() - 2200 : 0);
  EXPECT_EQ(state().CALLPGM, 32);
  // The request letter (firm status position 241) lowered.
  const std::string& firm = state().FIRM[static_cast<size_t>(state().FIRMX)];
  EXPECT_EQ(char_at(firm, 241), 'k');
  EXPECT_FALSE(fs::exists(platform::dospath::workdir() / "INCOG1.IND"));
  const fs::path file = host("C:\\VARDO\\SC000001.TXT");
  ASSERT_TRUE(fs::exists(file));
  test::expect_golden(fs::path(__FILE__).parent_path() / "golden" / "run-ledger-file.txt", test::slurp(file));
}

}  // namespace
}  // namespace vardo
