// The schedule and the journal listing from the menu stand-in, headless:
// firm 1's schedule to the preview (its first page against a golden file,
// left with Esc), then in the same session the journal listing by dates to a
// file; then, in a new session, the schedule to a file. Each print hands
// back with its own program number.
//
// The golden files beside this test were made with
//   VARDO_GOLDEN=rewrite build/default/tests/test_programs --gtest_filter='ScheduleRun.*'
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "library/core/state.hpp"
#include "platform/dosfile.hpp"
#include "platform/dospath.hpp"
#include "suite/dispatcher.hpp"
#include "tests/programs/listings/menurun.hpp"
#include "tests/support/fixture.hpp"
#include "tests/support/golden.hpp"

namespace vardo {
namespace {

namespace fs = std::filesystem;

class ScheduleRun : public test::SuiteTest {
 protected:
  void TearDown() override {
    program_table().clear();
    SuiteTest::TearDown();
  }
  static fs::path golden(const std::string& name) { return fs::path(__FILE__).parent_path() / "golden" / name; }
};

// Firm 1 and the print `down` rows below the first of the menu (PgUp first in
// both lists: each keeps the row of its last choice).
std::string to_print(int down) {
  return "PgUp Wait 0.2 Enter Wait 0.5 PgUp Wait 0.2 Down*" + std::to_string(down) + " Enter Wait 0.5";
}
// `n` fields accepted as the form proposes them.
std::string enters(int n) {
  std::string keys;
  for (int i = 0; i < n; ++i) keys += " Enter Wait 0.2";
  return keys;
}
// The forms start on the period's end: Left goes back to its start, Home to
// the start's first character.
const char* const kPeriodStart = " Left Wait 0.2 Home Wait 0.2";
// The schedule's form: the year 2026 (each date filling its field goes on to
// the next one), nine fields as proposed, then the destination; a text
// file's proposed name confirmed with Enter (once its notice was shown, the
// name dialog pauses a second after the edit where an office folder is set).
std::string schedule(const std::string& dest) {
  return to_print(5) + kPeriodStart + " \"010126\" Wait 0.2 \"311226\" Wait 0.2" + enters(9) +
         (dest.empty() ? "" : " \"" + dest + "\" Wait 0.2") + " Enter" + (dest == "F" ? " Wait 0.5 Enter Wait 1" : "") + " Wait 3";
}
// The listing of January 2026 by dates (a date filling its field goes on to the next one).
const std::string kListing = std::string(kPeriodStart) + " \"010126\" Wait 0.2 \"310126\" Wait 0.2";

TEST_F(ScheduleRun, ThePreviewThenTheListingThenTheScheduleToAFile) {
  // The schedule's reading takes a key at each look for Esc: F3 (the first
  // page, in the preview) is the key that changes nothing wherever it lands.
  std::string first_pages;
  for (int i = 0; i < 20; ++i) first_pages += " F3";
  const std::string keys = schedule("") + first_pages + " Screen Wait 1 Esc Wait 1 " + to_print(21) + kListing + enters(6) +
                           " \"F\" Wait 0.2 Enter Wait 0.5 Enter Wait 3 Screen Down Screen";
  const std::string out = test::run_from_menu(keys);
  const size_t second = out.find("---- screen 2");
  ASSERT_NE(second, std::string::npos) << out;
  const std::string preview = out.substr(0, second);
  EXPECT_NE(preview.find("ALFA COSTRUZIONI SRL"), std::string::npos) << preview;
  test::expect_golden(golden("run-schedule-preview.txt"), preview);
  EXPECT_NE(out.find("Stampa su file terminata", second), std::string::npos) << out.substr(second);
  EXPECT_EQ(state().CALLPGM, 36);
  const fs::path file = host("C:\\VARDO\\PR000001.TXT");  // the proposed name, confirmed
  ASSERT_TRUE(fs::exists(file));
  test::expect_golden(golden("run-listing-file.txt"), test::slurp(file));
  fs::remove(file);

  // The schedule to a file, in a new session (the firm's files closed).
  platform::dosfile::close_all();
  const std::string again = test::run_from_menu(schedule("F") + " Screen Down Screen");
  EXPECT_NE(again.find("Stampa su file terminata"), std::string::npos) << again;
  EXPECT_EQ(state().CALLPGM, 26);
  const fs::path schedule_file = host("C:\\VARDO\\SC000001.TXT");
  ASSERT_TRUE(fs::exists(schedule_file));
  test::expect_golden(golden("run-schedule-file.txt"), test::slurp(schedule_file));
  EXPECT_FALSE(platform::dospath::file_exists("WORKA1") || platform::dospath::file_exists("WORKA2"));
}

}  // namespace
}  // namespace vardo
