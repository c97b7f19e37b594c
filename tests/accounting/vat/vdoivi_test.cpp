// The ventilation step VDOIVI: rows of a small retailer made by the demo
// builder with the demo's table file and ventilation table, fed as the VAT
// settlement feeds them; the figures worked out by hand.
#include "accounting/vat/vdoivi.hpp"

#include <gtest/gtest.h>

#include <functional>

#include "accounting/archives/vardotab.hpp"
#include "accounting/vat/vdorigiva.hpp"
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

// The retailer: simplified regime, Euro; purchases of goods (502) from
// 70001, takings (505) into cash and, unless the row names another, the
// causal's sales account.
const string kFirm = R"(@code 000009
@folder 00009
@regime 1
year 2026 current euro
status 7 00009
status 86 010126311226
status 208 10401203012030220303
group 1   ATTIVITA'
account 10401 1 - IVA su acquisti
account 10501 1 - Cassa
group 2   PASSIVITA'
account 20301 2 - IVA su vendite
account 70001 2 - FORNITORE MERCI
group 3   COSTI
account 30101 3 - Acquisti merci
group 4   RICAVI
account 40101 4 - Vendite reparto 1
account 40102 4 - Vendite reparto 2
)";

class Ventilation : public test::SuiteTest {
 protected:
  void SetUp() override {
    SuiteTest::SetUp();
    auto& S = state();
    S.DATADIR = "C:\\VARDO\\";
    tables_ = tables_from_vardotab(test::slurp(host("C:\\VARDO\\VARDOTAB.26")), "26");
    S.CAUSAL = tables_.causal;
    S.CODETAB = tables_.codetab;
  }

  // The journal rows of the retailer's year for the given source rows.
  vector<string> journal(const string& rows, const string& year = "year 2026 current euro") {
    string text = kFirm;
    text.replace(text.find("year 2026 current euro"), 22, year);
    return test::journal_rows(text + rows, tables_);
  }

  void op(int code) {
    lib().WVATOP = code;
    VDOIVI();
  }
  // The settlement's start of a period: reset, periodicity, registers,
  // separate or pooled, year, month, Euro.
  void start(int month, bool quarterly = false, int registers = 5, bool separate = false, bool euro = true) {
    op(0);
    op(quarterly ? 1 : 0);
    op(10 + registers);
    op(separate ? 8 : 6);
    op(-2026);
    op(-month);
    if (euro) op(90);
  }
  vector<int> feed(const vector<string>& rows) {
    vector<int> codes;
    for (const string& r : rows) {
      state().JRREC = r;
      op(19);
      codes.push_back(lib().WVATOP);
    }
    return codes;
  }
  std::pair<double, double> totals(int code = 30) {
    op(code);
    return {state().TOTL, state().TOTE};
  }

  // A ventilation table of the test's own, written by the demo's writer.
  void write_table(const string& source) {
    const auto& kinds = demo::source_kinds();
    auto k = std::find_if(kinds.begin(), kinds.end(), [](const demo::SourceKind& s) { return string(s.extension) == ".ivi"; });
    ASSERT_NE(k, kinds.end());
    demo::Output out{platform::installation().root, platform::installation().drives};
    k->write("@target C:\\VARDO\\VARDOIVI\n" + source, "test VARDOIVI", out);
  }

  // What the calls print, as the report's lines (CR LF cut off).
  vector<string> printed(const std::function<void()>& body) {
    return test::printed_lines("C:\\VARDO\\VENT.TXT", body);
  }

  SuiteTables tables_;
};

// Gross purchases of 600000 at 22 % and 400000 at 10 %: taxable + VAT.
const string kPurchases =
    "row date=1501 causal=502 credit=70001 amount=491803 rate=22 vat=108197\n"
    "row date=1004 causal=502 credit=70001 amount=363636 rate=10 vat=36364\n";

TEST_F(Ventilation, AMonthVentilatesItsTakingsAtTheYearsProportions) {
  auto rows = journal(kPurchases +
                      "row date=2004 causal=505 amount=300000\n"
                      "row date=0505 causal=505 amount=600000\n"
                      "row date=2005 causal=505 credit=40102 amount=400000\n"
                      "row date=0505 causal=010 debit=10501 credit=40101 amount=100 rate=22 vat=22\n"
                      "row date=0206 causal=505 amount=999999\n"
                      "row date=0306 causal=502 credit=70001 amount=100000 rate=04 vat=4000\n");
  start(5);
  // April purchases count (year to date), April takings do not; a sale is no
  // ventilation row; June rows are after the month.
  EXPECT_EQ(feed(rows), (vector<int>{50, 50, 0, 51, 51, 0, 0, 0}));
  EXPECT_EQ(state().SE, 0);
  // Shares 0.6 and 0.4: takings 600000 and 400000, VAT 108197 and 36364.
  auto [taxable, vat] = totals();
  EXPECT_EQ(vat, 108197 + 36364);
  EXPECT_EQ(taxable, 1000000 - 144561);

  // The transfer list moves the VAT out of the sales accounts in their proportions;
  // a row without its own sales account stands for the credit account given.
  state().TOTE = vat;
  lib().WFIELD = "";
  auto lines = printed([&] { op(39); });
  EXPECT_EQ(lines, (vector<string>{"Storno Iva ventilata da Conti vendite, da eseguire in Primanota:",
                                   "",
                                   "Causale  Conto  Conto   Iva da girare ",
                                   "---------dare---avere-----------------",
                                   " 248     Vend.  C/Iva          867,37 ",
                                   " 248     40102  C/Iva          578,24 ",
                                   "                       ---------------",
                                   "                             1.445,61 "}));
  // The list is emptied: a second transfer list has nothing to print.
  EXPECT_TRUE(printed([&] { op(39); }).empty());
}

TEST_F(Ventilation, TheTransferListsAccountsAndItsEmptyCase) {
  struct Case {
    const char* wfield;
    double vat;
    vector<string> accounts;  // the lines after the header
  };
  const Case cases[] = {
      {"10402", 1000, {" 248     Vend.  10402            6,00 ", " 248     40102  10402            4,00 "}},
      {"1040240101", 1000, {" 599     40101  10402            6,00 ", " 599     40102  10402            4,00 "}},
      // A negative VAT swaps the accounts and prints no sign; -600 + 0.5 cuts to -599.
      {"", -1000, {" 248     C/Iva  Vend.            5,99 ", " 248     C/Iva  40102            4,01 "}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.wfield);
    auto rows = journal(kPurchases + "row date=0505 causal=505 amount=600000\n"
                                     "row date=2005 causal=505 credit=40102 amount=400000\n");
    start(5);
    feed(rows);
    state().TOTE = c.vat;
    lib().WFIELD = c.wfield;
    auto lines = printed([&] { op(39); });
    ASSERT_EQ(lines.size(), 8u);
    EXPECT_EQ(vector<string>(lines.begin() + 4, lines.begin() + 6), c.accounts);
  }
  // Takings that add up to 0: no ratio to work out, nothing printed.
  auto rows = journal(kPurchases + "row date=0505 causal=505 amount=0\n");
  start(5);
  EXPECT_EQ(feed(rows), (vector<int>{50, 50, 51}));
  state().TOTE = 500;
  EXPECT_TRUE(printed([&] { op(39); }).empty());
  EXPECT_EQ(state().SE, 101);
}

// Shares in ten-thousandths and takings in cents, the remainders handed out by
// the pick rule, read off the report's rate lines.
TEST_F(Ventilation, RemaindersGoToTheLargestFractionBelowAHalf) {
  struct Case {
    const char* name;
    vector<std::pair<const char*, int>> purchases;  // rate code, gross amount (VAT 0)
    int takings;
    vector<string> shares, parts;  // per rate line, as printed
  };
  const Case cases[] = {
      // Equal thirds: the missing ten-thousandth goes to the first rate found.
      {"thirds", {{"04", 100000}, {"10", 100000}, {"22", 100000}}, 1000000,
       {" 33,34 ", " 33,33 ", " 33,33 "}, {"3.334,00", "3.333,00", "3.333,00"}},
      // 200 cents: 66.68 and twice 66.66 round to 201; one cent less for the
      // rate whose 1 - fraction (0.34) is the largest below a half, the first of two.
      {"thirds, one cent over", {{"04", 100000}, {"10", 100000}, {"22", 100000}}, 200,
       {" 33,34 ", " 33,33 ", " 33,33 "}, {"0,67", "0,66", "0,67"}},
      // 1:1:1:4 gives 1429 x 3 + 5714 = 10001: the first rate gives one back;
      // 10 cents give 1.428, 1.429, 1.429 and 5.714: the cent missing goes to
      // the strictly larger fraction 0.429 of the second rate.
      {"sevenths", {{"04", 100000}, {"05", 100000}, {"10", 100000}, {"22", 400000}}, 10,
       {" 14,28 ", " 14,29 ", " 14,29 ", " 57,14 "}, {"0,01", "0,02", "0,01", "0,06"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    string src;
    for (auto [rate, amount] : c.purchases)
      src += "row date=1001 causal=502 credit=70001 amount=" + std::to_string(amount) + " rate=" + rate + "\n";
    src += "row date=2001 causal=505 amount=" + std::to_string(c.takings) + "\n";
    auto rows = journal(src);
    start(1);
    feed(rows);
    auto lines = printed([&] { op(20); });
    ASSERT_EQ(lines.size(), 5 + c.shares.size() + 3);
    for (size_t i = 0; i < c.shares.size(); ++i) {
      EXPECT_EQ(mid(lines[5 + i], 37, 7), c.shares[i]);
      EXPECT_EQ(trim(mid(lines[5 + i], 45, 14)), c.parts[i]);
    }
  }
}

TEST_F(Ventilation, TheDecemberComputationAdjustsTheYear) {
  // January: purchases 500000 at 22 %, takings 100000 (VAT 18033); June:
  // purchases 500000 at 10 %, takings 100000 at half and half (VAT 4545 +
  // 9016); December: takings 100000. The year: 300000 at half and half gives
  // VAT 13636 + 27049 = 40685, of which 31594 was settled month by month.
  const string rows =
      "row date=1001 causal=502 credit=70001 amount=409836 rate=22 vat=90164\n"
      "row date=3101 causal=505 amount=100000\n"
      "row date=1006 causal=502 credit=70001 amount=454545 rate=10 vat=45455\n"
      "row date=3006 causal=505 amount=100000\n";
  struct Case {
    const char* name;
    bool quarterly;
    string december;  // December's rows
    double taxable, vat;
  };
  const Case cases[] = {
      {"monthly", false, "row date=3112 causal=505 amount=100000\n", 100000 - 9091, 9091},
      {"quarterly", true, "row date=1510 causal=505 amount=40000\nrow date=3112 causal=505 amount=60000\n",
       100000 - 9091, 9091},
      // No December rows yet: the year so far at the year's proportions (100000 +
      // 100000 at half and half: 9091 + 18033) less what was settled.
      {"before December's rows", false, "", 4470, -4470},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto journal_rows = journal(rows + c.december);
    start(12, c.quarterly);
    feed(journal_rows);
    EXPECT_EQ(state().SE, 0) << state().MSG;
    auto [taxable, vat] = totals();
    EXPECT_EQ(vat, c.vat);
    EXPECT_EQ(taxable, c.taxable);
  }
}

TEST_F(Ventilation, QuarterlyMonthsAndTheRegisterTables) {
  // A quarterly computation for the second quarter: takings of April to June
  // count, those of March do not; purchases up to June do.
  auto rows = journal(
      "row date=1001 causal=502 credit=70001 amount=245902 rate=22 vat=54098\n"
      "row date=3103 causal=505 amount=500000\n"
      "row date=1504 causal=505 amount=40000\n"
      "row date=3006 causal=505 amount=60000\n");
  start(6, true);
  EXPECT_EQ(feed(rows), (vector<int>{50, 0, 51, 51}));
  EXPECT_EQ(totals().second, 18033);

  // Two registers: register 1 buys 300000 at 22 % and takes 100000, register 2
  // buys 100000 at 10 % and takes 300000; register 3 is not a ventilation register.
  const string two =
      "row date=1001 causal=502 credit=70001 amount=245902 rate=22 vat=54098\n"
      "row date=1001 causal=502 reg=R2 credit=70001 amount=90909 rate=10 vat=9091\n"
      "row date=2001 causal=505 amount=100000\n"
      "row date=2001 causal=505 reg=R2 amount=300000\n"
      "row date=2101 causal=505 reg=R3 amount=777777\n";
  // Kept separate: 18033 in register 1, 27273 in register 2.
  start(1, false, 2, true);
  EXPECT_EQ(feed(journal(two)), (vector<int>{50, 50, 51, 51, 41}));
  EXPECT_EQ(totals(31).second, 18033);
  EXPECT_EQ(totals(32).second, 27273);
  EXPECT_EQ(totals(30).second, 18033 + 27273);
  EXPECT_EQ(totals(33).second, 0);  // no third table
  // Both registers' report: the purchases' shares from the sum of the tables.
  auto lines = printed([&] { op(20); });
  ASSERT_EQ(lines.size(), 10u);
  EXPECT_EQ(mid(lines[5], 37, 7), " 25,00 ");
  EXPECT_EQ(mid(lines[6], 37, 7), " 75,00 ");
  // Pooled: shares 0.75 and 0.25 of 400000: 54098 + 9091.
  start(1, false, 2, false);
  feed(journal(two));
  EXPECT_EQ(totals().second, 54098 + 9091);
}

TEST_F(Ventilation, SinglePrecisionRatesAndSigns) {
  // 426426 at 22 %: 426426 / 1.22 in double precision would be 349529.508...
  // and leave 76896; with the rate's single-precision divisor the quotient
  // rounds down and the VAT is 76897. A reversal (direction 2) gives the same
  // amounts negated, rounded away from zero.
  string causal = causal_entry(505);
  mid_assign(causal, 7, "2");
  tables_.causal[506] = causal;
  state().CAUSAL = tables_.causal;
  write_table("section causals c\nA ** 502-502\nV ** 505-506\nsection rates a\nA ** 22=22\n");
  struct Case {
    const char* takings;
    double taxable, vat;
  };
  const Case cases[] = {
      {"row date=2001 causal=505 amount=426426\n", 426426 - 76897, 76897},
      {"row date=2001 causal=506 amount=426426\n", -426426 + 76897, -76897},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.takings);
    auto rows = journal("row date=1001 causal=502 credit=70001 amount=100000 rate=22 vat=22000\n" + string(c.takings));
    start(1);
    feed(rows);
    auto [taxable, vat] = totals();
    EXPECT_EQ(vat, c.vat);
    EXPECT_EQ(taxable, c.taxable);
  }
  // Without purchases in the year nothing is ventilated.
  start(1);
  feed(journal("row date=2001 causal=505 amount=426426\n"));
  auto [taxable, vat] = totals();
  EXPECT_EQ(vat, 0);
  EXPECT_EQ(taxable, 426426);
}

TEST_F(Ventilation, RowsAndTablesItRefuses) {
  struct Case {
    const char* name;
    string table;  // a ventilation table of its own, "" the demo's
    int month;
    string rows;
    int se;
    string msg;
  };
  const Case cases[] = {
      {"not a journal line", "", 1, "row date=1001 causal=505 amount=1 kind=H\n", 214,
       "*Errore 214  tipo record non valido"},
      {"a rate code of a digit and a letter", "", 1,
       "row date=1001 causal=502 credit=70001 amount=1 rate=2A\n", 211, "*Aliquota ventilazione 2A non prevista"},
      {"a month before the previous row's", "", 3,
       "row date=1002 causal=505 amount=1\nrow date=1001 causal=505 amount=1\n", 213,
       "*Iva in ventilazione e primanota fuori ordine"},
      {"no rate line for the year", "section causals c\nA ** 502-502\nV ** 505-505\nsection rates a\nA 25 22=22\n",
       1, "row date=1001 causal=505 amount=1\n", 215, "*Anno 26: ventilazione non elaborabile"},
      {"December without a rate line of the year",
       "section causals c\nA ** 502-502\nV ** 505-505\nsection rates a\nA ** 22=22\n", 12,
       "row date=1001 causal=505 amount=1\n", 212, "*Anno 26: conguaglio ventilazione impossibile"},
      {"a rate list code without a rate", "section causals c\nA ** 502-502\nsection rates a\nA ** 20=20\n", 1,
       "row date=1001 causal=505 amount=1\n", 211, "*Aliquota ventilazione 20 non prevista"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (!c.table.empty()) write_table(c.table);
    auto rows = journal(c.rows);
    start(c.month);
    state().MSG = "";
    feed(rows);
    EXPECT_EQ(state().SE, c.se);
    EXPECT_EQ(state().MSG, c.msg);
  }
  // Without the table nothing can be ventilated.
  std::filesystem::remove(host("C:\\VARDO\\VARDOIVI"));
  start(1);
  feed(journal("row date=1001 causal=505 amount=1\n"));
  EXPECT_EQ(state().SE, 210);
  EXPECT_EQ(state().MSG, "*Errore 210  lettura VARDOIVI");
}

TEST_F(Ventilation, RowsItLeavesOut) {
  state().CODETAB.push_back("V40400 " + mki(0));  // "V4": VAT at 4 %
  auto rows = journal(
      "row date=1001 causal=502 credit=70001 amount=100000 rate=22 vat=22000\n"
      "row date=1001 causal=502 credit=70001 amount=100000 rate=22 vat=22000 state=D\n"
      "row date=1001 causal=023 debit=30101 credit=70001 amount=100000 rate=22 vat=22000\n"
      "row date=1001 causal=502 credit=70001 amount=100000 rate=N1\n"
      "row date=1001 causal=502 credit=70001 amount=100000 rate=V4\n"
      "row date=2001 causal=505 amount=5000 rate=22\n"
      "row date=2001 causal=505 amount=122000\n");
  start(1);
  // A blanked row; a purchase causal outside the list; an exemption code; a
  // "V" code, which stands for the two digits of its rate (04, ventilated);
  // takings with a rate code.
  EXPECT_EQ(feed(rows), (vector<int>{50, 0, 40, 40, 50, 41, 51}));
  EXPECT_EQ(state().SE, 0);
}

TEST_F(Ventilation, TheReportThroughAFile) {
  // The December computation of the year of the adjustment test, with an indent.
  auto rows = journal(
      "row date=1001 causal=502 credit=70001 amount=409836 rate=22 vat=90164\n"
      "row date=3101 causal=505 amount=100000\n"
      "row date=1006 causal=502 credit=70001 amount=454545 rate=10 vat=45455\n"
      "row date=3006 causal=505 amount=100000\n"
      "row date=3112 causal=505 amount=100000\n");
  start(12);
  feed(rows);
  lib().WLINE = "  ";
  auto lines = printed([&] { op(20); });
  EXPECT_EQ(lib().WVATOP, -12);
  EXPECT_EQ(state().SE, 101);
  const vector<string> expected = {
      "                    ************** VENTILAZIONE D'IMPOSTA RICALCOLO ANNUALE ***********",
      "                         Acquisti annuali                    Corrispettivi",
      "                    -------------------------   ---------------------------------------",
      "  Aliquota               Lordo       Percento        Lordo     Imponibile       Imposta",
      "  " + string_of(85, '-'),
      "     10                5.000,00        50,00       1.500,00      1.363,64        136,36 ",
      "     22                5.000,00        50,00       1.500,00      1.229,51        270,49 ",
      "  " + string_of(85, '-'),
      "  ",
      "                      10.000,00       100,00       3.000,00      2.593,15        406,85 ",
      "                    Iva periodi precedenti in detrazione         1.684,06-       315,94-",
      "                    Iva in ventilazione netta dicembre                            90,91 ",
  };
  EXPECT_EQ(lines, expected);
}

TEST_F(Ventilation, AQuarterlyLireAdjustmentReport) {
  // Whole Lire: purchases 1000000 at 10 % in the first quarter, takings of
  // 1100000 in it (VAT 100000) and 550000 in the fourth.
  auto rows = journal(
      "row date=1001 causal=502 credit=70001 amount=909091 rate=10 vat=90909\n"
      "row date=3103 causal=505 amount=1100000\n"
      "row date=1511 causal=505 amount=550000\n",
      "year 2026 current lire");
  start(12, true, 5, false, false);
  feed(rows);
  auto lines = printed([&] { op(20); });
  const vector<string> expected = {
      "                  ************** VENTILAZIONE D'IMPOSTA RICALCOLO ANNUALE ***********",
      "                       Acquisti annuali                    Corrispettivi",
      "                  -------------------------   ---------------------------------------",
      "Aliquota               Lordo       Percento        Lordo     Imponibile       Imposta",
      string_of(85, '-'),
      "   10               1.000.000       100,00      1.650.000     1.500.000       150.000 ",
      string_of(85, '-'),
      "",
      "                    1.000.000       100,00      1.650.000     1.500.000       150.000 ",
      "                  Iva periodi precedenti in detrazione        1.000.000-      100.000-",
      "                  Iva in ventilazione netta 4.trimestre                        50.000 ",
  };
  EXPECT_EQ(lines, expected);
}

}  // namespace
}  // namespace vardo
