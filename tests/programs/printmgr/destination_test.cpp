// The output-destination exit: the letter against the print's parameters,
// the spooler, the mass print and the laser notice.
#include "programs/printmgr/destination.hpp"

#include <gtest/gtest.h>

#include <string>

#include "library/core/state.hpp"
#include "library/files/wtked023.hpp"
#include "platform/dosfile.hpp"
#include "platform/dospath.hpp"
#include "platform/screen.hpp"
#include "programs/printmgr/wtked63.hpp"
#include "tests/support/fixture.hpp"

namespace vardo {
namespace {

std::string keys(int n) {
  std::string s;
  for (int k = 0; k < n; ++k) s += "Enter ";
  return s;
}

class Destination : public test::SuiteTest {
 protected:
  void SetUp() override {
    SuiteTest::SetUp();
    // The installation's parameters; keys for the notices and the name dialog
    // of the file destinations.
    script(keys(30));
    lib().WMODE = -1;
    WTKED023(state().CA);
    reset_form_state();
    MS[90] = "000001";
    MS[108] = "B";
    MS[109] = "CL";
    MS[110] = "CLI-FORN";
    MI[21] = 12;
    MI[22] = 40;
    for (int k = 1; k <= 6; ++k) MI[300 + k] = (5 + k) * 1000 + 40;
    for (int r = 0; r <= 25; ++r) MS[10 + r] = std::string(80, ' ');
  }
  void enter(int print, const std::string& letter, const std::string& parameters, int key = -1) {
    MI[16] = print;
    MI[52] = 4;
    MS[1] = letter;
    MS[7] = parameters;
    MI[41] = key;
    MI[40] = 0;
    state().MSG = "";
    R7014(MI, MS);
  }
  std::string message_line() { return test::screen_text(1, 1, 80); }
  MapInts MI{kMapInts};
  MapTexts MS{kMapTexts};
};

TEST_F(Destination, LettersAgainstThePrintsParameters) {
  const std::string book = "0001,B1%q,W%n,S%s" + std::string(120, '.');
  const std::string plain = "0001,66%q,W%n,S%s" + std::string(120, '.');
  struct Case {
    const char* what;
    int print;
    const char* letter;
    std::string parameters;
    int key;
    bool refused;
    const char* message;
  } cases[] = {
      {"word processor on bound paper", 2501, "W", book, -1, true, "Incompatibile con Uso Bollo"},
      {"spreadsheet on bound paper", 2501, "E", book, -1, true, "Incompatibile con Uso Bollo"},
      {"CSV on bound paper", 2501, "D", book, -1, true, "Incompatibile con Uso Bollo"},
      {"text file on bound paper", 2501, "F", book, -1, false, ""},
      {"word processor on plain paper", 2501, "W", plain, -1, false, ""},
      {"printer", 2501, "1", book, -1, false, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    enter(c.print, c.letter, c.parameters, c.key);
    EXPECT_EQ(MI[40] == 99, c.refused);
    if (*c.message) {
      EXPECT_NE(message_line().find(c.message), std::string::npos) << message_line();
    }
  }
  // On bound paper the word processor sets "70" at column 121 and paints it two rows above the field.
  enter(2501, "W", book);
  EXPECT_EQ(MS[7].substr(120, 2), "70");
  EXPECT_EQ(MS[20].substr(38, 2), "70");
  EXPECT_EQ(test::screen_text(10, 39, 2), "70");
  // Print 2901 sets its own columns and opens the field two before.
  MI[302] = -MI[302];
  enter(2901, "W", book);
  EXPECT_EQ(MS[7].substr(75, 2), "70");
  EXPECT_EQ(MS[7].substr(80, 1), "P");
  EXPECT_EQ(MS[31].substr(73, 2), "70");
  EXPECT_EQ(MS[33].substr(74, 1), "P");
  EXPECT_GT(MI[302], 0);
  EXPECT_EQ(test::screen_text(23, 74, 3), "[P]");
  // A parameter text too short for the columns stays as long as it was.
  enter(2501, "W", "B1%q");
  EXPECT_EQ(MS[7], "B1%q");
}

TEST_F(Destination, SpreadsheetFixesTheOptionsItCannotHonour) {
  std::string p3001 = std::string(73, '.') + "E" + std::string(20, '.') + ",66%q";
  enter(3001, "D", p3001);
  EXPECT_EQ(MI[40], 99);
  EXPECT_EQ(MS[7][73], 'N');
  EXPECT_EQ(MS[21][74], 'N');
  // Once only: the same letter again is left alone.
  enter(3001, "D", p3001);
  EXPECT_EQ(MI[40], 0);
  EXPECT_EQ(MS[7][73], 'E');

  std::string p3601 = std::string(58, '.') + "B" + std::string(40, '.') + ",66%q";
  enter(3601, "E", p3601);
  EXPECT_EQ(MI[40], 99);
  EXPECT_EQ(MS[7][58], 'E');
  std::string p3801 = std::string(50, '.') + "S" + std::string(40, '.') + ",66%q";
  enter(3801, "E", p3801);
  EXPECT_EQ(MI[40], 99);
  EXPECT_EQ(MS[7][50], 'P');

  // "012,": the digit before it becomes "0", painted in the nearer row above that holds a digit there.
  test::put_file(host("C:\\VARDO\\X"), "");
  platform::screen().put(7, 40, '5', 0x07);
  enter(2501, "D", "ab5012,66%q");
  EXPECT_EQ(MI[40], 99);
  EXPECT_EQ(MS[7], "ab0012,66%q");
  EXPECT_EQ(MS[17][39], '0');
  enter(2501, "D", "ab0012,66%q");
  EXPECT_EQ(MI[40], 0);
}

TEST_F(Destination, ViewerAndMassPrint) {
  enter(2501, "V", "0001,66%q");
  EXPECT_EQ(MI[477], -1);
  EXPECT_EQ(MI[40], 0);
  MI[478] = -1;
  enter(2501, "V", "0001,66%q");
  EXPECT_EQ(MI[478], 0);
  EXPECT_EQ(MI[40], 99);
  EXPECT_NE(message_line().find("Inserire il tipo stampante"), std::string::npos);

  MI[481] = -1;
  for (const char* letter : {"D", "E", "F", "V", "W"}) {
    enter(2501, letter, "0001,66%q");
    EXPECT_EQ(MI[40], 99) << letter;
    enter(2501, letter, "0001,66%q", 5);
    EXPECT_LT(MI[40], 3) << letter;
  }
  enter(2501, "1", "0001,66%q");
  EXPECT_EQ(MI[40], 0);
}

TEST_F(Destination, SpoolerNeedsItsMarkerAndAFolderHoldingSomething) {
  namespace dosfile = platform::dosfile;
  enter(2501, "X", "0001,66%q");
  EXPECT_EQ(MI[40], 0) << message_line();
  struct Case {
    const char* what;
    const char* marker;  // nullptr: no marker file
    const char* message;
  } cases[] = {
      {"no marker", nullptr, "*Spooler non disponibile             "},
      {"empty marker", "", "*Spooler non disponibile             "},
      {"missing folder", "C:\\NOSPOOL\\_0000000.000\r\n", "*Spooler non disponibile             "},
      {"empty folder", "C:\\EMPTYSP\\_0000000.000\r\n", "*Spooler vuoto da inizializzare      "},
  };
  test::put_file(host("C:\\EMPTYSP\\X"), "");
  std::filesystem::remove(host("C:\\EMPTYSP\\X"));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (!platform::dospath::find_files("C:\\VARDO\\*.UNI").empty()) dosfile::kill("C:\\VARDO\\*.UNI");
    if (c.marker) test::put_file(host("C:\\VARDO\\VARDO.UNI"), c.marker);
    enter(2501, "X", "0001,66%q");
    EXPECT_EQ(MI[40], 99);
    EXPECT_NE(message_line().find(std::string(c.message).substr(1, 20)), std::string::npos) << message_line();
    // F5 and Esc leave without looking.
    enter(2501, "X", "0001,66%q", 11);
    EXPECT_LT(MI[40], 3);
  }
}

TEST_F(Destination, MassPrintFormsOfConsecutivePrints) {
  auto& S = state();
  MI[481] = -1;
  struct Case {
    const char* what;
    const char* previous;    // the form of the print taken before
    const char* parameters;  // this print's parameter text
    int prtcode;             // PRTCODE after the exit
    bool refused;
  } cases[] = {
      {"same form", "661A", "0001,66%q,1%n,A%s", 12502 + 10000, false},
      {"another page length", "721A", "0001,66%q,1%n,A%s", 12502, true},
      {"another printer", "661B", "0001,66%q,1%n,A%s", 12502, false},
      {"page length from %r", "701A", "0001,70%r,1%n,A%s", 12502 + 10000, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    S.MASSLIST = std::string("25011") + c.previous + "*" + "25022    *" + "2503     ";
    S.PRTCODE = 12502;
    MI[205] = 0;
    enter(2502, "A", c.parameters);
    EXPECT_EQ(S.PRTCODE, c.prtcode);
    EXPECT_EQ(MI[40] == 99, c.refused);
    EXPECT_EQ(MI[205], c.refused ? 2 : 0);
    EXPECT_EQ(S.MASSLIST.substr(15, 4), std::string(c.parameters).substr(5, 2) + "1A");
  }
  // Short entries are left alone.
  S.MASSLIST = "25011";
  enter(2502, "A", "0001,66%q,1%n,A%s");
  EXPECT_EQ(S.MASSLIST, "25011");
}

TEST_F(Destination, LaserNoticeOncePerRun) {
  const std::string compressed = "0001,66%q,L%n,C1%c";
  enter(2501, "L", compressed);
  EXPECT_EQ(state().MSG, "1658@@001330217910");
  enter(2501, "L", compressed);
  EXPECT_EQ(state().MSG, "");
  // A new run of the print manager shows it again; below row 14 the box keeps its place.
  test::reset_all();
  MI[21] = 16;
  enter(2501, "L", compressed);
  EXPECT_EQ(state().MSG, "1658@@000330117910");
  test::reset_all();
  enter(2501, "L", "0001,66%q,L%n,N1%c");
  EXPECT_EQ(state().MSG, "");
}

}  // namespace
}  // namespace vardo
