// The command interpreter: redirection, unknown commands at the screen cursor, ATTRIB.
#include "platform/dosshell.hpp"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/dosfile.hpp"
#include "platform/dospath.hpp"
#include "platform/runerror.hpp"
#include "platform/screen.hpp"
#include "tests/support/fixture.hpp"

namespace platform {
namespace {

namespace fs = std::filesystem;
using vardo::test::screen_cells;
using vardo::test::slurp;

// Supplies files to act on and reads the attribute straight from the host, so ATTRIB's effect is
// not judged by its own listing.
class DosShell : public vardo::test::SuiteTest {
 protected:
  void make(const std::string& dos, const std::string& text = "x") { vardo::test::put_file(host(dos), text); }
  // The DOS read-only attribute is the owner write bit being clear. A missing file has unknown
  // permissions, with that bit set, and so counts as not read-only.
  bool read_only(const std::string& dos) {
    return (fs::status(host(dos)).permissions() & fs::perms::owner_write) == fs::perms::none;
  }
};

TEST_F(DosShell, AttribSetsClearsAndListsTheReadOnlyAttribute) {
  make("C:\\VARDO\\A.DAT");
  make("C:\\VARDO\\B.DAT");
  make("C:\\VARDO\\C.TXT");
  EXPECT_EQ(dosshell::run("ATTRIB +R C:\\VARDO\\*.DAT >ATTMSG"), 0);
  EXPECT_TRUE(read_only("C:\\VARDO\\A.DAT"));
  EXPECT_TRUE(read_only("C:\\VARDO\\B.DAT"));
  EXPECT_FALSE(read_only("C:\\VARDO\\C.TXT"));
  // The read-only file cannot be deleted; the attribute cleared, it can.
  try {
    dosfile::kill("C:\\VARDO\\A.DAT");
    // Reached if kill returns normally; without it a deletion that succeeds would pass unnoticed.
    ADD_FAILURE() << "a read-only file was deleted";
  } catch (const RuntimeError& e) {
    EXPECT_EQ(e.code, rterr::kPathFileAccess);
  }
  // The pattern ?.* takes one-letter names, which keeps LIST.TXT, created by this very command,
  // out of its own listing.
  EXPECT_EQ(dosshell::run("attrib c:\\vardo\\?.* >C:\\VARDO\\LIST.TXT"), 0);
  // The R stands in column 6 and the path starts in column 12, with or without the attribute.
  EXPECT_EQ(slurp(host("C:\\VARDO\\LIST.TXT")),
            "     R     C:\\VARDO\\A.DAT\r\n"
            "     R     C:\\VARDO\\B.DAT\r\n"
            "           C:\\VARDO\\C.TXT\r\n");
  // A full path and the .EXE ending lead to the same built-in command.
  EXPECT_EQ(dosshell::run("C:\\WINDOWS\\COMMAND\\ATTRIB.EXE -R C:\\VARDO\\A.DAT >NUL"), 0);
  EXPECT_FALSE(read_only("C:\\VARDO\\A.DAT"));
  dosfile::kill("C:\\VARDO\\A.DAT");
  EXPECT_FALSE(fs::exists(host("C:\\VARDO\\NUL")));
  // The bare work-file name lands in the workstation's work folder.
  EXPECT_TRUE(fs::exists(dospath::workdir() / "ATTMSG"));
  // Setting an attribute prints nothing, yet the redirection still creates its file.
  EXPECT_EQ(slurp(dospath::workdir() / "ATTMSG"), "");
}

TEST_F(DosShell, AttribAnswersWhatItCannotDoInItsOutput) {
  make("C:\\VARDO\\A.DAT");
  // What ATTRIB itself refuses goes to the redirected output with status 1, unlike an unknown
  // command, whose message goes to the screen.
  struct Case {
    const char* line;
    int status;
    const char* output;
  } cases[] = {
      {"ATTRIB -R C:\\VARDO\\NONE.DAT >ATTMSG", 1, "File non trovato - C:\\VARDO\\NONE.DAT\r\n"},
      {"ATTRIB +H C:\\VARDO\\A.DAT >ATTMSG", 1, "Parametro non valido - +H\r\n"},
      {"ATTRIB -R C:\\VARDO\\A.DAT/S >ATTMSG", 1, "Parametro non valido - /S\r\n"},
      {"ATTRIB +R A.DAT B.DAT >ATTMSG", 1, "Troppi parametri - B.DAT\r\n"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(dosshell::run(c.line), c.status) << c.line;
    // The exact match also shows that > replaces the file on every run instead of adding to it.
    EXPECT_EQ(slurp(dospath::workdir() / "ATTMSG"), c.output) << c.line;
  }
  // A.DAT was the first name in the line with too many parameters: the whole line is checked
  // before any attribute changes.
  EXPECT_FALSE(read_only("C:\\VARDO\\A.DAT"));
  EXPECT_EQ(dosshell::run("ATTRIB /? >ATTMSG"), 0);
  // Finding the text at position 0 means that the help starts with it.
  EXPECT_EQ(slurp(dospath::workdir() / "ATTMSG").rfind("Visualizza o modifica", 0), 0u);
}

TEST_F(DosShell, AnUnknownCommandAnswersAtTheCursorInTheCellsAttributes) {
  const std::string unknown = dosshell::kUnknownCommand;
  struct Case {
    const char* line;
    bool makes_attmsg;  // the redirection is set up before the command is looked for
  } cases[] = {
      {"FORMAT C: >ATTMSG", true},
      {"C:\\DOS\\DELTREE.EXE C:\\VARDO", false},
      {"ATTRIB /? | MORE", false},  // no pipes: nothing runs
      {"ATTRIB < C:\\VARDOPAR", false},
  };
  for (const auto& c : cases) {
    screen() = Screen{};
    // Removed before each run, so that its presence afterwards can come from this command alone.
    fs::remove(dospath::workdir() / "ATTMSG");
    // Attribute 0x00 differs from ordinary text, which shows whether the message keeps the cells'
    // colours or brings its own.
    for (int col = 1; col <= 80; ++col) screen().put(5, col, ' ', 0x00);  // black on black
    screen().cursor_row = 5;
    screen().cursor_col = 10;
    // The digest covers drive C alone; ATTMSG, which the first case creates, lies in the work
    // folder outside it.
    auto before = vardo::test::tree_digest(root_ / "C");
    EXPECT_EQ(dosshell::run(c.line), 1) << c.line;
    EXPECT_EQ(screen_cells(5, 10, static_cast<int>(unknown.size())), unknown) << c.line;
    EXPECT_EQ(screen().get(5, 10).attr, 0x00) << c.line;  // invisible where the cells were
    EXPECT_EQ(screen_cells(5, 1, 9), std::string(9, ' ')) << c.line;
    // The message ends with a line break, leaving the cursor at the start of row 6.
    EXPECT_EQ(screen().cursor_row, 6) << c.line;
    EXPECT_EQ(screen().cursor_col, 1) << c.line;
    EXPECT_EQ(vardo::test::tree_digest(root_ / "C"), before) << c.line;
    EXPECT_EQ(fs::exists(dospath::workdir() / "ATTMSG"), c.makes_attmsg) << c.line;
  }
}

TEST_F(DosShell, OutputWithoutRedirectionGoesToTheScreenAndTheBottomRowScrolls) {
  screen().put(1, 1, 'X', 0x07);
  // Row 25 is the last one, so the first line break in the help text has to scroll the screen.
  screen().cursor_row = 25;
  screen().cursor_col = 1;
  EXPECT_EQ(dosshell::run("ATTRIB /?"), 0);
  EXPECT_NE(screen().get(1, 1).ch, 'X');  // scrolled away
  // Scrolling moves the text and not the cursor, which would otherwise leave the screen.
  EXPECT_EQ(screen().cursor_row, 25);
}

TEST_F(DosShell, ARedirectionThatCannotBeMadeIsAnsweredOnTheScreen) {
  make("C:\\VARDO\\A.DAT");
  screen().cursor_row = 3;
  screen().cursor_col = 1;
  EXPECT_EQ(dosshell::run("ATTRIB +R C:\\VARDO\\A.DAT >C:\\NOWHERE\\OUT.TXT"), 1);
  EXPECT_EQ(screen_cells(3, 1, 15), "Errore nella cr");
  // The missing folder is not created to make the redirection work.
  EXPECT_FALSE(fs::exists(host("C:\\NOWHERE")));
  // A read-only target is not overwritten either.
  make("C:\\VARDO\\OLD.TXT", "old");
  // Preparation for the next run: OLD.TXT becomes read-only, so opening it for output must fail
  // before it is emptied.
  dosshell::run("ATTRIB +R C:\\VARDO\\OLD.TXT");
  EXPECT_EQ(dosshell::run("ATTRIB C:\\VARDO\\A.DAT >C:\\VARDO\\OLD.TXT"), 1);
  EXPECT_EQ(slurp(host("C:\\VARDO\\OLD.TXT")), "old");
}

}  // namespace
}  // namespace platform
