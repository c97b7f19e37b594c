// The pieces of the balance sheet: the classification of groups and
// accounts over fixtures made by the demo builder, the sort keys, the
// inventory detail and the notes, refusals, Esc and the run from the print
// menu.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "accounting/archives/records.hpp"
#include "library/core/basic.hpp"
#include "library/core/state.hpp"
#include "library/index/wtked106.hpp"
#include "platform/dosfile.hpp"
#include "platform/dospath.hpp"
#include "programs/balance/vardo28run.hpp"
#include "tests/programs/balance/sheetfixture.hpp"

namespace vardo {
namespace {

using std::string;
using test::SheetTest;

constexpr const char* kChart =
    "status 198 66100\n"
    "status 203 77200\n"
    "group 1 ATTIVITA PATRIMONIALI\n"
    "group 100 CLIENTI\n"
    "account 60001 100 - ROSSI SPA\n"
    "account 60002 100 - BIANCHI SRL\n"
    "group 110 CASSA\n"
    "account 11001 110 - Cassa\n"
    "group 2 PASSIVITA PATRIMONIALI\n"
    "group 200 FORNITORI\n"
    "account 70001 200 - VERDI SNC\n"
    "group 210 CAPITALE\n"
    "account 21001 210 - Capitale\n"
    "group 3 COSTI ECONOMICI\n"
    "group 300 SPESE\n"
    "account 30001 300 - Spese varie\n"
    "account 10401 300 - IVA su acquisti\n"
    "account 20301 300 - IVA su vendite\n"
    "group 4 RICAVI ECONOMICI\n"
    "group 400 VENDITE\n"
    "account 40001 400 - Vendite\n";

// Capital 1.000,00 in cash; a sale of 300,00 to Rossi; an advance of 50,00
// from Bianchi (its account ends in credit); costs of 120,00 owed to Verdi.
constexpr const char* kRows =
    "row date=1001 causal=050 debit=11001 credit=21001 amount=100000\n"
    "row date=1101 causal=050 debit=60001 credit=40001 amount=30000\n"
    "row date=1201 causal=050 debit=11001 credit=60002 amount=5000\n"
    "row date=1301 causal=050 debit=30001 credit=70001 amount=12000\n";

class SheetParts : public SheetTest {
 protected:
  // The run's options as the program reads them from the print.
  void options(char bysign = ' ', const string& cs = "NN", char shown = 'T', char layout = 'D', int regime = 0) {
    balance28::Run& R = balance28::run();
    R = balance28::Run{};
    R.CUR = 'E';
    R.LAYOUT = layout;
    R.SHOWN = shown;
    R.BYSIGN = bysign;
    R.CS = cs;
    R.REGIME = regime;
    R.CUSTLETTERS = "66";
    R.SUPPLETTERS = "77";
    R.CUSTFROM = 100, R.CUSTTO = 199, R.SUPPFROM = 200, R.SUPPTO = 299;
    R.CAP = balance28::captions('I');
  }
  // The sort's entries: account code (or "*" for an entry without account) -> key.
  static std::map<string, string> keys() {
    LibraryBlock& L = lib();
    std::map<string, string> out;
    for (;;) {
      L.WSREC = 0;
      WTKED106();
      if (L.WSREC == 0) break;
      string r;
      platform::dosfile::get(2, L.WSREC, r);
      const string account = ArchiveRecord(r).get(ArchiveRecord::kAccount);
      out[trim(account).empty() ? "*" + std::to_string(out.size()) : account] = L.WSKEY;
    }
    return out;
  }
  // The group table as "section code debit-side", in its order.
  static std::vector<string> groups() {
    std::vector<string> out;
    for (const balance28::Group& g : balance28::run().groups)
      out.push_back(string(1, g.section) + " " + g.code + " " + number_text(g.D));
    return out;
  }
};

TEST_F(SheetParts, ClassificationSectionsKeysAndGroupSums) {
  const string p1 = balance28::pack_key("1100");
  struct Case {
    const char* name;
    char bysign = ' ';
    string cs = "NN";
    char shown = 'T', layout = 'D';
    int regime = 0;
    std::vector<string> groups = {};
    std::map<string, string> keys = {};  // account -> unpacked key
  } cases[] = {
      // Every account in its group's section; the customers' group nets to 250,00.
      {.name = "plain",
       .groups = {"1 100 25000", "1 110 105000", "2 200 12000", "2 210 100000", "3 400 30000", "4 300 12000", "Z ZZZ 0"},
       .keys = {{"60001", "1100"}, {"60002", "1100"}, {"11001", "1110"}, {"70001", "2200"}, {"21001", "2210"},
                {"30001", "4300"}, {"10401", "4300"}, {"20301", "4300"}, {"40001", "3400"}}},
      // By sign: Bianchi goes to the liabilities and the customers' group is split.
      {.name = "+85 C",
       .bysign = 'C',
       .groups = {"1 100 30000", "1 110 105000", "2 100 5000", "2 200 12000", "2 210 100000", "3 400 30000",
                  "4 300 12000", "Z ZZZ 0"},
       .keys = {{"60001", "1100"}, {"60002", "2100"}}},
      // "D" keeps customers and suppliers in their group's section.
      {.name = "+85 D", .bysign = 'D', .keys = {{"60001", "1100"}, {"60002", "1100"}}},
      // Customers and suppliers in their own parts, by name.
      {.name = "+90 RA",
       .cs = "RA",
       .keys = {{"60001", "7100ROSSIS"}, {"60002", "7100BIANCH"}, {"70001", "8200VERDIS"}, {"11001", "1110"}}},
      // Not listed one by one.
      {.name = "+90 TB", .cs = "TB", .keys = {{"60001", "9100ROSSIS"}, {"70001", "9200VERDIS"}}},
      // Layout "C": accounts by section only; "M": nothing listed.
      {.name = "layout C", .layout = 'C', .keys = {{"60001", "1000"}, {"30001", "4000"}}},
      {.name = "layout M", .layout = 'M', .keys = {{"60001", "9000"}, {"40001", "9000"}}},
      // A simplified regime: 1, 2 and 4 economic, 3 patrimonial (not listed).
      {.name = "simplified",
       .regime = 1,
       .groups = {"1 300 12000", "3 200 12000", "3 210 100000", "3 400 30000", "4 100 25000", "4 110 105000", "Z ZZZ 0"},
       .keys = {{"60001", "4100"}, {"11001", "4110"}, {"30001", "9000"}}},
      // Only accounts with a balance: the VAT accounts are left out.
      {.name = "+72 S", .shown = 'S', .keys = {{"60001", "1100"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    install(kChart, kRows);
    options(c.bysign, c.cs, c.shown, c.layout, c.regime);
    ASSERT_TRUE(balance28::classify()) << lib().WMASK;
    if (!c.groups.empty()) {
      EXPECT_EQ(groups(), c.groups);
    }
    const std::map<string, string> got = keys();
    for (const auto& [account, key] : c.keys) {
      ASSERT_TRUE(got.contains(account)) << account;
      EXPECT_EQ(got.at(account), balance28::pack_key(key)) << account;
    }
    (void)p1;
  }
  // +72 "S" hands no account without a balance to the sort.
  install(kChart, kRows);
  options(' ', "NN", 'S');
  ASSERT_TRUE(balance28::classify());
  EXPECT_FALSE(keys().contains("10401"));
}

TEST_F(SheetParts, ARerunRefusalsAndAmountsReadByValue) {
  // A group whose stored balance is on the credit side while its accounts
  // net to the debit: phase 1 runs again with every group on the debit side.
  install(kChart, kRows, [](demo::YearFiles& f) {
    for (string& r : f.arcog)
      if (r[0] == 'C' && r[8] == ' ' && mid(r, 14, 3) == "110") mid_assign(r, 97, "000000000000000000200000");
  });
  options();
  ASSERT_TRUE(balance28::classify());
  EXPECT_EQ(groups(), (std::vector<string>{"1 100 25000", "1 110 105000", "1 200 12000", "1 210 100000", "4 300 12000",
                                            "4 400 30000", "Z ZZZ 0"}));

  struct Refusal {
    const char* name;
    string chart;
    string text;
  } refusals[] = {
      {"a header without a class word", string(kChart).replace(string(kChart).find("ATTIVITA PATRIMONIALI"), 21, "ATTIVITA'"),
       "*Intestazioni di mastro non idonee"},
      {"classes that decrease", string(kChart).replace(string(kChart).find("RICAVI ECONOMICI"), 16, "RICAVI PATRIM"),
       "*Intestazioni di mastro non idonee"},
      {"a group code outside 100-996", string(kChart) + "group 997 FUORI\n", "*Mastri non idonei per questa stampa"},
      {"a group above class 2 without a header", string(kChart) + "group 500 ORDINE\n",
       "*Mastri non idonei per questa stampa"},
  };
  for (const Refusal& c : refusals) {
    SCOPED_TRACE(c.name);
    install(c.chart, kRows);
    options();
    EXPECT_FALSE(balance28::classify());
    EXPECT_EQ(lib().WMASK, c.text);
    EXPECT_EQ(state().SE, 102);
  }

  // Amount columns that are not digits are read by value; an account of a
  // group the chart lacks gets a group of its own.
  install(string(kChart) + "account 55501 555 - Conto orfano\n",
          string(kRows) + "row date=1401 causal=050 debit=55501 credit=11001 amount=700\n", [](demo::YearFiles& f) {
            for (string& r : f.arcog)
              if (r[0] == 'C' && mid(r, 9, 5) == "30001") mid_assign(r, 97, "    12000AB ");
          });
  options();
  ASSERT_TRUE(balance28::classify());
  const std::vector<string> g = groups();
  EXPECT_NE(std::find(g.begin(), g.end(), "4 300 12000"), g.end());
  EXPECT_NE(std::find(g.begin(), g.end(), "5 555 700"), g.end());
  bool unclassified = false;
  for (const balance28::Group& x : balance28::run().groups)
    unclassified = unclassified || (x.code == "555" && x.name == " *** MASTRO NON CLASSIFICATO *** ");
  EXPECT_TRUE(unclassified);
}

TEST_F(SheetParts, PackedKeysAndTheirSection) {
  struct Case {
    string key;
    char section;
  } cases[] = {{"1103", '1'}, {"2202", '2'}, {"5000", '5'}, {"9000", '9'}, {"9999", '9'}, {"8200", '8'}, {"0999", '0'}};
  for (const Case& c : cases) {
    const string p = balance28::pack_key(c.key);
    ASSERT_EQ(p.size(), 8u);
    EXPECT_EQ(static_cast<unsigned char>(p[0]), val(c.key.substr(0, 2))) << c.key;
    EXPECT_EQ(static_cast<unsigned char>(p[1]), val(c.key.substr(2, 2))) << c.key;
    EXPECT_EQ(balance28::key_section(p), c.section) << c.key;
  }
  // A section "9" is read from the byte (90-99), never compared with the character "9".
  EXPECT_NE(balance28::pack_key("9000")[0], '9');
}

}  // namespace
}  // namespace vardo

namespace vardo {
namespace {

using std::string;
using test::SheetTest;

// An inventory item of VARDOTNR: description, unit, quantity, Euro cents ("" no amount).
string item(const string& desc, const string& unit, const string& qty, const string& euro) {
  string r = space(80);
  mid_assign(r, 2, pad(desc, 40));
  mid_assign(r, 43, pad(unit, 2));
  mid_assign(r, 46, rpad(qty, 7));
  if (!euro.empty()) {
    mid_assign(r, 53, "E");
    mid_assign(r, 54, rpad(euro, 13));
    mid_assign(r, 68, rpad(euro, 12));
  }
  return r;
}

constexpr const char* kStock =
    "status 239 5\n"
    "group 1 ATTIVITA PATRIMONIALI\n"
    "group 102 RIMANENZE\n"
    "account 10201 102 F Rimanenze merci/201\n"
    "account 10202 102 F Rimanenze materie/201\n"
    "group 110 CASSA\n"
    "account 11001 110 - Cassa\n"
    "group 2 PASSIVITA PATRIMONIALI\n"
    "group 210 CAPITALE\n"
    "account 21001 210 - Capitale\n"
    "group 3 COSTI ECONOMICI\n"
    "group 300 SPESE\n"
    "account 10401 300 - IVA su acquisti\n"
    "account 20301 300 - IVA su vendite\n";

// Two inventory accounts of 1.000,00 and 500,00.
constexpr const char* kStockRows =
    "row date=1001 causal=050 debit=11001 credit=21001 amount=300000\n"
    "row date=3112 causal=050 debit=10201 credit=11001 amount=100000\n"
    "row date=3112 causal=050 debit=10202 credit=11001 amount=50000\n";

class SheetDetail : public SheetTest {
 protected:
  void items(const std::vector<string>& rows, const string& tail = "") {
    string bytes;
    for (const string& r : rows) bytes += r;
    platform::dosfile::replace(state().FIRMDIR + "VARDOTNR", bytes + tail);
  }
  std::vector<string> run(const Sheet& o) { return lines(sheet(o)); }
  static long count(const std::vector<string>& ls, const string& part) {
    return std::count_if(ls.begin(), ls.end(), [&](const string& l) { return l.find(part) != string::npos; });
  }
  static long at(const std::vector<string>& ls, const string& part) {
    for (size_t i = 0; i < ls.size(); ++i)
      if (ls[i].find(part) != string::npos) return static_cast<long>(i);
    return -1;
  }
};

TEST_F(SheetDetail, ItemsFollowTheirAccountsAndAnOvershootIsShown) {
  // 600 + 400 explain the first account, 200 + 300 the second: no warning.
  install(kStock, kStockRows);
  items({item("MERCE A", "NR", "10", "60000"), item("MERCE B", "NR", "5", "40000"), item("", "", "", ""),
         item("materia c", "", "", "20000"), item("MATERIA D", "KG", "", "30000")},
        "partial");
  std::vector<string> ls = run({.layout = 'D', .place = '0', .detail = '1', .inventory = true});
  EXPECT_EQ(state().MSG, "INVENTARI Stampa terminata");
  EXPECT_EQ(count(ls, "Errore di quadratura"), 0);
  const long a = at(ls, "Dettaglio Rimanenze merci"), b = at(ls, "Dettaglio Rimanenze materie");
  ASSERT_GE(a, 0);
  ASSERT_GT(b, a);
  EXPECT_EQ(rtrim(ls[static_cast<size_t>(a + 1)]), "     Merce a                                  NR      10          600,00");
  EXPECT_EQ(rtrim(ls[static_cast<size_t>(a + 2)]), "     Merce b                                  NR       5          400,00");
  EXPECT_EQ(rtrim(ls[static_cast<size_t>(a + 4)]), "     Rimanenze merci  Totale                                    1.000,00");
  // A blank unit shows "N.", a blank quantity "1"; all small letters get a capital first.
  EXPECT_EQ(rtrim(ls[static_cast<size_t>(b + 1)]), "     Materia c                                N.       1          200,00");
  EXPECT_EQ(rtrim(ls[static_cast<size_t>(b + 2)]), "     Materia d                                KG       1          300,00");
  EXPECT_EQ(rtrim(ls[static_cast<size_t>(b + 4)]), "     Rimanenze materie  Totale                                    500,00");
  // The partial last record is no item.
  EXPECT_EQ(count(ls, "partial"), 0);

  // Items beyond the first account's balance: the warning follows the item that overshoots.
  install(kStock, kStockRows);
  items({item("MERCE A", "NR", "10", "60000"), item("MERCE B", "NR", "5", "50000"), item("MERCE C", "NR", "1", "50000")});
  ls = run({.layout = 'D', .place = '0', .detail = '1', .inventory = true});
  const long over = at(ls, "Merce b");
  ASSERT_GE(over, 0);
  EXPECT_EQ(ls[static_cast<size_t>(over + 1)], "     " + string_of(76, '*'));
  EXPECT_EQ(ls[static_cast<size_t>(over + 2)],
            "     ****Errore di quadratura tra il Saldo e il Dettaglio del Conto RIMANENZE****");
  EXPECT_EQ(ls[static_cast<size_t>(over + 3)], "     " + string_of(76, '*'));
  // The next account continues with the following item.
  EXPECT_GT(at(ls, "Merce c"), at(ls, "Dettaglio Rimanenze materie"));
}

TEST_F(SheetDetail, PlacementsInBothPrints) {
  struct Case {
    bool inventory;
    char place;
    long details;     // title lines of the detail
    bool listing;     // the account listing printed
    bool before;      // the detail before the listing
  } cases[] = {
      {false, '0', 0, true, false}, {false, '1', 0, true, false}, {false, '2', 0, true, false},
      {false, '3', 0, false, false},  {true, '0', 2, true, false},   {true, '1', 1, true, true},
      {true, '2', 1, true, false},    {true, '3', 1, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(string(c.inventory ? "inventory book " : "balance sheet ") + c.place);
    install(kStock, kStockRows);
    items({item("MERCE A", "NR", "10", "60000"), item("MERCE B", "NR", "5", "40000"), item("MATERIA C", "KG", "3", "50000")});
    const std::vector<string> ls = run({.layout = 'D', .place = c.place, .detail = '1', .inventory = c.inventory});
    EXPECT_EQ(count(ls, "Dettaglio"), c.details);
    const long cash = at(ls, "Cassa");
    EXPECT_EQ(cash >= 0, c.listing);
    if (c.details > 0 && c.listing && c.place != '0') {
      EXPECT_EQ(at(ls, "Dettaglio") < cash, c.before);
    }
    if (!c.inventory && !c.listing) {
      EXPECT_EQ(state().MSG, "*BILANCIO-TR Nulla da stampare");
    }
  }
}

TEST_F(SheetDetail, ItemAndNotesTexts) {
  struct Case {
    string in, item, notes;
  } cases[] = {
      {"TAVOLO IN LEGNO", "Tavolo in legno", "TAVOLO IN LEGNO"},
      {"tavolo in legno", "Tavolo in legno", "tavolo in legno"},
      {"Tavolo IN legno", "Tavolo IN legno", "Tavolo IN legno"},
      {"12 SEDIE", "12 Sedie", "12 SEDIE"},
      // Code page 437: the apostrophe overwrites the next character in an
      // item (the columns stay) and is inserted in a note.
      {"caff\x82 nero", "Caffe'nero", "caffe' nero"},
      {"citt\x85 e pi\x97 ", "Citta'e piu'", "citta' e piu' "},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(balance28::item_text(c.in), c.item) << c.in;
    EXPECT_EQ(balance28::notes_text(c.in), c.notes) << c.in;
  }
}

TEST_F(SheetDetail, NotesKeepTwoEmptyLinesOfARun) {
  install(kStock, kStockRows);
  const string text = "Prima riga\r\n\r\n\r\n\r\n\r\n\r\n   \r\nUltima riga " + string(100, 'x') + "\r\n\x1a";
  platform::dosfile::replace(state().FIRMDIR + "VARDOTNB", text);
  std::vector<string> ls = lines(sheet({.notes = '1'}));
  long first = at(ls, "Prima riga");
  ASSERT_GE(first, 0);
  // Two empty lines of the run of five, then the line of blanks.
  EXPECT_EQ(ls[static_cast<size_t>(first + 1)], "     ");
  EXPECT_EQ(ls[static_cast<size_t>(first + 2)], "     ");
  EXPECT_EQ(ls[static_cast<size_t>(first + 3)], "     ");
  EXPECT_NE(ls[static_cast<size_t>(first + 4)].find("Ultima riga"), string::npos);
  EXPECT_EQ(state().MSG, "BILANCIO-TR Stampa terminata");

  // Registry mode: condensed lines, the line of blanks left out, a long line cut to 96.
  install(kStock, kStockRows);
  platform::dosfile::replace(state().FIRMDIR + "VARDOTNB", text);
  ls = lines(sheet({.notes = '1', .reg = 'B'}));
  first = at(ls, "Prima riga");
  ASSERT_GE(first, 0);
  EXPECT_EQ(ls[static_cast<size_t>(first)], space(10) + "\x0f    Prima riga\x12");
  EXPECT_EQ(ls[static_cast<size_t>(first + 1)], space(10) + "\x0f\x12");
  EXPECT_EQ(ls[static_cast<size_t>(first + 2)], space(10) + "\x0f\x12");
  EXPECT_EQ(ls[static_cast<size_t>(first + 3)], left(space(10) + "\x0f    Ultima riga " + string(100, 'x'), 96) + "\x12");

  // Notes that cannot be opened after pages were printed: the output is
  // completed, the failure is the outcome, no preview.
  install(kStock, kStockRows);
  platform::dosfile::kill(state().FIRMDIR + "VARDOTNB");
  ASSERT_FALSE(platform::dospath::file_exists(state().FIRMDIR + "VARDOTNB."));
  current_firm_record()[240] = 'R';
  const string bytes = sheet({.notes = '1', .dest = 'V'});
  EXPECT_NE(bytes.find("Cassa"), string::npos);
  EXPECT_EQ(state().MSG, "*Errore di accesso alle Note aggiuntive");
  EXPECT_EQ(state().NEXTPGM, 0) << "no preview";
  EXPECT_EQ(state().CALLPGM, 28);
  EXPECT_EQ(current_firm_record()[240], 'R') << "the request letter stays";
}

}  // namespace
}  // namespace vardo

namespace vardo {
namespace {

using std::string;
using test::SheetTest;

TEST_F(SheetTest, RefusalsThroughTheFramesEnd) {
  struct Case {
    const char* name;
    std::vector<std::pair<long, string>> firm;  // status record changes
    Sheet o;
    string text;
  } cases[] = {
      {"anomalous year", {{251, "2"}, {86, " "}}, {}, "*Esercizio anomalo: mancano date esercizio"},
      {"journal not on line", {{239, "2"}}, {}, "*Primanota non in linea: programma inibito"},
      {"journal dates", {{12, "000000"}}, {}, "*Date primanota non impostate"},
      // One day after the end of the month of the latest registration.
      {"past the data kept", {{104, "150326"}}, {.to = "010426"}, "*Ditta non aggiornata alla data"},
      {"no inventory detail file", {}, {.place = '2', .detail = '1', .inventory = true},
       "*Errore di accesso al dettaglio rimanenze"},
      {"registry archive missing", {}, {.reg = 'B', .lookup = ",0"}, "*Errore di accesso all'archivio GOLMA"},
  };
  const std::filesystem::path archive = host("C:\\GOLMA\\GOLMAARC.");
  const string registry = test::slurp(archive);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    open_year("000001");
    for (const auto& [at, text] : c.firm) mid_assign(current_firm_record(), at, text);
    if (c.o.inventory) platform::dosfile::kill(state().FIRMDIR + "VARDOTNR");
    if (!c.o.lookup.empty()) std::filesystem::remove(archive);
    const string bytes = sheet(c.o);
    if (!c.o.lookup.empty()) std::ofstream(archive, std::ios::binary | std::ios::trunc) << registry;
    EXPECT_EQ(state().MSG, c.text);
    EXPECT_EQ(state().CALLPGM, 28);
    EXPECT_TRUE(bytes.find("Cassa") == string::npos);
    EXPECT_EQ(platform::dosfile::name(2), "C:\\VARDO\\RSE00001\\ARCOG");
  }
  // A quarter end counts as kept when position 252 says so.
  open_year("000001");
  mid_assign(current_firm_record(), 104, "150226");
  mid_assign(current_firm_record(), 252, "1");
  EXPECT_NE(sheet({.to = "310326"}).find("Cassa"), string::npos);
  EXPECT_EQ(state().MSG, "BILANCIO-TR Stampa terminata");
}

TEST_F(SheetTest, EscWhilePrinting) {
  open_year("000001", true, "Esc");
  sheet({.dest = 'V'});
  EXPECT_EQ(state().MSG, "*BILANCIO-TR Stampa interrotta");
  EXPECT_EQ(state().NEXTPGM, 0) << "no preview of an interrupted print";
  EXPECT_EQ(platform::dosfile::name(2), "C:\\VARDO\\RSE00001\\ARCOG");
}

}  // namespace
}  // namespace vardo

namespace vardo {
namespace {

using std::string;

class SheetResults : public test::SheetTest {};

TEST_F(SheetResults, WholeEuroRoundsThePatrimonialResultHalfAwayFromZero) {
  struct Case {
    const char* rows;
    double patr2, rounded;
  } cases[] = {
      {"row date=1101 causal=050 debit=11001 credit=40001 amount=12350\n", 12350, 12400},
      {"row date=1101 causal=050 debit=11001 credit=40001 amount=12349\n", 12349, 12300},
      {"row date=1101 causal=050 debit=30001 credit=11001 amount=12350\n", -12350, -12400},
      {"row date=1101 causal=050 debit=30001 credit=11001 amount=12349\n", -12349, -12300},
  };
  const string chart =
      "status 239 5\n"
      "group 1 ATTIVITA PATRIMONIALI\ngroup 110 CASSA\naccount 11001 110 - Cassa\n"
      "group 2 PASSIVITA PATRIMONIALI\ngroup 210 CAPITALE\naccount 21001 210 - Capitale\n"
      "group 3 COSTI ECONOMICI\ngroup 300 SPESE\naccount 30001 300 - Spese\n"
      "account 10401 300 - IVA su acquisti\naccount 20301 300 - IVA su vendite\n"
      "group 4 RICAVI ECONOMICI\ngroup 400 VENDITE\naccount 40001 400 - Vendite\n";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rows);
    install(chart, string("row date=1001 causal=050 debit=11001 credit=21001 amount=100000\n") + c.rows);
    balance28::Run& R = balance28::run();
    R = balance28::Run{};
    R.CUR = 'A';
    R.LAYOUT = 'D';
    R.SHOWN = 'T';
    R.CAP = balance28::captions('I');
    ASSERT_TRUE(balance28::classify());
    EXPECT_EQ(R.PATR2, c.patr2);
    EXPECT_EQ(R.ECON2, c.patr2);
    EXPECT_EQ(R.ROUNDED, c.rounded);
    EXPECT_FALSE(R.IMBALANCE);
  }
}

TEST_F(SheetResults, AnImbalanceEndsTheListingWithItsWarning) {
  const string chart =
      "status 239 5\n"
      "group 1 ATTIVITA PATRIMONIALI\ngroup 110 CASSA\naccount 11001 110 - Cassa\n"
      "group 2 PASSIVITA PATRIMONIALI\ngroup 210 CAPITALE\naccount 21001 210 - Capitale\n"
      "group 3 COSTI ECONOMICI\ngroup 300 SPESE\naccount 30001 300 - Spese\n"
      "account 10401 300 - IVA su acquisti\naccount 20301 300 - IVA su vendite\n";
  // The costs' account and group carry more than was booked against the cash.
  install(chart, "row date=1001 causal=050 debit=11001 credit=21001 amount=100000\n"
                 "row date=1101 causal=050 debit=30001 credit=11001 amount=5000\n",
          [](demo::YearFiles& f) {
            for (string& r : f.arcog)
              if (r[0] == 'C' && mid(r, 14, 3) == "300" && (r[8] == ' ' || mid(r, 9, 5) == "30001"))
                mid_assign(r, 97, "000000007000");
          });
  const std::vector<string> ls = lines(sheet({.to = "310126", .shown = 'T'}));
  ASSERT_GE(ls.size(), 4u) << state().MSG;
  size_t n = ls.size();
  while (n > 0 && trim(ls[n - 1]).empty()) --n;
  ASSERT_GE(n, 3u);
  EXPECT_EQ(ls[n - 3], "     " + string_of(54, '*'));
  EXPECT_EQ(ls[n - 2], "     Attenzione! Sbilancio tra Patrimoniale ed Economico");
  EXPECT_EQ(ls[n - 1], "     " + string_of(54, '*'));
  EXPECT_EQ(state().MSG, "BILANCIO-TR Stampa terminata");
}

}  // namespace
}  // namespace vardo
