// The built vardo, headless, from the print menu of firm 1: the EU balance
// sheet 2901 chosen in the menu, its form filled (variant 4, the destination)
// and the stamp-duty heading 306 accepted as it loads, once to a file and
// once in registry mode to the preview.
//
// The golden file beside this test was made with
//   VARDO_GOLDEN=rewrite build/default/tests/test_programs --gtest_filter='CeeMenu.*'
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/fixture.hpp"
#include "tests/support/golden.hpp"

namespace vardo {
namespace {

namespace fs = std::filesystem;

class CeeMenu : public test::SuiteTest {
 protected:
  // The menu's eleventh print; variant 4, `heading` in field 41 and `dest`
  // typed into the form (past the page length and the layout letter) (a full field moves on by itself), from the
  // period's end where the form starts; a text file's proposed name confirmed with Enter; Enter through the heading
  // form.
  test::RunResult choose(const std::string& heading, const std::string& dest, const std::string& after) {
    const std::string name = dest == "F" ? "Wait 0.5 Enter " : "";
    const std::string keys = "Wait 0.5 Down*10 Enter Wait 0.5 Enter*6 \"4\" Enter \"" + heading + "\" Enter*3 \"" +
                             dest + "\" Enter " + name + "Wait 0.5 Enter*6 Wait 2 " + after;
    return test::run_command({VARDO_EXE, "--install", root_.string(), "--date", "2026-12-21", "--time", "09:00",
                              "--keys", keys, "--firm", "000001"});
  }
};

TEST_F(CeeMenu, ToAFileAndInRegistryModeToThePreview) {
  auto r = choose("N1", "F", "Screen");
  EXPECT_NE(r.out.find("BIL-CEE  Stampa su file terminata"), std::string::npos) << r.out;
  const fs::path file = root_ / "C" / "VARDO" / "BC000001.TXT";
  ASSERT_TRUE(fs::exists(file)) << r.out;
  test::expect_golden(fs::path(__FILE__).parent_path() / "golden" / "cee-menu-file.txt", test::slurp(file));
  fs::remove(file);

  r = choose("B1", "V", "");
  EXPECT_NE(r.out.find("BIL-CEE  Visualizzazione stampa"), std::string::npos) << r.out;
  // The registry layout: a heading row with the period's end in full.
  EXPECT_NE(r.out.find("STATO PATRIMONIALE - ATTIVO              30/11/2026"), std::string::npos) << r.out;
}

}  // namespace
}  // namespace vardo
