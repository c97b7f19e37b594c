// The list pass of "L", "M" and "N" over short document-line files: the
// account header lines made by the extraction's own code, the document lines
// laid out as the aggregation writes them. Printed lines against golden
// files, totals to the cent, the detail line's notes and the closing notes.
//
// The golden files beside this test were made with
//   VARDO_GOLDEN=rewrite build/default/tests/test_programs --gtest_filter='ListPass.*'
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "library/core/basic.hpp"
#include "library/core/state.hpp"
#include "library/format/stz.hpp"
#include "platform/dosfile.hpp"
#include "platform/dospath.hpp"
#include "programs/cflist/fntae.hpp"
#include "programs/cflist/vardo25e.hpp"
#include "programs/cflist/vardo25l.hpp"
#include "programs/frame/frame.hpp"
#include "tests/programs/cflist/cflfixture.hpp"

namespace vardo::test {
namespace {

using namespace cflist;
namespace dosfile = platform::dosfile;

using Records = std::vector<std::string>;

// Feeds LISTS short files of 128-character records and checks what it prints for kinds L, M and N.
// The builders lay out a firm line, account lines and document lines in the order the pass reads
// them, with kZ as the last record. A test calls setup first, which prepares the run and its
// headings, may then change fields of R(), and calls list, which writes the records to RWVCLIFO,
// runs LISTS and returns the printed lines. Whole listings go against golden files; single lines
// are picked out with line_of and compared by column.
std::string digits(double v, int code) { return STZ(v, code); }

// The firm header line of firm `firm` (six digits).
std::string firm_line(const std::string& firm, const std::string& name = "ALFA COSTRUZIONI SRL/VIA X") {
  // The name field carries more than the name: the headings expected below print ALFA COSTRUZIONI
  // SRL, without the slash and what follows it.
  std::string h(128, ' ');
  mid_assign(h, 1, "A " + firm);
  mid_assign(h, 9, name);
  mid_assign(h, 81, "08123450150");
  mid_assign(h, 97, "08123450150");
  mid_assign(h, 114, std::string(15, '0'));
  return h;
}

// The account header line of account `code` on side 1 or 2, through the
// extraction's own builder. `fiscal` is the account record's 81-96.
std::string account_line(char side, const std::string& code, char type, const std::string& name,
                         const std::string& fiscal) {
  // The firm is fixed at 000001, so these accounts belong under firm_line("000001"). Column 17
  // takes the type, where 'C' is used for the cumulative accounts. A filled fiscal text is 16
  // characters, five blanks and an 11-digit number, which puts the number at 86-96.
  std::string a(128, ' ');
  mid_assign(a, 1, "C 000001" + code);
  a[16] = type;
  mid_assign(a, 18, name);
  mid_assign(a, 81, fiscal);
  return account_header(a, std::string(1, side) + code);
}

// The tests fill this by position, so the order of the members matters: a member put in the middle
// would shift the values of each longer initialiser. Amounts are whole cents, 50049 for 500.49,
// and dates are day, month, year.
struct Doc {
  char side = '1';
  std::string code = "60002", cls = "01";
  long tax = 0, vat = 0;     // cents
  std::string number = "00001", date = "150326";
  char state = ' ', group = '1', mark = ' ', note = ' ';
  int count = 1;
};

// A document line as the aggregation writes it.
std::string doc_line(const Doc& d) {
  std::string r(128, ' ');
  // Columns 9-14 hold 010203 in each document; the detail test looks for these digits in the
  // printed line. Column 2 is overwritten by the state just below.
  mid_assign(r, 1, "F 000001010203");
  r[1] = d.state;
  mid_assign(r, 23, digits(d.count, 406));
  mid_assign(r, 29, d.date);
  mid_assign(r, 53, "1503");
  r[83] = d.group;
  mid_assign(r, 85, d.number);
  r[90] = d.note;
  r[91] = d.mark;
  // The two amounts fill 94-103 and 104-113 without a gap, and the side follows at 114. An amount
  // wider than its ten columns would run into the next field.
  mid_assign(r, 94, digits(static_cast<double>(d.tax), 410));
  mid_assign(r, 104, digits(static_cast<double>(d.vat), 410));
  r[113] = d.side;
  mid_assign(r, 115, d.code);
  r[119] = '1';
  mid_assign(r, 121, d.cls);
  // The last five columns, 124-128, repeat the document number for a plain document. Group '2'
  // gets 99981 and group '3' 99991 instead, whatever number the document has.
  mid_assign(r, 124, d.group > '1' ? std::string(d.group == '2' ? "99981" : "99991") : d.number);
  return r;
}

const std::string kZ(128, 'Z');

class ListPass : public CflistTest {
 protected:
  void TearDown() override {
    FNTAE("");
    // list closes channel 7 itself, so a channel is closed here only if it is still open, and
    // before the base class tears down its own part.
    for (int ch : {7, 12})
      if (dosfile::is_open(ch)) dosfile::close(ch);
    CflistTest::TearDown();
  }
  // The run of kind `kind` for year yy with a page body of `body` lines.
  void setup(char kind, char dest = 'Z', const std::string& yy = "26", int body = 60) {
    prepare(kind, dest, yy);
    start_values();
    declarant_from_firm();
    R().LISTYEAR = yy;
    // A comparison of two-digit texts: false for "11", true for "12" and "26". It works as a
    // comparison of years as long as both have two digits.
    R().Y2011 = yy > "11";
    R().WIDTH = 95;
    frame::frame().BODYLEN = static_cast<int16_t>(body);
    frame::frame().LINECNT = static_cast<int16_t>(body);
    FNTAE("#8");
    // ASSERT_EQ returns from the function it stands in, so setup has to be void, and HEADINGS is
    // not reached when the status is not 0.
    ASSERT_EQ(state().SE, 0);
    HEADINGS();
  }
  // RWVCLIFO := recs, open on channel 7; the list's lines.
  std::vector<std::string> list(const Records& recs) {
    // Opening in Random mode does not shorten a file. Without the removal, a short list written
    // after a longer one would keep the old records behind its end.
    if (platform::dospath::file_exists("RWVCLIFO")) dosfile::kill("RWVCLIFO");
    dosfile::open(7, "RWVCLIFO", dosfile::Mode::Random, 128);
    // Record numbers start at 1, the vector at 0. Padding gives each record its full 128 columns.
    for (size_t i = 0; i < recs.size(); ++i) dosfile::put(7, static_cast<long>(i + 1), pad(recs[i], 128));
    // LISTS reads through channel 7, so the file stays open during the capture and is closed only
    // afterwards.
    auto lines = printed_lines("C:\\VARDO\\OUT.TXT", [] { LISTS(); });
    dosfile::close(7);
    return lines;
  }
  static std::string joined(const std::vector<std::string>& lines) {
    std::string t;
    for (const auto& l : lines) t += l + "\n";
    return t;
  }
  // The line that begins with `start` ("" none).
  static std::string line_of(const std::vector<std::string>& lines, const std::string& start) {
    for (const auto& l : lines) {
      // Leading form feeds are dropped, so the first line of a page can be found by its text and
      // its columns count from the text. A line that is empty or holds nothing but form feeds is
      // kept as it is, because substr must not be given npos.
      const std::string s = l.substr(l.find_first_not_of("\x0c") == std::string::npos ? 0 : l.find_first_not_of("\x0c"));
      if (s.rfind(start, 0) == 0) return s;
    }
    return "";
  }
};

// Two customers (one with two classes, one with a class whose sum rounds to
// 0), a supplier with a negative total; a second firm.
Records two_sides() {
  // The customers' taxable cents are 1000000 + 50049 + 30000 + 49 = 1080098 and their VAT 220000 +
  // 11011 = 231011. That is the 10.800,98 and 2.310,11 of "N", while "L" and "M" show whole euro.
  return {
      firm_line("000001"),
      account_line('1', "60002", ' ', "BETA IMMOBILIARE SPA", "     09234560150"),
      doc_line({'1', "60002", "01", 1000000, 220000, "00001", "150126"}),
      doc_line({'1', "60002", "01", 50049, 11011, "00002", "160126"}),
      doc_line({'1', "60002", "02", 30000, 0, "00003", "170126"}),
      account_line('1', "60004", ' ', "DELTA COSTRUZIONI SRL", "     12456780159"),
      doc_line({'1', "60004", "03", 49, 0, "00004", "180126"}),
      account_line('2', "70001", ' ', "OMEGA MATERIALI SRL", "     07567890152"),
      doc_line({'2', "70001", "21", -20151, -4433, "00115", "190126"}),
      kZ,
  };
}

TEST_F(ListPass, BreakLevelsOfEachKind) {
  std::string all;
  for (const char kind : {'L', 'M', 'N'}) {
    setup(kind);
    // The three listings go into one golden file, each under a line with its kind, so a difference
    // shows which kind it belongs to.
    all += std::string("---- ") + kind + "\n" + joined(list(two_sides()));
    EXPECT_EQ(state().SE, 0);
  }
  expect_golden(golden("breaks.txt"), all);
}

TEST_F(ListPass, TotalsToTheCent) {
  struct Case {
    char kind;
    std::string start;      // the line
    long col, len;          // its columns
    std::string text;
  } cases[] = {
      // "L": class sums to whole euro one class at a time: 10000 + 500.49
      // (500) + 300, VAT 2200 + 110.11 (110).
      {'L', "60002 BETA", 40, 27, "    3     10.800      2.310"},
      // 0.49 rounds to 0.
      {'L', "60004 DELTA", 40, 27, "    1          0          0"},
      // -201.51 → -202 (FIX(-2.0151 - 0.499)), -44.33 → -44.
      {'L', "70001 OMEGA", 40, 27, "    1       -202        -44"},
      {'L', "----------Totale Clienti", 31, 36, "    2        4     10.800      2.310"},
      {'L', "----------Totale Fornitori", 31, 36, "    1        1       -202        -44"},
      {'M', "          Fatture emesse imponibili", 40, 27, "    2     10.500      2.310"},
      {'M', "          Totale elementi", 40, 27, "    3     10.800      2.310"},
      // "N" keeps the cents.
      {'N', "----------Totale Clienti", 31, 42, "    2        4     10.800,98      2.310,11"},
      {'N', "----------Totale Fornitori", 31, 42, "    1        1       -201,51        -44,33"},
  };
  // Starts as no kind at all, so the first case always runs the list. The listing is then kept
  // while the kind stays the same, which is why the cases stand grouped by kind.
  char kind = ' ';
  std::vector<std::string> lines;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.start);
    if (c.kind != kind) {
      kind = c.kind;
      setup(kind);
      lines = list(two_sides());
    }
    const std::string l = line_of(lines, c.start);
    // A missing line has to stop the test here, with the whole listing as the message, before
    // columns are cut from an empty string.
    ASSERT_FALSE(l.empty()) << joined(lines);
    EXPECT_EQ(mid(l, c.col, c.len), c.text) << l;
  }
  // "M": an account with a single class has no total line.
  setup('M');
  lines = list(two_sides());
  int totals = 0;
  for (const auto& l : lines) totals += l.find("Totale elementi") != std::string::npos;
  // Of the three accounts only 60002 has documents of two classes, 01 and 02, so one total line is
  // right.
  EXPECT_EQ(totals, 1) << joined(lines);
}

TEST_F(ListPass, TheClassSummary) {
  struct Case {
    const char* name;
    Records recs;
    // The summary needs more than one filled slot. Class 02 alone fills one and prints nothing;
    // class 01 with VAT fills two and prints a line. In the credit note case the amount stays at
    // 1.000 and is not lowered by the 200 of class 11. The 20 cents of the last case round to 0
    // and leave no line.
    std::vector<std::string> summary;  // the "Tot." lines
  } cases[] = {
      {"one slot only: left out",
       {firm_line("000001"), account_line('1', "60002", ' ', "BETA", "     09234560150"),
        doc_line({'1', "60002", "02", 30000, 0}), kZ},
       {}},
      {"a slot with its VAT slot",
       {firm_line("000001"), account_line('1', "60002", ' ', "BETA", "     09234560150"),
        doc_line({'1', "60002", "01", 100000, 22000}), kZ},
       {"      Tot.Fatture emesse imponibili               1.000        220"}},
      {"credit notes are not summarised",
       {firm_line("000001"), account_line('1', "60002", ' ', "BETA", "     09234560150"),
        doc_line({'1', "60002", "01", 100000, 22000}), doc_line({'1', "60002", "11", -20000, -4400, "00002"}), kZ},
       {"      Tot.Fatture emesse imponibili               1.000        220"}},
      {"two slots",
       {firm_line("000001"), account_line('1', "60002", ' ', "BETA", "     09234560150"),
        doc_line({'1', "60002", "02", 30000, 0}), doc_line({'1', "60002", "03", 10000, 0, "00002"}), kZ},
       {"      Tot.Fatture emesse non imponib.               300          0",
        "      Tot.Fatture emesse esenti                     100          0"}},
      {"all zero",
       {firm_line("000001"), account_line('1', "60002", ' ', "BETA", "     09234560150"),
        doc_line({'1', "60002", "01", 20, 0}), kZ},
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    setup('L');
    const auto lines = list(c.recs);
    std::vector<std::string> got;
    for (const auto& l : lines)
      if (l.rfind("      Tot.", 0) == 0) got.push_back(l);
    EXPECT_EQ(got, c.summary) << joined(lines);
  }
  // Each side ends its page: the suppliers start on a new one.
  setup('M');
  const auto lines = list(two_sides());
  const std::string text = joined(lines);
  EXPECT_NE(text.find("\x0c      000.001 ALFA COSTRUZIONI SRL"), std::string::npos) << text;
  // The first form feed is the break between the sides, so the customers' summary has to stand
  // before it, on their own page.
  EXPECT_LT(text.find("Tot.Fatture emesse imponibili"), text.find("\x0c"));
}

TEST_F(ListPass, DetailLinesOfN) {
  // 77777777777: the VAT number of a cumulative account's header line.
  const Records recs = {
      firm_line("000001"),
      account_line('1', "60002", ' ', "BETA IMMOBILIARE SPA", "     09234560150"),
      doc_line({'1', "60002", "01", 100000, 22000, "00007", "020326", ' ', '2', ' ', ' ', 1}),
      doc_line({'1', "60002", "01", 300000, 66000, "00012", "100326", ' ', '3', ' ', ' ', 3}),
      doc_line({'1', "60002", "01", 40, 9, "00013", "110326"}),
      doc_line({'1', "60002", "01", -50000, -11000, "00014", "120326"}),
      doc_line({'1', "60002", "01", 70000, 15400, "00015", "130326", ' ', '1', 'A'}),
      doc_line({'1', "60002", "01", 80000, 0, "00016", "140326", ' ', '1', 'b'}),
      doc_line({'1', "60002", "11", -10000, -2200, "00017", "150326", ' ', '1', ' ', '#'}),
      account_line('1', "60010", 'C', "CLIENTI DIVERSI", ""),
      doc_line({'1', "60010", "01", 120000, 26400, "00000", "310326", 'c'}),
      doc_line({'1', "60010", "11", -5000, -1100, "00018", "310326"}),
      account_line('2', "70001", ' ', "OMEGA MATERIALI SRL", "     07567890152"),
      doc_line({'2', "70001", "22", 250000, 0, "00115", "190126", ' ', '1', 'R'}),
      kZ,
  };
  for (const char dest : {'Z', 'D'}) {
    SCOPED_TRACE(dest);
    setup('N', dest);
    // Cleared after setup, since any other count adds the closing errors line to the output
    // compared with the golden file.
    R().TAXERRORS = 0;
    const auto lines = list(recs);
    // The same records give different lines for 'D' and 'Z', so each destination has its own
    // golden file.
    expect_golden(golden(std::string("detail-") + (dest == 'D' ? "sheet" : "port") + ".txt"), joined(lines));
    const std::string text = joined(lines);
    EXPECT_TRUE(R().GROUPMET);
    EXPECT_NE(text.find("Gruppo 3 fatture"), std::string::npos);
    EXPECT_NE(text.find("esclusa, vedi note"), std::string::npos);
    EXPECT_NE(text.find("***Nota non ammessa"), std::string::npos);
    EXPECT_NE(text.find("Corrispettivo"), std::string::npos);
    EXPECT_NE(text.find("<-------"), std::string::npos);
    EXPECT_NE(text.find("Totale elementi----------/no"), std::string::npos) << "the credit note's notes flag";
    EXPECT_NE(text.find("*** Attenzione: corrispettivi cumulativi in conto vendite 60010"), std::string::npos);
    EXPECT_NE(text.find("N.B. Le Fatture/Note con Imponibile e Iva inferiori a Euro 0,50"), std::string::npos);
    EXPECT_NE(text.find("Rc = Reverse charge, Af = Autofattura"), std::string::npos);
    // A negative class 01 document shows as the credit note class.
    const std::string neg = line_of(lines, "      Note cred.imponib.   14");
    EXPECT_FALSE(neg.empty()) << text;
    // 010203 comes from columns 9-14 of doc_line. For 'D' the same six columns must be blank.
    EXPECT_EQ(mid(neg, 40, 6), dest == 'D' ? std::string("     ") + " " : "010203");
  }
}

TEST_F(ListPass, ClosingNotes) {
  struct Case {
    int errors;
    std::string line;  // the errors line ("" none)
  } cases[] = {
      {0, ""},
      {1, space(66) + "******   1 Errori riscontrati"},
      {12, space(66) + "******  12 Errori riscontrati"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.errors);
    setup('L');
    R().TAXERRORS = c.errors;
    const auto lines = list({firm_line("000001"), account_line('1', "60002", ' ', "BETA", "     09234560150"),
                             doc_line({'1', "60002", "01", 100000, 22000}), kZ});
    // The count is set to the right in four columns after the asterisks, so 1 and 12 end in the
    // same place. With no errors line_of finds nothing and returns "", which is what the first
    // case expects.
    EXPECT_EQ(line_of(lines, space(66) + "*"), c.line);
  }
  // One, two and four cumulative accounts with receipts.
  struct Cum {
    int accounts;
    std::string text;
  } cums[] = {
      {1, "*** Attenzione: corrispettivi cumulativi in conto vendite 60011"},
      {2, "*** Attenzione: corrispettivi cumulativi in conti vendite 60011,60012"},
      {4, "*** Attenzione: corrispettivi cumulativi in conti vendite 60011,60012,..."},
  };
  for (const Cum& c : cums) {
    SCOPED_TRACE(c.accounts);
    setup('N');
    Records recs = {firm_line("000001")};
    for (int i = 1; i <= c.accounts; ++i) {
      const std::string code = "6001" + std::to_string(i);
      recs.push_back(account_line('1', code, 'C', "DIVERSI " + code, ""));
      // Type 'C' on the account and state 'c' on its document go together here, one receipt for
      // each account. The note names at most two accounts: 60011 and 60012 appear, and the
      // four-account case ends in ",..." instead of the rest. One account gives "conto", several
      // "conti".
      recs.push_back(doc_line({'1', code, "01", 10000, 2200, "00000", "310326", 'c'}));
    }
    recs.push_back(kZ);
    EXPECT_EQ(rtrim(line_of(list(recs), "*** Attenzione")), c.text);
  }
}

TEST_F(ListPass, HeadingLineOneOfTheFirm) {
  struct Case {
    char kind, dest;
    std::string yy;
    double minamt;
    std::string line1, line2;  // rtrimmed heading lines 1 and 2
  } cases[] = {
      {'L', 'Z', "11", 3600, "      000.001 ALFA COSTRUZION (Fatture a partire da Euro  3.600)        08123450150 08123450150",
       "      Elenco Clienti/Fornitori 2011             Fatture"},
      {'L', 'Z', "11", 0, "      000.001 ALFA COSTRUZIONI SRL                                      08123450150 08123450150",
       "      Elenco Clienti/Fornitori 2011             Fatture"},
      {'L', 'D', "11", 3600, "      000.001 ALFA COSTRUZIONI SRL                                      08123450150 08123450150",
       "      Elenco Clienti/Fornitori 2011             Fatture    da Euro 3600"},
      {'L', 'Z', "12", 3600, "      000.001 ALFA COSTRUZIONI SRL                                      08123450150 08123450150",
       "      Elenco Clienti/Fornitori 2012             Fatture"},
      {'N', 'D', "26", 0, "      000.001 ALFA COSTRUZIONI SRL", "      Elenco Clienti/Fornitori 2026                Fatture"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(1, c.kind) + c.dest + c.yy + " " + std::to_string(c.minamt));
    setup(c.kind, c.dest, c.yy);
    // Set after setup has already called HEADINGS, so the expected amounts show that the heading
    // text is completed during the list pass.
    R().MINAMT = c.minamt;
    const auto lines = list({firm_line("000001"), account_line('1', "60002", ' ', "BETA", "     09234560150"),
                             doc_line({'1', "60002", "01", 500000, 110000}), kZ});
    // Stops the test before lines[0] and lines[1] are read from a listing that is too short.
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(rtrim(lines[0]), c.line1);
    EXPECT_EQ(rtrim(lines[1]), c.line2);
  }
}

TEST_F(ListPass, BadRecordsAndEsc) {
  // A record of an unknown kind is no line; amounts with letters read as VAL
  // reads them; a class missing from the table has the "?" text and slot 0.
  setup('M');
  std::string odd = doc_line({'1', "60002", "01", 0, 0});
  // Fills the ten columns of the taxable amount. VAL stops at the first letter and gives 12 cents,
  // which round to 0; skipping the letters would give 123456 cents, or 1.235 euro.
  mid_assign(odd, 94, "  12AB3456");
  const auto lines = list({firm_line("000001"), account_line('1', "60002", ' ', "BETA", "     09234560150"),
                           "Q" + std::string(127, 'x'), odd, doc_line({'1', "60002", "44", 10000, 0, "00002"}), kZ});
  EXPECT_EQ(state().SE, 0);
  const std::string text = joined(lines);
  // The document still counts as 1 although its amount is 0, so the bad amount does not drop the
  // line.
  EXPECT_NE(text.find("          Fatture emesse imponibili        1          0          0"), std::string::npos) << text;
  EXPECT_NE(text.find("          ????????????????????????????     1        100          0"), std::string::npos) << text;
  // Esc waiting: status 202 before the first line.
  setup('L');
  // The key is queued after setup, so it is still waiting when LISTS starts.
  script("Esc");
  const auto none = list(two_sides());
  EXPECT_EQ(state().SE, 202);
  EXPECT_TRUE(none.empty()) << joined(none);
}

}  // namespace
}  // namespace vardo::test
