// The error lists: the accounts set aside (RWVERNOP) printed before a list,
// and the stop on VAT numbers shared (RWVERDOP) in each form: printed lines,
// the short lines of kind "U", the progress window of the telematic kinds.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "library/core/basic.hpp"
#include "library/core/state.hpp"
#include "platform/dosfile.hpp"
#include "platform/dospath.hpp"
#include "programs/cflist/vardo25e.hpp"
#include "programs/cflist/vardo25l.hpp"
#include "programs/cflist/wtked061.hpp"
#include "programs/frame/frame.hpp"
#include "tests/programs/cflist/cflfixture.hpp"

namespace vardo::test {
namespace {

using namespace cflist;
namespace dosfile = platform::dosfile;

// Calls the two error listings, SETASIDE_LIST and DUPLICATE_STOP, on their own and checks what
// they print or show. Each case first calls setup, which opens the firm and fills the run state
// and page state that the listings read, then writes a small work file, then calls the listing.
// Results come back by three ways: the lines of OUT.TXT, the progress window for kind "T", and the
// status in SE with its text in OUTCOME.
class ErrorLists : public CflistTest {
 protected:
  void setup(char kind, char dest = 'Z') {
    prepare(kind, dest);
    start_values();
    declarant_from_firm();
    R().LISTYEAR = "26";
    // TELKIND is read only after start_values has run on the record that prepare laid out. The
    // telematic kinds print 80 columns wide, the others 95.
    R().WIDTH = R().TELKIND ? 80 : 95;
    R().REPORT = kind != 'T';
    frame::frame().BODYLEN = 50;
    // A line count equal to the body length means a full page, so the first line printed brings
    // the headings with it. That is why the tests find four heading lines before the body.
    frame::frame().LINECNT = 50;
    HEADINGS();
  }
  // The work file `name` := records of `len` bytes.
  static void work_file(const std::string& name, int len, const std::vector<std::string>& recs) {
    // The old file goes first: records are written one by one by number, and a longer earlier file
    // would keep its surplus records behind the new ones.
    if (platform::dospath::file_exists(name)) dosfile::kill(name);
    const int ch = dosfile::freefile();
    dosfile::open(ch, name, dosfile::Mode::Random, len);
    // Record numbers start at 1, so recs[0] becomes record 1. Each text is filled up to the full
    // record length.
    for (size_t i = 0; i < recs.size(); ++i) dosfile::put(ch, static_cast<long>(i + 1), pad(recs[i], len));
    dosfile::close(ch);
  }
  // Trailing blanks are cut from each line, so the expected texts need no padding to the report
  // width.
  static std::string joined(const std::vector<std::string>& lines) {
    std::string t;
    for (const auto& l : lines) t += rtrim(l) + "\n";
    return t;
  }
  // Builds a 128-byte account record: the code lands in columns 9-13, the type in 17, the name
  // from 18, the fiscal code in 81-96 and the VAT number in 97-107.
  static std::string account(const std::string& code, char type, const std::string& name, const std::string& fiscal,
                             const std::string& vat) {
    std::string a(128, ' ');
    mid_assign(a, 1, "C 000001" + code);
    a[16] = type;
    mid_assign(a, 18, name);
    mid_assign(a, 81, fiscal);
    mid_assign(a, 97, vat);
    return a;
  }
};

// The marks depend on the account: the private person (type "P") is marked only for the fiscal
// code, and the firm that has a fiscal code only for the VAT number. A name is printed up to its
// slash, so "ROSSI/VIA ROMA" gives "ROSSI". The closing sentence differs between destinations "Z"
// and "D".
TEST_F(ErrorLists, TheAccountsSetAside) {
  struct Case {
    const char* name;
    char dest;
    int count;
    std::vector<std::string> recs;
    std::string expected;
  } cases[] = {
      {"one account", 'Z', 1, {account("60001", ' ', "ROSSI/VIA ROMA", space(16), "00000000000")},
       "60001 ROSSI                                  *scartato*            ****mancante**** **mancante*\n"
       "                                               1 errore\n"
       "***** Questi errori inibiscono la preparazione del file telematico ****\n"},
      {"a private person and a firm with a fiscal code only, to the spreadsheet", 'D', 2,
       {account("60001", 'P', "ROSSI MARIO", space(16), space(11)),
        account("70001", ' ', "OMEGA SRL", "RSSMRA80A01F205X", "00000000000")},
       "60001 ROSSI MARIO                            *scartato*            ****mancante****\n"
       "70001 OMEGA SRL                              *scartato*                             **mancante*\n"
       "                                               2 errori\n"
       "***** Elaborazione Elenco impossibile  *****\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    setup('L', c.dest);
    R().NOPCOUNT = c.count;
    work_file("RWVERNOP", 128, c.recs);
    const auto lines = printed_lines("C:\\VARDO\\OUT.TXT", [] { SETASIDE_LIST(); });
    EXPECT_EQ(state().SE, 0);
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(rtrim(lines[2]), "      ***Conti senza Cod.Fiscale/P.Iva ***");
    EXPECT_EQ(mid(lines[3], 40, 31), string_of(31, '-'));
    EXPECT_EQ(joined(std::vector<std::string>(lines.begin() + 4, lines.end())), c.expected);
    // The headings are built again and the list proper starts a new page.
    EXPECT_EQ(rtrim(frame::frame().HDR[3]), "      Totali fatturato per conto                Clienti");
    EXPECT_EQ(frame::frame().LINECNT, frame::frame().BODYLEN);
  }
  // RWVERNOP missing: status 234.
  setup('L');
  dosfile::kill("RWVERNOP");
  printed_lines("C:\\VARDO\\OUT.TXT", [] { SETASIDE_LIST(); });
  EXPECT_EQ(state().SE, 234);
  // The failed open must not leave channel 12 occupied.
  EXPECT_FALSE(dosfile::is_open(12));
}

TEST_F(ErrorLists, VatNumbersSharedStopTheRun) {
  // Records of 95 characters, with the VAT number in columns 85-95: 26 characters of account and
  // name, 41 blanks, a 17-character mark, then 11 digits. The empty first record prints as a blank
  // line.
  const std::vector<std::string> dup = {
      "",
      "70003 TELEFONIA LAMBDA SPA" + space(41) + "**p.Iva uguale** 09789010155",
      "70005 LAMBDA SERVIZI SRL" + space(43) + "**p.Iva uguale** 09789010155",
  };
  // For kind "U" the line is rebuilt to fit 80 columns, with the VAT number in 56-66. For
  // destination "D" the second character of each record becomes byte A0, so "70003" prints as "7",
  // A0, "003", and the blank record as a blank and A0.
  struct Case {
    char kind, dest;
    std::vector<std::string> lines;  // after the four heading lines
  } cases[] = {
      {'L', 'Z',
       {"", rtrim(dup[1]), rtrim(dup[2]), "", "***** Elaborazione Elenco impossibile  *****"}},
      {'U', 'Z',
       {"", "  70003 TELEFONIA LAMBDA SPA" + space(27) + "09789010155  p.Iva uguale",
        "  70005 LAMBDA SERVIZI SRL" + space(29) + "09789010155  p.Iva uguale", "",
        "  ***** Elaborazione Elenco impossibile  *****"}},
      {'L', 'D',
       {" \xa0", rtrim("7\xa0" + dup[1].substr(2)), rtrim("7\xa0" + dup[2].substr(2)), "",
        "***** Elaborazione Elenco impossibile  *****"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(1, c.kind) + c.dest);
    setup(c.kind, c.dest);
    work_file("RWVERDOP", 95, dup);
    script("Enter");
    const auto lines = printed_lines("C:\\VARDO\\OUT.TXT", [] { DUPLICATE_STOP(); });
    EXPECT_EQ(state().SE, 299);
    EXPECT_EQ(R().OUTCOME, "*Elaborazione Elenco impossibile per errori");
    ASSERT_EQ(lines.size(), 4 + c.lines.size()) << joined(lines);
    // Heading line 3 names the list, also over the telematic headings.
    EXPECT_EQ(left(lines[2], 43), "      *** Conti con uguale partita IVA ****") << joined(lines);
    for (size_t i = 0; i < c.lines.size(); ++i) EXPECT_EQ(rtrim(lines[4 + i]), c.lines[i]) << i;
  }
  // Kind "T": no report, the lines go to the progress window.
  setup('T');
  // The message archive and then the window are opened by hand, because the stop is called here
  // without the steps of a run before it, and its lines need the window on the screen.
  archive();
  {
    int a = 2832, b = 8, c = 11, d = 30;
    std::string none;
    WTKED061(a, b, c, d, none);
  }
  work_file("RWVERDOP", 95, dup);
  script("Wait 2 Enter");
  DUPLICATE_STOP();
  EXPECT_EQ(state().SE, 299);
  // In the window, account and name are cut at 24 characters to leave room for the number and the
  // mark in 49 columns: "LAMBDA SPA" ends as "LAMBDA S", while the second account fits exactly.
  EXPECT_EQ(screen_text(8, 30, 49), "70003 TELEFONIA LAMBDA S 09789010155 p.Iva uguale");
  EXPECT_EQ(screen_text(9, 30, 49), "70005 LAMBDA SERVIZI SRL 09789010155 p.Iva uguale");
  EXPECT_EQ(screen_text(10, 30, 46), "  ***** Elaborazione Elenco impossibile  *****");
  // No RWVERDOP: the run goes on.
  setup('L');
  dosfile::kill("RWVERDOP");
  DUPLICATE_STOP();
  EXPECT_EQ(state().SE, 0);
  EXPECT_EQ(R().OUTCOME, "");
}

}  // namespace
}  // namespace vardo::test
