// The file destinations of the output-destination exit: the output name
// proposed, asked for and checked, the office programs looked for, and the
// name stored in the parameter file.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "library/core/basic.hpp"
#include "library/core/state.hpp"
#include "library/files/wtked023.hpp"
#include "library/screen/screentext.hpp"
#include "library/screen/wtked100.hpp"
#include "programs/printmgr/destination.hpp"
#include "programs/printmgr/wtked63.hpp"
#include "tests/support/fixture.hpp"

namespace vardo {
namespace {

const std::string kText = "0001,66%q,F%n,S%s";

class FileDestination : public test::SuiteTest {
 protected:
  // The form as it stands when the destination was typed: the installation's
  // parameters, one CA field changed where the case asks.
  void start(const std::string& keys, long ca_pos = 0, const std::string& ca_text = "") {
    SuiteTest::SetUp();
    script(keys);
    auto& S = state();
    S.MSG = "09AVARDOMSG";
    WTKED100();
    lib().WMODE = -1;
    S.CA = "";
    WTKED023(S.CA);
    if (ca_pos) mid_assign(S.CA, ca_pos, pad(ca_text, 61));
    reset_form_state();
    MI = MapInts(kMapInts);
    MS = MapTexts(kMapTexts);
    MS[90] = "000001";
    MS[108] = "B";
    MS[109] = "CL";
    MS[110] = "CLI-FORN";
    MI[21] = 12;
    MI[22] = 76;
    for (int r = 0; r <= 25; ++r) MS[10 + r] = space(80);
  }
  void enter(const std::string& letter, int key = -1) {
    MI[16] = 2501;
    MI[52] = 14;
    MS[1] = letter;
    MS[7] = kText;
    MI[41] = key;
    MI[40] = 0;
    R7014(MI, MS);
  }
  std::string stored(long pos) {
    std::string ca;
    lib().WMODE = -1;
    WTKED023(ca);
    return rtrim(mid(ca, pos, 61));
  }
  std::filesystem::path parameter_file() const { return host("C:\\VARDOPAR"); }
  // The parameter file's bytes with the text output's name (columns 7-67 of
  // its "$0002," record) replaced by `name` and the mark of the file-name
  // notice shown (column 77 of "$0003,") set.
  static std::string with_text_output(std::string bytes, const std::string& name) {
    const size_t at = bytes.find("$0002,");
    if (at != std::string::npos) bytes.replace(at + 6, 61, pad(name, 61));
    const size_t notice = bytes.find("$0003,");
    if (notice != std::string::npos) bytes.replace(notice + 76, 1, "*");
    return bytes;
  }
  MapInts MI{kMapInts};
  MapTexts MS{kMapTexts};
};

// The script that types `name` over the proposed one.
std::string typed(const std::string& name) {
  std::string q;
  for (char c : name) q += c == '\\' ? std::string("\\\\") : std::string(1, c);
  return "Del*51 \"" + q + "\" ";
}

TEST_F(FileDestination, NameDialog) {
  struct Case {
    const char* what;
    const char* letter;
    long ca_pos;
    const char* ca_text;
    std::string keys;
    const char* name;  // WOUT, trimmed
    int key;           // MI(41)
    bool stored;       // the name now in the parameter file
  } cases[] = {
      {"the proposal confirmed", "F", 0, "", "Enter", "C:\\VARDO\\CL000001.TXT", -1, true},
      {"no extension gets .TXT and is shown again", "F", 0, "", typed("C:\\VARDO\\PROVA") + "Enter Enter",
       "C:\\VARDO\\PROVA.TXT", -1, true},
      {"a final dot is dropped", "F", 0, "", typed("C:\\VARDO\\PROVA.") + "Enter Enter", "C:\\VARDO\\PROVA.TXT", -1,
       true},
      {"48 characters without extension", "F", 0, "",
       typed("C:\\A1234567\\B1234567\\C1234567\\D1234567\\E1234567") + "Enter Esc",
       "C:\\A1234567\\B1234567\\C1234567\\D1234567\\E1234567", 11, false},
      {"another extension", "F", 0, "", typed("C:\\VARDO\\PROVA.DOC") + "Enter Esc", "C:\\VARDO\\PROVA.DOC", 11,
       false},
      {"a folder that takes no file", "F", 0, "", typed("C:\\NONCE\\PROVA.TXT") + "Enter Esc",
       "C:\\NONCE\\PROVA.TXT", 11, false},
      {"an emptied name is the desktop's", "F", 0, "", "Del*51 Enter Enter",
       "C:\\USERS\\PUBLIC\\DESKTOP\\CLI-FORN.TXT", -1, true},
      {"a stored STAMPE folder goes to the desktop", "F", 167, "C:\\STAMPE\\X.TXT", "Enter",
       "C:\\USERS\\PUBLIC\\DESKTOP\\CL000001.TXT", -1, true},
      {"the PDF program is there", "P", 0, "", "Enter", "C:\\VARDO\\CL000001.TXT", -1, true},
      {"the word processor of the free office suite", "W", 0, "", "Enter", "C:\\VARDO\\CL000001.TXT", -1, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    start(c.keys, c.ca_pos, c.ca_text);
    const std::string before = stored(167);
    const std::string file_before = test::slurp(parameter_file());
    enter(c.letter);
    EXPECT_EQ(trim(lib().WOUT), c.name);
    EXPECT_EQ(MI[41], c.key);
    EXPECT_EQ(stored(167), c.stored ? c.name : before);
    EXPECT_EQ(rtrim(mid(state().CA, 167, 61)), c.stored ? c.name : c.ca_pos ? rtrim(mid(state().CA, 167, 61)) : before);
    // The parameter file changes in the text output's name alone, and only
    // when a new name was stored.
    EXPECT_EQ(test::slurp(parameter_file()), c.stored ? with_text_output(file_before, c.name) : file_before);
  }
}

TEST_F(FileDestination, TheSameNameConfirmedLeavesTheParameterFileAsItWas) {
  start("Enter");
  enter("F");
  ASSERT_EQ(stored(167), "C:\\VARDO\\CL000001.TXT");
  const std::string file_before = test::slurp(parameter_file());
  script("Enter");
  enter("F");
  EXPECT_EQ(trim(lib().WOUT), "C:\\VARDO\\CL000001.TXT");
  EXPECT_EQ(MI[41], -1);
  EXPECT_EQ(test::slurp(parameter_file()), file_before);
}

// The notice over the form holds the name dialog on its row 4: the name is
// shown whole from column 28, and the form under the notice comes back whole
// once the notice goes (no part of the name is left on the form).
TEST_F(FileDestination, TheNoticeHoldsTheNameAndGivesTheFormBack) {
  struct Case {
    const char* what;
    const char* keys;
    const char* name;    // shown at row 4, column 28
    const char* notice;  // a text of the notice
  } cases[] = {
      {"the folder's notice", "Enter", "C:\\VARDO\\CL000001.TXT", "Il documento sara' salvato nel file:"},
      {"the desktop's notice", "Del*51 Enter Enter", "C:\\USERS\\PUBLIC\\DESKTOP\\CLI-FORN.TXT",
       "Il documento sara' salvato sul desktop di Windows:"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    start(c.keys);
    for (int r = 1; r <= 8; ++r) print_at(r, 1, std::string(80, '.'), 1, 7);
    enter("F");
    ASSERT_EQ(trim(lib().WOUT), c.name);
    EXPECT_EQ(test::screen_cells(4, 28, 51), pad(c.name, 51));
    EXPECT_NE(test::screen_text(3, 1, 80).find(c.notice), std::string::npos) << test::screen_text(3, 1, 80);
    state().MSG = "";
    WTKED100();
    for (int r = 2; r <= 8; ++r) EXPECT_EQ(test::screen_text(r, 1, 80), std::string(80, '.')) << "row " << r;
  }
}

TEST_F(FileDestination, QuietRunsTakeTheStoredNameAsItIs) {
  start("");
  MI[478] = -1;
  enter("F");
  EXPECT_EQ(trim(lib().WOUT), "C:\\VARDO\\CL000001.TXT");
  EXPECT_EQ(MI[41], -1);
  EXPECT_EQ(stored(167), "C:\\VARDO\\CL000001.TXT");
}

TEST_F(FileDestination, MissingOfficeProgramsEndTheExit) {
  struct Case {
    const char* letter;
    long pos;
    const char* text;
    const char* message;
  } cases[] = {
      {"W", 247, "C:\\NOWHERE\\OPENOFF\\", "Percorso di Word non valido"},
      {"W", 247, "C:", "Word non installato"},
      {"P", 1047, "C:\\OFFICE\\NOPDF.EXE", "Percorso di Adobe PDF non valido"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    start("", c.pos, c.text);
    const std::string kept = state().CA;
    enter(c.letter);
    EXPECT_EQ(MI[41], 5);
    EXPECT_NE(test::screen_text(1, 1, 80).find(c.message), std::string::npos) << test::screen_text(1, 1, 80);
    EXPECT_EQ(state().CA, kept);
  }
}

TEST_F(FileDestination, SpreadsheetNameWithoutDialog) {
  // The free office suite's notice 3086 takes a key first.
  start("Enter", 327, "");
  enter("D");
  EXPECT_EQ(trim(lib().WOUT), "CL000001.CSV");
  EXPECT_EQ(stored(327), "CL000001.CSV");
  start("Enter");
  MS[108] = "D";
  enter("E");
  EXPECT_EQ(trim(lib().WOUT), "C:\\VARDO\\CLI-FORN.CSV");
  // The free office suite never installs the workbook.
  EXPECT_EQ(trim(mid(state().CA, 567, 61)), "");
  // F5 at the notice ends the exit.
  start("F5");
  enter("D");
  EXPECT_EQ(MI[41], 5);
  EXPECT_EQ(stored(327), "C:\\VARDO\\VARDO.CSV");
}

TEST_F(FileDestination, WordMacrosBroughtUpToDate) {
  // Without the free office suite: the word processor of the office folder,
  // the macro folder set and a newer macro version required.
  start("Enter", 247, "C:\\MSO\\");
  test::put_file(host("C:\\MSO\\WINWORD.EXE"), "");
  test::put_file(host("C:\\MODELLI\\NORMAL.DOT"), "user template");
  test::put_file(host("C:\\VARDO\\VARDODP0"), "suite template");
  mid_assign(state().CA, 487, pad("C:\\MODELLI\\", 61));
  mid_assign(state().CA, 557, "BA ");
  enter("W");
  EXPECT_EQ(MI[41], -1);
  EXPECT_EQ(mid(state().CA, 557, 3), "BB ");
  EXPECT_EQ(rtrim(mid(state().CA, 487, 61)), "C:\\MODELLI");
  EXPECT_EQ(test::slurp(host("C:\\MODELLI\\NORMAL.DOT")), "suite template");
  EXPECT_EQ(test::slurp(host("C:\\MODELLI\\NORMAL.SAV")), "user template");
  EXPECT_EQ(stored(167), "C:\\VARDO\\CL000001.TXT");
  // The same version installed: nothing more to do.
  start("Enter", 247, "C:\\MSO\\");
  mid_assign(state().CA, 487, pad("C:\\MODELLI\\", 61));
  mid_assign(state().CA, 557, "BB ");
  test::put_file(host("C:\\MODELLI\\NORMAL.DOT"), "changed");
  enter("W");
  EXPECT_EQ(test::slurp(host("C:\\MODELLI\\NORMAL.DOT")), "changed");
}

}  // namespace
}  // namespace vardo
