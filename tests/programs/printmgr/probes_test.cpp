// The machine probes: a drive or folder that can be listed, the sub-folder
// listing, the version code of a version line and the Windows folders.
#include "programs/printmgr/probes.hpp"

#include <gtest/gtest.h>

#include <filesystem>

#include "library/core/state.hpp"
#include "platform/dosdir.hpp"
#include "platform/dospath.hpp"
#include "platform/screen.hpp"
#include "tests/support/fixture.hpp"

namespace vardo {
namespace {

namespace fs = std::filesystem;
using test::screen_cells;
using test::slurp;

// The cursor is parked at row 12, column 5 of a cleared screen, so a probe that prints something
// or moves the cursor shows up in the checks.
class Probes : public test::SuiteTest {
 protected:
  void SetUp() override {
    SuiteTest::SetUp();
    platform::screen().clear();
    platform::screen().cursor_row = 12;
    platform::screen().cursor_col = 5;
  }
};

TEST_F(Probes, ListableDriveOrFolder) {
  platform::dosdir::mkdir("C:\\PROBE");
  platform::dosdir::mkdir("C:\\PROBE\\EMPTY");
  test::put_file(host("C:\\PROBE\\LISTA.UNI"), "C:\\SPOOL\r\n");
  // An existing folder without a match gives "*.*", while a folder that is not there gives an
  // empty result and no error. Of these cases only drive A: sets SE.
  struct Case {
    const char* pattern;
    const char* result;
    bool error;
  } cases[] = {
      {"C:\\PROBE\\*.UNI", "LISTA.UNI", false},
      {"C:\\PROBE\\EMPTY\\*.UNI", "*.*", false},
      {"C:\\NOWHERE\\*.UNI", "", false},
      {"A:*.UNI", "", true},
      {"", "", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pattern);
    auto& S = state();
    auto& L = lib();
    L.WFIELD = c.pattern;
    // The error case must turn this 3 into 0, so its check on WMODE cannot pass on a value left
    // from before.
    L.WMODE = 3;
    S.MSG = "";
    WTKED005();
    EXPECT_EQ(L.WFIELD, c.result);
    EXPECT_EQ(S.SE != 0, c.error);
    if (c.error) {
      EXPECT_EQ(L.WMODE, 0);
    }
    EXPECT_EQ(S.MSG, "");
    // Whatever the command said stays off the screen: the cursor's row is blank.
    EXPECT_EQ(screen_cells(12), std::string(80, ' '));
    EXPECT_EQ(platform::screen().cursor_row, 12);
    EXPECT_EQ(platform::screen().cursor_col, 5);
  }
}

TEST_F(Probes, SubFolderListingInTheClassicLayout) {
  for (const char* d : {"C:\\PROBE", "C:\\PROBE\\BETA", "C:\\PROBE\\ALFA.OLD", "C:\\PROBE\\2026", "C:\\PROBE\\$TMP"})
    platform::dosdir::mkdir(d);
  // A name longer than 8.3. Neither it, nor $TMP, nor the plain file NOTE.TXT may appear in the
  // listing.
  fs::create_directory(host("C:\\PROBE") / "Cartella lunga");
  test::put_file(host("C:\\PROBE\\NOTE.TXT"), "x");
  WTKEXDIR("C:\\PROBE\\*");
  // The folders come back in name order, not in the order they were made, and the extension has
  // its own column: ALFA.OLD shows OLD at column 10.
  EXPECT_EQ(slurp(platform::dospath::workdir() / "DIRMSG"),
            "2026          <DIR>                    \r\n"
            "ALFA     OLD  <DIR>                    \r\n"
            "BETA          <DIR>                    \r\n");
}

TEST_F(Probes, VersionCodeOfAVersionLine) {
  // The code expected with the flag true is in first, with the flag false in later. VI, XP and 20
  // come out both ways; NT, MI, 98 and 95 become an empty string when the flag is false.
  struct Case {
    const char* line;
    const char* first;
    const char* later;
  } cases[] = {
      {"MICROSOFT WINDOWS [VERSION 6.1.7601]", "VI", "VI"},
      {"MICROSOFT WINDOWS [VERSIONE 10.0.19045]", "", ""},
      {"MICROSOFT WINDOWS XP [VERSIONE 5.1.2600]", "XP", "XP"},
      {"MICROSOFT WINDOWS 2000 [VERSIONE 5.00.2195]", "20", "20"},
      {"MICROSOFT WINDOWS NT VERSIONE 4.0", "NT", ""},
      {"MS-DOS VERSIONE 5.00.500", "NT", ""},
      {"WINDOWS MILLENNIUM [VERSIONE 4.90.3000]", "MI", ""},
      {"WINDOWS 98 [VERSIONE 4.10.2222]", "98", ""},
      {"WINDOWS 95. [VERSIONE 4.00.950]", "95", ""},
      {"MS-DOS VERSION 6.22", "", ""},
      {"", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(version_code(c.line, true), c.first);
    EXPECT_EQ(version_code(c.line, false), c.later);
  }
}

TEST_F(Probes, NoWindowsOnThisPlatform) {
  EXPECT_EQ(WER(), "");
  EXPECT_EQ(WINSYS(), "");
}

}  // namespace
}  // namespace vardo
