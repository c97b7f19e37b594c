// Reports end to end: the print manager's first start, the program switch,
// the printing program's continue-mode start, its lines through the print
// driver and the end of the report, for every kind of destination; and the
// failures: a full disk, a port that cannot be opened, a queue that refuses.
#include <gtest/gtest.h>

#include <cerrno>
#include <fstream>

#include "library/core/basic.hpp"
#include "library/core/state.hpp"
#include "library/print/wtked141.hpp"
#include "library/print/wtked142.hpp"
#include "platform/codepage.hpp"
#include "platform/dosfile.hpp"
#include "platform/dospath.hpp"
#include "platform/install.hpp"
#include "platform/keyboard.hpp"
#include "platform/printer.hpp"
#include "platform/screen.hpp"
#include "platform/syscalls.hpp"
#include "suite/dispatcher.hpp"
#include "tests/support/fixture.hpp"

namespace vardo {
namespace {

namespace fs = std::filesystem;
namespace dosfile = platform::dosfile;
using std::string;

// A separate string because a hex escape runs on over hex digits, and codes such as ESC "E" or ESC
// "F" would be misread.
const string E = "\x1b";
// The printer initialisation the print manager builds for a 66-line page.
const string kInit = "\x12" + E + "CB" + E + "2" + E + "O" + E + "F";

using test::slurp;

// The search resumes one character after each hit, so overlapping matches count too.
size_t count(const string& s, const string& what) {
  size_t n = 0;
  for (size_t p = s.find(what); p != string::npos; p = s.find(what, p + 1)) ++n;
  return n;
}

// Records in CA are found by position, so each must be exactly 80 characters wide.
string rec80(const string& s) { return pad(s, 80); }

// Drives one report through shared state in a fixed order: parameters, first_start,
// printing_program, then line for each line and end for the last. Channel 10 stays open between
// the calls, so most tests close it before they read the output file.
class ReportTest : public test::SuiteTest {
 protected:
  // Two tests also call this themselves, to begin again between the rounds of a loop; the
  // framework runs it just once for each test.
  void SetUp() override {
    SuiteTest::SetUp();
    auto& S = state();
    S.CA = rec80("+") + rec80("$0001,C:\\SPOOL\\") + rec80("$0002,C:\\VARDO\\VARDO.TXT") + rec80("$0003,") +
           rec80("$0004,C:\\VARDO\\PROVA.CSV");
    S.MSGROW = 1;
    S.MSGCOL = 33;
  }
  // Puts the real system calls back first, so that a replaced rename or pwrite does not outlive a
  // test that stopped early on a failed ASSERT.
  void TearDown() override {
    platform::sys::restore();
    SuiteTest::TearDown();
  }
  // The print's parameter record: destination letter, port digit, density letter.
  void parameters(char letter, int port = 1, char density = 'N') {
    auto& S = state();
    string text = "LPT" + std::to_string(port) + "   %n," + letter + "%s,66%r," + density + "  %c";
    // Must come before the record is added. With five records in place P21 is 400 + 7 = 407, just
    // behind the six-character key; for port 2 and letter Z the text is "LPT2   %n,Z%s,66%r,N  %c"
    // and P22 is 24.
    S.P21 = static_cast<int>(S.CA.size()) + 7;
    S.P22 = static_cast<int>(text.size());
    S.CA += rec80("$2801," + text);
    S.PRTCODE = 2801;
    // Kept for first_start, which composes WLINE by destination; parameters therefore has to be
    // called first.
    letter_ = letter;
  }
  // The print manager's first start of the report.
  void first_start(const string& name) {
    auto& S = state();
    auto& L = lib();
    L.WLINE = kInit;
    // Destinations D, E, F and W get the bare initialisation. The others also name the preview
    // file after "@WTK"; this part is an instruction to the start and does not show up in the port
    // output.
    if (string("DEFW").find(letter_) == string::npos) L.WLINE += "@WTK C:\\VARDO\\VARDOPRT.LST";
    // -1 asks for the first start, 0 in printing_program for continue mode, which goes on with the
    // output already chosen.
    S.PRTCMD = -1;
    L.P4 = name;
    L.WOUT = "0000";
    S.SE = 100;
    S.SHOWN = 0;
    WTKED142();
  }
  // The switch to the printing program and its continue-mode start.
  void printing_program(const string& name, const string& form = "0166") {
    // The program start comes before the assignments, so that the message position, name, form and
    // command set here are what WTKED142 sees.
    prepare_program_start();
    auto& S = state();
    auto& L = lib();
    S.MSGROW = 1;
    S.MSGCOL = 33;
    L.P4 = name;
    L.WOUT = form;
    S.PRTCMD = 0;
    WTKED142();
  }
  // PRTCMD is set again for each line, since it is shared state that the driver itself may change.
  void line(const string& text) {
    lib().WLINE = text;
    state().PRTCMD = 0;
    WTKED141();
  }
  // Status 104 has to be set before the call: the driver prints this line and then ends the
  // report, leaving 104 in SHOWN and 101 in SE. The usual last line is a form feed.
  void end(const string& last = "\x0c") {
    state().SE = 104;
    line(last);
  }
  string message() const { return rtrim(platform::screen().row_utf8(1).substr(32)); }
  fs::path out(const string& name) const { return root_ / "output" / name; }
  // Overrides the installation's setting for one port: "device:" with a path, or "queue:" with a
  // command that receives the job. It has to be in place before first_start opens the port.
  void set_port(int port, const string& value) {
    platform::installation().values["printer.lpt" + std::to_string(port)] = value;
  }
  char letter_ = ' ';
};

TEST_F(ReportTest, DotMatrixPortWithThePrinterPrompt) {
  auto& backend = script("Wait 1 Enter");
  parameters('Z', 2);
  first_start("BILANCIO");
  // A port with the printer prompt leaves the status at 100 after the first start; it becomes 101
  // only in continue mode. The laser port, which does not ask, is at 101 at once.
  EXPECT_EQ(state().SE, 100);
  EXPECT_EQ(lib().WMASK, "BILANCIO Preparare la stampante 2 e Invio");
  EXPECT_TRUE(backend.script_done());  // the prompt took the Enter
  printing_program("BILANCIO");
  EXPECT_EQ(state().SE, 101);
  EXPECT_EQ(state().SHOWN, 101);
  line("riga 1\r\n");
  line("riga 2\r\n");
  end();
  EXPECT_EQ(state().SE, 101);
  EXPECT_EQ(state().SHOWN, 104);
  EXPECT_EQ(message(), "BILANCIO Stampa terminata");
  dosfile::close(10);
  // The initialisation, the density code of continue mode, the lines, the last form feed.
  EXPECT_EQ(slurp(out("LPT2.PRN")), kInit + "\x12" + "riga 1\r\nriga 2\r\n\x0c");
}

TEST_F(ReportTest, EscStopsThePrintAndTheLineIsNotPrinted) {
  script("Wait 1 Enter");
  parameters('Z', 2);
  first_start("BILANCIO");
  printing_program("BILANCIO");
  line("riga 1\r\n");
  // The key is waiting before the line is sent, and the driver looks at the keyboard first: "riga
  // 2" is dropped whole and the status turns to 103.
  platform::keyboard::push({27, 1, 0});
  line("riga 2\r\n");
  EXPECT_EQ(state().SE, 103);
  EXPECT_EQ(lib().WMASK, "*BILANCIO Stampa interrotta");
  EXPECT_EQ(message(), "*BILANCIO Stampa interrotta");
  dosfile::close(10);
  EXPECT_EQ(slurp(out("LPT2.PRN")), kInit + "\x12" + "riga 1\r\n");
}

TEST_F(ReportTest, LaserJobHeaderOnceAcrossTheProgramSwitch) {
  script("");
  parameters('L', 1, 'C');
  first_start("BILANCIO");
  EXPECT_EQ(state().SE, 101);
  printing_program("BILANCIO");
  line("\x12TOTALE" + E + "E 12" + E + "F\r\n");
  end();
  dosfile::close(10);
  string got = slurp(out("LPT1.PRN"));
  EXPECT_EQ(count(got, "@PJL ENTER LANGUAGE=PCL"), 1u);
  // The exit sequence is 9 characters, ESC and "%-12345X", and the job opens with two of them,
  // hence 18.
  EXPECT_EQ(left(got, 18), E + "%-12345X" + E + "%-12345X");
  // Condensed density in continue mode, bold, and the reset with the exit at the end.
  EXPECT_NE(got.find(E + "(s0p17.20h8.5v0s1b0T"), string::npos);
  EXPECT_NE(got.find("TOTALE" + E + "(s7B 12" + E + "(s0B\r\n"), string::npos);
  // 12 characters: the form feed, ESC "E" (2) and the exit sequence (9).
  EXPECT_EQ(right(got, 12), "\x0c" + E + "E" + E + "%-12345X");
}

TEST_F(ReportTest, PreviewFileDrawsPageBreaks) {
  script("");
  parameters('V');
  first_start("BILANCIO");
  printing_program("BILANCIO");
  line("Bilancio\r");
  line("\x0cPagina 2\r");
  // An empty last line, because a form feed here would draw one more page rule at the end of the
  // file.
  end("");
  dosfile::close(10);
  // In code page 437 this character is a horizontal line; 80 of them with an empty line on either
  // side stand for the form feed before "Pagina 2".
  string rule(80, '\xc4');
  EXPECT_EQ(slurp(host("C:\\VARDO\\VARDOPRT.LST")),
            "\r\nBilancio\r\n\r\n" + rule + "\r\n\r\nPagina 2\r\n\x1a");
  EXPECT_FALSE(fs::exists(out("LPT1.PRN")));
}

TEST_F(ReportTest, TextFileKeepsFormFeedsAndCutsBlanks) {
  script("");
  parameters('F');
  first_start("BILANCIO");
  printing_program("BILANCIO");
  line(E + "E" + "Bilancio   \r");
  // The literal is split because "C" is a hex digit and would join the escape. The condensed code
  // and the bold code above are dropped from the file, while the form feed is kept between line
  // ends.
  line("\x0f" "Conto 1\r\x0c");
  end();
  dosfile::close(10);
  EXPECT_EQ(slurp(host("C:\\VARDO\\VARDO.TXT")),
            "\r\nBilancio\r\nConto 1\r\n\r\n\x0c\r\n\r\n\r\n\x0c\x1a");
}

// RFC 4180 records: fields split at `sep`, quoted fields with doubled quotes.
std::vector<std::vector<string>> parse_csv(const string& text, char sep) {
  std::vector<std::vector<string>> rows;
  std::vector<string> row;
  string field;
  bool quoted = false;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (quoted) {
      // Inside quotes a doubled quote is one quote character of the text, so both are consumed
      // here; a single one closes the quoted part.
      if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
        field += '"';
        ++i;
      } else if (c == '"') {
        quoted = false;
      } else {
        field += c;
      }
    } else if (c == '"') {
      quoted = true;
    } else if (c == sep) {
      row.push_back(field);
      field.clear();
    } else if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
      // Only CR followed by LF ends a record; a lone CR falls through and stays part of the field.
      row.push_back(field);
      rows.push_back(row);
      row.clear();
      field.clear();
      ++i;
    } else {
      field += c;
    }
  }
  // Text after the last CR LF is not returned. The closing form feed and end mark of the export
  // therefore do not count as a sixth row.
  return rows;
}

TEST_F(ReportTest, CsvColumnsReadBackWithSeparatorsQuotesAndAccents) {
  struct Case {
    string form;
    char sep;
    bool file_in_the_way;  // a file named like the export folder, which goes first
  } cases[] = {{"0166", ';', true}, {"0266", '\t', false}};
  for (const auto& c : cases) {
    test::reset_all();
    script("");
    // The stream is a temporary, closed at the end of this statement, so the file is complete
    // before the start meets it in place of the folder.
    if (c.file_in_the_way) std::ofstream(host("C:\\VARDO\\EXPORT")) << "x";
    // reset_all comes first in each round, so the records are built anew, here with a CSV path
    // inside the folder EXPORT.
    state().CA = rec80("+") + rec80("$0001,C:\\SPOOL\\") + rec80("$0002,") + rec80("$0003,") +
                 rec80("$0004,C:\\VARDO\\EXPORT\\PROVA.CSV");
    parameters('E');
    first_start("PROVA");
    printing_program("PROVA", c.form);
    // Columns are counted in bytes, and "è" takes two in UTF-8 but one in code page 437; the text
    // is converted before it is padded, or the columns behind it would shift.
    auto cp = [](const string& u) { return platform::codepage::utf8_to_cp437(u); };
    // A report line: code, description, date and amount at their columns.
    auto row = [&](const string& code, const string& desc, const string& date, const string& amount) {
      // 1 + 5 + 1 + 30 + 1 + 8 + 1 + 13 = 60 characters. The total line below reaches the same 60
      // with 7 + 40 + 13, so its amount falls into the same column.
      return " " + pad(code, 5) + " " + pad(cp(desc), 30) + " " + pad(date, 8) + " " + rpad(amount, 13);
    };
    line(row("Conto", "Descrizione", "  Data", "Importo") + "\r");
    line(row("01001", "Cassa contante", "01/02/26", "1.234,50") + "\r");
    line(row("01002", "Banca \"Alfa\"; c/c 1\tè", "15/03/26", "-12,00") + "\r");
    line(row("01003", "Caffè e Già", " 1/04/26", "5,00") + "\r");
    line(" Totale" + string(40, ' ') + rpad("1.227,50", 13) + "\r");
    end();
    EXPECT_EQ(lib().WSKEY, "D,") << c.form;
    dosfile::close(10);
    string text = slurp(host("C:\\VARDO\\EXPORT\\PROVA.CSV"));
    // The header form of the layout line comes first, as it is.
    string s = c.sep == ';' ? ";" : "|";
    EXPECT_EQ(text.substr(0, text.find("\r\n")),
              "  Cod." + s + "Descrizione                   " + s + "Data    " + s + "    Importo 0.00");
    auto rows = parse_csv(text.substr(text.find("\r\n") + 2), c.sep);
    // ASSERT, because the checks below index rows 0 to 4.
    ASSERT_EQ(rows.size(), 5u) << c.form << text;
    using Row = std::vector<string>;
    EXPECT_EQ(rows[0], (Row{" Conto", pad("Descrizione", 30), "  Data  ", "      Importo"}));
    EXPECT_EQ(rows[1], (Row{" 01001", pad("Cassa contante", 30), "01.02.26", "     1.234,50"}));
    EXPECT_EQ(rows[2], (Row{" 01002", pad(cp("Banca \"Alfa\"; c/c 1\tè"), 30), "15.03.26", "       -12,00"}));
    // The blank in front of the day is filled, " 1/04/26" to "01.04.26", and the slashes become
    // dots as in the other dates.
    EXPECT_EQ(rows[3], (Row{" 01003", pad(cp("Caffè e Già"), 30), "01.04.26", "         5,00"}));
    // "Totale" starts in the code column of the printed line but is expected under the
    // description, with code and date left blank.
    EXPECT_EQ(rows[4], (Row{"      ", pad("Totale", 30), "        ", "     1.227,50"}));
    EXPECT_EQ(right(text, 4), "\r\n\x0c\x1a");
  }
}

TEST_F(ReportTest, SpoolFileWithHeaderIsDeliveredAtTheEnd) {
  script("");
  // The report table that names the spool file: code 2801 is the PRTCODE set by parameters, and
  // the row with 3999 closes the table.
  std::ofstream(host("C:\\VARDO\\VARDOLST"), std::ios::binary)
      << pad(string(42, ' ') + " BILANCIO   2801", 220) << "\r\n"
      << pad(string(42, ' ') + " FINE       3999", 220) << "\r\n";
  parameters('X');
  first_start("BILANCIO");
  EXPECT_EQ(state().SE, 101);
  printing_program("BILANCIO");
  EXPECT_EQ(state().SE, 101);
  line("riga 1\r\n");
  end();
  EXPECT_EQ(state().SE, 101);
  EXPECT_EQ(message(), "BILANCIO Stampa terminata");
  string got = slurp(host("C:\\SPOOL\\_BILA001.001"));
  EXPECT_EQ(left(got, 49), "@S&SSH IM lp1    FN01  01 9 31.12.2015-00:00 NONE");
  EXPECT_EQ(mid(got, 94, 20), "2801001.202612210900");
  EXPECT_EQ(mid(got, 121, 21), "    2\n@T #000001_066\n");
  // A page is 66 lines: "riga 1" with its line end takes 7 characters, 65 more line feeds fill the
  // page, and the 15-character mark of page 2 follows.
  EXPECT_EQ(mid(got, 142, 7 + 65 + 15), "riga 1\n" + string(65, '\n') + "@T #000002_066\n");
  // Delivery leaves no copy in the work folder; the file is then found only under the spool
  // folder, and VARDO.UNI holds its full name.
  EXPECT_FALSE(fs::exists(platform::dospath::workdir() / "_BILA001.001"));
  EXPECT_EQ(slurp(host("C:\\VARDO\\VARDO.UNI")), pad("C:\\SPOOL\\_BILA001.001", 80));
}

TEST_F(ReportTest, EscBeforeTheSpoolFileStopsAMassPrint) {
  for (bool first : {true, false}) {
    SCOPED_TRACE(first);
    script("");
    // Cuts CA back to its five base records, so that the second round does not stack a second
    // parameter record behind the first.
    state().CA.resize(5 * 80);
    parameters('X');
    state().MASSCNT = 3;
    lib().WMASK.clear();
    if (first) {
      platform::keyboard::push({27, 1, 0});
      first_start("BILANCIO");
    } else {
      first_start("BILANCIO");
      ASSERT_EQ(state().SE, 101);
      // Pressed only after the first start has passed, so this round tests that continue mode
      // looks for Esc as well.
      platform::keyboard::push({27, 1, 0});
      printing_program("BILANCIO");
    }
    EXPECT_EQ(state().SE, 103);
    EXPECT_EQ(lib().WMASK, "*Stampa interrotta");
    EXPECT_EQ(state().MASSCNT, -3);
    // The Esc has been taken from the keyboard and cannot stop whatever runs next.
    EXPECT_TRUE(platform::keyboard::empty());
  }
}

TEST_F(ReportTest, TheTitleIsTakenFromP4AtEveryCall) {
  script("");
  parameters('F');
  first_start("BILANCIO");
  printing_program("BILANCIO");
  line("riga 1\r\n");
  // Changed after both starts: the final message must come from P4 as it is now, not from a name
  // remembered at the start.
  lib().P4 = "RIEPILOGO";
  end();
  EXPECT_EQ(state().SHOWN, 104);
  EXPECT_EQ(message(), "RIEPILOGO Stampa terminata");
}

// A rename that fails the next `n` times, as over a file another program holds.
int g_failed_renames = 0;
// Fails with errno set, as the system call would, until the counter is used up. It then goes
// through real(), since the table entry is this very function and calling it would recurse.
int refused_rename(const char* from, const char* to) {
  if (g_failed_renames > 0) {
    --g_failed_renames;
    errno = EACCES;
    return -1;
  }
  return platform::sys::real().rename(from, to);
}

TEST_F(ReportTest, ARetryAfterTheCsvRewriteFailedFiltersTheLineOnce) {
  script("");
  parameters('E');
  first_start("PROVA");
  printing_program("PROVA", "0166");
  line(" 01001 Cassa contante" + string(20, ' ') + "1.234,50\r");
  // One refusal only: the first attempt at the rewrite fails and the retry goes through. The hook
  // goes in after the report line, so it can touch nothing but the end of the report.
  g_failed_renames = 1;
  platform::sys::table().rename = refused_rename;
  end("\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xc4\r\x0c");
  platform::sys::restore();
  // Ended as any report: "finished" shown, the status back at 101.
  EXPECT_EQ(state().SE, 101);
  EXPECT_EQ(state().SHOWN, 104);
  EXPECT_EQ(message(), "PROVA Stampa terminata");
  dosfile::close(10);
  string text = slurp(host("C:\\VARDO\\PROVA.CSV"));
  // The last line was a rule of these characters. None may be left, although the line was handled
  // again on the retry.
  EXPECT_EQ(text.find("\xc4"), string::npos) << text;
  EXPECT_NE(text.find(";"), string::npos) << text;  // cut into columns
  EXPECT_EQ(right(text, 2), "\x0c\x1a");
}

// A disk that is full for the next `n` writes.
int g_full_writes = 0;
// Refuses a set number of writes with "no space left" and writes nothing of them, so a retried
// line must appear whole and just once.
ssize_t full_pwrite(int fd, const void* buf, size_t n, off_t at) {
  if (g_full_writes > 0) {
    --g_full_writes;
    errno = ENOSPC;
    return -1;
  }
  return platform::sys::real().pwrite(fd, buf, n, at);
}

TEST_F(ReportTest, FullDiskIsRetriedUntilItTakesTheLine) {
  script("Wait 10 Esc");
  parameters('F');
  first_start("BILANCIO");
  printing_program("BILANCIO");
  line("prima\r");
  platform::sys::table().pwrite = full_pwrite;
  // Two refusals, then the third attempt succeeds: the line is in the file once and the status is
  // back at 101, while the error text stays in WMASK.
  g_full_writes = 2;
  line("seconda\r");
  EXPECT_EQ(state().SE, 101);
  EXPECT_EQ(lib().WMASK, "*BILANCIO File non accessibile");
  // While the disk stays full, the used-up key script counts as Esc.
  g_full_writes = 1000;
  line("terza\r");
  EXPECT_EQ(state().SE, 102);
  // The disk has room again before the close, which still has to write the end mark. "terza" was
  // given up and is not written late.
  g_full_writes = 0;
  dosfile::close(10);
  EXPECT_EQ(slurp(host("C:\\VARDO\\VARDO.TXT")), "\r\nprima\r\nseconda\r\n\x1a");
}

TEST_F(ReportTest, PortThatCannotBeOpenedIsNotReady) {
  // A path inside the test's own folder where nothing was created, so opening the device fails on
  // any machine.
  set_port(2, "device:" + (root_ / "no-such-printer").string());
  script("Wait 5");
  parameters('Z', 2);
  first_start("BILANCIO");
  EXPECT_EQ(state().SE, 102);
  EXPECT_EQ(lib().WMASK, "*BILANCIO Stampante non pronta");
  EXPECT_EQ(message(), "*BILANCIO Stampante non pronta");
  EXPECT_FALSE(dosfile::is_open(10));
}

TEST_F(ReportTest, PortsFourToNineAreUnavailable) {
  script("Wait 5");
  parameters('Z', 4);
  first_start("BILANCIO");
  EXPECT_EQ(state().SE, 102);
  EXPECT_FALSE(dosfile::is_open(10));
}

TEST_F(ReportTest, QueueThatRefusesTheJobTurnsTheOutcome) {
  // The command "false" fails without taking the job. The lines before are accepted, and the
  // refusal shows only at the end, when the job is handed over.
  set_port(3, "queue:false");
  script("Wait 1 Enter");
  parameters('Z', 3);
  first_start("BILANCIO");
  printing_program("BILANCIO");
  line("riga 1\r\n");
  end();
  EXPECT_EQ(state().SE, 102);
  EXPECT_EQ(lib().WMASK, "*BILANCIO Stampa rifiutata dalla coda di stampa");
  EXPECT_EQ(message(), "*BILANCIO Stampa rifiutata dalla coda di stampa");
}

TEST_F(ReportTest, QueueGetsOneJobForTheWholeReport) {
  fs::path job = out("queue.prn");
  // dd copies its input to the file and replaces what was there, so a report split into two jobs
  // would lose its initialisation and fail the comparison below.
  set_port(3, "queue:dd of=" + job.string() + " status=none");
  script("Wait 1 Enter");
  parameters('Z', 3);
  first_start("BILANCIO");
  printing_program("BILANCIO");
  line("riga 1\r\n");
  // Nothing is handed to the queue while lines are still coming.
  EXPECT_FALSE(fs::exists(job));
  end();
  EXPECT_EQ(state().SE, 101);
  EXPECT_EQ(slurp(job), kInit + "\x12" + "riga 1\r\n\x0c");
}

// The printing programs end their lines with a bare CR; a port is a text
// device that advances the paper at each one, unless it is marked raw.
TEST_F(ReportTest, PortAdvancesALineAtEachCrUnlessMarkedRaw) {
  for (bool raw : {false, true}) {
    // Both rounds print to the same port, so the fixture is set up again; the raw mark is put in
    // afterwards.
    SetUp();
    if (raw) platform::installation().values["printer.lpt1.mode"] = "raw";
    script("Wait 1 Enter");
    parameters('Z', 1);
    first_start("BILANCIO");
    printing_program("BILANCIO");
    line("riga 1\r");
    // Two CRs in a row advance the paper twice, so the text port must show an empty line here.
    line("riga 2\r\r");
    line(E + "Etotale" + E + "F\r");
    end();
    dosfile::close(10);
    string got = slurp(out("LPT1.PRN"));
    const string written = kInit + "\x12" + "riga 1\rriga 2\r\r" + E + "Etotale" + E + "F\r\x0c";
    if (raw) {
      EXPECT_EQ(got, written);
    } else {
      // One line per CR, and not one more.
      EXPECT_EQ(got, kInit + "\x12" + "riga 1\r\nriga 2\r\n\r\n" + E + "Etotale" + E + "F\r\n\x0c");
      // Four CRs were written, one each for "riga 1" and "totale" and two for "riga 2", so four
      // line ends are expected.
      EXPECT_EQ(count(got, "\r\n"), count(written, "\r"));
    }
  }
}

TEST_F(ReportTest, LaserReportKeepsItsJobHeaderOnATextPort) {
  // Indexed by the loop's flag: 0 is the text port, 1 the raw one.
  string got[2];
  for (bool raw : {false, true}) {
    SetUp();
    if (raw) platform::installation().values["printer.lpt1.mode"] = "raw";
    script("");
    parameters('L', 1, 'C');
    first_start("BILANCIO");
    printing_program("BILANCIO");
    line("\x12TOTALE" + E + "E 12" + E + "F\r");
    end();
    dosfile::close(10);
    got[raw] = slurp(out("LPT1.PRN"));
  }
  // The PJL block and the set-up before the report's first line are the same
  // bytes on both; the text port adds only the LF of the line's CR.
  const string pjl_end = "@PJL ENTER LANGUAGE=PCL\r\n";
  size_t head = got[1].find(pjl_end);
  ASSERT_NE(head, string::npos);
  EXPECT_EQ(count(got[0], "@PJL"), count(got[1], "@PJL"));
  size_t line_at = got[1].find("TOTALE");
  ASSERT_NE(line_at, string::npos);
  // The position found in the raw output serves for both. It fits because the line ends of the job
  // header are already CR LF and get no second LF.
  EXPECT_EQ(left(got[0], static_cast<long>(line_at)), left(got[1], static_cast<long>(line_at)));
  string raw_tail = got[1].substr(line_at);
  // Only the first CR of the raw tail is widened to CR LF; the rest, down to the reset and exit,
  // has to match byte for byte.
  EXPECT_EQ(got[0].substr(line_at), raw_tail.replace(raw_tail.find("\r"), 1, "\r\n"));
}

TEST_F(ReportTest, EachProgramStartsWithNoPortWidth) {
  // A width left by an earlier program: at 10 the 16-character line below would be broken in two.
  platform::printer::set_device_width(1, 10);
  script("");
  parameters('L', 1, 'N');
  first_start("BILANCIO");
  printing_program("BILANCIO");  // the program start sets width 255 again
  line("0123456789ABCDEF\r");
  dosfile::close(10);
  EXPECT_NE(slurp(out("LPT1.PRN")).find("0123456789ABCDEF\r\n"), string::npos);
}

}  // namespace
}  // namespace vardo
