// The pieces of the balance print: its headings, the amounts of a line, the
// order of the groups, the archive checks over fixtures made by the demo
// builder, interruptions, refusals and the run from the print menu.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "accounting/archives/vardotab.hpp"
#include "accounting/balance/vdobic.hpp"
#include "demo/builder/demobuild.hpp"
#include "library/core/basic.hpp"
#include "platform/dospath.hpp"
#include "programs/balance/vardo30run.hpp"
#include "programs/balance/vdocalbil.hpp"
#include "programs/frame/frame.hpp"
#include "tests/programs/balance/balancefixture.hpp"

namespace vardo {
namespace {

namespace fs = std::filesystem;
using std::string;
using test::BalanceFixture;
using test::BalanceTest;

// Lines that most headings share.
const string kLireLine = space(47) + "*            in Lire";
const string kSummaryLine = space(47) + "* Riepilogo  per mastri";
const string kColumnsLine =
    "mastro------descrizione--------------------------saldo dare----saldo avere-----progr.dare----progr.avere------"
    "cod.fiscale";

TEST_F(BalanceTest, HeadingsFollowPeriodCurrencyWidthKindAndRange) {
  struct Case {
    const char* name;
    string from = "010126", to = "311226";
    char cur = 'L', width = ' ', kind = ' ';
    bool range = false;
    bool coll = false;
    string members = "";        // VARDOFBA ("" none)
    std::vector<string> lines;  // lines 1-5, trailing blanks removed
  } cases[] = {
      // A group print whose member list is missing keeps the firm's heading.
      {.name = "a group without its member list",
       .coll = true,
       .lines = {
           "000.001 ALFA COSTRUZIONI SRL                   * Bilancio   multiaziendale al 31/12/26" + space(29) + "pag.",
           kLireLine,
           kSummaryLine,
           kColumnsLine,
           "",
       }},
      // Two different members stand one a line; the third line's first column is blanked.
      {.name = "a group of two members",
       .width = 'R',
       .coll = true,
       .members = "000.001 ALFA COSTRUZIONI SRL\r\n000.007 GAMMA SPA\r\n",
       .lines = {
           "000.001 ALFA COSTRUZIONI SRL                   * Bilancio   multiaziendale \xff",
           "000.007 GAMMA SPA                              *            in Lire",
           kSummaryLine,
           "mastro------descrizione--------------------------saldo dare----saldo avere----",
           "",
       }},
      // Members that share the first seven letters of their name are one firm.
      {.name = "a group of one firm's activities",
       .coll = true,
       .members = "000.001 ALFA COSTRUZIONI SRL\r\n000.009 ALFA COSTRUZIONI SRL\r\n",
       .lines = {
           "000.001 ALFA COSTRUZIONI SRL                   * Bilancio   multiaziendale al 31/12/26" + space(29) + "pag.",
           kLireLine,
           kSummaryLine,
           kColumnsLine,
           "",
       }},
      {.name = "the whole year in Lire",
       .lines = {
           "000.001 ALFA COSTRUZIONI SRL                   * Bilancio   al 31/12/26                                            pag.",
           kLireLine,
           kSummaryLine,
           kColumnsLine,
           "",
       }},
      // A period not from 1 January: "dal" writes over the end of the partial-print mark.
      {.name = "1 March to 30 June",
       .from = "010326",
       .to = "300626",
       .lines = {
           "000.001 ALFA COSTRUZIONI SRL                   * Bilancio   in Lire                                                pag.",
           "                         Situazione parziale-->dal  1/03/26 al 30/06/26",
           kSummaryLine,
           kColumnsLine,
           "",
       }},
      {.name = "Lire and Euro, narrow",
       .cur = 'B',
       .width = 'N',
       .lines = {
           "000.001 ALFA COSTRUZIONI SRL                   * Bilancio   al 31/12/26                           pag.",
           "                                               *            in Lire+Euro",
           kSummaryLine,
           "mastro------descrizione--------------------------sLire dare----saldo avere----- Eurovita'-----Passivita'",
           "                                                       Lire                          Euro",
       }},
      // Column 48 of line 2 is blanked when line 1 has no "*" there.
      {.name = "whole euros, reduced, without the opening",
       .cur = 'A',
       .width = 'R',
       .kind = 'A',
       .lines = {
           "000.001 ALFA COSTRUZIONI SRL      * Bilancio senza Apertura al 31/12/26    \xff",
           "                                                            in Euro interi",
           kSummaryLine,
           "mastro------descrizione--------------------------saldo dare----saldo avere----",
           "",
       }},
      {.name = "an account range",
       .range = true,
       .lines = {
           "000.001 ALFA COSTRUZIONI SRL                   * Bilancio   al 31/12/26                                            pag.",
           kLireLine,
           "                         Situazione parziale da* Riepilogo  per mastri5000",
           kColumnsLine,
           "",
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    open();
    frame::FrameState& f = frame::frame();
    f = frame::FrameState{};
    f.profile = frame::profile(30);
    f.FIRMREC = state().FIRM[1];
    f.DEST = 'Z';
    balance30::Run& R = balance30::run();
    R = balance30::Run{};
    R.FROM = c.from;
    R.TO = c.to;
    R.CUR = c.cur;
    R.WIDTH = c.width;
    R.KINDL = c.kind;
    R.RANGE = c.range;
    R.COLL = c.coll;
    std::filesystem::remove(host("C:RSE00001\\VARDOFBA"));
    if (!c.members.empty()) test::put_file(host("C:RSE00001\\VARDOFBA"), c.members);
    R.ACCFROM = c.range ? "40000" : "00000";
    R.ACCTO = c.range ? "45000" : "99999";
    R.LINEWIDTH = c.width == 'N' ? 104 : c.width == 'R' ? 78 : 121;
    balance30::build_headings();
    for (size_t i = 0; i < 5; ++i) EXPECT_EQ(rtrim(f.HDR[i + 1]), c.lines[i]) << "line " << i + 1;
  }
}

TEST_F(BalanceTest, LineAmountsByCurrency) {
  struct Case {
    char cur;
    double D, K, D2, K2;
    std::vector<string> fields;
  } cases[] = {
      {'L', 1000, 1500, 0, 0, {"", "500", "1.000", "1.500"}},
      {'L', 2500, 1500, 0, 0, {"1.000", "", "2.500", "1.500"}},
      {'L', 0, 0, 0, 0, {"0", "", "0", "0"}},
      {'E', 9, 9, 123456, 23456, {"1.000,00", "", "1.234,56", "234,56"}},
      {'B', 1000, 1500, 51646, 77469, {"", "500", "", "258,23"}},
      {'B', 1500, 1000, 77469, 51646, {"500", "", "258,23", ""}},
      // Whole euros: every value rounded as FIX(x / 100 + 0.5) x 100.
      {'A', 0, 0, 123456, 23450, {"1.000", "", "1.235", "235"}},
      {'A', 0, 0, 23449, 123456, {"", "1.000", "234", "1.235"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(1, c.cur) + " " + std::to_string(c.D2));
    balance30::run() = balance30::Run{};
    balance30::run().CUR = c.cur;
    const string text = balance30::amount_text(balance30::line_amounts(c.D, c.K, c.D2, c.K2));
    ASSERT_EQ(text.size(), 60u);
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ(trim(mid(text, static_cast<long>(i) * 15 + 1, 15)), c.fields[i]) << i;
  }
  // The sort key: the group as two bytes, high first, then the name's letters.
  EXPECT_EQ(balance30::sort_key("300", "O'NEIL & C. SNC/x", true), string("\x01\x2c") + "ONEILC");
  EXPECT_EQ(balance30::sort_key("130", "AB  CD", true), string("\x00\x82", 2) + "AB    ");
  EXPECT_EQ(balance30::sort_key("200", "ROSSI", false), string("\x00\xc8", 2) + space(6));
  EXPECT_EQ(balance30::fiscal_text("00000000000"), "");
  EXPECT_EQ(balance30::fiscal_text("12345678901"), space(5) + "12345678901");
  EXPECT_EQ(balance30::fiscal_text("_____RSSMRA80A01"), space(5) + "RSSMRA80A01");
  EXPECT_EQ(balance30::fiscal_text("RSSMRA80A01F205Y"), "RSSMRA80A01F205Y");
  EXPECT_EQ(balance30::fiscal_text("4567"), space(5) + "00000004567");
}

// --- fixtures made by the demo builder ---------------------------------------------------------

constexpr const char* kGroups =
    "group 1 ATTIVITA'\n"
    "group 100 CASSA\n"
    "account 10001 100 - Cassa\n"
    "group 130 BANCHE\n"
    "account 13001 130 - Banca\n"
    "group 2 PASSIVITA'\n"
    "group 200 CAPITALE\n"
    "account 20001 200 - Capitale\n"
    "group 3 COSTI\n"
    "group 300 SPESE\n"
    "account 30001 300 - Spese varie\n"
    "account 10401 300 - IVA su acquisti\n"
    "account 20301 300 - IVA su vendite\n";

constexpr const char* kRows =
    "row date=1001 causal=050 debit=10001 credit=20001 amount=500000\n"
    "row date=1101 causal=050 debit=13001 credit=10001 amount=200000\n"
    "row date=1201 causal=050 debit=30001 credit=13001 amount=12345\n";

TEST_F(BalanceFixture, GroupsPrintInCodeOrderAndAMissingGroupIsShownApart) {
  // Groups 130 and 200 have a low byte of 128 and above in their sort key.
  install(kGroups, kRows);
  std::vector<string> ls = lines(balance(Balance{.to = "310126", .summary = 'S'}));
  const long g100 = find(ls, " 100     CASSA"), g130 = find(ls, " 130     BANCHE"), g200 = find(ls, " 200     CAPITALE"),
             g300 = find(ls, " 300     SPESE");
  ASSERT_GE(g100, 0);
  EXPECT_LT(g100, g130);
  EXPECT_LT(g130, g200);
  EXPECT_LT(g200, g300);
  const long a130 = find(ls, " 130  13001 Banca"), a200 = find(ls, " 200  20001 Capitale");
  ASSERT_GE(a130, 0);
  EXPECT_LT(a130, a200) << "accounts follow their groups' order";
  EXPECT_EQ(state().MSG, "BILVARDO Stampa terminata");

  // An account whose group is not in the chart: its own group line, the print goes on.
  install(string(kGroups) + "account 55501 555 - Conto orfano\n",
          string(kRows) + "row date=1301 causal=050 debit=55501 credit=10001 amount=1000\n");
  ls = lines(balance(Balance{.to = "310126", .summary = 'S'}));
  EXPECT_GE(find(ls, "*555      *** MASTRO NON CLASSIFICATO *** "), 0);
  EXPECT_GE(find(ls, " 555  55501 Conto orfano"), 0);
  EXPECT_EQ(state().MSG, "BILVARDO Stampa terminata");
}

TEST_F(BalanceFixture, AGroupTotalThatDiffersFromItsAccountsIsAnArchiveError) {
  install(kGroups, kRows, [](demo::YearFiles& f) {
    for (string& r : f.arcog)
      if (r[0] == 'C' && r[8] == ' ' && mid(r, 14, 3) == "130") mid_assign(r, 97, "000000000001");
  });
  const string bytes = balance(Balance{.to = "310126", .dest = 'V'});
  EXPECT_EQ(state().MSG, "BILVARDO Stampa terminata. Errori in archivio");
  EXPECT_EQ(state().NEXTPGM, 0) << "no preview";
  EXPECT_EQ(state().CALLPGM, 30);
}

TEST_F(BalanceFixture, GarbageAmountsAndAChartWithoutSectionsStillPrint) {
  string chart = kGroups;
  for (const char* section : {"group 1 ATTIVITA'\n", "group 2 PASSIVITA'\n", "group 3 COSTI\n"})
    chart.erase(chart.find(section), std::char_traits<char>::length(section));
  install(chart, kRows, [](demo::YearFiles& f) {
    for (string& r : f.arcog)
      if (r[0] == 'C' && mid(r, 9, 5) == "30001") mid_assign(r, 97, "12x45  ?????");
  });
  std::vector<string> ls = lines(balance(Balance{.to = "310126", .summary = 'S'}));
  EXPECT_GE(find(ls, " 1          SITUAZIONE PATRIMONIALE"), 0);
  EXPECT_GE(find(ls, " 2          RENDICONTO ECONOMICO"), 0);
  EXPECT_GE(find(ls, " 3          GRUPPO MASTRI 3"), 0);
  // "12x45" reads as 12 cents.
  const long spese = find(ls, " 300  30001 Spese varie");
  ASSERT_GE(spese, 0);
  EXPECT_EQ(trim(mid(ls[static_cast<size_t>(spese)], 75, 15)), "0,12");
}

TEST_F(BalanceFixture, SectionBalancesRoundingAndImbalance) {
  // Two sections without section records take the titles of regime 0; with
  // exactly two sections their balances read as profit or loss.
  const string chart =
      "group 100 CASSA\naccount 10001 100 - Cassa\ngroup 130 BANCHE\naccount 13001 130 - Banca\n"
      "group 200 CAPITALE\naccount 20001 200 - Capitale\naccount 10401 200 - IVA su acquisti\n"
      "account 20301 200 - IVA su vendite\n";
  const string rows =
      "row date=1001 causal=050 debit=10001 credit=20001 amount=12345\n"
      "row date=1101 causal=050 debit=13001 credit=20001 amount=12345\n";
  install(chart, rows);
  std::vector<string> ls = lines(balance(Balance{.to = "310126", .currency = 'A'}));
  // Whole euros: 123 + 123 printed, 246,90 exact: one euro of difference.
  const long diff = find(ls, space(12) + "Diff.arrotondamento");
  ASSERT_GE(diff, 0);
  EXPECT_EQ(trim(mid(ls[static_cast<size_t>(diff)], 45, 15)), "1");
  const long saldo = find(ls, space(12) + "Saldo PATRIMONIALE (Utile)");
  ASSERT_GE(saldo, 0);
  EXPECT_EQ(trim(mid(ls[static_cast<size_t>(saldo)], 45, 15)), "247");
  EXPECT_GE(find(ls, space(12) + "Saldo ECONOMICO (Utile)"), 0) << "a credit balance of the second section";

  // An account total raised together with its group's: no archive error,
  // but the groups no longer balance.
  install(chart, rows, [](demo::YearFiles& f) {
    for (string& r : f.arcog)
      if (r[0] == 'C' && (mid(r, 9, 5) == "10001" || (r[8] == ' ' && mid(r, 14, 3) == "100")))
        mid_assign(r, 97, "000000013345");
  });
  ls = lines(balance(Balance{.to = "310126"}));
  const long imb = find(ls, string(11, '>') + " Squadratura Dare-Avere " + string(9, '>'));
  ASSERT_GE(imb, 0);
  EXPECT_EQ(trim(mid(ls[static_cast<size_t>(imb)], 45)), "10,00");
  EXPECT_EQ(state().MSG, "BILVARDO Stampa terminata");
}

// --- interruptions and refusals ------------------------------------------------------------

TEST_F(BalanceTest, EscDuringTheRecomputationAndDuringThePrint) {
  // The recomputation (an activity) stops: nothing printed, no balance file.
  open_year("000002", true, "Esc");
  string bytes = balance(Balance{.activity = '7'});
  EXPECT_EQ(state().MSG, "*BILVARDO Stampa interrotta");
  EXPECT_LT(state().MASSCNT, 1);
  EXPECT_FALSE(platform::dospath::file_exists(state().FIRMDIR + "ARCOG.BIL"));
  EXPECT_EQ(platform::dosfile::name(2), "C:\\VARDO\\RSE00002\\ARCOG");
  // The print stops at its first line: the interruption is its last line.
  open_year("000001", true, "Esc");
  bytes = balance(Balance{.dest = 'V'});
  EXPECT_EQ(state().MSG, "*BILVARDO Stampa interrotta");
  EXPECT_EQ(state().NEXTPGM, 0) << "no preview of an interrupted print";
}

TEST_F(BalanceTest, RefusalsAndNothingToPrint) {
  // A mass run asks for a period past the journal.
  open_year("000001");
  state().MASSCNT = 1;
  state().MASSPAR = string(15, ' ');
  mid_assign(state().FIRM[1], 104, "150326");
  balance(Balance{.to = "300626"});
  EXPECT_EQ(state().MSG, "*Primanota al 15/03/26");
  // A range without accounts prints nothing.
  open_year("000001");
  balance(Balance{.accfrom = "88888", .accto = "88889", .shown = 'S'});
  EXPECT_EQ(state().MSG, "*BILVARDO Nessun dato da stampare");
  EXPECT_EQ(state().CALLPGM, 30);
  // A group print of a firm with no group.
  open_year("000002", true, "Enter");
  balance(Balance{.group = 'S'});
  EXPECT_EQ(state().MSG, "*Bilancio collettivo non riuscito");
  EXPECT_EQ(platform::dosfile::name(2), "C:\\VARDO\\RSE00002\\ARCOG");
  EXPECT_EQ(platform::dosfile::name(1), "C:\\VARDO\\RSE00002\\INCOG1");
}

}  // namespace
}  // namespace vardo
