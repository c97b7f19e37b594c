// The EU heading table: account codes from the names, the amounts of the
// codes, the rows of small tables evaluated for a year, the valid-code list
// and the work copy's checks.
#include <gtest/gtest.h>

#include <cstring>

#include "accounting/balance/vdobil.hpp"
#include "library/core/basic.hpp"
#include "library/core/state.hpp"
#include "platform/dosfile.hpp"
#include "programs/balance/ceevalid.hpp"
#include "programs/balance/vardo29a.hpp"
#include "tests/programs/balance/balancefixture.hpp"
#include "tests/programs/balance/ceetablefixture.hpp"
#include "tests/support/fixture.hpp"
#include "tests/support/golden.hpp"

namespace vardo::balance {
namespace {

namespace dosfile = platform::dosfile;

TEST(CeeNameCode, CodesOfNames) {
  struct Case {
    const char* name;
    int code;
  } cases[] = {
      {"Brevetti/160", 160}, {"Brevetti/16", 0},        {"Brevetti/1600", 0}, {"Acquisti/106/606", 606},
      {"Conto/160/", 0},     {"Cassa/160      ", 160},   {"Cassa/1A0", 0},     {"Cassa 160", 0},
      {"/160", 160},         {"", 0},                    {"A/B/160", 160},     {"A/+16", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(cee_name_code(c.name), c.code) << c.name;
}

TEST_F(CeeTable, AccountsGiveTheAmountsOfTheirCodes) {
  accounts(2, {
                  account("16001", ' ', "Brevetti/160", 10000, 0),
                  account("16002", ' ', "Marchi/160", 500, 0),
                  account("60001", ' ', "ROSSI MARIO/212", 3000, 0),       // a customer coded 212: 211
                  account("60002", ' ', "BETA SPA", 700, 0),               // a customer without code: 211
                  account("70001", ' ', "OMEGA SRL/412", 0, 900),          // a supplier coded 412: 411
                  account("25101", ' ', "Banca A/251", 0, 4000),           // in credit: 371
                  account("25102", ' ', "Banca B/371", 2500, 0),           // in debit: 251
                  account("10401", ' ', "IVA su acquisti/233", 1200, 0),   // a special account
                  account("20301", ' ', "IVA su vendite", 0, 2000),        // special, no code of its own
                  account("10499", ' ', "ERARIO C/IVA", 100, 0),           // uncoded "ERARIO" "IVA": special
                  account("85001", ' ', "Fuori elenco/850", 50, 0),        // not a valid code
                  account("60101", ' ', "Ricavi/501", 0, 0, false),        // never moved
              });
  cee_accounts(0);
  const CeeRun& C = cee();
  EXPECT_EQ(C.AMT[160], 10500);
  EXPECT_EQ(C.CODEFLAG[160], 4);
  EXPECT_EQ(C.AMT[211], 3700);
  EXPECT_EQ(C.AMT[411], -900);
  EXPECT_EQ(C.AMT[371], -4000);
  EXPECT_EQ(C.AMT[251], 2500);
  EXPECT_EQ(C.CODEFLAG[251], 3);
  // 1200 - 2000 + 100 = -700: a debt towards the tax office.
  EXPECT_EQ(C.AMT[100], 0);
  EXPECT_EQ(C.AMT[441], -700);
  EXPECT_EQ(C.AMT[233], 0);
  EXPECT_EQ(C.SPECSUM[0], -1900);
  EXPECT_EQ(C.CODEFLAG[501], 1);
  EXPECT_TRUE(C.INCOMPLETE[0]);  // the "/850" account
  EXPECT_EQ(C.UNCODED[0], "");
}

TEST_F(CeeTable, APreviousYearAccountTakesTheCodeOfItsCurrentTwin) {
  // The twin is found through the account index of the current year.
  accounts(2, {account("16001", ' ', "Brevetti/160", 100, 0)});
  accounts(4, {account("16001", ' ', "Brevetti", 400, 0), account("16002", ' ', "Senza gemello", 50, 0)});
  auto& S = state();
  S.FIRMX = 1;
  S.ACCKEY.clear();
  // Entry 0 the header, entry 1 the account 16001 at record 1.
  S.ACCKEY.resize(3);
  auto key_of = [](const std::string& e) {
    AccKey k{};
    std::memcpy(k.data(), e.data(), k.size());
    return k;
  };
  auto entry = [&](float key, int rec) { return key_of(mks(key) + mki(static_cast<int16_t>(rec)) + mki(0) + "C "); };
  S.ACCKEY[0] = key_of(mks(0) + "  " + mki(2) + mki(2));
  S.ACCKEY[1] = entry(200000.f + 16001, 1);
  S.ACCKEY[2] = entry(6099999, 0);
  S.KEYA = 1;
  S.KEYB = 1;
  S.KEYC = 1;
  S.KEYN = 2;
  cee_accounts(1);
  EXPECT_EQ(cee().AMT[160], 400);
  EXPECT_TRUE(cee().INCOMPLETE[1]);
}

TEST_F(CeeTable, RowsOfASmallTable) {
  accounts(2, {
                  account("16001", ' ', "Brevetti/160", 10000, 0),
                  account("16002", ' ', "Marchi/160", 5000, 0),
                  account("21101", ' ', "Crediti/211", 2000, 0),
                  account("30101", ' ', "Capitale/301", 0, 12000),
                  account("50101", ' ', "Ricavi/501", 0, 8000),
                  account("60601", ' ', "Acquisti/606", 3000, 0),
              });
  table({
      row("ATTIVO", "", '0', 'H', ""),                                   // 1 heading: not evaluated
      row("Brevetti", "B.I.1", '2', ' ', "+160"),                        // 2 one code
      row("Crediti", "C.II.1", '2', ' ', "+211"),                        // 3
      row("Range", "X", '2', 'L', "+100:199"),                           // 4 "L": first pass only
      row("Totale attivo", "", '1', '=', "+M01>M01"),                    // 5 T1 = 17000; "+M01" with sum 0
      row("Capitale", "A.I", '2', ' ', "-301"),                          // 6 sign reversed: 12000
      row("Ricavi meno acquisti", "", '2', ' ', "-501-606>M03"),         // 7 8000 - 3000 = 5000 into M3
      row("Totale passivo", "", '1', '=', ">M15"),                       // 8 T1 = 17000 into M15
      row("Controllo", "", '1', '*', "", ' ', ' ', 'F'),                 // 9 F: T0 - M15
      row("Solo variante 2", "", '2', '$', "+160"),                      // 10 "$" of variant 2: skipped
      row("Garanzie", "", '2', ' ', "+701"),                             // 11 700s with a zero sum
      row("Banda negativa", "", '3', static_cast<char>(241), "+211"),    // 12 counts negatively two levels up
  });
  ASSERT_TRUE(cee_work_copy()) << state().MSG;
  cee_accounts(0);
  ASSERT_TRUE(cee_year(0)) << state().MSG;
  EXPECT_EQ(year_text(1, 0), "");
  EXPECT_EQ(year_text(2, 0), "150,00");
  EXPECT_EQ(stored(2), 15000);
  EXPECT_EQ(mid(work_row(2), 109, 1), "4");   // two accounts with a balance
  EXPECT_EQ(mid(work_row(3), 109, 1), "3");
  EXPECT_EQ(stored(4), 15000);                // 100-199: 160 alone
  EXPECT_EQ(year_text(4, 0), "150,00");
  EXPECT_EQ(year_text(5, 0), "170,00");       // its level's total
  EXPECT_EQ(year_text(6, 0), "120,00");
  EXPECT_EQ(year_text(7, 0), "50,00");
  EXPECT_EQ(cee().MREG[3], 5000);
  EXPECT_EQ(year_text(10, 0), "");
  EXPECT_EQ(year_text(11, 0), "0,00");         // a zero sum under detail level "0"
  // "=" clears the deeper levels only: T1 runs on through rows 6 and 7.
  EXPECT_EQ(cee().MREG[15], 34000);
  EXPECT_EQ(year_text(12, 0), "20,00");
}

TEST_F(CeeTable, CheckRowAndProfitCarry) {
  accounts(2, {
                  account("16001", ' ', "Brevetti/160", 10000, 0),
                  account("30101", ' ', "Capitale/301", 0, 7000),
                  account("50101", ' ', "Ricavi/501", 0, 3000),
              });
  table({
      row("Brevetti", "B.I.1", '2', ' ', "+160"),                // 1
      row("Totale attivo", "", '1', '=', ">M03"),               // 2 M3 = T1 = 10000
      row("", "", '0', '=', ""),                                 // 3 clears T1-T5
      row("Capitale", "A.I", '2', ' ', "-301"),                  // 4 7000
      row("Utile", "A.IX", '2', ' ', "#M05"),                    // 5 its record into M5
      row("Utile (conto economico)", "  26", '2', ' ', "#M06"),  // 6 its record into M6
      row("Totale passivo", "", '1', '*', ">M4"),                // 7 M4 = T1 = 7000; 3000 into rows 5 and 6
      row("Quadratura", "", '0', '*', "", ' ', ' ', 'F'),        // 8 T0 (= M3) - M15 (0): the column blanked
  });
  ASSERT_TRUE(cee_work_copy());
  cee_accounts(0);
  ASSERT_TRUE(cee_year(0)) << state().MSG;
  EXPECT_EQ(year_text(5, 0), "30,00");
  EXPECT_EQ(year_text(6, 0), "30,00");
  EXPECT_EQ(cee().MREG[1], 3000);
  EXPECT_EQ(mid(work_row(5), 46, 8), "        ");
  EXPECT_EQ(mid(work_row(8), 46, 7), ">>>>>>>");
  EXPECT_EQ(trim(mid(work_row(8), 53, 28)), "");
  // M1 already holding an amount: the first row is marked.
  dosfile::close(3);
  std::vector<std::string> rows;
  for (long r = 1; r <= 8; ++r) rows.push_back(r == 4 ? row("Capitale", "A.I", '2', ' ', "-301>M01") : "");
  table({row("Brevetti", "B.I.1", '2', ' ', "+160"), row("Totale attivo", "", '1', '=', ">M03"),
         row("", "", '0', '=', ""), rows[3], row("Utile", "A.IX", '2', ' ', "#M05"),
         row("Utile (conto economico)", "  26", '2', ' ', "#M06"), row("Totale passivo", "", '1', '*', ">M4")});
  cee() = CeeRun{};
  cee().VARIANT = 4;
  ASSERT_TRUE(cee_work_copy());
  cee_accounts(0);
  ASSERT_TRUE(cee_year(0));
  EXPECT_EQ(mid(work_row(5), 46, 8), "errore>>");
  EXPECT_EQ(cee().MREG[1], 10000);
}

TEST_F(CeeTable, YearChecksAndTheirRefusals) {
  struct Case {
    std::vector<std::string> recs;
    bool registry;
    bool ok;
    const char* msg;
    const char* hdr3;
  } cases[] = {
      {{account("50101", ' ', "Ricavi", 0, 100)}, false, false, "*BIL-CEE  manca codifica mastri CEE", ""},
      {{account("50101", ' ', "Ricavi/501", 0, 100), account("50102", 'B', "Bilancio", 100, 0)}, false, false,
       "*Girare BILANCIO a UTILE/PERDITA PORTATO A NUOVO", ""},
      {{account("50101", ' ', "Ricavi/501", 0, 100), account("50102", ' ', "Senza", 100, 0)}, true, false,
       "*Bilancio CEE non stampabile su carta uso bollo", ""},
      {{account("50101", ' ', "Ricavi/501", 0, 100), account("50102", 'C', "Senza", 100, 0)}, false, true, "",
       " +++++ Codifica CEE incompleta          "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.msg);
    dosfile::close_all();
    cee() = CeeRun{};
    cee().VARIANT = 4;
    cee().REGISTRY = c.registry;
    accounts(2, c.recs);
    table({row("Ricavi", "A.1", '1', ' ', "-501")});
    ASSERT_TRUE(cee_work_copy());
    cee_accounts(0);
    EXPECT_EQ(cee_year(0), c.ok);
    if (!c.ok) {
      EXPECT_EQ(state().MSG, c.msg);
      EXPECT_EQ(state().SE, 102);
    }
    EXPECT_EQ(cee().HDR3, c.hdr3);
  }
}

TEST_F(CeeTable, APreviousYearWithoutCodesShowsZeros) {
  accounts(2, {account("50101", ' ', "Ricavi/501", 0, 100)});
  accounts(4, {account("50101", ' ', "Ricavi", 0, 300)});
  table({row("Ricavi", "A.1", '1', ' ', "-501"), row("Totale", "", '0', '=', "")});
  cee().PREVAVAIL = true;
  state().ACCKEY.clear();  // no current twin to take a code from
  ASSERT_TRUE(cee_compute()) << state().MSG;
  EXPECT_EQ(year_text(1, 0), "1,00");
  EXPECT_EQ(mid(work_row(1), 66, 15), std::string(14, ' ') + "0");
  EXPECT_EQ(mid(work_row(2), 66, 15), std::string(14, ' ') + "0");
  EXPECT_EQ(cee().HDR2, " +++++ Attenzione !! Situazione parziale");
  EXPECT_EQ(cee().HDR3, " +++++ esercizio precedente non codificato       ");
  EXPECT_NE(test::screen_text(1, 33, 48).find("-Esercizio preced. non codificato CEE"), std::string::npos)
      << test::screen_text(1, 33, 48);
}

TEST_F(CeeTable, WholeEuroRoundingRow) {
  // Two revenues of 50,40 print as 50 each; the exact profit 100,80 rounds to
  // 101. Register M8 gathers the rounded amounts (twice each row), so that
  // M8 - T0 is the sum of the rounded rows and the rounding row shows 1 Euro.
  // A third row of 1,50 (printed 2) pushes the difference to 6 Euro: refused.
  struct Case {
    bool third;
    const char* text;
    const char* level;
  } cases[] = {{false, "1", "0"}, {true, "Errore:non calc", "1"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    dosfile::close_all();
    cee() = CeeRun{};
    cee().VARIANT = 4;
    cee().WHOLEEURO = true;
    accounts(2, {
                    account("50101", ' ', "Ricavi A/501", 0, 5040),
                    account("50201", ' ', "Ricavi B/502", 0, 5040),
                    account("50301", ' ', "Ricavi C/503", 0, 150),
                });
    std::vector<std::string> rows = {row("Ricavi A", "A.1", '1', ' ', "-501+M08+M08"),
                                     row("Ricavi B", "A.2", '1', ' ', "-502+M08+M08")};
    if (c.third) rows.push_back(row("Ricavi C", "A.3", '1', ' ', "-503-M08"));
    rows.push_back(row("Utile", "  26", '0', '*', ""));
    rows.push_back(row("       Differenza di arrotondamento", "", '1', '*', ""));
    table(rows);
    ASSERT_TRUE(cee_compute()) << state().MSG;
    const long last = static_cast<long>(rows.size());
    EXPECT_EQ(year_text(1, 0), "50");
    EXPECT_EQ(year_text(last, 0), c.text);
    EXPECT_EQ(mid(work_row(last), 81, 1), c.level);
  }
}

TEST_F(CeeTable, EscStopsTheComputation) {
  accounts(2, {account("50101", ' ', "Ricavi/501", 0, 100)});
  table({row("Ricavi", "A.1", '1', ' ', "-501")});
  script("Esc");
  EXPECT_FALSE(cee_compute());
  EXPECT_EQ(state().SE, 103);
}

TEST_F(CeeTable, CodeListAndTableRefusals) {
  struct Case {
    const char* codes;  // nullptr: no VARDOCEE
    const char* msg;
  } lists[] = {
      {nullptr, "*Accesso al file VARDOCEE errore 53"},
      {"", "*Accesso al file VARDOCEE errore 62"},
      {"850 Fuori\r\n99 corto\r\nabc\r\n", "*Accesso al file VARDOCEE errore 62"},
  };
  for (const auto& c : lists) {
    SCOPED_TRACE(c.msg);
    test::reset_all();
    script("");
    state().DATADIR = "C:\\VARDO\\";
    std::filesystem::remove(host("C:\\VARDO\\VARDOCEE"));
    if (c.codes) put_codes(c.codes);
    EXPECT_FALSE(ceevalid_load());
    EXPECT_EQ(state().MSG, c.msg);
    EXPECT_EQ(state().SE, 119);
    EXPECT_FALSE(CEEVALID(850));
  }
  // A table with LF line ends, or one cut short, is refused.
  for (std::string bad : {std::string(120, 'x') + "\n" + std::string(120, 'x') + "\n", std::string(100, 'x')}) {
    lib().WROW = std::string(366, ' ');
    mid_assign(lib().WROW, 7, "00009");
    test::put_file(host("C:\\VARDO\\VARDOTCE"), bad);
    EXPECT_FALSE(cee_work_copy());
    EXPECT_EQ(state().MSG, "*Errori riscontrati: stampa impossibile");
    EXPECT_EQ(state().SE, 119);
  }
}

// The demo's table over firm 1's two years: in each year's column both sides
// agree and the two profit rows show the same amount, which is not zero.
class CeeDemo : public test::BalanceTest {};

TEST_F(CeeDemo, Firm1BalancesInBothYears) {
  open_year("000001");
  lib().WROW = state().FIRM[static_cast<size_t>(state().FIRMX)];
  lib().P4 = "BIL-CEE ";
  dosfile::open(4, "C:\\VARDO\\RSP00001\\ARCOG.25", dosfile::Mode::Random, 128);
  cee() = CeeRun{};
  cee().VARIANT = 4;
  cee().PREVAVAIL = true;
  ASSERT_TRUE(cee_compute()) << state().MSG;
  EXPECT_FALSE(cee().INCOMPLETE[0]);
  EXPECT_FALSE(cee().INCOMPLETE[1]);
  for (long column : {51, 66}) {
    SCOPED_TRACE(column);
    std::string assets, liabilities, profit_sheet, profit_income, check;
    for (long r = 1; r <= dosfile::records(3); ++r) {
      std::string row;
      dosfile::get(3, r, row);
      const std::string desc = trim(mid(row, 1, 41)), amount = trim(mid(row, column, 15));
      if (desc == "TOTALE ATTIVO") assets = amount;
      if (desc == "TOTALE PASSIVO") liabilities = amount;
      if (trim(mid(row, 42, 9)) == "A.IX") profit_sheet = amount;
      if (mid(row, 42, 4) == "  26") profit_income = amount;
      if (char_at(row, 110) == 'F') check = mid(row, 46, 35);
    }
    EXPECT_FALSE(assets.empty());
    EXPECT_NE(assets, "0,00");
    EXPECT_EQ(assets, liabilities);
    EXPECT_NE(profit_sheet, "0,00");
    EXPECT_EQ(profit_sheet, profit_income);
    EXPECT_EQ(check.find('>'), std::string::npos) << check;
  }
  dosfile::close(3);
  dosfile::close(4);
}

// The work file's print image (columns 1-80) for firm 1, both years, in each
// variant and currency form.
TEST_F(CeeDemo, Firm1WorkFileDumps) {
  struct Case {
    int variant;
    bool whole;
    const char* golden;
  } cases[] = {
      {2, false, "cee_firm1_v2_euro.txt"},
      {4, false, "cee_firm1_v4_euro.txt"},
      {2, true, "cee_firm1_v2_whole.txt"},
      {4, true, "cee_firm1_v4_whole.txt"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.golden);
    open_year("000001");
    lib().WROW = state().FIRM[static_cast<size_t>(state().FIRMX)];
    lib().P4 = "BIL-CEE ";
    dosfile::open(4, "C:\\VARDO\\RSP00001\\ARCOG.25", dosfile::Mode::Random, 128);
    cee() = CeeRun{};
    cee().VARIANT = c.variant;
    cee().WHOLEEURO = c.whole;
    cee().PREVAVAIL = true;
    ASSERT_TRUE(cee_compute()) << state().MSG;
    std::string dump;
    for (long r = 1; r <= dosfile::records(3); ++r) {
      std::string row;
      dosfile::get(3, r, row);
      dump += rtrim(left(row, 80)) + "\r\n";
    }
    dosfile::close(3);
    dosfile::close(4);
    test::expect_golden(golden(c.golden), dump);
  }
}

}  // namespace
}  // namespace vardo::balance
