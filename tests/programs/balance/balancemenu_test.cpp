// The built vardo, headless, from the print menu of firm 1: the balance print
// 3001 chosen in the menu, its form accepted as proposed (November 2026,
// Euro, the accounts), once to a file and once to the preview.
//
// The golden file beside this test was made with
//   VARDO_GOLDEN=rewrite build/default/tests/test_programs --gtest_filter='BalanceMenu.*'
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/fixture.hpp"
#include "tests/support/golden.hpp"

namespace vardo {
namespace {

namespace fs = std::filesystem;

class BalanceMenu : public test::SuiteTest {
 protected:
  // The menu's twelfth print, then Enter on the form's fields from the last
  // account, where it starts (12 fields), and `dest` typed into the
  // destination; a text file's proposed name confirmed with Enter.
  test::RunResult choose(const std::string& dest, const std::string& after) {
    const std::string name = dest == "F" ? "Wait 0.5 Enter " : "";
    const std::string keys =
        "Wait 0.5 Down*11 Enter Wait 0.5 Enter*12 \"" + dest + "\" Enter " + name + "Wait 2 " + after;
    return test::run_command({VARDO_EXE, "--install", root_.string(), "--date", "2026-12-21", "--time", "09:00",
                              "--keys", keys, "--firm", "000001"});
  }
};

TEST_F(BalanceMenu, ToAFileAndToThePreview) {
  auto r = choose("F", "Screen");
  EXPECT_NE(r.out.find("BILVARDO Stampa su file terminata"), std::string::npos) << r.out;
  // Back at the firm list, the firm just printed can be opened again.
  EXPECT_NE(r.out.find("\n  000001  2026  corrente  ALFA COSTRUZIONI SRL"), std::string::npos) << r.out;
  const fs::path file = root_ / "C" / "VARDO" / "BI000001.TXT";
  ASSERT_TRUE(fs::exists(file)) << r.out;
  test::expect_golden(fs::path(__FILE__).parent_path() / "golden" / "menu-file.txt", test::slurp(file));
  fs::remove(file);

  // The preview: a key script used up in the viewer ends the run on its screen.
  r = choose("V", "");
  EXPECT_NE(r.out.find("BILVARDO Visualizzazione stampa"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find(" 101  10101 Automezzi"), std::string::npos) << r.out;
  // Left with F5 once the preview shows (a key typed ahead is taken by the
  // print's own Esc checks): back to the menu, the preview's file gone.
  r = choose("V", "Wait 8 F5 Wait 1");
  EXPECT_NE(r.out.find("VARDO - Scelta della ditta e dell'anno"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("BILVARDO Visualizzazione stampa"), std::string::npos) << r.out;
  EXPECT_FALSE(fs::exists(root_ / "C" / "VARDO" / "VARDOPRT.LST"));
}

}  // namespace
}  // namespace vardo
