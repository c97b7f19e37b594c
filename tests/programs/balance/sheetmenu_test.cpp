// The built vardo, headless, from the print menu of firm 1: the balance
// sheet (2801) and the inventory book (2802) with their forms accepted as
// proposed (November 2026, Euro), to files; and the balance sheet with the
// registry heading on bound paper, through the stamp-duty heading (map 306),
// to the preview.
//
// The golden files in golden28/ were made with
//   VARDO_GOLDEN=rewrite build/default/tests/test_programs --gtest_filter='SheetMenu.*'
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/fixture.hpp"
#include "tests/support/golden.hpp"

namespace vardo {
namespace {

namespace fs = std::filesystem;

class SheetMenu : public test::SuiteTest {
 protected:
  // The menu's print `entry` (0 the first; PgUp first, as the menu may open on
  // another print of the class the firm asked for), then `fields` typed into the form.
  test::RunResult choose(int entry, const std::string& fields, const std::string& after) {
    const std::string keys = "Wait 0.5 PgUp Down*" + std::to_string(entry) + " Enter Wait 3 " + fields + " Wait 2 " + after;
    return test::run_command({VARDO_EXE, "--install", root_.string(), "--date", "2026-12-21", "--time", "09:00",
                              "--keys", keys, "--firm", "000001"});
  }
  static fs::path golden(const std::string& name) { return fs::path(__FILE__).parent_path() / "golden28" / name; }
};

TEST_F(SheetMenu, BalanceSheetAndInventoryBookToFilesAndTheRegistryHeadingToThePreview) {
  // Each form starts on the period's end; the text file's proposed name (the
  // print's stem and the firm) is confirmed with Enter.
  struct Case {
    int entry;
    const char* golden;
    const char* outcome;
    const char* name;
  } cases[] = {{8, "menu-2801.txt", "BILANCIO-TR Stampa su file terminata", "BT000001.TXT"},
               {9, "menu-2802.txt", "INVENTARI Stampa su file terminata", "IN000001.TXT"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.golden);
    const fs::path file = root_ / "C" / "VARDO" / c.name;
    auto r = choose(c.entry, "Enter*16 \"F\" Enter Wait 0.5 Enter", "Screen");
    EXPECT_NE(r.out.find(c.outcome), std::string::npos) << r.out;
    ASSERT_TRUE(fs::exists(file)) << r.out;
    test::expect_golden(golden(c.golden), test::slurp(file));
    fs::remove(file);
  }

  // Bound paper ("B1" as the page length: the registry heading with 66
  // lines), through the stamp-duty heading (its fields accepted as the
  // registry gives them) to the preview: the block of legal data in place of
  // the firm's heading.
  auto r = choose(8, "Enter*14 \"B1\" Enter \"V\" Enter Wait 2 Screen Enter*5 Wait 3", "");
  EXPECT_NE(r.out.find("Intestazione del modulo uso bollo"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("BILANCIO-TR Visualizzazione stampa"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("          Capitale Sociale : L."), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("          MILANO (MI)"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("          ------ Bilancio dal  1/11/2026 al 30/11/2026 -----"), std::string::npos) << r.out;
}

}  // namespace
}  // namespace vardo
