// The used-goods margin scheme VDOIBU: a dealer's rows made by the demo
// builder with a table file of used-goods classes written by the demo's own
// table writer, fed as the VAT settlement feeds them; margins worked out by hand.
#include "accounting/vat/vdoibu.hpp"

#include <gtest/gtest.h>

#include <functional>

#include "accounting/archives/vardotab.hpp"
#include "demo/builder/demobuild.hpp"
#include "library/core/basic.hpp"
#include "library/core/state.hpp"
#include "platform/install.hpp"
#include "tests/support/fixture.hpp"
#include "tests/support/programs.hpp"

namespace vardo {
namespace {

using std::string;
using std::vector;

// The classes U1 (22 %), U2 (10 %) and U3 (20 %); sales, purchases, credit
// notes, and the linked rows of an article: its cost (class 1), repairs
// (class 2), and class 0 (an opening amount).
const string kTable = R"(@copy C:\VARDO\VARDOTAB
code 22 rate=22 text="IVA 22%"
code 20 rate=20 text="IVA 20%"
code 10 rate=10 text="IVA 10%"
code U1 rate=22 text="22 BENI USATI"
code U2 rate=10 text="10 BENI USATI"
code U3 rate=20 text="20 BENI USATI"
terms D0 days=000 label="RIM.DIR. VISTA" text="a vista"
causal 501 list=1  digit=7 doc=1 vat=1 sign=1 rules=13 credit=40101 text="FATTURA DI VENDITA"
causal 502 list=21 digit=5 doc=1 vat=4 sign=1 rules=32 debit=30101 text="ACQUISTO MERCI"
causal 503 list=0  digit=7 vat=2 sign=1 rules=13 text="IVA IN SOSPENSIONE"
causal 560 list=0  digit=5 vat=0 sign=1 rules=33 used=1 text="COSTO BENE USATO"
causal 561 list=0  digit=5 vat=0 sign=1 rules=33 used=2 text="RIPARAZIONE BENE USATO"
causal 562 list=0  digit=5 vat=0 sign=1 rules=33 used=0 text="ESISTENZA BENI USATI"
causal 563 list=0  digit=5 vat=0 sign=1 rules=33 used=3 text="ALTRO BENE USATO"
causal 600 list=11 digit=7 doc=1 vat=1 sign=2 rules=31 credit=40101 text="STORNO FATTURA DI VENDITA"
)";

const string kFirm = R"(@code 000008
@folder 00008
@regime 1
year 2026 current euro
status 7 00008
status 86 010126311226
status 208 10401203012030220303
status 229 8
group 1   ATTIVITA'
account 10401 1 - IVA su acquisti
account 60001 1 - CLIENTE
group 2   PASSIVITA'
account 20301 2 - IVA su vendite
account 70001 2 - FORNITORE
group 3   COSTI
account 30101 3 - Acquisti beni usati
group 4   RICAVI
account 40101 4 - Vendite beni usati
)";

class MarginScheme : public test::SuiteTest {
 protected:
  void SetUp() override {
    SuiteTest::SetUp();
    auto& S = state();
    S.DATADIR = "C:\\VARDO\\";
    const auto& kinds = demo::source_kinds();
    auto k = std::find_if(kinds.begin(), kinds.end(), [](const demo::SourceKind& s) { return string(s.extension) == ".tab"; });
    ASSERT_NE(k, kinds.end());
    k->write(kTable, "test VARDOTAB", demo::Output{platform::installation().root, platform::installation().drives});
    tables_ = tables_from_vardotab(test::slurp(host("C:\\VARDO\\VARDOTAB")), "26");
    S.CAUSAL = tables_.causal;
    S.CODETAB = tables_.codetab;
  }

  vector<string> journal(const string& rows) {
    return test::journal_rows(kFirm + rows, tables_);
  }

  void op(int code) {
    lib().WVATOP = code;
    VDOIBU();
  }
  // The settlement's start: reset, the combination digit, quarterly, Euro.
  void start(int combination, bool quarterly = false) {
    op(0);
    op(combination);
    if (quarterly) op(1);
    op(90);
  }
  vector<int> feed(const vector<string>& rows, int code = 11) {
    vector<int> codes;
    for (const string& r : rows) {
      state().JRREC = r;
      op(code);
      codes.push_back(lib().WVATOP);
    }
    return codes;
  }
  // One month: its code, its rows, the close; the VAT of the month.
  double month(int m, const vector<string>& rows) {
    op(-m);
    feed(rows);
    op(19);
    EXPECT_EQ(state().TOTE, lib().WAUXDbl);
    return state().TOTE;
  }

  vector<string> printed(const std::function<void()>& body) {
    return test::printed_lines("C:\\VARDO\\USATI.TXT", body);
  }
  // Margin and VAT of the report's lines (columns 62-76 and 80-94).
  vector<std::pair<string, string>> margins(int code) {
    vector<std::pair<string, string>> out;
    for (const string& l : printed([&] { op(code); }))
      if (l.size() == 94 && l[0] == ' ' && l.find('*') == string::npos) out.push_back({trim(mid(l, 62, 15)), trim(mid(l, 80, 15))});
    return out;
  }

  SuiteTables tables_;
};

TEST_F(MarginScheme, TheAnalyticRegimeTaxesEachArticlesMargin) {
  struct Case {
    const char* name;
    string rows;
    double vat;
  };
  const Case cases[] = {
      // Sold at 1500000, bought at 1000000: margin 500000, VAT 500000 x 20 / 120.
      {"one article",
       "row date=1003 causal=501 reg=R7 debit=60001 amount=1500000 rate=U3\n"
       "more causal=560 amount=1000000\n",
       83333},
      // An article sold below its cost does not lower the next one's margin:
      // 1000000 - 1500000 is cancelled, 2000000 - 1000000 pays on 1000000.
      {"a loss, then a gain",
       "row date=1003 causal=501 reg=R7 debit=60001 amount=1000000 rate=U3\n"
       "more causal=560 amount=1500000\n"
       "row date=1503 causal=501 reg=R7 debit=60001 amount=2000000 rate=U3\n"
       "more causal=560 amount=1000000\n",
       166667},
      // The loss of the last article is cancelled at the close.
      {"a gain, then a loss",
       "row date=1003 causal=501 reg=R7 debit=60001 amount=2000000 rate=U3\n"
       "more causal=560 amount=1000000\n"
       "row date=1503 causal=501 reg=R7 debit=60001 amount=1000000 rate=U3\n"
       "more causal=560 amount=1200000\n"
       "more causal=561 amount=300000\n",
       166667},
      // A loss on a 20 % article is cancelled on its own line, and the 22 %
      // article pays on its own margin: 1000000 x 22 / 122.
      {"a loss in another class",
       "row date=1003 causal=501 reg=R7 debit=60001 amount=1000000 rate=U3\n"
       "more causal=560 amount=1500000\n"
       "row date=1503 causal=501 reg=R7 debit=60001 amount=2000000 rate=U1\n"
       "more causal=560 amount=1000000\n",
       180328},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto rows = journal(c.rows);
    start(2);
    EXPECT_EQ(month(3, rows), c.vat);
    EXPECT_EQ(state().SE, 0) << state().MSG;
  }
}

TEST_F(MarginScheme, TheFlatRateRegimeTakesItsPercentageOfTheSales) {
  struct Case {
    const char* name;
    string rows;
    string margin, vat;
  };
  const Case cases[] = {
      // Register 25, sales 1000000 at 20 %: margin 250000, VAT 41667.
      {"sales", "row date=1003 causal=501 reg=25 debit=60001 amount=1000000 rate=U3\n", "2.500,00", "416,67"},
      // A credit note above the sales: trunc(-250000.25 + 0.5) = -249999, no VAT.
      {"negative sales",
       "row date=1003 causal=501 reg=25 debit=60001 amount=1000000 rate=U3\n"
       "row date=2003 causal=600 reg=25 debit=60001 amount=2000001 rate=U3\n",
       "2.499,99-", "0,00"},
      // 999999: 249999.75 + 0.5 gives 250000.
      {"the half rounds up",
       "row date=1003 causal=501 reg=25 debit=60001 amount=1000000 rate=U3\n"
       "row date=2003 causal=600 reg=25 debit=60001 amount=1 rate=U3\n",
       "2.500,00", "416,67"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto rows = journal(c.rows);
    start(3);
    op(-3);
    EXPECT_EQ(feed(rows), vector<int>(rows.size(), 36));
    auto m = margins(13);
    ASSERT_EQ(m.size(), 2u);  // the line and the totals line
    EXPECT_EQ(m[0], std::make_pair(c.margin, c.vat));
    EXPECT_EQ(m[1], m[0]);
  }
}

TEST_F(MarginScheme, TheGlobalRegimeCarriesANegativeMargin) {
  start(4);
  // January: sales 1000000, purchases 1200000: margin -200000, no VAT.
  EXPECT_EQ(month(1, journal("row date=1001 causal=501 reg=R8 debit=60001 amount=1000000 rate=U1\n"
                             "row date=2001 causal=502 reg=R8 credit=70001 amount=1200000\n")),
            0);
  EXPECT_EQ(state().TOTL, 1000000);
  // February: 1000000 - 500000 - 200000 carried = 300000; VAT 300000 x 22 / 122.
  EXPECT_EQ(month(2, journal("row date=0502 causal=501 reg=R8 debit=60001 amount=1000000 rate=U1\n"
                             "row date=1002 causal=502 reg=R8 credit=70001 amount=500000\n")),
            54098);

  // Three classes of equal sales share 33.34, 33.33 and 33.33 %; a margin of
  // 1000 gives 333 each and the missing unit goes to the first line.
  struct Case {
    const char* name;
    const char* purchases;
    vector<std::pair<string, string>> lines;  // margin and VAT, then the totals line
  };
  const Case cases[] = {
      {"margin 1000", "299000", {{"3,34", "0,60"}, {"3,33", "0,30"}, {"3,33", "0,56"}, {"10,00", "1,46"}}},
      {"margin -1000", "301000", {{"3,34-", "0,00"}, {"3,33-", "0,00"}, {"3,33-", "0,00"}, {"10,00-", "0,00"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    start(4);
    op(-3);
    feed(journal(string("row date=0103 causal=501 reg=R8 debit=60001 amount=100000 rate=U3\n"
                        "row date=0203 causal=501 reg=R8 debit=60001 amount=100000 rate=U2\n"
                        "row date=0303 causal=501 reg=R8 debit=60001 amount=100000 rate=U1\n"
                        "row date=0403 causal=502 reg=R8 credit=70001 amount=") +
                 c.purchases + "\n"));
    EXPECT_EQ(margins(14), c.lines);
  }
}

TEST_F(MarginScheme, RowCodes) {
  struct Case {
    const char* name;
    int combination;
    string rows;
    vector<int> codes;
  };
  const Case cases[] = {
      // A purchase in R7 without a used-goods rate: 27 with the analytic regime, 20 without.
      {"R7 purchase, analytic", 2, "row date=1003 causal=502 reg=R7 credit=70001 amount=1000 rate=22 vat=220\n", {27}},
      {"R7 purchase, global only", 4, "row date=1003 causal=502 reg=R7 credit=70001 amount=1000 rate=22 vat=220\n",
       {20}},
      // Sales at a used-goods rate by register; outside an active regime 30;
      // an ordinary sale keeps the caller's code.
      {"sales", 8,
       "row date=1003 causal=501 reg=R7 debit=60001 amount=1000 rate=U1\n"
       "row date=1003 causal=501 reg=30 debit=60001 amount=1000 rate=U1\n"
       "row date=1003 causal=501 reg=R8 debit=60001 amount=1000 rate=U1\n"
       "row date=1003 causal=501 debit=60001 amount=1000 rate=22 vat=220\n"
       "row date=1003 causal=501 reg=R8 debit=60001 amount=1000 rate=22 vat=220\n",
       {37, 36, 38, 10, 30}},
      {"sales outside the regimes", 4, "row date=1003 causal=501 reg=R7 debit=60001 amount=1000 rate=U1\n", {30}},
      // Linked rows: cost (34) and repairs (35) after an R7 sale; an R7 purchase,
      // a deferred-VAT row or another sale end the article's rows (31); class 0
      // is an opening amount (33); class 3 is no kind of analytic row.
      {"linked rows", 8,
       "row date=1003 causal=560 reg=R7 amount=1000\n"
       "row date=1003 causal=501 reg=R7 debit=60001 amount=1000 rate=U1\n"
       "more causal=560 amount=500\n"
       "more causal=561 amount=100\n"
       "more causal=563 amount=100\n"
       "row date=1003 causal=502 reg=R7 credit=70001 amount=1000 rate=22 vat=220\n"
       "row date=1003 causal=560 reg=R7 amount=1000\n"
       "row date=1003 causal=562 reg=R7 amount=1000\n"
       "row date=1003 causal=562 reg=R8 amount=1000\n"
       "row date=1003 causal=561 reg=R8 amount=1000\n"
       "row date=1003 causal=501 reg=R7 debit=60001 amount=1000 rate=U1\n"
       "row date=1003 causal=503 reg=R7 debit=60001 credit=40101 amount=10\n"
       "row date=1003 causal=560 reg=R7 amount=1000\n",
       {31, 37, 34, 35, 31, 27, 31, 33, 33, 31, 37, 10, 31}},
      // Another month's rows are margin-scheme rows but not counted now.
      {"another month", 8,
       "row date=1002 causal=501 reg=R7 debit=60001 amount=1000 rate=U1\n"
       "row date=1002 causal=502 reg=R8 credit=70001 amount=1000\n",
       {30, 20}},
      // No regime: nothing is a margin-scheme row.
      {"no regime", 0, "row date=1003 causal=501 reg=R7 debit=60001 amount=1000 rate=U1\n", {0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto rows = journal(c.rows);
    start(c.combination);
    op(-3);
    EXPECT_EQ(feed(rows, 10), c.codes);
    EXPECT_EQ(state().SE, 0) << state().MSG;
  }
}

TEST_F(MarginScheme, QuarterlyMonthsAndTheRegimesWithLines) {
  // Quarterly: January to March are the month 3.
  auto rows = journal(
      "row date=1001 causal=501 reg=R7 debit=60001 amount=1000000 rate=U3\n"
      "row date=1002 causal=501 reg=R8 debit=60001 amount=1000000 rate=U1\n"
      "row date=1003 causal=501 reg=25 debit=60001 amount=1000000 rate=U3\n");
  start(8, true);
  op(-3);
  EXPECT_EQ(feed(vector<string>(rows.begin(), rows.begin() + 2)), (vector<int>{37, 38}));
  op(18);
  EXPECT_EQ(lib().WVATOP, 6);
  feed(vector<string>(rows.begin() + 2, rows.end()));
  op(18);
  EXPECT_EQ(lib().WVATOP, 8);
  // 18 closes the month as 19 does: the VAT on used-goods sales comes with it.
  EXPECT_EQ(state().TOTE, 166667 + 180328 + 41667);
  op(19);
  // Sales of the three regimes; VAT 166667 + 180328 + 41667.
  EXPECT_EQ(state().TOTL, 3000000);
  EXPECT_EQ(state().TOTE, 166667 + 180328 + 41667);
  start(8);
  op(18);
  EXPECT_EQ(lib().WVATOP, 0);
}

TEST_F(MarginScheme, ErrorsStopTheMachineUntilTheNextCombination) {
  string flat;
  for (int r = 11; r <= 21; ++r)
    flat += "row date=1003 causal=501 reg=" + std::to_string(r) + " debit=60001 amount=1000 rate=U1\n";
  struct Case {
    const char* name;
    int month;
    string rows;
    int se;
    string msg;
  };
  const Case cases[] = {
      {"not a journal line", 3, "row date=1003 causal=501 reg=R7 amount=1 kind=H\n", 214,
       "*Errore 214  tipo record non valido"},
      {"months out of order", 0,
       "row date=1003 causal=501 reg=R7 debit=60001 amount=1 rate=U1\n"
       "row date=1002 causal=501 reg=R7 debit=60001 amount=1 rate=U1\n",
       213, "*Iva Beni usati: primanota fuori ordine di mese"},
      {"a class not in the table", 3, "row date=1003 causal=501 reg=R7 debit=60001 amount=1 rate=U7\n", 212,
       "*Errore 212  aliquota Beni usati inesistente"},
      {"eleven lines", 3, flat, 211, "*Errore 211  dimensione tabelle"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto rows = journal(c.rows);
    start(8);
    if (c.month) op(-c.month);
    state().MSG = "";
    int se = 0;
    for (const string& r : rows) {
      state().JRREC = r;
      op(11);
      if (state().SE) se = state().SE;
    }
    EXPECT_EQ(se, c.se);
    EXPECT_EQ(state().MSG, c.msg);
    // Inactive: a sale is no margin-scheme row until a combination code.
    auto sale = journal("row date=1003 causal=501 reg=R7 debit=60001 amount=1 rate=U1\n");
    EXPECT_EQ(feed(sale), vector<int>{0});
    op(8);
    op(-3);
    EXPECT_EQ(feed(sale), vector<int>{37});
  }
  // Without the table file there are no classes.
  std::filesystem::remove(host("C:\\VARDO\\VARDOTAB"));
  start(8);
  op(-3);
  feed(journal("row date=1003 causal=501 reg=R7 debit=60001 amount=1 rate=U1\n"));
  EXPECT_EQ(state().SE, 210);
  EXPECT_EQ(state().MSG, "*Errore 210  lettura VARDOTAB");
  EXPECT_FALSE(std::filesystem::exists(host("C:\\VARDO\\VARDOTAB"))) << "no empty table is left behind";
}

TEST_F(MarginScheme, TheReportsThroughAFile) {
  auto rows = journal(
      "row date=1003 causal=501 reg=R7 debit=60001 amount=1500000 rate=U3\n"
      "more causal=560 amount=1000000\n"
      "more causal=561 amount=100000\n"
      "row date=1103 causal=501 reg=25 debit=60001 amount=1000000 rate=U3\n"
      "row date=1203 causal=501 reg=R8 debit=60001 amount=300000 rate=U2\n"
      "row date=1203 causal=501 reg=R8 debit=60001 amount=100000 rate=U1\n"
      "row date=1303 causal=502 reg=R8 credit=70001 amount=250000\n");
  start(8);
  op(-3);
  feed(rows);
  lib().WLINE = "  ";
  auto lines = printed([&] { op(15); });
  EXPECT_EQ(lib().WVATOP, -22);
  EXPECT_EQ(state().SE, 101);
  const string rule = "  " + string_of(94, '-');
  const vector<string> expected = {
      "                     ************** VENDITE BENI USATI REGIME ORDINARIO-ANALITICO **************",
      "  Aliquota               Vendite       Acquisti    Riparazioni       Margine   Aliq.    Scorporo",
      "  --------------------------------------------------------------------lordo---------------Iva---",
      "     20                15.000,00      10.000,00-      1.000,00-      4.000,00  20        666,67 ",
      rule,
      "                       15.000,00      10.000,00-      1.000,00-      4.000,00            666,67 ",
      "  ",
      "                     ****************** VENDITE BENI USATI REGIME FORFETARIO *******************",
      "  Aliquota   %Forfet.    Vendite       Acquisti    Riparazioni       Margine   Aliq.    Scorporo",
      "  --------------------------------------------------------------------lordo---------------Iva---",
      "     20      25        10.000,00  ---forfetizzazione al 25%--->      2.500,00  20        416,67 ",
      rule,
      "                       10.000,00                                     2.500,00            416,67 ",
      "  ",
      "                     ******************** VENDITE BENI USATI REGIME GLOBALE ********************",
      "  Aliquota   %Vendite    Vendite       Acquisti        Margine       Margine   Aliq.    Scorporo",
      "  -----------------------------------------------------riporto--------lordo---------------Iva---",
      "     22      25,00      1.000,00                                       375,00  22         67,62 ",
      "     10      75,00      3.000,00                                     1.125,00  10        102,27 ",
      rule,
      "            100,00      4.000,00       2.500,00-          0,00       1.500,00            169,89 ",
      "  ",
  };
  EXPECT_EQ(lines, expected);
}

}  // namespace
}  // namespace vardo
