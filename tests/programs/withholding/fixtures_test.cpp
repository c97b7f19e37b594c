// VARDO37's prints on fixtures: journals of firm 3 written row by row for the
// document amounts, the error list, frame L and the bad input; firm years made
// by the demo builder for frame D's form pages.
//
// The golden files beside this test were made with
//   VARDO_GOLDEN=rewrite build/default/tests/test_programs --gtest_filter='WithholdingFixtures.*'
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "accounting/archives/vardotab.hpp"
#include "demo/builder/demobuild.hpp"
#include "library/core/basic.hpp"
#include "library/core/state.hpp"
#include "platform/dosfile.hpp"
#include "tests/programs/withholding/rafixture.hpp"
#include "tests/support/golden.hpp"
#include "tests/support/programs.hpp"

namespace vardo {
namespace {

namespace fs = std::filesystem;
using std::string;
using std::vector;
using test::JRow;

fs::path golden(const string& name) { return fs::path(__FILE__).parent_path() / "golden" / name; }

// The rows of one document of a payee: its invoice, the withholding applied
// and its payment (amounts in Euro cents).
JRow inv(const string& doc, const string& amount, const string& vat = "", const string& rate = "22",
         const string& payee = "70001") {
  JRow r{"0106", "502", doc, "010626", "", "30401", payee, "Fattura"};
  r.amount = amount;
  r.vat = vat;
  r.rate = rate;
  return r;
}
JRow wh(const string& doc, const string& amount, const string& desc = "Ritenuta", const string& payee = "70001") {
  JRow r{"1506", "550", doc, "010626", "", payee, "20501", desc};
  r.amount = amount;
  return r;
}
JRow paid(const string& doc, const string& amount, const string& desc = "B1111111-160726", const string& reg = "06",
          const string& docdate = "010626", const string& date = "1607", const string& debit = "20501") {
  JRow r{date, "551", doc, docdate, reg, debit, "10502", desc};
  r.amount = amount;
  return r;
}

// The printed lines, split at the line advances, their leading control
// characters (form feeds, print modes) taken off.
vector<string> lines_of(const string& out) {
  vector<string> v;
  auto add = [&](string l) {
    while (!l.empty() && static_cast<unsigned char>(l[0]) < 32) l.erase(0, 1);
    v.push_back(l);
  };
  size_t p = 0;
  for (size_t e; (e = out.find('\r', p)) != string::npos; p = e + 1) add(out.substr(p, e - p));
  if (p < out.size()) add(out.substr(p));
  return v;
}

class WithholdingFixtures : public test::Withholding {
 public:
  // A print of firm 3 on `rows` to the output file.
  string print(const vector<JRow>& rows, char letter, char digit = '1', char euro = 'E') {
    firm3();
    journal(rows);
    return run(letter, digit, euro);
  }
  string run(char letter, char digit = '1', char euro = 'E') { return print_out(letter, digit, euro); }
  // The document lines of an accounts print (a reference in column 1).
  static vector<string> document_lines(const string& out) {
    vector<string> v;
    for (const string& l : lines_of(out))
      if (l.size() > 100 && l[0] >= '0' && l[0] <= '9' && l[6] == ' ') v.push_back(l);
    return v;
  }
  // The seven amount columns of an accounts line, blanks off.
  static vector<string> amounts(const string& line) {
    vector<string> v;
    for (auto [from, len] : {std::pair{54, 12}, {66, 12}, {78, 12}, {90, 12}, {102, 2}, {104, 12}, {116, 12}})
      v.push_back(trim(mid(line, from, len)));
    return v;
  }
};

TEST_F(WithholdingFixtures, TheAmountsOfADocument) {
  struct Case {
    const char* what;
    vector<JRow> rows;
    vector<string> shown;  // gross, not subject, VAT, taxable, rate, withholding, net
  } cases[] = {
      {"1,000 taxable, 200 VAT, 200 withheld",
       {inv("0000008", "100000", "20000"), wh("0000008", "20000"), paid("0000008", "20000")},
       {"1.200,00", "", "200,00", "1.000,00", "20", "200,00", "800,00"}},
      {"a second invoice row at rate E is not subject",
       {inv("0000008", "100000", "22000"), inv("0000008", "5000", "", "E"), wh("0000008", "20000"),
        paid("0000008", "20000")},
       {"1.270,00", "50,00", "220,00", "1.000,00", "20", "200,00", "800,00"}},
      {"the same row as the first invoice row is taxable",
       {inv("0000008", "100000", "", "E"), wh("0000008", "20000"), paid("0000008", "20000")},
       {"1.000,00", "", "", "1.000,00", "20", "200,00", "800,00"}},
      {"a payment without invoice of a number from 90000",
       {paid("0090002", "10000", "Compenso giugno", "06", "010626", "1607", "70001")},
       {"500,00", "", "", "500,00", "20", "100,00", "400,00"}},
      {"a payment of last year's document without its invoice: the VAT is the withholding",
       {paid("0000009", "10000", "Compenso", "05", "011225", "1506", "70001")},
       {"600,00", "", "100,00", "500,00", "20", "100,00", "400,00"}},
      {"a factor of 0.50 moves half the taxable amount",
       {inv("0000008", "100000"), wh("0000008", "10000", "1045 ritenuta"), paid("0000008", "10000")},
       {"1.000,00", "500,00", "", "500,00", "20", "100,00", "900,00"}},
      {"no rate at half the taxable amount",
       {inv("0000008", "10000"), wh("0000008", "5000"), paid("0000008", "5000")},
       {"100,00", "", "", "100,00", "", "50,00", "50,00"}},
  };
  for (const auto& c : cases) {
    TearDown();
    SetUp();
    // A code of rate 20 whose first factor is 0.50.
    const fs::path table = host("C:\\VARDO\\VARDOARA");
    test::put_file(table, test::slurp(table) + "1045 20010101 20,00 050100 Prova fattore\r\n");
    const vector<string> docs = document_lines(print(c.rows, 'P'));
    ASSERT_EQ(docs.size(), 1u) << c.what << "\n" << (docs.empty() ? "" : docs[0]);
    EXPECT_EQ(amounts(docs[0]), c.shown) << c.what << "\n" << docs[0];
    EXPECT_EQ(state().SE, 101) << c.what;
  }
}

TEST_F(WithholdingFixtures, MovementsWithoutTheirInvoiceAreListedBeforeTheAccounts) {
  // Document 8 has its withholding applied and paid, but no invoice.
  const vector<JRow> rows = {wh("0000008", "20000"), paid("0000008", "20000"), inv("0000007", "100000", "22000"),
                             wh("0000007", "20000"), paid("0000007", "20000")};
  for (int regime : {6, 0}) {
    TearDown();
    SetUp();
    firm3();
    journal(rows);
    state().REGIME = regime;
    const vector<string> l = lines_of(run('P'));
    ASSERT_GT(l.size(), 15u);
    const string head = " *************** ERRORI: Movimenti R.A. senza corrispondente fattura *******************";
    size_t at = 0;
    while (at < l.size() && l[at].find("ERRORI") == string::npos) ++at;
    ASSERT_LT(at + 12, l.size()) << regime;
    EXPECT_EQ(mid(l[at], 40), head) << regime;
    EXPECT_EQ(mid(l[at + 1], 1, 45), space(45));
    EXPECT_EQ(mid(l[at + 1], 46), "N.B.: per Ritenute d'Acconto effettuate senza fattura (Compensi amministratore,");
    EXPECT_EQ(mid(l[at + 3], 46), regime == 0 ? "      R.A. applicata, che a quella versata, un numero fittizio di fattura a"
                                              : "      un numero fittizio di fattura a partire dal 90000 e come data fattura")
        << regime;
    EXPECT_EQ(mid(l[at + 6], 46), regime == 0 ? "      verranno scartate a causa della mancanza della corrispondente fattura."
                                              : " ")
        << regime;
    EXPECT_EQ(left(l[at + 7], 10), string(10, '-')) << "heading lines 9 to 12";
    EXPECT_EQ(left(l[at + 8], 6), "rifer.");
    // The two rows, the amount in the withholding column.
    EXPECT_EQ(left(l[at + 11], 26), "010101 15/06     8 1/06/26") << l[at + 11];
    EXPECT_EQ(mid(l[at + 11], 104, 12), "     200,00 ");
    EXPECT_EQ(left(l[at + 12], 26), "010101 16/07     8 1/06/26");
  }
  // The frames and the certificates print nothing and say why.
  for (char letter : {'Q', 'R', 'S'}) {
    TearDown();
    SetUp();
    const string out = print(rows, letter);
    EXPECT_TRUE(ran.ERRFOUND) << letter;
    EXPECT_EQ(out.find("Totali"), string::npos) << letter;
    if (letter == 'Q') {
      EXPECT_NE(out.find("*ERRORI riscontrati: stampare CONTI INDIVIDUALI\x0c"), string::npos) << letter;
    } else {
      EXPECT_EQ(state().MSG, "*ERRORI riscontrati: stampare CONTI INDIVIDUALI") << letter;
      EXPECT_EQ(out.find("L1 "), string::npos) << letter;
    }
  }
}

TEST_F(WithholdingFixtures, FirmTotalsOnlyWithTwoPayeesOrMore) {
  const vector<JRow> one = {inv("0000007", "100000"), wh("0000007", "20000"), paid("0000007", "20000")};
  vector<JRow> two = one;
  for (JRow r : one) {
    r.doc = "0000017";
    for (string* acc : {&r.debit, &r.credit})
      if (*acc == "70001") *acc = "70004";
    two.push_back(r);
  }
  for (char letter : {'P', 'Q'}) {
    TearDown();
    SetUp();
    EXPECT_EQ(print(one, letter).find("Totali ditta"), string::npos) << letter;
    TearDown();
    SetUp();
    const string out = print(two, letter);
    EXPECT_NE(out.find("Totali ditta"), string::npos) << letter;
  }
}

TEST_F(WithholdingFixtures, FrameLWithFortyPayments) {
  // Forty documents paid at the post office with their own receipts: 37 lines
  // and the total line "L38" on the first page; three and the running total
  // of all forty on the second.
  vector<JRow> rows;
  for (int i = 1; i <= 40; ++i) {
    const string doc = "0000" + std::to_string(100 + i);
    rows.push_back(inv(doc, "100000"));
    rows.push_back(wh(doc, "20000"));
    rows.push_back(paid(doc, "20000", "P00001" + std::to_string(10 + i) + "-160726"));
  }
  const string out = print(rows, 'S');
  EXPECT_EQ(state().SE, 101) << state().MSG;
  const vector<string> l = lines_of(out);
  vector<string> totals, numbers;
  for (const string& line : l) {
    if (left(line, 4) == "L38 ") totals.push_back(line);
    if (line.size() > 2 && line[0] == 'L' && std::isdigit(static_cast<unsigned char>(line[1])))
      numbers.push_back(left(line, line.find(' ')));
  }
  ASSERT_EQ(totals.size(), 2u);
  EXPECT_EQ(mid(totals[0], 7, 7), " 37.000");
  EXPECT_EQ(mid(totals[0], 29, 7), "  7.400");
  EXPECT_EQ(mid(totals[0], 39, 7), "  7.400");
  EXPECT_EQ(mid(totals[1], 7, 7), " 40.000");
  EXPECT_EQ(mid(totals[1], 29, 7), "  8.000");
  ASSERT_EQ(numbers.size(), 42u);
  EXPECT_EQ(numbers[36], "L37");
  EXPECT_EQ(numbers[37], "L38");
  EXPECT_EQ(numbers[38], "L1");
  EXPECT_EQ(numbers[40], "L3");
  EXPECT_EQ(std::count(out.begin(), out.end(), '\x0c'), 2) << "a second page and the closing eject";
  test::expect_golden(golden("fixture-770l-40.txt"), out);
}

TEST_F(WithholdingFixtures, BadPayeeDataGivesBlankFieldsAndThePrintGoesOn) {
  // A payee account missing from the chart, a tax code VARDOARA does not know.
  const vector<JRow> rows = {inv("0000007", "100000", "", "22", "70009"), wh("0000007", "20000", "Ritenuta", "70009"),
                             paid("0000007", "20000"), inv("0000008", "100000"),
                             wh("0000008", "20000", "1099 ritenuta"), paid("0000008", "20000")};
  for (char letter : {'P', 'Q', 'R'}) {
    TearDown();
    SetUp();
    firm3();
    journal(rows);
    // The person data of 70001 now names another account.
    std::string rec;
    for (long n = 1; n <= platform::dosfile::records(2); ++n) {
      platform::dosfile::get(2, n, rec);
      if (rec[0] == 'D' && mid(rec, 9, 5) == "70001") {
        mid_assign(rec, 9, "70002");
        platform::dosfile::put(2, n, rec);
      }
    }
    const string out = run(letter, letter == 'R' ? '0' : '1');
    EXPECT_EQ(state().SE, 101) << letter << " " << state().MSG;
    for (const string& line : lines_of(out)) EXPECT_LE(line.size(), letter == 'R' ? 160u : 130u) << letter;
    if (letter == 'P') {
      EXPECT_NE(out.find("n.conto    : 70009                                  periodo"), string::npos);
      EXPECT_NE(out.find("nome       :                                        data"), string::npos)
          << "no account record: a blank name";
      EXPECT_NE(out.find("1099                    "), string::npos) << "the unknown code is shown as it is";
    }
  }
}

TEST_F(WithholdingFixtures, TheAlignmentPromptOfFrameDOnAPrinter) {
  // Without "A" the driver prints the test line for the key letter "X" until
  // Enter; then the form.
  firm3();
  parameters(3703, options("010126", "311226", "70000", "79999", '0', 'Z', 'E', ' '));
  open_output();
  request('R');
  script("Wait 0.5 \"X\" Wait 0.5 \"X\" Wait 0.5 Enter Wait 0.5 Enter Wait 0.5 Enter");
  run37();
  const string out = test::slurp(host("C:\\VARDO\\OUT.TXT"));
  EXPECT_EQ(state().SE, 101) << state().MSG;
  const string sample = "X" + space(73) + "X";
  const size_t first = out.find(sample);
  ASSERT_NE(first, string::npos);
  EXPECT_NE(out.find(sample, first + 1), string::npos) << "printed again for the second X";
  EXPECT_LT(first, out.find("06789010151"));
  EXPECT_EQ(out.find("\x1b" "CF" "\x1b" "2" "\x1b" "O"), string::npos) << "the form set-up of a run without the test";
  EXPECT_EQ(p4, "MOD-770D");
}

TEST_F(WithholdingFixtures, EscAtTheCertificatesPrinterPromptStopsTheCopies) {
  // Esc answers the printer prompt of the first copy: nothing more is printed
  // but the interruption text, and no further copy starts.
  firm3();
  parameters(3702, options("010126", "311226", "70000", "79999", '3', 'Z', 'E', 'A'));
  open_output();
  request('Q');
  script("Wait 0.5 Esc");
  run37();
  const string out = test::slurp(host("C:\\VARDO\\OUT.TXT"));
  EXPECT_EQ(state().MSG, "*CERTIF-n.1  Stampa interrotta");
  EXPECT_EQ(out.find("Data __________"), string::npos) << "no certificate";
  EXPECT_EQ(p4, "CERTIF-n.1  ") << "no further copy started";
  EXPECT_NE(out.find("*CERTIF-n.1  Stampa interrotta\x0c"), string::npos) << "the interruption text closes the print";
}

// --- frame D on firm years made by the demo builder ------------------------------------------------------

class FrameDFixture : public WithholdingFixtures {
 public:
  // Firm 3's year with only the payees and documents given: n persons and
  // m companies, each with one document (1,000 taxable, 200 withheld, paid)
  // and the persons' names ROSSIxx MARIO; `unpaid` adds a person whose
  // document has no payment row.
  void build(int persons, int companies, bool unpaid = false) {
    demo::FirmSource firm =
        demo::parse_firm(test::slurp(fs::path(__FILE__).parent_path() / "../../../demo/src/firms/00003.firm"), "firm 3");
    demo::YearSource& y = firm.years[0];
    y.rows.clear();
    y.persons.clear();
    int line = 0;
    auto row = [&](std::map<string, string> f) {
      demo::RowSource r;
      r.fields = std::move(f);
      r.line = ++line;
      y.rows.push_back(r);
    };
    auto payee = [&](int i, bool company, bool pays) {
      const string acc = std::to_string(71000 + i);
      const string nn = right("0" + std::to_string(i), 2);
      const string name = company ? "SOCIETA" + nn + " SRL" : "ROSSI" + nn + " MARIO";
      y.accounts.push_back({acc, "202", ' ', name, ""});
      demo::PersonSource p;
      p.account = acc;
      p.fields = company ? std::map<string, string>{{"born", "010190"}, {"taxcode", "1040"},
                                                    {"name", name + "/VIA " + nn + "/20100 MILANO MI"}}
                         : std::map<string, string>{{"born", "010180"}, {"sex", "M"}, {"place", "MILANO"},
                                                    {"prov", "MI"}, {"taxcode", "1040"},
                                                    {"name", name + "/VIA " + nn + "/20100 MILANO MI"}};
      y.persons.push_back(p);
      const string doc = "00002" + nn;
      row({{"date", "0106"}, {"causal", "502"}, {"doc", doc}, {"docdate", "010626"}, {"debit", "30401"},
           {"credit", acc}, {"amount", "100000"}, {"rate", "22"}, {"vat", "22000"}, {"desc", "Fattura"}});
      row({{"date", "1506"}, {"causal", "550"}, {"doc", doc}, {"docdate", "010626"}, {"debit", acc},
           {"amount", "20000"}, {"desc", "Ritenuta"}});
      if (pays)
        row({{"date", "1607"}, {"causal", "551"}, {"doc", doc}, {"docdate", "010626"}, {"reg", "06"},
             {"debit", "20501"}, {"credit", "10502"}, {"amount", "20000"}, {"desc", "B00002" + nn + "-160726"}});
    };
    for (int i = 1; i <= persons; ++i) payee(i, false, true);
    for (int i = 1; i <= companies; ++i) payee(50 + i, true, true);
    if (unpaid) payee(99, false, false);
    SuiteTables t = tables_from_vardotab(test::slurp(host("C:\\VARDO\\VARDOTAB.26")), "26");
    const demo::YearFiles files = demo::make_year_files(firm, y, &t);
    const fs::path dir = host("C:\\VARDO\\RSE00003\\ARCOG").parent_path();
    fs::remove_all(dir);
    test::write_year_files(dir, files);
    firm3();
  }
};

TEST_F(FrameDFixture, TwentyPersonsFillOneFormPageAndTwoMore) {
  build(20, 0, true);
  const string out = run('R', '0');
  EXPECT_EQ(state().SE, 101) << state().MSG;
  // Two form pages, each with the payer's heading.
  const size_t page2 = out.find("06789010151", out.find("06789010151") + 1);
  ASSERT_NE(page2, string::npos);
  EXPECT_EQ(out.find("06789010151", page2 + 1), string::npos);
  for (int i = 1; i <= 20; ++i) {
    const string name = "ROSSI" + right("0" + std::to_string(i), 2) + " ";
    const size_t at = out.find(name);
    ASSERT_NE(at, string::npos) << i;
    EXPECT_EQ(at < page2, i <= 18) << i;
  }
  EXPECT_EQ(out.find("ROSSI99"), string::npos) << "a document without its payment is not in the frames";
  // The totals lines are running totals: 18 persons, then all 20, on both sections of page 2.
  EXPECT_NE(out.find("   18.000        "), string::npos);
  EXPECT_LT(out.find("   18.000        "), page2);
  EXPECT_GT(out.find("   20.000        "), page2);
  test::expect_golden(golden("fixture-770d-20.txt"), out);
}

TEST_F(FrameDFixture, AFirmOfCompaniesStillPrintsThePersonSection) {
  build(0, 3);
  const string out = run('R', '0');
  EXPECT_EQ(state().SE, 101) << state().MSG;
  const size_t first = out.find("SOCIETA51");
  ASSERT_NE(first, string::npos);
  // The empty person line and the blank slots come first: the companies follow the persons' totals.
  const size_t ff = out.find("\x0c" + space(63));
  ASSERT_NE(ff, string::npos);
  EXPECT_LT(ff, first);
  EXPECT_NE(out.find("SOCIETA53"), string::npos);
  test::expect_golden(golden("fixture-770d-companies.txt"), out);
}

TEST_F(FrameDFixture, ACommissionAtRate5CountsAtRate10) {
  // Code "1038" in Lire: 1,000,000 Lire at rate 5 is printed at rate 10 with
  // an excluded part of 500 (thousands).
  build(0, 0);
  vector<JRow> rows = {inv("0000007", "0", "", "22"), wh("0000007", "0", "1038 provvigione"), paid("0000007", "0")};
  for (JRow& r : rows) r.amount = "";
  journal(rows);
  // Lire amounts in the Lire columns, no Euro amounts.
  for (long n = 1; n <= 3; ++n) {
    std::string r;
    platform::dosfile::get(1, n, r);
    mid_assign(r, 47, n == 1 ? "0001000000" : "0000050000");
    mid_assign(r, 94, space(20));
    platform::dosfile::put(1, n, r);
  }
  const string out = run('R', '1', ' ');
  EXPECT_EQ(state().SE, 101) << state().MSG;
  EXPECT_FALSE(ran.EUROOUT);
  const size_t at = out.find("Provvigion.");
  ASSERT_NE(at, string::npos) << state().MSG << "\n" << out.size();
  // The third piece of the form line (columns 153-228) of map "1038", person:
  // 169 taxable + not subject, 178 excluded, 187 not subject, 196 taxable -
  // excluded, 207 rate, 210 withholding, 219 net.
  const string piece = out.substr(at - 5, 76);
  EXPECT_EQ(mid(piece, 17, 9), "    1.000");
  EXPECT_EQ(mid(piece, 26, 9), "      500");
  EXPECT_EQ(mid(piece, 35, 9), space(9));
  EXPECT_EQ(mid(piece, 44, 9), "      500");
  EXPECT_EQ(mid(piece, 55, 2), "10");
  EXPECT_EQ(mid(piece, 58, 9), "       50");
  EXPECT_EQ(mid(piece, 67, 9), "      950");
  test::expect_golden(golden("fixture-770d-1038-lire.txt"), out);
}

}  // namespace
}  // namespace vardo
