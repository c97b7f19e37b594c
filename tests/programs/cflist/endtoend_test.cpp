// The list from the print manager in the built suite, headless: print 2501
// run without the menu for firm 1 (the print manager's form, then program
// 25), and a telematic run handed over by the menu's telematic entry.
//
// The golden file beside this test was made with
//   VARDO_GOLDEN=rewrite build/default/tests/test_programs --gtest_filter='ListRun.*'
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>

#include "library/core/progswitch.hpp"
#include "library/core/state.hpp"
#include "platform/bios.hpp"
#include "platform/console.hpp"
#include "platform/dosfile.hpp"
#include "platform/headless.hpp"
#include "suite/dispatcher.hpp"
#include "suite/standins.hpp"
#include "tests/programs/cflist/cflfixture.hpp"

namespace vardo::test {
namespace {

namespace fs = std::filesystem;

class ListRun : public CflistTest {
 protected:
  // Runs print 2501 for firm 1 on `keys` at the given day; the screens shown.
  std::string suite(const std::string& keys, int y, int m, int d) {
    std::ostringstream screens;
    platform::bios::set_simulated_clock(y, m, d, 9 * 3600);
    auto backend = std::make_unique<platform::HeadlessBackend>(platform::parse_script(keys), &screens);
    backend->separate_screens = true;
    platform::set_backend(std::move(backend));
    program_table().clear();
    install_programs();
    MenuOptions options;
    options.firm = "000001";
    options.prtcode = 12501;
    set_menu_options(options);
    try {
      run_suite(kMenuProgram);
    } catch (const SuiteEnd&) {
    } catch (const platform::RunEnded&) {
    }
    set_menu_options({});
    return screens.str();
  }
  char archive_letter() {
    const std::string bytes = slurp(host("C:\\VARDO\\RSE00001\\ARCOG"));
    return bytes.size() > 250 ? bytes[128 + 122] : '\0';
  }
};

TEST_F(ListRun, TheCriteriaTextToThePreviewKeepsTheLetter) {
  const char before = archive_letter();
  // Field 1 := "C", Enter to the end of the form; in the viewer the first
  // page, then F5.
  const std::string out = suite("Wait 0.5 Up \"C\" Enter Wait 0.3 Enter Wait 0.2 Enter Wait 0.2 Enter Wait 0.2 "
                                "Enter Wait 1 Screen Wait 0.5 F5 Wait 1",
                                2026, 12, 21);
  // The viewer's first page (the page feed shows as its rule).
  const std::string preview = out.substr(0, out.find("---- screen 2"));
  EXPECT_NE(preview.find("CRITERIOECF Visualizzazione stampa"), std::string::npos) << preview;
  EXPECT_NE(preview.find("CRITERI DI FORMAZIONE"), std::string::npos) << preview;
  expect_golden(golden("run-criteria-preview.txt"), preview);
  EXPECT_EQ(state().CALLPGM, 3) << "the viewer's return";
  EXPECT_EQ(state().FIRM[1][240], 'L') << "the print manager's request letter stays up";
  EXPECT_EQ(archive_letter(), before);
}

TEST_F(ListRun, ACurrentYearListRefusedAtTheYearQuestion) {
  // In 2028 the demo's list year 2026 is neither this year nor the last.
  const std::string out = suite("Wait 0.5 Enter Wait 0.3 Enter Wait 0.2 Enter Wait 0.2 Enter Wait 0.5 Screen "
                                "\"N\" Enter Wait 1",
                                2028, 3, 1);
  EXPECT_NE(out.find("Proseguire con l'anno       2026 ?"), std::string::npos) << out;
  EXPECT_EQ(state().MSG, "*Stampa interrotta");
  EXPECT_EQ(state().CALLPGM, 25);
}

TEST_F(ListRun, ATelematicRunWithAnEmptyLostelFolder) {
  open("000001");
  for (const auto& e : fs::directory_iterator(host("C:\\LOSTEL"))) fs::remove(e.path());
  parameters(2501, list_text('T'));
  state().CALLPGM = 6;
  run(25, VARDO25);
  EXPECT_EQ(state().MSG, "*Cartella LOSTEL inesistente o vuota");
  EXPECT_EQ(state().NEXTPGM, 0);
  EXPECT_EQ(state().CALLPGM, 6);
  EXPECT_FALSE(platform::dosfile::is_open(10));
}

TEST_F(ListRun, TheCriteriaTextPrintedWithItsPageFeeds) {
  open("000001");
  parameters(2501, list_text('C'));
  open_output();
  state().CALLPGM = 3;
  run(25, VARDO25);
  EXPECT_EQ(state().MSG, "");
  std::string out = file("C:\\VARDO\\OUT.TXT");
  if (!out.empty() && out.back() == '\x1a') out.pop_back();
  // Its "." line is a page feed; the closing line another one.
  EXPECT_EQ(std::count(out.begin(), out.end(), '\x0c'), 2);
  expect_golden(golden("criteria-print.txt"), out);
}

TEST_F(ListRun, TablesThatAreMissingOrEmpty) {
  struct Case {
    const char* name;
    char kind;
    std::string file, bytes;  // the file replaced ("" bytes: removed)
    std::string msg;
  } cases[] = {
      {"every table there", 'L', "", "", ""},
      {"an empty criteria text", 'C', "C:\\VARDO\\VARDOECC", " ", "*File VARDOECC non accessibile"},
      {"no criteria text", 'C', "C:\\VARDO\\VARDOECC", "", "*File VARDOECC non accessibile"},
      {"no class table", 'M', "C:\\VARDO\\VARDOTAE", "", "*File VARDOTAE non accessibile"},
      {"no causal table", 'N', "C:\\VARDO\\VARDOTAB", "", "*Errore di apertura file VARDOTAB"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    open("000001");
    const std::string kept = c.file.empty() ? std::string() : slurp(host(c.file));
    if (!c.file.empty()) {
      if (c.bytes.empty())
        fs::remove(host(c.file));
      else
        put_file(host(c.file), c.bytes == " " ? std::string() : c.bytes);
    }
    parameters(2501, list_text(c.kind));
    open_output();
    state().CALLPGM = 3;
    state().FIRM[1].resize(366, ' ');
    state().FIRM[1][240] = c.kind;
    script("Wait 0.5 Enter");
    run(25, VARDO25);
    EXPECT_EQ(state().MSG, c.msg);
    // Nothing reaches the report yet, so no closing line lowers the letter.
    EXPECT_EQ(state().FIRM[1][240], c.kind);
    EXPECT_EQ(state().NEXTPGM, 3);
    if (!c.file.empty()) put_file(host(c.file), kept);
  }
}

}  // namespace
}  // namespace vardo::test
