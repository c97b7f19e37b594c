// The print driver's commands, texts and readiness tests, and the report
// start's choices of output name, density and port.
#include <gtest/gtest.h>

#include <fstream>

#include "library/core/basic.hpp"
#include "library/core/state.hpp"
#include "library/print/wtked141.hpp"
#include "library/print/wtked142.hpp"
#include "platform/dospath.hpp"
#include "platform/dosfile.hpp"
#include "platform/dospath.hpp"
#include "platform/install.hpp"
#include "platform/keyboard.hpp"
#include "platform/screen.hpp"
#include "tests/support/fixture.hpp"

namespace vardo {
namespace {

namespace fs = std::filesystem;
namespace dosfile = platform::dosfile;
using std::string;

// Kept as a string of its own because a hex escape takes in every hex digit after it: "\x1bE"
// would not be ESC followed by E.
const string E = "\x1b";

using test::slurp;

class DriverTest : public test::SuiteTest {
 protected:
  // CA is a run of 80-character records, so these five fill positions 1 to 400. Record $0002 has
  // no path after its comma, which the customer list test needs.
  void SetUp() override {
    SuiteTest::SetUp();
    state().MSGROW = 1;
    state().MSGCOL = 33;
    state().CA = pad("+", 80) + pad("$0001,C:\\SPOOL\\", 80) + pad("$0002,", 80) + pad("$0003,", 80) +
                 pad("$0004,C:\\VARDO\\PROVA.CSV", 80);
  }
  // The driver takes its command and its line from shared state, so both are set before each call;
  // a call without a line empties WLINE.
  void command(int cmd, const string& line = "") {
    lib().WLINE = line;
    state().PRTCMD = cmd;
    WTKED141();
  }
  // Port 1 selected and opened on channel 10, printing status set.
  void open_port() {
    command(1);
    command(-12);
  }
  void parameters(const string& text) {
    auto& S = state();
    // The 1-based position of the text in CA, taken before the record is added: with 400
    // characters in place the key "$2801," fills 401 to 406 and P21 is 407.
    S.P21 = static_cast<int>(S.CA.size()) + 7;
    S.P22 = static_cast<int>(text.size());
    S.CA += pad("$2801," + text, 80);
    S.PRTCODE = 2801;
  }
  // Offset 32 is column 33, where MSGCOL puts the status text. It counts bytes of UTF-8, so the
  // columns before it must hold plain ASCII.
  string message() const { return rtrim(platform::screen().row_utf8(1).substr(32)); }
  fs::path lpt1() const { return root_ / "output" / "LPT1.PRN"; }
};

TEST_F(DriverTest, StatusTextsCarryThePrintName) {
  struct Case {
    string p4, want;
  } cases[] = {
      {"BILANCIO", "BILANCIO Stampa terminata"},
      {"BILANCIO2", "BILANCIO2 Stampa terminata"},
      {"GIORN-PROVA ", "GIORN-PROVA Stampa terminata"},  // a final blank gets no other
      {"LISTA-", "LISTA-Stampa terminata"},              // "-" lies below "0"
      {"", "Stampa terminata"},
  };
  for (const auto& c : cases) {
    test::reset_all();
    state().MSGROW = 1;
    state().MSGCOL = 33;
    lib().P4 = c.p4;
    open_port();
    // "Stampa terminata" is 16 characters long; cutting it off leaves the name with its blank, if
    // it gets one: "BILANCIO " but "LISTA-".
    string printing = c.want.substr(0, c.want.size() - 16) + "Stampa in corso...";
    EXPECT_EQ(lib().WMASK, printing) << c.p4;
    // Status 104 marks the next line as the last one, and so turns the text from printing to
    // finished.
    state().SE = 104;
    command(0, "");
    EXPECT_EQ(lib().WMASK, c.want) << c.p4;
    EXPECT_EQ(message(), c.want) << c.p4;
    dosfile::close_all();
  }
}

TEST_F(DriverTest, LinesGoOutUnchangedButForTheFirstFillCharacter) {
  open_port();
  command(0, "a\xff" "b\xff" "c\r\n");
  // The length is given because a bare literal would end at its first NUL. The two NULs do not
  // reach the port.
  command(0, string("fine\0\0", 6));
  dosfile::close(10);
  EXPECT_EQ(slurp(lpt1()), "a b\xff" "c\r\nfine");
}

TEST_F(DriverTest, ReadinessTestsSendNothing) {
  // Without this setting port 2 has no printer, which the two zero answers below depend on.
  platform::installation().values.erase("printer.lpt2");
  EXPECT_EQ(LPT(1), -1);
  EXPECT_EQ(LPT(2), 0);   // no printer on the port
  EXPECT_EQ(LPT(4), 0);
  EXPECT_EQ(LPT(10), -1);  // the first printer
  EXPECT_EQ(LP(), -1);
  EXPECT_EQ(LPT(12), 0);   // channel 10 is not open
  dosfile::open(10, "C:\\VARDO\\X.TXT", dosfile::Mode::Output);
  EXPECT_EQ(LPT(12), -1);
  dosfile::close(10);
  EXPECT_EQ(slurp(root_ / "C" / "VARDO" / "X.TXT"), "\x1a");  // the channel's own end mark only
  dosfile::open(10, "LPT1:", dosfile::Mode::Output);
  EXPECT_EQ(LPT(11), -1);
  dosfile::close(10);
  // An empty port file is accepted, since opening the port may create it; a single byte in it
  // would fail the test.
  EXPECT_FALSE(fs::exists(lpt1()) && fs::file_size(lpt1()) > 0);
}

TEST_F(DriverTest, QuietPortCommandKeepsTheOpenChannel) {
  dosfile::open(10, "C:\\VARDO\\X.TXT", dosfile::Mode::Output);
  // Command 102 names port 2, but -12 finds channel 10 already open on the file, so the line goes
  // there and no LPT2 output appears.
  command(102);
  command(-12);
  command(0, "riga");
  dosfile::close(10);
  EXPECT_EQ(slurp(root_ / "C" / "VARDO" / "X.TXT"), "riga\x1a");
  EXPECT_FALSE(fs::exists(root_ / "output" / "LPT2.PRN"));
}

TEST_F(DriverTest, AlignmentPromptPrintsTheSampleForItsKeyLetterUntilEnter) {
  // X prints the sample once and stays in the prompt; Enter leaves it. The port file therefore
  // holds exactly one sample.
  script("Wait 1 X Wait 1 Enter");
  open_port();
  command(-2, "XXXX@@");
  EXPECT_EQ(state().PRTCMD, -3);
  EXPECT_EQ(lib().WLINE, "XXXX");
  EXPECT_EQ(lib().WMASK, "Tasto X per centrare la casella, Invio=stampa  ");
  // The caller then gives the line-spacing line; the "@@" added one form feed.
  command(-3, lib().WLINE);
  dosfile::close(10);
  // The port is a text device: the sample's CR advances by the 1/216 inch
  // line spacing that the sample sets.
  string sample = "\x12" + E + "3\x01" "XXXX\r\n";
  // After the sample, ESC "3$" sets the spacing to 36/216 = 1/6 inch ("$" is character 36), so
  // that the sample's 1/216 does not stay in force.
  EXPECT_EQ(slurp(lpt1()), sample + E + "3$" + E + "2\x0c" "XXXX");
}

TEST_F(DriverTest, ReportStartChoosesNamesDensityAndPort) {
  script("");
  struct Case {
    const char* what;
    string params, p4, wout, wline;
    fs::path file;  // the file the first start opens
  } cases[] = {
      {"laser with a form overlay previews", "LPT1   %n,L%s,%o,66%r,N  %c", "BILANCIO", "0000",
       "@WTK C:\\VARDO\\VARDOPRT.LST", root_ / "C" / "VARDO" / "VARDOPRT.LST"},
      {"a long print name gives its first 8 characters", "LPT1   %n,V%s", "BILANCIO-TR", "0000", "",
       root_ / "C" / "VARDO" / "BILANCIO.TXT"},
      {"an output name without a dot gets .CSV", "LPT1   %n,V%s", "BILANCIO", "0000C:\\VARDO\\STAMPA", "",
       root_ / "C" / "VARDO" / "STAMPA.CSV"},
  };
  for (const auto& c : cases) {
    dosfile::close_all();
    // Drops the parameter record of the previous case, so that the new one lands at position 401
    // again.
    state().CA.resize(400);
    parameters(c.params);
    lib().P4 = c.p4;
    lib().WOUT = c.wout;
    lib().WLINE = c.wline;
    state().PRTCMD = -1;
    WTKED142();
    EXPECT_EQ(state().SE, 101) << c.what;
    EXPECT_TRUE(fs::exists(c.file)) << c.what;
    // Position 388 is the 68th character of the fifth record (320 + 68), well behind its path. The
    // start keeps the first four characters of WOUT there; what follows them in WOUT is the output
    // name.
    EXPECT_EQ(mid(state().CA, 388, 8), pad(left(c.wout, 4), 8)) << c.what;
  }
}

TEST_F(DriverTest, CompressedEightLinesPerInchIsTheFirstLineOfContinueMode) {
  parameters("LPT1   %n,Z%s,66%r,S  %c");
  open_port();
  lib().P4 = "BILANCIO";
  state().PRTCMD = 0;
  WTKED142();
  EXPECT_EQ(state().SE, 101);
  dosfile::close(10);
  // The second ESC is the argument of ESC "3": character 27 gives 27/216 = 1/8 inch, eight lines
  // per inch. The "\x0f" then switches to condensed print.
  EXPECT_EQ(slurp(lpt1()), E + "3" + E + "\x0f");
}

TEST_F(DriverTest, CsvFileHeldByTheSpreadsheetStopsTheMassPrint) {
  script("");
  // Channel 20 plays the spreadsheet: it denies reading and writing to others, so the start's own
  // open of the file fails with 70.
  dosfile::open(20, "C:\\VARDO\\PROVA.CSV", dosfile::Mode::Random, 128, dosfile::Access::ReadWrite, dosfile::Share::DenyReadWrite);
  parameters("LPT1   %n,E%s,66%r");
  state().MASSCNT = 3;
  lib().P4 = "PROVA";
  lib().WOUT = "0000";
  state().PRTCMD = -1;
  WTKED142();
  EXPECT_EQ(state().SE, 70);
  // The count comes back negated, 3 as -3, which marks the mass print as stopped and still tells
  // how many there were.
  EXPECT_EQ(state().MASSCNT, -3);
  EXPECT_EQ(message(), "*Chiudere prima questa stampa in Excel");
  EXPECT_FALSE(dosfile::is_open(10));
}

TEST_F(DriverTest, MassPrintNotesThePortForTheLaserForms) {
  // The mass run's state file lies in the workstation's work folder.
  const auto upp = platform::dospath::resolve("VARDOUPP.TMP").path;
  // Only the first "Port=" takes the port number, and the blanks at the end are gone afterwards.
  test::put_file(upp, "Modulo=1 Port=0 Port=0   ");
  parameters("LPT2   %n,L%s,66%r");
  state().MASSCNT = 1;
  dosfile::open(10, "LPT2:", dosfile::Mode::Output);
  lib().P4 = "BILANCIO";
  state().PRTCMD = 0;
  WTKED142();
  EXPECT_EQ(slurp(upp), "Modulo=1 Port=2 Port=0");
}

TEST_F(DriverTest, EmptyOutputNameOpensNothingForTheCustomerList) {
  parameters("LPT1   %n,F%s");
  lib().P4 = "ELENCO";
  // WOUT has just its four leading characters and record $0002 is empty, so neither of them gives
  // a file name.
  lib().WOUT = "0000";
  state().SE = -3;
  state().PRTCMD = -1;
  WTKED142();
  EXPECT_FALSE(dosfile::is_open(10));
  EXPECT_EQ(state().PRTCMD, -108);
}

}  // namespace
}  // namespace vardo
