// The office macro installers on a fixture drive C: the folder lists of a
// Windows version, their skips, profiles and short-name variants, the copies
// and the user's template kept aside.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "library/core/basic.hpp"
#include "library/core/state.hpp"
#include "library/screen/wtked100.hpp"
#include "platform/dosfile.hpp"
#include "platform/dospath.hpp"
#include "programs/printmgr/macrofolders.hpp"
#include "programs/printmgr/wtked054.hpp"
#include "programs/printmgr/wtked055.hpp"
#include "tests/support/fixture.hpp"

namespace vardo {
namespace {

namespace dosfile = platform::dosfile;
namespace dospath = platform::dospath;

// Folder names are kept without a trailing backslash, so each check appends "\\VARDO.XLS" or the
// like, and a found folder read back from WMASK is compared with "\\" added.
const std::string kOffice14 = "C:\\PROGRA~1\\MICROS~1\\OFFICE14\\XLSTART";
const std::string kOffice11 = "C:\\PROGRA~1\\MICROS~1\\OFFICE11\\XLSTART";
const std::string kAnnaXls = "C:\\DOCUME~1\\ANNA\\DATIAP~1\\MICROS~1\\EXCEL\\XLSTART";
const std::string kLucaXls = "C:\\DOCUME~1\\LUCA\\DATIAP~1\\MICROS~1\\EXCEL\\XLSTART";
const std::string kAnnaDot = "C:\\DOCUME~1\\ANNA\\DATIAP~1\\MICROS~1\\TEMPLA~1";

// Fixture for both installers. The tests lay out folders on the scratch drive, run an installer
// through the shared state (WMODE and WMASK in, SE and WMASK out) and then check the files, the
// message on row 1 and the current folder. The Windows version and folder come from probes, so the
// outcome does not depend on the host.
class Macros : public test::SuiteTest {
 protected:
  void SetUp() override {
    SuiteTest::SetUp();
    start("");
    // The two sources have different bytes, so a check on content can tell a fresh copy from a
    // file that was there before, such as "old" or "user template".
    test::put_file(host("C:\\VARDO\\VARDODPX"), "suite workbook");
    test::put_file(host("C:\\VARDO\\VARDODP0"), "suite template");
  }
  void TearDown() override {
    // The probes are set globally and outlive a test; null puts the system's own back before the
    // next one.
    macrofolders::set_probes(nullptr, nullptr);
    SuiteTest::TearDown();
  }
  // Also called again in the middle of a test, to queue new keys and to set the probes to a
  // version and C:\WINDOWS again.
  void start(const std::string& keys, const std::string& version = "XP") {
    script(keys);
    state().MSG = "09AVARDOMSG";
    WTKED100();
    macrofolders::set_probes([version] { return version; }, [] { return std::string("C:\\WINDOWS"); });
  }
  void folder(const std::string& dos) { std::filesystem::create_directories(host(dos)); }
  void file(const std::string& dos, const std::string& bytes) { test::put_file(host(dos), bytes); }
  std::string content(const std::string& dos) { return test::slurp(host(dos)); }
  bool exists(const std::string& dos) { return dospath::file_exists(dos); }
  // WMASK is both input and output: a run may leave a folder in it. Writing it each time, empty by
  // default, keeps the result of one run from becoming the given folder of the next.
  int run055(int mode, const std::string& mask = "") {
    lib().WMODE = mode;
    lib().WMASK = mask;
    WTKED055();
    return state().SE;
  }
  int run054(int mode, const std::string& mask = "") {
    lib().WMODE = mode;
    lib().WMASK = mask;
    WTKED054();
    return state().SE;
  }
  std::string line() { return test::screen_text(1, 1, 80); }
};

TEST_F(Macros, NewestOfficeFolderOnlyWhenInstalling) {
  folder(kOffice14);
  folder(kOffice11);
  folder(kAnnaXls);
  EXPECT_EQ(run055(0), 0);
  EXPECT_EQ(content(kOffice14 + "\\VARDO.XLS"), "suite workbook");
  EXPECT_FALSE(exists(kOffice11 + "\\VARDO.XLS"));
  EXPECT_FALSE(exists(kAnnaXls + "\\VARDO.XLS"));  // skipped with the 8 entries after OFFICE14
  EXPECT_EQ(lib().WMASK, kOffice14 + "\\");
  EXPECT_NE(line().find("Aggiornamento macro Excel eseguito"), std::string::npos) << line();
  EXPECT_EQ(dospath::current_folder('C'), "\\VARDO");

  // Removal walks every entry and every profile.
  file(kOffice11 + "\\VARDO.XLS", "old");
  file(kAnnaXls + "\\VARDO.XLS", "old");
  EXPECT_EQ(run055(-1), 0);
  for (const auto& f : {kOffice14, kOffice11, kAnnaXls}) EXPECT_FALSE(exists(f + "\\VARDO.XLS")) << f;
  EXPECT_NE(line().find("Disinstallazione macro Excel eseguita"), std::string::npos) << line();
  // Nothing is left to remove now: the result is still 0, and only the message differs.
  EXPECT_EQ(run055(-1), 0);
  EXPECT_NE(line().find("Non trovato macro da disinstallare"), std::string::npos) << line();
}

TEST_F(Macros, ProfilesShortNameVariantsAndAGivenFolder) {
  // Every profile of an entry; the second variant of a short name.
  folder(kAnnaXls);
  // This profile has only the "~2" form of the folder, so its copy can arrive only through the
  // second variant.
  folder("C:\\DOCUME~1\\LUCA\\DATIAP~2\\MICROS~1\\EXCEL\\XLSTART");
  EXPECT_EQ(run055(0), 0);
  EXPECT_TRUE(exists(kAnnaXls + "\\VARDO.XLS"));
  EXPECT_TRUE(exists("C:\\DOCUME~1\\LUCA\\DATIAP~2\\MICROS~1\\EXCEL\\XLSTART\\VARDO.XLS"));
  // Two folders received the workbook, but WMASK holds just one of them, with a backslash at its
  // end.
  EXPECT_EQ(lib().WMASK, kAnnaXls + "\\");

  // A folder given is the only place acted on, and is kept.
  folder(kOffice14);
  folder("C:\\ALTRO");
  EXPECT_EQ(run055(0, "C:\\ALTRO\\"), 0);
  EXPECT_TRUE(exists("C:\\ALTRO\\VARDO.XLS"));
  EXPECT_FALSE(exists(kOffice14 + "\\VARDO.XLS"));
  // The given folder comes back without the backslash it was passed with, unlike a folder the
  // installer found itself.
  EXPECT_EQ(lib().WMASK, "C:\\ALTRO");
  // A mode below 0 ignores it.
  file("C:\\ALTRO\\VARDO.XLS", "x");
  EXPECT_EQ(run055(-2, "C:\\ALTRO"), 0);
  EXPECT_TRUE(exists("C:\\ALTRO\\VARDO.XLS"));
  EXPECT_FALSE(exists(kAnnaXls + "\\VARDO.XLS"));
}

TEST_F(Macros, NothingToDo) {
  // A valid target exists throughout, so a missing copy is due to the probes or the source and not
  // to a missing folder.
  folder(kOffice14);
  struct Case {
    const char* version;
    const char* windows;
  } cases[] = {{"", ""}, {"95", "C:\\WINDOWS"}, {"XP", ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.version);
    const std::string w = c.windows;
    // Both lambdas hold their own strings, since the probes stay set after the loop's locals are
    // gone.
    macrofolders::set_probes([v = std::string(c.version)] { return v; }, [w] { return w; });
    EXPECT_EQ(run055(0), 0);
    EXPECT_EQ(run054(0), 0);
    EXPECT_FALSE(exists(kOffice14 + "\\VARDO.XLS"));
    EXPECT_EQ(lib().WMASK, "");
  }
  // The system's own probes on Linux: no version, no Windows folder.
  macrofolders::set_probes(nullptr, nullptr);
  EXPECT_EQ(run055(0), 0);
  EXPECT_FALSE(exists(kOffice14 + "\\VARDO.XLS"));
  // A missing source is said, and a key awaited.
  dosfile::kill("C:\\VARDO\\VARDODPX");
  // The null probes above would end the run early; this sets them to XP again and queues the key
  // that the message waits for.
  start("Enter");
  run055(0);
  EXPECT_NE(line().find("File VARDODPX non presente"), std::string::npos) << line();
  EXPECT_FALSE(exists(kOffice14 + "\\VARDO.XLS"));
}

TEST_F(Macros, FailedCopyLeavesTheOtherFoldersDone) {
  folder(kAnnaXls);
  folder(kLucaXls);
  file(kAnnaXls + "\\VARDO.XLS", "old");
  // Channel 7 holds the first profile's workbook open during the run, so that one copy is refused
  // while the second profile's can go ahead.
  dosfile::open(7, kAnnaXls + "\\VARDO.XLS", dosfile::Mode::Random, 128);
  const int se = run055(0);
  dosfile::close(7);
  // The failure is still reported in SE, although the other folder was completed.
  EXPECT_NE(se, 0);
  EXPECT_EQ(content(kAnnaXls + "\\VARDO.XLS"), "old");
  EXPECT_EQ(content(kLucaXls + "\\VARDO.XLS"), "suite workbook");
  EXPECT_EQ(dospath::current_folder('C'), "\\VARDO");
}

TEST_F(Macros, UserTemplateKeptOnce) {
  folder(kAnnaDot);
  file(kAnnaDot + "\\NORMAL.DOT", "user template");
  EXPECT_EQ(run054(0), 0);
  EXPECT_EQ(content(kAnnaDot + "\\NORMAL.DOT"), "suite template");
  EXPECT_EQ(content(kAnnaDot + "\\NORMAL.SAV"), "user template");
  EXPECT_FALSE(exists(kAnnaDot + "\\XORMAL.SAV"));
  EXPECT_EQ(lib().WMASK, kAnnaDot + "\\");
  // A second install keeps the first saved template.
  EXPECT_EQ(run054(1), 0);
  EXPECT_EQ(content(kAnnaDot + "\\NORMAL.SAV"), "user template");
  // Removal puts it back.
  EXPECT_EQ(run054(2), 0);
  EXPECT_EQ(content(kAnnaDot + "\\NORMAL.DOT"), "user template");
  EXPECT_NE(line().find("Disinstallazione macro Word eseguita"), std::string::npos) << line();
}

TEST_F(Macros, TemplateThatCannotBeSavedIsLeftAlone) {
  folder(kAnnaDot);
  file(kAnnaDot + "\\NORMAL.DOT", "user template");
  // With NORMAL.DOT held open it cannot be set aside, and the install must then not copy over it:
  // the user's template would have no saved copy.
  dosfile::open(7, kAnnaDot + "\\NORMAL.DOT", dosfile::Mode::Random, 128);
  const int se = run054(0);
  dosfile::close(7);
  EXPECT_NE(se, 0);
  EXPECT_EQ(content(kAnnaDot + "\\NORMAL.DOT"), "user template");
  EXPECT_FALSE(exists(kAnnaDot + "\\NORMAL.SAV"));
}

TEST_F(Macros, RuntimeErrorReturnsToTheStartFolder) {
  // The state after an earlier install: the suite's template in place and the user's saved beside
  // it.
  folder(kAnnaDot);
  file(kAnnaDot + "\\NORMAL.DOT", "suite template");
  file(kAnnaDot + "\\NORMAL.SAV", "user template");
  // The saved template held by another channel: it cannot be set aside.
  dosfile::open(7, kAnnaDot + "\\NORMAL.SAV", dosfile::Mode::Random, 128);
  const int se = run054(0);
  dosfile::close(7);
  EXPECT_EQ(se, 55);  // the rename is refused: a run-time error
  // The error leaves the installer midway, so both the drive and its current folder must be put
  // back on that path too.
  EXPECT_EQ(dospath::current_drive(), 'C');
  EXPECT_EQ(dospath::current_folder('C'), "\\VARDO");
  // The user's only copy survives the failed run, and a NORMAL.DOT is still in place.
  EXPECT_EQ(content(kAnnaDot + "\\NORMAL.SAV"), "user template");
  EXPECT_TRUE(exists(kAnnaDot + "\\NORMAL.DOT"));
}

}  // namespace
}  // namespace vardo
