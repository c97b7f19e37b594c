// The interpreter's DIR and VER: listings into the redirected file, errors of
// what cannot be listed at the screen cursor, and a version line.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/dosdir.hpp"
#include "platform/dospath.hpp"
#include "platform/dosshell.hpp"
#include "platform/screen.hpp"
#include "tests/support/fixture.hpp"

namespace platform {
namespace {

namespace fs = std::filesystem;
using vardo::test::screen_cells;
using vardo::test::slurp;

class DirVer : public vardo::test::SuiteTest {
 protected:
  void SetUp() override {
    SuiteTest::SetUp();
    screen().clear();
    screen().cursor_row = 10;
    screen().cursor_col = 1;
  }
  std::string work(const char* name) { return slurp(dospath::workdir() / name); }
};

TEST_F(DirVer, BareFolderListingNamesTheSubFoldersOnly) {
  dosdir::mkdir("C:\\PROBE");
  dosdir::mkdir("C:\\PROBE\\BETA");
  dosdir::mkdir("C:\\PROBE\\ALFA.OLD");
  vardo::test::put_file(host("C:\\PROBE\\FILE.TXT"), "abc");
  EXPECT_EQ(dosshell::run("DIR C:\\PROBE\\*/A:D/B >DIRMSG.TMP"), 0);
  EXPECT_EQ(work("DIRMSG.TMP"), "ALFA.OLD\r\nBETA\r\n");
  // An empty folder lists normally: no lines, nothing on the screen.
  EXPECT_EQ(dosshell::run("DIR C:\\PROBE\\BETA/A:D/B >DIRMSG.TMP"), 0);
  EXPECT_EQ(work("DIRMSG.TMP"), "");
  EXPECT_EQ(screen_cells(10, 1, 20), std::string(20, ' '));
}

TEST_F(DirVer, FullListingAndWhatCannotBeListed) {
  dosdir::mkdir("C:\\PROBE");
  dosdir::mkdir("C:\\PROBE\\SUB");
  vardo::test::put_file(host("C:\\PROBE\\FILE.TXT"), "abc");
  EXPECT_EQ(dosshell::run("DIR/A C:\\PROBE >DIRMSG"), 0);
  std::string listing = work("DIRMSG");
  EXPECT_NE(listing.find("SUB           <DIR>\r\n"), std::string::npos) << listing;
  // Name 1-8, extension 10-12, size right-aligned up to 24, the date DD/MM/YY from 26.
  const size_t file_line = listing.find("FILE     TXT           3 ");
  ASSERT_NE(file_line, std::string::npos) << listing;
  EXPECT_EQ(listing[file_line + 27], '/');
  EXPECT_EQ(listing[file_line + 30], '/');
  // A pattern that matches nothing in a folder that exists: the listing says so, the screen stays blank.
  EXPECT_EQ(dosshell::run("DIR/A C:\\PROBE\\*.UNI >DIRMSG"), 0);
  EXPECT_NE(work("DIRMSG").find("File non trovato"), std::string::npos);
  EXPECT_EQ(screen_cells(10, 1, 1), " ");

  struct Case {
    const char* line;
    const char* screen;
  } cases[] = {
      {"DIR/A C:\\NOWHERE\\*.* >DIRMSG", "Percorso non trovato"},
      {"DIR/A A: >DIRMSG", "Unit\x85 specificata non valida"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    screen().clear();
    screen().cursor_row = 10;
    screen().cursor_col = 1;
    EXPECT_EQ(dosshell::run(c.line), 1);
    EXPECT_EQ(screen_cells(10, 1, static_cast<int>(std::string(c.screen).size())), c.screen);
  }
}

TEST_F(DirVer, VersionLineNamesNoDosOrWindowsFamily) {
  EXPECT_EQ(dosshell::run("VER >VERMSG"), 0);
  std::string text = work("VERMSG");
  EXPECT_NE(text.find("Linux"), std::string::npos);
  for (const char* marker : {"WS [", " XP", " 2000 ", " NT", "MS-DOS", " MI", " 98", " 95"})
    EXPECT_EQ(text.find(marker), std::string::npos) << marker;
}

}  // namespace
}  // namespace platform
