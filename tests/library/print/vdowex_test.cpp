// The hand-over of a finished report to the office programs (VDOWEX) and the
// RTF document (WTKED063), on the demo installation. The office programs are
// stand-ins that print the arguments they get into the office log.
#include "library/print/vdowex.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "demo/builder/demobuild.hpp"
#include "library/core/basic.hpp"
#include "library/core/state.hpp"
#include "library/print/wtked063.hpp"
#include "library/print/wtked141.hpp"
#include "library/print/wtked142.hpp"
#include "library/screen/wtked100.hpp"
#include "platform/bios.hpp"
#include "platform/codepage.hpp"
#include "platform/dosfile.hpp"
#include "platform/dospath.hpp"
#include "platform/install.hpp"
#include "platform/office.hpp"
#include "platform/screen.hpp"
#include "platform/spawn.hpp"
#include "suite/dispatcher.hpp"
#include "tests/support/fixture.hpp"

namespace vardo {
namespace {

namespace fs = std::filesystem;
namespace dosfile = platform::dosfile;
using std::string;
using Words = std::vector<string>;

using test::slurp;
string cp(const string& utf8) { return platform::codepage::utf8_to_cp437(utf8); }
const string kCsvFilter = "--infilter=Text - txt - csv (StarCalc):59/9,34,3,1";
const string kTextFilter = "--infilter=Text (encoded):UTF8,CRLF,,";

class HandOver : public test::SuiteTest {
 protected:
  void SetUp() override {
    SuiteTest::SetUp();
    fresh("");
  }
  void TearDown() override {
    EXPECT_TRUE(platform::office::settle(30));
    SuiteTest::TearDown();
  }
  // A program start on the demo installation: its parameter file in CA, the
  // message archive named, stand-ins for the office programs, the test report.
  platform::HeadlessBackend& fresh(const string& keys) {
    test::reset_all();
    auto& b = script(keys);
    b.idle_limit = 1e9;
    auto& S = state();
    S.CA = slurp(host("C:\\VARDOPAR"));
    S.MSGROW = 1;
    S.MSGCOL = 33;
    S.MSG = "09AVARDOMSG";
    WTKED100();
    set_field(388, "01");
    lib().P4 = "PROVA";
    set("office.writer", "printf W:%s\\n {args}");
    set("office.calc", "printf C:%s\\n {args}");
    set("office.pdf", "cp {file} {pdf}");
    set("office.viewer", "printf V:%s\\n {file}");
    std::error_code ec;
    fs::remove(log(), ec);
    for (const char* f : {"C:\\LOCALE\\VARDOWOR.INI", "C:\\LOCALE\\VARDOEXC.INI", "C:\\VARDO\\VARDO.DOC"})
      fs::remove(host(f), ec);
    return b;
  }
  static void set(const string& key, const string& value) { platform::installation().values[key] = value; }
  static void set_field(long pos, const string& value, long width = 61) {
    mid_assign(state().CA, pos, pad(value, pos == 388 ? 8 : width));
  }
  // The other office set: no "OPENOF" in the office folder; optionally the
  // word-processor macros and the spreadsheet workbook installed.
  void other_set(bool macros, bool workbook) {
    set_field(247, "C:\\WINOFF\\");
    if (macros) set_field(487, "C:\\WINOFF\\MACRO\\");
    if (workbook) {
      set_field(567, "C:\\WINOFF\\XLSTART\\");
      fs::create_directories(host("C:\\WINOFF\\XLSTART"));
      std::ofstream(host("C:\\WINOFF\\XLSTART\\VARDO.XLS")) << "workbook";
    }
  }
  // The report's text file, as the print driver leaves it.
  void text_file(const std::vector<string>& lines) {
    dosfile::open(20, "C:\\VARDO\\VARDO.TXT", dosfile::Mode::Output);
    for (const auto& l : lines) dosfile::print_line(20, l);
    dosfile::close(20);
  }
  // The print's parameter record with its destination and density letters; VDOWEX.
  void hand_over(char letter, char density = 'N', int se = 101) {
    auto& S = state();
    const string text = "LPT1   %n," + string(1, letter) + "%s,66%r," + string(1, density) + "  %c";
    S.P21 = static_cast<int>(S.CA.size()) + 7;
    S.P22 = static_cast<int>(text.size());
    S.CA += pad("$2801," + text, 80);
    S.SE = se;
    VDOWEX();
  }
  static fs::path log() { return platform::dospath::workdir() / "office.log"; }
  // What the stand-in with `tag` was given, once the detached programs have ended.
  static Words given(const string& tag) {
    EXPECT_TRUE(platform::office::settle(30));
    Words out;
    std::istringstream in(slurp(log()));
    for (string l; std::getline(in, l);)
      if (l.rfind(tag + ":", 0) == 0) out.push_back(l.substr(tag.size() + 1));
    return out;
  }
  string path(const string& dos) const { return host(dos).string(); }
  // Screen text of row `r` from `col`, `len` cells, as UTF-8.
  static string row(int r, int col = 1, int len = 80) {
    return platform::codepage::cp437_to_utf8(test::screen_cells(r, col, len));
  }
  static string message() { return rtrim(row(1, 33, 48)); }
};

TEST_F(HandOver, ArgumentVectorsForEachDestinationAndBothOfficeSets) {
  const string doc = path("C:\\VARDO\\VARDO.DOC"), csv = path("C:\\VARDO\\VARDO.CSV");
  const string pdf = path("C:\\VARDO") + "/VARDO.pdf";
  struct Case {
    bool open;
    char letter;
    string keys, tag;
    Words argv;  // "*VARDO.TXT": the program's private copy of the text file
    string wmask, ini, ini_text;
    bool macros = false;
  } cases[] = {
      {true, 'W', "", "W", {"--nologo", doc}, "PROVA stampa inviata a Word OpenOffice", "", ""},
      // Macros left from the other set: the document is still what the word processor opens.
      {true, 'W', "", "W", {"--nologo", doc}, "PROVA stampa inviata a Word OpenOffice", "", "", true},
      {false, 'W', "", "W", {"--nologo", kTextFilter, "*VARDO.TXT"}, "PROVA stampa inviata a Word", "C:\\LOCALE\\VARDOWOR.INI",
       "C:\\VARDO\\VARDO.TXT\r\n01\r\n"},
      {true, 'D', "", "C", {kCsvFilter, csv}, "PROVA stampa inviata a Excel OpenOffice", "C:\\LOCALE\\VARDOEXC.INI",
       "C:\\VARDO\\VARDO.xls\r\n01\r\n"},
      {true, 'E', "", "C", {kCsvFilter, csv}, "PROVA stampa inviata a Excel OpenOffice", "C:\\LOCALE\\VARDOEXC.INI",
       "C:\\VARDO\\VARDO.xls\r\n01\r\n"},
      {false, 'D', "Enter", "C", {"--nologo", "--view", kCsvFilter, csv}, "PROVA stampa inviata a Excel",
       "C:\\LOCALE\\VARDOEXC.INI", "C:\\VARDO\\VARDO.xls\r\n01\r\n"},
      {false, 'E', "Enter", "C", {"--nologo", "--view", kCsvFilter, csv}, "PROVA stampa inviata a Excel",
       "C:\\LOCALE\\VARDOEXC.INI", "C:\\VARDO\\VARDO.xls\r\n01\r\n"},
      {true, 'P', "", "V", {pdf}, "", "", ""},
      {false, 'P', "", "V", {pdf}, "", "", ""},
  };
  for (const auto& c : cases) {
    const string what = string(c.open ? "free set, " : "other set, ") + c.letter;
    fresh(c.keys);
    if (!c.open) other_set(true, true);
    if (c.macros) set_field(487, "C:\\WINOFF\\MACRO\\");
    if (c.letter == 'P' && !c.open) set_field(1047, "C:\\PROGRA~1\\PDFVIEW\\VIEWER.EXE");
    text_file({"", "PROVA di stampa", "\f", "Pagina 2"});
    hand_over(c.letter);
    EXPECT_EQ(state().SE, 0) << what;
    EXPECT_EQ(lib().WMASK, c.wmask) << what;
    EXPECT_EQ(lib().WDOCOUT, "") << what;
    Words argv = given(c.tag);
    ASSERT_EQ(argv.size(), c.argv.size()) << what << "\n" << slurp(log());
    for (size_t i = 0; i < argv.size(); ++i) {
      if (c.argv[i] == "*VARDO.TXT") {
        EXPECT_EQ(argv[i].rfind((platform::dospath::workdir() / "office-").string(), 0), 0u) << what << argv[i];
        EXPECT_EQ(fs::path(argv[i]).filename(), "VARDO.TXT") << what;
      } else {
        EXPECT_EQ(argv[i], c.argv[i]) << what;
      }
    }
    if (!c.ini.empty()) {
      EXPECT_EQ(slurp(host(c.ini)), c.ini_text + "\x1a") << what;
      EXPECT_EQ(mid(state().CA, 388, 8), space(8)) << what << ": the form code is taken";
    } else {
      EXPECT_EQ(mid(state().CA, 388, 2), "01") << what;
    }
    // The word processor's and the PDF's text file is gone; the CSV stays.
    if (c.letter == 'W' || c.letter == 'P') {
      EXPECT_FALSE(fs::exists(host("C:\\VARDO\\VARDO.TXT"))) << what;
    }
    if (c.letter == 'W' || c.letter == 'P') {
      EXPECT_EQ(fs::exists(host("C:\\VARDO\\VARDO.DOC")), c.open || c.letter == 'P') << what;
    }
    // The notice before a start names the program, unless the PDF printer runs.
    if (c.letter != 'P') {
      const string program = c.letter == 'W' ? (c.open ? "SWRITER.EXE!" : "WINWORD.EXE!") : (c.open ? "SCALC.EXE!" : "EXCEL.EXE!");
      EXPECT_EQ(row(4, 59, static_cast<int>(program.size())), program) << what;
      EXPECT_EQ(message(), c.wmask) << what;
    } else {
      EXPECT_EQ(message(), "PROVA stampa inviata a PDF") << what;
      EXPECT_NE(row(3).find("convertito in PDF"), string::npos) << what;
    }
  }
}

TEST_F(HandOver, WordGetsTheTextFileAfterItsNameIsGone) {
  other_set(true, false);
  set("office.writer", "cat {file}");
  text_file({"Bilancio di verifica", cp("Società e già così"), "Totale 1.234,50"});
  hand_over('W', 'C');
  EXPECT_EQ(state().SE, 0);
  // Deleted at once, as before; the program read its own copy, in UTF-8 and
  // without the end-of-file mark.
  EXPECT_FALSE(fs::exists(host("C:\\VARDO\\VARDO.TXT")));
  EXPECT_TRUE(platform::office::settle(30));
  const string log_text = slurp(log());
  EXPECT_NE(log_text.find("Bilancio di verifica\r\nSocietà e già così\r\nTotale 1.234,50\r\n"), string::npos)
      << log_text;
  EXPECT_EQ(log_text.find('\x1a'), string::npos) << log_text;
  // Density C with the macros installed: the compressed macro's switch, which has no counterpart.
  EXPECT_NE(log_text.find("- /mVARDOcompresso (dropped)"), string::npos) << log_text;
}

TEST_F(HandOver, SpreadsheetOfTheOtherSetAsksAndWaitsUpTo180Seconds) {
  struct Case {
    string csv, keys;
    bool workbook, started, data_mode;
    string row13, row14, ini;
  } cases[] = {
      {"C:\\STAMPE\\BILANCIO.CSV", "Enter", true, true, false, "BILANCIO.xls", "STAMPE (disco C)",
       "C:\\STAMPE\\BILANCIO.xls\r\n01\r\n\x1a"},
      {"C:\\STAMPE\\BILANCIO.CSV", "", true, true, false, "BILANCIO.xls", "STAMPE (disco C)",
       "C:\\STAMPE\\BILANCIO.xls\r\n01\r\n\x1a"},
      {"C:\\STAMPE\\BILANCIO.CSV", "Esc", true, false, false, "BILANCIO.xls", "STAMPE (disco C)", ""},
      {"C:\\STAMPE\\BILANCIO.CSV", "F5", true, false, false, "BILANCIO.xls", "STAMPE (disco C)", ""},
      // At the drive's root: no folder part. Data mode: no form code in the INI file.
      {"D:\\EXPORT.CSV", "Esc", true, false, true, "EXPORT.xls", "nel disco     ", ""},
      {"C:\\VARDO\\EXPORT.CSV", "Enter", true, true, true, "EXPORT.xls", "VARDO (disco C)",
       "C:\\VARDO\\EXPORT.xls\r\n\x1a"},
      {"C:\\STAMPE\\BILANCIO.CSV", "", false, false, false, "", "", ""},
  };
  for (const auto& c : cases) {
    const string what = c.csv + " [" + c.keys + "]";
    fresh(c.keys);
    other_set(false, c.workbook);
    set_field(327, c.csv);
    const double t0 = platform::bios::now().seconds;
    hand_over('E');
    const double waited = platform::bios::now().seconds - t0;
    EXPECT_EQ(given("C").empty(), !c.started) << what;
    EXPECT_EQ(fs::exists(host("C:\\LOCALE\\VARDOEXC.INI")), !c.ini.empty()) << what;
    if (!c.ini.empty()) {
      EXPECT_EQ(slurp(host("C:\\LOCALE\\VARDOEXC.INI")), c.ini) << what;
    }
    if (!c.workbook) {
      EXPECT_EQ(state().SE, 99) << what;
      EXPECT_EQ(lib().WMASK, "*Impossibile inviare la stampa ad Excel") << what;
      EXPECT_EQ(message(), "-Manca VARDO.XLS nella cartella delle macro") << what;
      continue;
    }
    // Without a key the start goes ahead once the 180 seconds are over.
    if (c.keys.empty()) {
      EXPECT_GE(waited, 180) << what;
    }
    if (!c.keys.empty()) {
      EXPECT_LT(waited, 180) << what;
    }
    if (c.started) {
      EXPECT_EQ(lib().WMASK, c.data_mode ? "Dati inviati a Excel" : "PROVA stampa inviata a Excel") << what;
      continue;
    }
    // Cancelled: the question stays on the screen, with the data file's name and place.
    EXPECT_EQ(state().SE, 0) << what;
    EXPECT_NE(row(11).find(c.data_mode ? "I dati vanno" : "La stampa va"), string::npos) << what;
    EXPECT_EQ(row(13, 43, static_cast<int>(c.row13.size())), c.row13) << what;
    if (c.row14 == "nel disco     ") {
      EXPECT_EQ(row(14, 21, 14), c.row14) << what;
      EXPECT_EQ(row(14, 43, 1), "D") << what;
    } else {
      EXPECT_EQ(row(14, 43, static_cast<int>(c.row14.size())), c.row14) << what;
    }
  }
}

TEST_F(HandOver, OutcomesThatStartNothing) {
  struct Case {
    int se;
    bool with_letter;
    char letter;
  } cases[] = {{102, true, 'W'}, {101, false, 'W'}, {101, true, 'F'}, {101, true, 'V'}};
  for (const auto& c : cases) {
    fresh("");
    text_file({"riga"});
    auto& S = state();
    if (c.with_letter) {
      hand_over(c.letter, 'N', c.se);
    } else {
      S.P21 = static_cast<int>(S.CA.size()) + 7;
      S.P22 = 10;
      S.CA += pad("$2801,LPT1   %n", 80);
      S.SE = c.se;
      VDOWEX();
    }
    EXPECT_TRUE(given("W").empty() && given("C").empty()) << c.se << c.letter;
    EXPECT_TRUE(fs::exists(host("C:\\VARDO\\VARDO.TXT"))) << c.se << c.letter;
  }
  // 599 sends any report to the spreadsheet.
  fresh("");
  hand_over('W', 'N', 599);
  EXPECT_EQ(given("C"), (Words{kCsvFilter, path("C:\\VARDO\\VARDO.CSV")}));
}

TEST_F(HandOver, PdfThatIsNotMadeOrCannotBeShown) {
  struct Case {
    string converter, viewer, wmask;
  } cases[] = {
      {"false", "printf V:%s\\n {file}", "*Documento PDF non creato"},
      {"true", "printf V:%s\\n {file}", "*Documento PDF non creato"},
      {"cp {file} {pdf}", "/nonexistent/viewer", "*PDF creato, visualizzatore non avviato"},
      {"/nonexistent/converter {file}", "printf V:%s\\n {file}", "*Impossibile avviare PDFCREAT.EXE"},
  };
  for (const auto& c : cases) {
    fresh("");
    set("office.pdf", c.converter);
    set("office.viewer", c.viewer);
    text_file({"PROVA"});
    hand_over('P');
    EXPECT_EQ(state().SE, 99) << c.converter;
    EXPECT_EQ(lib().WMASK, c.wmask) << c.converter;
    EXPECT_EQ(message(), c.wmask) << c.converter;
    EXPECT_TRUE(given("V").empty()) << c.converter;
  }
}

// --- the RTF document -----------------------------------------------------------------------

// An RTF reader for the checks: groups must balance, and the text of the
// document body comes back with \par as "\n", \page as "\f", \uN as its
// character (its "?" skipped) and the escaped symbols as themselves.
struct Rtf {
  bool balanced = true;
  std::vector<string> words;  // control words with their numbers ("rtf1", "u232"), in order
  string text;                // UTF-8
};

Rtf read_rtf(const string& doc) {
  Rtf r;
  int depth = 0;
  std::vector<bool> skip{false};  // per group: a destination whose text is not body text
  bool first_word = false;
  size_t end = doc.rfind('}');
  for (size_t i = 0; i < doc.size(); ++i) {
    char c = doc[i];
    if (i > end) {
      // After the document: only line ends and the end-of-file mark.
      if (c != '\r' && c != '\n' && c != '\x1a') r.balanced = false;
      continue;
    }
    if (c == '{') {
      ++depth;
      skip.push_back(skip.back());
      first_word = true;
      continue;
    }
    if (c == '}') {
      if (--depth < 0) r.balanced = false;
      if (skip.size() > 1) skip.pop_back();
      continue;
    }
    if (c == '\r' || c == '\n') continue;
    if (c != '\\') {
      if (!skip.back()) r.text += c;
      first_word = false;
      continue;
    }
    char n = i + 1 < doc.size() ? doc[i + 1] : '\0';
    if (!std::isalpha(static_cast<unsigned char>(n))) {
      ++i;
      if (!skip.back() && (n == '\\' || n == '{' || n == '}')) r.text += n;
      if (n == '*') skip.back() = true;
      continue;
    }
    size_t j = i + 1;
    while (j < doc.size() && std::isalpha(static_cast<unsigned char>(doc[j]))) ++j;
    string word = doc.substr(i + 1, j - i - 1);
    size_t k = j;
    if (k < doc.size() && (doc[k] == '-' || std::isdigit(static_cast<unsigned char>(doc[k])))) ++k;
    while (k < doc.size() && std::isdigit(static_cast<unsigned char>(doc[k]))) ++k;
    const string number = doc.substr(j, k - j);
    if (k < doc.size() && doc[k] == ' ') ++k;
    i = k - 1;
    r.words.push_back(word + number);
    if (first_word && (word == "fonttbl" || word == "colortbl" || word == "stylesheet" || word == "info"))
      skip.back() = true;
    first_word = false;
    if (skip.back()) continue;
    if (word == "par") r.text += "\n";
    if (word == "page") r.text += "\f";
    if (word == "u") {
      int v = std::stoi(number);
      platform::codepage::append_utf8(r.text, static_cast<char32_t>(v < 0 ? v + 65536 : v));
      if (i + 1 < doc.size() && doc[i + 1] == '?') ++i;
    }
  }
  if (depth != 0) r.balanced = false;
  return r;
}

bool has(const std::vector<string>& v, const string& s) { return std::find(v.begin(), v.end(), s) != v.end(); }

TEST(RtfText, EscapesBeforeFormFeedsBecomePageBreaks) {
  struct Case {
    string in, out;
  } cases[] = {
      {"C:\\VARDO {1}", "C:\\\\VARDO \\{1\\}"},
      {cp("Caffè già €"), "Caff\\u232? gi\\u224? ?"},  // "€" is not in code page 437: "?" stays itself
      {cp("░▒▓█"), "\\u9617?\\u9618?\\u9619?\\u9608?"},
      {"a\fb\f", "a\\page b\\page "},
  };
  for (const auto& c : cases) EXPECT_EQ(rtf_line(c.in), c.out) << c.in;
}

TEST_F(HandOver, ReportBecomesAnRtfDocumentThroughItsSection) {
  // The report goes through the report start and the print driver to the
  // word-processor text file, as a printing program sends it.
  const std::vector<string> report = {"Bilancio {2026} al 31/12", "Conto C:\\CASSA", "Caffè, già più: €uro ½",
                                      "", "Pagina 2 ░ fine"};
  struct Case {
    string form;
    string section_word;  // a control word only that section's head has
  } cases[] = {{"01", "margl1134"}, {"02", "landscape"}, {"07", "fs18"}};
  for (const auto& c : cases) {
    fresh("");
    auto& S = state();
    auto& L = lib();
    const string text = "LPT1   %n,W%s,66%r,N  %c";
    S.P21 = static_cast<int>(S.CA.size()) + 7;
    S.P22 = static_cast<int>(text.size());
    S.CA += pad("$2801," + text, 80);
    S.PRTCODE = 2801;
    L.WLINE = "\x12\x1b" "CB";
    S.PRTCMD = -1;
    L.WOUT = c.form + "66";
    S.SE = 100;
    WTKED142();
    prepare_program_start();
    S.MSGROW = 1;
    S.MSGCOL = 33;
    S.MSG = "09AVARDOMSG";
    WTKED100();
    L.P4 = "PROVA";
    L.WOUT = c.form + "66";
    S.PRTCMD = 0;
    WTKED142();
    for (size_t i = 0; i < report.size(); ++i) {
      L.WLINE = cp(report[i]) + (i == 2 ? "\r\x0c" : "\r\n");
      S.PRTCMD = 0;
      WTKED141();
    }
    S.SE = 104;
    L.WLINE = "\x0c";
    S.PRTCMD = 0;
    WTKED141();
    dosfile::close(10);
    const string written = slurp(host("C:\\VARDO\\VARDO.TXT"));
    S.SE = 101;
    VDOWEX();
    ASSERT_EQ(S.SE, 0) << c.form << " " << lib().WMASK;

    const string doc = slurp(host("C:\\VARDO\\VARDO.DOC"));
    Rtf rtf = read_rtf(doc);
    EXPECT_TRUE(rtf.balanced) << c.form << doc;
    EXPECT_EQ(doc.rfind("{\\rtf1", 0), 0u) << c.form;
    for (const char* w : {"rtf1", "ansi", "uc1", "fonttbl", "par", "page", "u232", "u9617"}) {
      EXPECT_TRUE(has(rtf.words, w)) << w;
    }
    EXPECT_TRUE(has(rtf.words, c.section_word)) << c.form << " " << mid(S.CA, 388, 8) << doc;
    // The text back: the text file's lines, each after a paragraph break, a
    // form feed line as the page break of the line after it.
    string expected;
    std::istringstream in(written.substr(0, written.find('\x1a')));
    bool started = false, held = false;
    for (string l; std::getline(in, l);) {
      if (!l.empty() && l.back() == '\r') l.pop_back();
      l = l == "\f" ? l : platform::codepage::cp437_to_utf8(l);
      if (!started && l.empty()) continue;
      started = true;
      if (l == "\f") {
        held = true;
        continue;
      }
      expected += "\n" + string(held ? "\f" : "") + l;
      held = false;
    }
    EXPECT_EQ(rtf.text, expected) << c.form;
    // And the report's own lines are all there.
    for (const auto& l : report)
      if (!l.empty()) {
        EXPECT_NE(rtf.text.find(platform::codepage::cp437_to_utf8(cp(l))), string::npos) << l;
      }
    EXPECT_NE(rtf.text.find("\f"), string::npos) << c.form;

    // Where LibreOffice is installed, it reads the document back as text.
    if (!platform::spawn::runnable("soffice")) continue;
    const fs::path outdir = root_ / "rtf-check";
    pid_t pid = platform::spawn::start(
        {"soffice", "--headless", "-env:UserInstallation=file://" + (root_ / "lo-profile").string(), "--convert-to",
         "txt:Text (encoded):UTF8", "--outdir", outdir.string(), host("C:\\VARDO\\VARDO.DOC").string()});
    auto status = platform::spawn::wait_for(pid, 120);
    if (!status) continue;  // too slow here: the structural checks stand
    const string back = slurp(outdir / "VARDO.txt");
    EXPECT_NE(back.find("Bilancio {2026} al 31/12"), string::npos) << back;
    EXPECT_NE(back.find("Conto C:\\CASSA"), string::npos) << back;
    EXPECT_NE(back.find("Caffè, già più: ?uro ½"), string::npos) << back;
  }
}

TEST_F(HandOver, DocumentRefusals) {
  auto templates = [&](const string& source) {
    // A template made by the demo builder's own writer.
    for (const auto& k : demo::source_kinds())
      if (string(k.extension) == ".rtf")
        k.write("@target C:\\VARDO\\VARDORTF\n" + source, "test.rtf", demo::Output{root_, platform::installation().drives});
  };
  struct Case {
    string p4, source;
    bool hold_doc;
    string wmask;
    bool doc_left;
  } cases[] = {
      {"ESERCIZIO", "", false, "*Nome stampa errato: ESERCIZIO<", false},
      {"PROV", "", false, "*Nome stampa errato: PROV<", false},
      {"PROVA", "@section BILANCIO 01\n{\\rtf1\n@report\n}\n@end\n", false, "*Stampa non prevista in VARDORTF", false},
      {"PROVA", "@section PROVA 01\n{\\rtf1\n@report\n}\n@end\n", true,
       "*C:\\VARDO\\VARDO.DOC in uso: chiudere il documento ", true},
  };
  for (const auto& c : cases) {
    fresh("");
    if (!c.source.empty()) templates(c.source);
    text_file({"riga"});
    std::ofstream(host("C:\\VARDO\\VARDO.DOC")) << "old";
    if (c.hold_doc) dosfile::open(30, "C:\\VARDO\\VARDO.DOC", dosfile::Mode::Random, 128, dosfile::Access::ReadWrite, dosfile::Share::DenyReadWrite);
    auto& L = lib();
    L.P4 = c.p4;
    L.WKEY = "@DOC";
    L.WDOC = "C:\\VARDO\\VARDO.TXT";
    L.WOUT = "01";
    WTKED063();
    EXPECT_EQ(state().SE, 99) << c.p4;
    EXPECT_EQ(L.WMASK, c.wmask) << c.p4;
    EXPECT_EQ(message(), rtrim(left(c.wmask, 48))) << c.p4;
    if (c.hold_doc) dosfile::close(30);
    EXPECT_EQ(fs::exists(host("C:\\VARDO\\VARDO.DOC")), c.doc_left || c.p4 != "PROVA") << c.p4;
  }
  // A section without its end line: the document made so far is deleted, and
  // so is the text file.
  fresh("");
  text_file({"riga"});
  const string marker = "@PROVA    01**" + string(66, '-');
  std::ofstream(host("C:\\VARDO\\VARDORTF"), std::ios::binary)
      << "@PROVA    0101" + string(66, '-') + "\r\n{\\rtf1\r\n@PROVA    0102" + string(66, '-') + "\r\n}\r\n";
  auto& L = lib();
  L.WKEY = "@DOC";
  L.WDOC = "C:\\VARDO\\VARDO.TXT";
  L.WOUT = "01";
  WTKED063();
  EXPECT_EQ(L.WMASK, "*File VARDORTF non valido");
  EXPECT_FALSE(fs::exists(host("C:\\VARDO\\VARDO.DOC")));
  EXPECT_FALSE(fs::exists(host("C:\\VARDO\\VARDO.TXT")));
  // The sibling program's template and extension.
  fresh("");
  text_file({"riga"});
  L.P4 = "PROVA";
  L.WKEY = "GOLMARTF@RTF";
  L.WDOC = "C:\\VARDO\\VARDO.TXT";
  WTKED063();
  EXPECT_EQ(L.WDOCOUT, "C:\\VARDO\\VARDO.RTF");
  EXPECT_EQ(L.WMASK, "*Nome stampa errato: PROVA<");
}

}  // namespace
}  // namespace vardo
