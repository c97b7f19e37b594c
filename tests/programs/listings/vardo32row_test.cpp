// The ledger's row decoding and description column on rows made for each
// case, with causal entries and a firm record of their own.
#include <gtest/gtest.h>

#include "library/core/basic.hpp"
#include "tests/support/fixture.hpp"
#include "library/core/state.hpp"
#include "programs/frame/frame.hpp"
#include "programs/listings/vardo32run.hpp"

namespace vardo {
namespace {

using std::string;
using std::vector;

// A causal entry: group, deduction code, VAT kind, side codes, label, slot text.
string causal(char group, char d, char kind, const string& sides, const string& label, const string& slot = "") {
  // Indexes count from 0 and mid_assign positions from 1, so c[4] is position 5. The blank record
  // lets a short field leave blanks behind it.
  string c = space(60);
  c[0] = group;
  c[4] = d;
  c[5] = kind;
  mid_assign(c, 8, pad(sides, 2));
  mid_assign(c, 20, pad(label, 30));
  // Must come after the label: the padded label fills positions 20 to 49 and the slot text starts
  // at 47, so the slot takes the label's last three places. Written the other way round, the
  // label's padding would wipe the first three characters of the slot.
  if (!slot.empty()) mid_assign(c, 47, pad(slot, 13));
  return c;
}

// The defaults make a sale: 100000 plus 22% VAT, 22000, debited to customer 60001, so a case names
// just the fields it changes. Document year 26 is what the year tags are measured against: "$NA25"
// gives "Nota variazione 25", while "$NA26" is not below it and leaves the plain label.
struct Row {
  string causal = "010", reg = "  ", rate = "22", desc = "", docyear = "26";
  string debit = "60001", credit = "40101", amount = "100000", vat = "22000";
  // Written into the row without padding, so a value brings its own leading blanks to fill seven
  // places; "      2" is document 2.
  string ddmm = "1501", doc = "      1";
};

// Builds a 128-byte journal row whose fields follow each other without gaps from position 9 to
// 113. The fields given without pad or rpad (causal, register, rate, day and month, document) must
// come at their exact width, or the row has blanks where the decoding expects text.
string make(const Row& r) {
  string s = space(128);
  mid_assign(s, 1, "F ");
  mid_assign(s, 9, "010101");
  mid_assign(s, 15, r.ddmm);
  mid_assign(s, 19, r.causal);
  mid_assign(s, 22, r.doc);
  mid_assign(s, 29, "0101" + r.docyear);
  mid_assign(s, 35, r.reg);
  mid_assign(s, 37, pad(r.debit, 5));
  mid_assign(s, 42, pad(r.credit, 5));
  // The amount stands in the row twice, at 94 and at 47, and the VAT at 104 (ten places) and at 59
  // (nine). Both copies get the same text, so a case holds whichever one the decoding reads.
  mid_assign(s, 94, rpad(r.amount, 10));
  mid_assign(s, 47, rpad(r.amount, 10));
  mid_assign(s, 57, r.rate);
  mid_assign(s, 104, rpad(r.vat, 10));
  mid_assign(s, 59, rpad(r.vat, 9));
  // The field holds 26 characters and pad cuts the rest: "Ristrutturazione degli uffici" enters
  // the row as "Ristrutturazione degli uff".
  mid_assign(s, 68, pad(r.desc, 26));
  return s;
}

// Rows are passed as strings and no journal is opened; what else the decoding consults is global
// state: the causal table, the firm record and the ledger's own fields. SetUp fills all of it, and
// a test may call it again to start afresh.
class LedgerRowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::reset_all();
    SharedState& S = state();
    // One place for each three-digit code, 000 to 999. An empty string is a causal without an
    // entry, which the 999 case relies on.
    S.CAUSAL.assign(1000, string());
    S.CAUSAL[10] = causal(' ', ' ', '1', "  ", "FATTURA DI VENDITA");
    S.CAUSAL[11] = causal(' ', ' ', '1', "  ", "NOTA DI CREDITO A CLIENTE");
    S.CAUSAL[20] = causal(' ', ' ', '4', "  ", "FATTURA DI ACQUISTO");
    S.CAUSAL[21] = causal(' ', ' ', '4', "  ", "FATT.ACQUISTO");
    S.CAUSAL[22] = causal('8', ' ', '4', "  ", "ACQUISTO INTRACOMUNITARIO");
    S.CAUSAL[24] = causal('8', ' ', '4', "  ", "IMPORTAZIONE BENI UE");
    S.CAUSAL[23] = causal(' ', '5', '4', "  ", "ACQUISTO IVA INDETRAIBILE");
    S.CAUSAL[30] = causal(' ', ' ', '3', "05", "CORRISPETTIVI");
    S.CAUSAL[31] = causal(' ', ' ', '4', "32", "SPESE TELEFONICHE");
    S.CAUSAL[32] = causal(' ', '5', '4', "32", "OMAGGI");
    S.CAUSAL[33] = causal('8', ' ', '4', "32", "ACQUISTO UE");
    // With sides "13" the debit account takes the gross amount, with "31" the credit account does:
    // 034 gives 60001 122000, 035 gives 60002 -122000.
    S.CAUSAL[34] = causal(' ', ' ', '1', "13", "VENDITA");
    S.CAUSAL[35] = causal(' ', ' ', '1', "31", "NOTA DI CREDITO");
    S.CAUSAL[36] = causal(' ', ' ', '0', "33", "GIROCONTO");
    S.CAUSAL[40] = causal(' ', ' ', '0', "  ", "INCASSO DA CLIENTE");
    S.CAUSAL[45] = causal(' ', ' ', '0', "  ", "EMISSIONE RICEVUTE BANCARIE");
    S.CAUSAL[50] = causal(' ', ' ', '0', "  ", "GIROCONTO");
    S.CAUSAL[510] = causal(' ', ' ', '1', "  ", "FATTURA DI VENDITA");
    S.CAUSAL[610] = causal(' ', ' ', '0', "  ", "GIROCONTO");
    S.CAUSAL[530] = causal(' ', ' ', '4', "  ", "SPESE DI RAPPRESENTANZA", "40%30301");
    // Separates the two receipts cases. Register R3 is above the count, so its 12200 is gross and
    // the VAT is taken out: 12200 * 22 / 122 = 2200, leaving 10000. R1 is within it, so 10000 and
    // 2200 are kept as given.
    S.REGCNT = 2;
    // A year below 50, which the I40 case needs: of 2200 VAT, 40% (880) goes to 10401 and the
    // other 1320 joins the cost, 11320.
    S.CODETAB.assign(1, "26");
    string firm = space(366);
    mid_assign(firm, 198, "66");
    mid_assign(firm, 203, "77");
    // Four account codes of five digits: 10401, 20301, 20302, 20303. The expected postings put
    // purchase VAT on the first and sales VAT on the second.
    mid_assign(firm, 208, "10401203012030220303");
    frame::frame().FIRMREC = firm;
    // A fresh Ledger drops any registration left open by earlier rows. It has to precede the two
    // assignments below, which it would otherwise undo.
    ledger::ledger() = ledger::Ledger{};
    ledger::ledger().CURMODE = -1;
    ledger::ledger().BALTO = "311226";
  }
};

TEST_F(LedgerRowTest, DescriptionColumn) {
  // `account` is the card being printed and changes the text of the same row: the sale reads
  // "Fatt.vendita" on customer 60001 but "Fatt.ven Iva 22" on VAT account 20301. `v` is the
  // amount; above 999,999,999 it takes one column from the text, so 1e10 leaves 38 characters.
  struct Case {
    string name;
    Row row;
    string account;
    double v;
    string want;
    bool sheet = false;
  } cases[] = {
      {"a sale on the customer", {.desc = "Ristrutturazione uffici"}, "60001", 1, "Fatt.vendita Ristrutturazione uffici"},
      {"a sale on the VAT account", {.desc = "Ristrutturazione uffici"}, "20301", 1, "Fatt.ven Iva 22 Ristrutturazione uffici"},
      {"a long description shortens the label", {.desc = "Ristrutturazione degli uffici"}, "20301", 1, "Fatt. Iva 22 Ristrutturazione degli uff"},
      {"a purchase, short description", {.causal = "020", .desc = "Gasolio"}, "70001", 1, "Fattura di acquisto       Gasolio"},
      {"a purchase on VAT, short text", {.causal = "020", .desc = "Gasolio"}, "10401", 1, "Fattura di acquisto Iva 22 Gasolio"},
      {"tag $N.A", {.causal = "021", .desc = "$N.A Reso merce"}, "70001", 1, "N.accr.acquisto           Reso merce"},
      {"tag $NA + year", {.causal = "011", .desc = "$NA25 Reso fatt.55/25"}, "60001", 1, "Nota variazione 25 Reso fatt.55/25"},
      {"tag $NA + a year not below the document's", {.causal = "011", .desc = "$NA26 Reso"}, "60001", 1, "Nota di credito a cliente Reso"},
      {"tag $ + year", {.causal = "011", .desc = "$24 Storno fattura"}, "60001", 1, "Nota variazione 24 Storno fattura"},
      {"tag $NA before a letter: no tag", {.causal = "011", .desc = "$NAB Reso"}, "60001", 1, "Nota di credito a cliente NAB Reso"},
      {"IXX stripped", {.desc = "IXX Riparazione tetto"}, "60001", 1, "Fattura di vendita Riparazione tetto"},
      {"register C: CEE", {.causal = "010", .reg = "C1", .desc = "Vendita"}, "60001", 1, "Fattura di vendita cee    Vendita"},
      {"register C: an import", {.causal = "024", .reg = "C1", .desc = "Casseforme"}, "70002", 1, "Acquisto cee beni ue      Casseforme"},
      {"a register other than C", {.causal = "020", .reg = "R2", .desc = "Materiali"}, "10401", 1, "Fattura di acquisto       R2 Materiali"},
      {"a storno causal of 500-599 with a tag", {.causal = "510", .desc = "$N.A Reso"}, "60001", 1, "Storno n.accr.di vendita  Reso"},
      {"a causal above 599", {.causal = "610", .rate = "  ", .desc = "Giro"}, "10101", 1, "Storno giroconto          Giro"},
      {"EMISSIONE shortened", {.causal = "045", .rate = "  ", .desc = "Riba"}, "60001", 1, "Emiss.ricevute bancarie   Riba"},
      {"iva in the label", {.causal = "023", .desc = "Omaggi"}, "10401", 1, "Acquisto Iva indetraibile  22 Omaggi"},
      {"an amount above 999,999,999", {.causal = "020", .desc = "Materiali edili per cantiere"}, "10401", 1e10, "Fatt.Iva 22 Materiali edili per cantie"},
      {"the spreadsheet", {.desc = "Ristrutturazione degli uffici"}, "20301", 1, "Fatt. Iva 22 Ristrutturazione degli uf", true},
      {"the spreadsheet: one blank for the first double blank", {.causal = "020", .desc = "Gasolio"}, "70001", 1,
       "Fattura di acquisto      Gasolio", true},
      {"the spreadsheet: a full field loses a letter for a blank at its end",
       {.causal = "020", .desc = "Materiali edilizi per cantiere"}, "10401", 1, "Fatt. Iva 22 Materiali edilizi per cat", true},
  };
  for (const auto& c : cases) {
    const string d = ledger::DESCFIELD(make(c.row), c.account, c.v, c.sheet);
    EXPECT_EQ(d.size(), 39u) << c.name;
    // `want` is written without its trailing blanks. A full field has none: "Fatt. Iva 22 " is 13
    // characters and the description 26, together 39.
    EXPECT_EQ(d, pad(c.want, 39)) << c.name;
  }
}

// The registrations that the decoding hands over for `rows` (then the end
// of the chain): each row's postings as "code amount" texts.
vector<vector<string>> decode(const vector<Row>& rows) {
  vector<vector<string>> out;
  // REGROWS holds only what the latest ROWDECODE call handed over, and is empty while a
  // registration is still being gathered, so it is read after each call.
  auto take = [&] {
    for (const string& e : ledger::ledger().REGROWS) {
      string t;
      // Amounts are compared as text, so sign and suffix count: a credit is negative, the VAT of a
      // rate G sale is a bare "-", and that of receipts ends in "C".
      for (const auto& p : ledger::postings(e)) t += (t.empty() ? "" : ",") + p.code + " " + rtrim(p.amount);
      // The first row of a batch opens a new registration, the others join it. Rows are told apart
      // by their text, so the rows of one registration in a case must differ from its first, as
      // credits 40101 and 40102 do.
      if (out.empty() || ledger::ledger().REGROWS.front() == e) out.emplace_back();
      out.back().push_back(t);
    }
  };
  for (const Row& r : rows) {
    ledger::ROWDECODE(make(r));
    take();
  }
  // The empty row closes the last registration; without it that one would never be handed over.
  ledger::ROWDECODE("");
  take();
  return out;
}

TEST_F(LedgerRowTest, PostingsOfARow) {
  using V = vector<vector<string>>;
  struct Case {
    string name;
    vector<Row> rows;
    // The outer list is registrations, the inner one their rows. When several rows share the first
    // posting's account, the total stands on the first row alone: two rows of 1000 + 220 give
    // 60001 2440 once, and the second row starts at 40102.
    V want;
  } cases[] = {
      {"a sale: the customer first",
       {{.causal = "034"}}, V{{"60001 122000,40101 -100000,20301 -22000"}}},
      {"a credit note: the customer credit first",
       {{.causal = "035", .debit = "40101", .credit = "60002"}}, V{{"60002 -122000,40101 100000,20301 22000"}}},
      {"receipts: the VAT out of the gross amount",
       {{.causal = "030", .reg = "R3", .debit = "10501", .amount = "12200", .vat = ""}},
       V{{"10501 12200,40101 -10000,20301 -2200     C"}}},
      {"receipts of a register within the count keep their VAT",
       {{.causal = "030", .reg = "R1", .debit = "10501", .amount = "10000", .vat = "2200"}},
       V{{"10501 12200,40101 -10000,20301 -2200     C"}}},
      {"rate G: no VAT", {{.causal = "034", .rate = "G "}}, V{{"60001 100000,40101 -100000,20301 -"}}},
      {"I50: half the VAT is a cost",
       {{.causal = "031", .desc = "I50 TELEFONIA", .debit = "30201", .credit = "70004", .amount = "10000", .vat = "2200"}},
       V{{"70004 -12200,30201 11100,10401 1100"}}},
      {"I40 with a code table year below 50",
       {{.causal = "031", .desc = "I40 GASOLIO", .debit = "30202", .credit = "70003", .amount = "10000", .vat = "2200"}},
       V{{"70003 -12200,30202 11320,10401 880"}}},
      {"deduction code 5: the whole VAT is a cost",
       {{.causal = "032", .debit = "30301", .credit = "70005", .amount = "10000", .vat = "2200"}},
       V{{"70005 -12200,30301 12200,10401 0"}}},
      {"a purchase of group 8: four postings",
       {{.causal = "033", .reg = "C1", .debit = "30102", .credit = "70002", .amount = "10000", .vat = "2200"}},
       V{{"70002 -10000,30102 10000,10401 2200,20301 -2200"}}},
      {"a note row is decoded, not collected",
       {{.causal = "034"}, {.causal = "034", .desc = "+nota", .debit = "", .credit = ""}},
       V{{"60001 122000,40101 -100000,20301 -22000"}}},
      {"rows of one registration: the first posting gathers its account",
       {{.causal = "034", .amount = "1000", .vat = "220"},
        {.causal = "034", .credit = "40102", .amount = "1000", .vat = "220"}},
       V{{"60001 2440,40101 -1000,20301 -220", "40102 -1000,20301 -220"}}},
      {"kind 0: every row a registration",
       {{.causal = "036", .debit = "10101", .credit = "", .amount = "300"},
        {.causal = "036", .debit = "10101", .credit = "10502", .amount = "200"}},
       V{{"10101 300"}, {"10101 200,10502 -200"}}},
      {"a new document number starts a registration",
       {{.causal = "034"}, {.causal = "034", .doc = "      2"}},
       V{{"60001 122000,40101 -100000,20301 -22000"}, {"60001 122000,40101 -100000,20301 -22000"}}},
  };
  for (const auto& c : cases) {
    // gtest runs SetUp once per test, not per case; without this call a case would inherit the
    // rows and state of the one before.
    SetUp();
    EXPECT_EQ(decode(c.rows), c.want) << c.name;
  }
}

TEST_F(LedgerRowTest, RegistrationsOfMoreThanTwentyRows) {
  // All 45 rows carry the same date, causal and document, so nothing but the limit of 20 rows can
  // split them.
  vector<Row> rows(45, Row{.causal = "034", .amount = "1", .vat = ""});
  vector<size_t> sizes;
  for (const Row& r : rows) {
    ledger::ROWDECODE(make(r));
    if (!ledger::ledger().REGROWS.empty()) sizes.push_back(ledger::ledger().REGROWS.size());
  }
  // The loop sees the two full batches of 20; the remaining 5 come out only at the end of the
  // chain.
  ledger::ROWDECODE("");
  sizes.push_back(ledger::ledger().REGROWS.size());
  EXPECT_EQ(sizes, (vector<size_t>{20, 20, 5}));
}

TEST_F(LedgerRowTest, AmountsThatAreNotNumbersAndCausalsWithoutAnEntry) {
  // VAL of a field that is not a number is 0; a causal without an entry is blanks.
  const vector<vector<string>> got =
      decode({{.causal = "999", .debit = "10101", .credit = "10502", .amount = "ABC", .vat = "x1"},
              {.causal = "A1B", .debit = "10101", .credit = "10502", .amount = "12", .vat = "", .doc = "      2"}});
  // Without an entry there is no VAT posting either, although the second row keeps the default
  // rate 22: just 12 and -12. The different document number makes two registrations.
  EXPECT_EQ(got, (vector<vector<string>>{{"10101 0,10502 0"}, {"10101 12,10502 -12"}}));
  // With no label to print, the description starts in the first column. The result is padded here,
  // so its length is not tested.
  EXPECT_EQ(pad(ledger::DESCFIELD(make({.causal = "A1B", .desc = "Testo"}), "10101", 1, false), 39),
            pad("Testo", 39));
}

}  // namespace
}  // namespace vardo
