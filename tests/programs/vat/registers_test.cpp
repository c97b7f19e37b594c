// The register summaries of program 35: the scan of single rows against
// selection, sort key and normalised row; the register line; the listing of
// demo firm 1 against its golden file.
//
// The golden files beside this test were made with
//   VARDO_GOLDEN=rewrite ctest --preset default -R VatRegisters
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "library/core/basic.hpp"
#include "library/core/state.hpp"
#include "programs/vat/recap.hpp"
#include "programs/vat/registers.hpp"
#include "tests/programs/vat/vat35fixture.hpp"
#include "tests/support/golden.hpp"

namespace vardo {
namespace {

using std::string;

std::filesystem::path golden(const string& name) {
  return std::filesystem::path(__FILE__).parent_path() / "golden" / name;
}

class VatRegisters : public test::Vat35Test {
 protected:
  // `keys`: the answers the run waits for (message 1330).
  string listing(const string& firm, const string& from, const string& to, const string& keys = "") {
    run35(firm, ' ', test::vat_options(from, to, ' ', ' ', 'E'), [&] {
      if (!keys.empty()) script(keys);
    });
    string text = test::slurp(host("C:\\VARDO\\OUT.TXT"));
    if (!text.empty() && text.back() == '\x1a') text.pop_back();
    return text;
  }
  // The causal table blank but for the texts given (causal, column, text),
  // and the run's period; `euro` sets the run's currency when given.
  struct CausalText {
    int causal, column;
    const char* text;
  };
  vat::Run35& causals_and_period(std::initializer_list<CausalText> texts, const string& start, const string& end,
                                 std::optional<bool> euro = std::nullopt) {
    state().CAUSAL.assign(10, string(69, ' '));
    for (const CausalText& t : texts) mid_assign(state().CAUSAL[static_cast<size_t>(t.causal)], t.column, t.text);
    vat::Run35& R = vat::run35();
    R.START = start;
    R.END = end;
    if (euro) R.euro = *euro;
    return R;
  }
};

// A journal row: kind, page row, day and month, causal, protocol, invoice
// date, register, accounts, taxable, VAT code, VAT, description.
string row(const string& kind, const string& pagerow, const string& ddmm, const string& causal,
           const string& protocol, const string& invdate, const string& reg, const string& vatcode,
           const string& desc = "") {
  string r(128, ' ');
  mid_assign(r, 1, kind);
  mid_assign(r, 9, "0101" + pagerow);
  mid_assign(r, 15, ddmm);
  mid_assign(r, 19, causal);
  mid_assign(r, 23, protocol);
  mid_assign(r, 29, invdate);
  mid_assign(r, 35, reg);
  mid_assign(r, 37, "3010140101");
  mid_assign(r, 47, "0000100000");
  mid_assign(r, 57, vatcode);
  mid_assign(r, 59, "000022000");
  mid_assign(r, 68, desc);
  mid_assign(r, 114, "0001    01");
  return r;
}

TEST_F(VatRegisters, TheScanSelectsNormalisesAndKeysEachRow) {
  open("000001");
  // Causal texts: class at 6, sign at 7.
  vat::Run35& R = causals_and_period({{1, 1, "0000041"},   // purchase invoice
                                      {2, 1, "0000011"},   // sales invoice
                                      {3, 1, "0000021"},   // deferred VAT
                                      {4, 1, "0000001"},   // no VAT row
                                      {5, 1, "0000031"}},  // receipts
                                     "010226", "280226");
  R.deferred_as_sales = false;
  struct Case {
    const char* name;
    string stored;
    std::vector<string> keys;  // the sort keys, "" none
    string reg;                // register of the normalised row
    string ddmm;               // its registration day and month
  };
  const string k26 = string(1, '\x1a');
  const Case cases[] = {
      {"purchase inside, protocol number", row("F ", "01", "1002", "001", "000012", "050226", "  ", "22"),
       {string("11") + '\0' + '\0' + '\x0c'}, "R1", "1002"},
      {"sale, invoice date only", row("F ", "02", "1502", "002", "      ", "150226", "R2", "22"),
       {string("22") + k26 + '\x02' + '\x0f'}, "R2", "1502"},
      {"after the end", row("F ", "01", "0103", "002", "000001", "010326", "R1", "22"), {}, "", ""},
      {"before the start, not a variation", row("F ", "01", "2001", "002", "000001", "200126", "R1", "22"), {}, "",
       ""},
      {"before the start, variation", row("F ", "01", "2001", "002", "000001", "200126", "R1", "V2"),
       {string("21") + '\0' + '\0' + '\x01'}, "R1", "2001"},
      {"EU purchase listed twice", row("F ", "01", "1002", "001", "000003", "050226", "CE", "22"),
       {string("19") + '\0' + '\0' + '\x03', string("29") + '\0' + '\0' + '\x03'}, "R9", "1002"},
      {"deferred invoice moves to the previous month", row("F ", "01", "1003", "001", "000004", "280226", "FD", "22"),
       {string("11") + '\0' + '\0' + '\x04'}, "R1", "0102"},
      {"deferred VAT listed as a sale", row("F ", "01", "1002", "003", "000005", "100226", "R1", "22"),
       {string("21") + '\0' + '\0' + '\x05'}, "R1", "1002"},
      {"not a VAT row", row("F ", "01", "1002", "004", "000006", "100226", "R1", "22"), {}, "", ""},
      {"register taken from the description tag", row("F ", "01", "1002", "005", "000007", "100226", "X1", "22",
                                                      "R3 incasso"),
       {string("33") + '\0' + '\0' + '\x07'}, "R3", "1002"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    bool off = false;
    const std::vector<vat::Selected> got = vat::scan_row(c.stored, off);
    ASSERT_EQ(got.size(), c.keys.size());
    for (size_t i = 0; i < got.size(); ++i) EXPECT_EQ(got[i].key, c.keys[i]) << i;
    if (!got.empty()) {
      EXPECT_EQ(mid(got[0].row, 35, 2), c.reg);
      EXPECT_EQ(mid(got[0].row, 15, 4), c.ddmm);
    }
    EXPECT_FALSE(off);
  }
  // A selected row of the period without its journal-book page turns the
  // page and line column off; a row of causal 0 does not count.
  string bare = row("F ", "01", "1002", "002", "000001", "100226", "R1", "22");
  mid_assign(bare, 114, string(9, ' '));
  bool off = false;
  vat::scan_row(bare, off);
  EXPECT_TRUE(off);
}

TEST_F(VatRegisters, ListingOfFirm1) {
  const string out = listing("000001", "010126", "310126");
  test::expect_golden(golden("registers-00001.txt"), out);
  EXPECT_NE(out.find("REGISTRO FATTURE DI ACQUISTO"), string::npos);
  EXPECT_NE(out.find("REGISTRO FATTURE DI VENDITA"), string::npos);
}

// Firm 1's March: its only sale is a self-invoice, which the sales register
// totals count and the volume of business leaves out.
TEST_F(VatRegisters, ASelfInvoiceStaysOutOfTheVolumeOfBusiness) {
  const string out = listing("000001", "010326", "310326");
  const size_t at = out.find("di cui Volume d'Affari");
  ASSERT_NE(at, string::npos) << out;
  const string totals = out.substr(0, at);
  const size_t sales = totals.rfind("REGISTRO FATTURE DI VENDITA");
  ASSERT_NE(sales, string::npos) << out;
  EXPECT_NE(totals.find("400,00 *          88,00 *", sales), string::npos) << totals.substr(sales);
  EXPECT_EQ(out.substr(at, 130).find("400,00"), string::npos) << out.substr(at, 130);
}

// Firm 2's first quarter, with the ventilation and used-goods steps at
// work: its registers (the used-goods registers 7 and 8 with their margin
// tables), the recap with the ventilated takings and the VAT on used-goods
// sales, and the quarterly settlement.
TEST_F(VatRegisters, ListingOfFirm2) {
  real_steps = true;
  const string out = listing("000002", "010126", "310326", "Wait 5 Enter Wait 5 Enter");
  test::expect_golden(golden("registers-00002.txt"), out);
  for (const char* text : {"REGISTRO BENI IN USCITA", "REGIME IVA SPECIALE BENI USATI", "Margine negativo azzerato",
                           "Totale Ricavi e Margine", "VENDITE BENI USATI REGIME ORDINARIO-ANALITICO",
                           "VENDITE BENI USATI REGIME GLOBALE", "Iva su vendite Beni usati"})
    EXPECT_NE(out.find(text), string::npos) << text;
  // Register 7's totals: the revenues and margins, the costs of purchase and the repairs.
  const string at16(15, ' ');
  for (const string& line : {at16 + "Totale Ricavi e Margine                                6.500,00 *       1.300,00 *",
                             at16 + "Totale Costo acquisto                                  5.500,00-*",
                             at16 + "Totale Spese riparazione                                 200,00-*"})
    EXPECT_NE(out.find(line), string::npos) << line;
  EXPECT_NE(out.find("CALCOLO VERSAMENTO IVA"), string::npos);
  // The ventilation took the rows of the scan (code 19), then gave the firm
  // table its ventilation report (20) and totals (30).
  EXPECT_GT(std::count(ivi.begin(), ivi.end(), 19), 10);
  EXPECT_NE(std::find(ivi.begin(), ivi.end(), 20), ivi.end());
}

// The global regime carries its margins from month to month: a firm with it
// hands the rows before the run's start to the margin scheme as well.
TEST_F(VatRegisters, TheRowsBeforeTheStartGoToTheGlobalRegime) {
  auto rows_given = [&](char regime) {
    run35("000002", ' ', test::vat_options("010426", "300626", ' ', ' ', 'E'),
          [&] { mid_assign(current_firm_record(), 229, string(1, regime)); });
    return std::count(ibu.begin(), ibu.end(), 11);
  };
  const long analytic = rows_given('2');
  const long global = rows_given('4');
  EXPECT_GT(analytic, 0);
  // The first quarter's rows.
  EXPECT_GE(global - analytic, 20);
}

// Esc during the journal scan stops the run.
TEST_F(VatRegisters, EscDuringTheScan) {
  const string msg = run35("000001", ' ', test::vat_options("010126", "310126", ' ', ' ', 'E'), [this] { script("Esc"); });
  EXPECT_EQ(msg, "*REGISTRI Stampa interrotta");
  EXPECT_EQ(test::slurp(host("C:\\VARDO\\OUT.TXT")).find("RIEPILOGO"), string::npos);
}

// Whether the recap and settlement page prints: a whole period, a part of
// one (with and without "S"), and the causal table the rate lines need.
TEST_F(VatRegisters, TheRecapPageFollowsTheRegistersOfAWholePeriod) {
  struct Case {
    const char* name;
    string opts;
    bool gone_table;     // the causal table of the year is missing
    const char* recap;   // a text of the page ("" no page)
    const char* message; // "" not checked
  };
  const std::vector<Case> cases = {
      {"whole month", test::vat_options("010126", "310126", ' ', ' ', 'E'), false, "RIEPILOGO REGISTRI IVA", ""},
      {"part of a month", test::vat_options("050126", "310126", ' ', ' ', 'E'), false, "", ""},
      {"part of a month with S", test::vat_options("050126", "310126", ' ', 'S', 'E'), false,
       "limitato al periodo dal  5/01/26 al 31/01/26", ""},
      {"no causal table", test::vat_options("010126", "310126", ' ', ' ', 'E'), true, "",
       "*Tabella causali inaccessibile"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const string msg = run35("000001", ' ', c.opts, [&] {
      if (c.gone_table) std::filesystem::remove(host(state().DATADIR + "VARDOTAB.26"));
    });
    string text = test::slurp(host("C:\\VARDO\\OUT.TXT"));
    if (*c.recap) {
      EXPECT_NE(text.find(c.recap), string::npos);
      EXPECT_NE(text.find("CALCOLO VERSAMENTO IVA"), string::npos);
    } else {
      EXPECT_EQ(text.find("CALCOLO VERSAMENTO IVA"), string::npos);
    }
    if (*c.message) {
      EXPECT_EQ(msg, c.message);
    }
  }
}

// The settlement's movement totals stay in 260-283 of the firm record when
// the run did not move the firm's VAT period: sales VAT 3.586,00 and
// variations 22,00 in debit, purchase VAT 2.963,40 in credit.
TEST_F(VatRegisters, TheSettlementTotalsStayInTheFirmRecord) {
  run35("000001", ' ', test::vat_options("010126", "310126", ' ', ' ', 'E'),
        [] { mid_assign(current_firm_record(), 256, "0126 "); });
  EXPECT_FALSE(seen.run.moved);
  EXPECT_EQ(mid(current_firm_record(), 260, 24), " 00000360800 00000296340");
}

// The register line's rate column and notes.
TEST_F(VatRegisters, TheNotesOfARegisterLine) {
  open("000001");
  vat::Run35& R = causals_and_period({{1, 1, "0000041"},  // purchase invoice
                                      {2, 1, "0000021"},  // deferred VAT
                                      {3, 1, "0000241"},  // purchase, non-deductible kind
                                      {3, 20, "FATTURA DETRAIBILE"},
                                      {3, 3, "1"}},       // the label shows
                                     "010126", "310126", true);
  struct Case {
    const char* name;
    string row;
    char cls;      // register class in the key
    char flag;     // key position 26
    string tag;    // key positions 26-28
    bool numbers;  // the supplier-number rules of 2013
    int deferred;
    string cols;   // columns 81-127 of the line
  };
  auto r = [&](const string& causal, const string& reg, const string& code, const string& desc) {
    string x = row("F ", "01", "1501", causal, "000012", "100126", reg, code, desc);
    mid_assign(x, 37, "70001");
    return x;
  };
  auto no_vat = [](string x) {
    mid_assign(x, 59, space(9));
    return x;
  };
  const std::vector<Case> cases = {
      {"a rate code", r("001", "R1", "22", ""), '4', ' ', "", false, 0,
       "22       220,00                                "},
      {"an exemption code: its text and further text", r("001", "R1", "N4", ""), '4', ' ', "", false, 0,
       "ES       220,00  DPR 633/72                    "},
      {"supplier number: FT. before the note", r("001", "R1", "22", "FT4711 merce"), '4', ' ', "", false, 0,
       "22       220,00 FT.4711                        "},
      {"supplier number with the 2013 rules", r("001", "R1", "22", "FT4711 merce"), '4', ' ', "", true, 0,
       "22       220,00  4711                          "},
      {"no supplier number with the 2013 rules", r("001", "R1", "22", ""), '4', ' ', "", true, 0,
       "22       220,00                                "},
      {"non-deductible tag", r("001", "R1", "22", "I40"), '4', ' ', "I40", false, 0,
       "22       220,00  IVA DETR.40%                  "},
      {"DET becomes INDET for a non-deductible kind", r("003", "R1", "22", ""), '4', ' ', "", false, 0,
       "22       220,00 FATTURA INDETRAIBILE           "},
      {"EU purchase in foreign currency", r("001", "R9", "22", "DEM 1.500,00"), '4', ' ', "", false, 0,
       "22       220,00 F.ACQUISTO CEE DEM 1.500       "},
      {"deferred VAT among the sales", r("002", "R1", "22", ""), '1', '<', "", false, 0,
       "22       220,00 IVA AD ESIGIBILITA'DIFFERITA   "},
      {"deferred VAT collected", r("002", "R1", "22", ""), '1', '=', "", false, 0,
       "22       220,00 IVA AD ESIG.DIFFERITA RISCOSSA "},
      {"a deferred invoice of the next month", r("001", "R1", "22", ""), '4', ' ', "", false, 2,
       "22       220,00 Fattura differita al mese att. "},
      {"reverse charge: its VAT in front", r("001", "R1", "G ", ""), '4', ' ', "", false, 0,
       "G               Iva:     220,00                "},
      // the variation label leaves no double blank room for the tag's text:
      // the text ends at the note's end
      {"a credit-note tag", r("001", "R1", "22", "$NA25 Reso fatt.55/25"), '4', ' ', "", false, 0,
       "22       220,00    NOTA ACCR.25 Reso fatt.55/25"},
      {"a bare two-digit tag adds nothing", r("001", "R1", "22", "$12 x"), '4', ' ', "", false, 0,
       "22       220,00                                "},
      {"a tag's text after the supplier number", r("001", "R1", "22", "FT4711 $VEDI ALLEGATO"), '4', ' ', "",
       false, 0, "22       220,00 FT.4711  VEDI ALLEGATO         "},
      {"a forfait code without VAT: the recap's forfait VAT", no_vat(r("001", "R1", "NA", "")), '1', ' ', "", false, 0,
       "AGRICOLI FORFAIT10 forfetizzabile         10,00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    R.supplier_numbers = c.numbers;
    vat::Selected sel{"11" + string(3, ' '), c.row, c.cls, false, true};
    string key = vat::register_key(sel);
    if (!c.tag.empty()) mid_assign(key, 26, c.tag);
    if (c.flag != ' ') mid_assign(key, 26, string(1, c.flag));
    vat::RATELINE().clear();
    const string line = vat::register_line(c.row, key, true, c.deferred, 1000);
    EXPECT_EQ(mid(line, 81, 47), c.cols);
  }
}

// Which rows are used-goods rows, by the firm's regime digit.
TEST_F(VatRegisters, TheUsedGoodsRowsOfEachRegime) {
  struct Case {
    const char* reg;
    char cls;
    const char* code;
    int regime;
    bool used;
  };
  const Case cases[] = {
      {"R7", '1', "22", 2, true},  {"R7", '1', "22", 3, false}, {"R7", '4', "  ", 6, true},
      {"R8", '1', "22", 4, true},  {"R8", '1', "22", 5, false}, {"R8", '4', "  ", 7, true},
      {"25", '4', "22", 3, true},  {"25", '1', "22", 3, false}, {"25", '4', "22", 2, false},
      {"00", '4', "22", 8, false}, {"R1", '1', "U1", 2, true},  {"R7", '1', "22", 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(string(c.reg) + c.cls + c.code + std::to_string(c.regime));
    EXPECT_EQ(vat::used_goods_row(c.reg, c.cls, c.code, c.regime), c.used);
  }
}

// The lines of a used-goods firm: register 7 with its gross amounts, cost
// sub-rows and margins, and the notes of used-goods rows in other registers.
TEST_F(VatRegisters, TheLinesOfUsedGoods) {
  open("000002");
  mid_assign(current_firm_record(), 229, "8");
  causals_and_period({{1, 1, "0000011"},   // sales invoice
                      {2, 1, "0000011"},   // cost of purchase of a used-goods sale
                      {2, 15, "1"},
                      {3, 1, "0000011"},   // repairs
                      {3, 15, "2"},
                      {4, 1, "0000041"}},  // purchase invoice
                     "010126", "310326", true);
  struct Case {
    const char* name;
    string row;
    string key;     // the sort key's register digit and kind
    char cls;
    vat::UsedGoodsLine used;
    string cols;    // the line's columns 1-127, trailing blanks dropped
  };
  auto r = [&](const string& causal, const string& reg, const string& code, const string& desc, bool accounts = true,
               bool vat = false) {
    string x = row("F ", "01", "2003", causal, "000002", "200326", reg, code, desc);
    if (!accounts) mid_assign(x, 37, space(10));
    if (!vat) mid_assign(x, 59, space(9));
    return x;
  };
  const std::vector<Case> cases = {
      {"a sale of register 7: its gross amount, no VAT", r("001", "R7", "U1", "Vendita mobile"), "72", '1', {},
       "01-01-01  FATTURA VEND. BENI USATI - Vendita mobil    2 20.03.26      1.000,00  22               REGIME DEL MARGINE"},
      {"a cost sub-row ends the invoice: its margin", r("002", "R7", "  ", "RIF.01 Costo mobile", false), "72", '1',
       {"", true, 30000, false},
       "RIF.01         Costo di acquisto   - RIF.01 Costo     2 20.03.26      1.000,00-          300,00"},
      {"repairs with a negative margin", r("003", "R7", "  ", "RIF.01 Restauro", false), "72", '1',
       {"", true, 0, true},
       "RIF.01         Spese riparazione   - RIF.01 Restau    2 20.03.26      1.000,00-            0,00 Margine negativo azzerato"},
      {"a purchase of register 7", r("004", "R7", "  ", "Mobile da privato"), "71", '4', {},
       "01-01-01  ACQUISTO DI BENI USATI   - Mobile da pri    2 20.03.26      1.000,00                  BENI RIVENDIBILI IVA INDETR."},
      {"an analytic purchase in register 1", r("004", "R1", "N2", ""), "11", '4', {"R7"},
       "01-01-01  30101 Acquisti merci                        2 20.03.26      1.000,00  NON SOGGETTE    Beni usati reg.analitico"},
      {"a flat-rate purchase in register 1", r("004", "R1", "N2", ""), "11", '4', {"25"},
       "01-01-01  30101 Acquisti merci                        2 20.03.26      1.000,00  NON SOGGETTE    Beni usati reg.forfetario"},
      {"a used-goods purchase of a numeric code", r("004", "R1", "  ", ""), "11", '4', {"R7"},
       "01-01-01  30101 Acquisti merci                        2 20.03.26      1.000,00                  BENI RIVENDIBILI IVA INDETR."},
      {"a flat-rate sale", r("001", "R1", "U1", ""), "12", '1', {"25"},
       "01-01-01  30101 Acquisti merci                        2 20.03.26      1.000,00  22              Beni usati regime forfetario 25"},
      {"a sale of register 8", r("001", "R8", "U2", "Oggetti usati", true, true), "82", '1', {},
       "01-01-01  30101 Acquisti merci                        2 20.03.26      1.000,00  10       220,00  REGIME DEL MARGINE"},
  };
  // A used-goods purchase of R7 is listed in register 7 and in register 1.
  bool off = false;
  const std::vector<vat::Selected> both = vat::scan_row(r("004", "R7", "  ", ""), off);
  ASSERT_EQ(both.size(), 2u);
  EXPECT_EQ(both[0].key.substr(0, 2), "71");
  EXPECT_EQ(both[1].key.substr(0, 2), "11");
  EXPECT_TRUE(both[1].copy);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    vat::Selected sel{c.key + string(3, ' '), c.row, c.cls, false, true};
    const string key = vat::register_key(sel);
    vat::RATELINE().clear();
    const string line = vat::register_line(c.row, key, false, 0, 0, c.used);
    EXPECT_EQ(rtrim(line), c.cols);
  }
}

// The invoice number of a line (ending at column 55): sales and
// suspended-VAT invoices of 2013 and later under the 2013 rules get the
// register suffix (the EU registers counted as R1-R4) and the year in front;
// purchases, older invoices and spreadsheet output keep the plain number.
TEST_F(VatRegisters, SalesInvoiceNumbersUnderThe2013Rules) {
  open("000001");
  vat::Run35& R = causals_and_period({{2, 1, "0000011"}}, "010126", "310126", true);
  struct Case {
    const char* name;
    char cls;
    string reg, invdate;
    bool year, suffix, sheet;
    string want;
  };
  const Case cases[] = {
      {"both rules", '1', "R2", "100126", true, true, false, " 2026/12/B"},
      {"the year alone", '1', "R1", "100126", true, false, false, " 2026/12"},
      {"the suffix alone", '1', "R1", "100126", false, true, false, "12/A"},
      {"an EU register counts as R1-R4", '1', "RA", "100126", false, true, false, "12/B"},
      {"suspended VAT", '2', "R3", "100126", true, true, false, " 2026/12/C"},
      {"a purchase", '4', "R2", "100126", true, true, false, "12"},
      {"an invoice of 2012", '1', "R2", "100112", true, true, false, "12"},
      {"spreadsheet output", '1', "R2", "100126", true, true, true, "12"},
      {"rules off", '1', "R2", "100126", false, false, false, "12"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    R.sales_year = c.year;
    R.sales_suffix = c.suffix;
    frame::frame().SHEETOUT = c.sheet;
    const string r = row("F ", "01", "1001", "002", "000012", c.invdate, c.reg, "22");
    vat::Selected sel{"21" + string(3, ' '), r, c.cls, false, true};
    const string line = vat::register_line(r, vat::register_key(sel), true);
    const long at = 56 - static_cast<long>(c.want.size());
    EXPECT_EQ(mid(line, at, static_cast<long>(c.want.size())), c.want);
    EXPECT_EQ(char_at(line, at - 1), ' ');
  }
  frame::frame().SHEETOUT = false;
}

// Register headings: the supplier-number column of the 2013 rules in a
// purchase register, and the period moved to line 2 for a spreadsheet.
TEST_F(VatRegisters, HeadingsForThe2013RulesAndTheSpreadsheet) {
  open("000001");
  vat::Run35& R = vat::run35();
  R.START = "010126";
  R.END = "310126";
  frame::FrameState& f = frame::frame();
  const string purchases = "041" + space(60), sales = "011" + space(60);
  R.supplier_numbers = true;
  vat::register_headings(purchases);
  EXPECT_EQ(mid(f.HDR[5], 98, 15), "n.fatt.    Note");
  EXPECT_EQ(mid(f.HDR[6], 97, 9), "fornitore");
  vat::register_headings(sales);
  EXPECT_EQ(mid(f.HDR[5], 98, 15), "           Note");
  EXPECT_EQ(mid(f.HDR[6], 97, 9), "---------");
  R.supplier_numbers = false;
  vat::register_headings(purchases);
  EXPECT_EQ(mid(f.HDR[5], 98, 15), "           Note");
  const string period = mid(f.HDR[1], 100, 22);
  EXPECT_EQ(period, " al 31 gennaio 2026   ");
  f.SHEETOUT = true;
  vat::register_headings(purchases);
  EXPECT_EQ(mid(f.HDR[1], 100, 22), " " + space(21));
  EXPECT_EQ(mid(f.HDR[2], 97, 21), mid(period, 2, 21));
  f.SHEETOUT = false;
}

}  // namespace
}  // namespace vardo
