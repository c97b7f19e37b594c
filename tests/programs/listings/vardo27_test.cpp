// The registration statistics against golden files of their print on the
// demo firms, the account list's scan, and their failures.
//
// The golden files beside this test were made with
//   VARDO_GOLDEN=rewrite build/default/tests/test_programs --gtest_filter='StatsTest.*'
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/dosfile.hpp"
#include "programs/listings/vardo27.hpp"
#include "tests/programs/listings/listfixture.hpp"

namespace vardo {
namespace {

using std::string;

class StatsTest : public test::ListingTest {
 public:
  // The fields of print 2701.
  struct Stat {
    string from = "010126", to = "311226";
    string causfrom = "000", causto = "999", ratefrom = "00", rateto = "ZZ";
    char currency = 'E', order = 'C', kind = 'N';
    string accounts = "";
    string len = "66";
    char dest = 'Z';
  };
  static string stat_text(const Stat& c) {
    string t = "000000000000%2,000000000000%3,000,999,00,99,E,,,C,,,N,,,,,," + string(41, ' ') + ",";
    mid_assign(t, 1, c.from);
    mid_assign(t, 16, c.to);
    mid_assign(t, 31, c.causfrom);
    mid_assign(t, 35, c.causto);
    mid_assign(t, 39, c.ratefrom);
    mid_assign(t, 42, c.rateto);
    mid_assign(t, 45, string(1, c.currency));
    mid_assign(t, 49, string(1, c.order));
    mid_assign(t, 53, string(1, c.kind));
    mid_assign(t, 60, pad(c.accounts, 41));
    return t + c.len + "%r,N,,%c,1,,,%n," + string(1, c.dest) + "%s";
  }
  string stats(const Stat& c) { return print(27, stat_text(c), c.dest, "STATISTICA", VARDO27); }
};

TEST_F(StatsTest, TheAccountListAsTheScanReadsIt) {
  using P = stats::Pair;
  struct Case {
    string list;
    std::vector<P> accounts, groups;
  } cases[] = {
      {"", {}, {}},
      {"60001", {{"60001", "60001"}}, {}},
      {"60001,70001/103", {{"60001", "60001"}, {"70001", "70001"}}, {{"103", "103"}}},
      {"60001-60009", {{"60001", "60001"}, {"60001", "60009"}}, {}},
      {"101-103,60002", {{"60002", "60002"}}, {{"101", "101"}, {"101", "103"}}},
      // Letters are part of an item; an inner blank ends the list.
      {"6000A,60001 70001", {{"6000A", "6000A"}, {"60001", "60001"}}, {}},
      // A trailing "-" opens nothing; a six-digit run is no account.
      {"60001-", {{"60001", "60001"}}, {}},
      {"600011", {}, {{"600011", "600011"}}},
  };
  for (const auto& k : cases) {
    const stats::AccountList a = stats::parse_accounts(k.list);
    EXPECT_EQ(a.accounts, k.accounts) << k.list;
    EXPECT_EQ(a.groups, k.groups) << k.list;
  }
}

TEST_F(StatsTest, StatisticsOfTheDemoFirms) {
  struct Case {
    string golden, firm;
    Stat c;
  } cases[] = {
      {"27-summary-causal.txt", "000001", {}},
      {"27-summary-rate.txt", "000001", {.order = 'A'}},
      {"27-detail-causal.txt", "000001", {.kind = 'A'}},
      {"27-detail-rate.txt", "000001", {.order = 'A', .kind = 'A'}},
      {"27-firm2-summary-causal.txt", "000002", {}},
      {"27-firm2-summary-rate.txt", "000002", {.order = 'A'}},
      {"27-firm2-detail-causal.txt", "000002", {.kind = 'A'}},
      {"27-firm2-detail-rate.txt", "000002", {.order = 'A', .kind = 'A'}},
      {"27-firm2-500-549.txt", "000002", {.causfrom = "500", .causto = "549"}},
      {"27-accounts.txt", "000001", {.kind = 'A', .accounts = "60002,70001"}},
      {"27-groups.txt", "000001", {.kind = 'A', .accounts = "103"}},
      {"27-ranges.txt", "000001", {.accounts = "60001-60003/202"}},
      {"27-firm2-accounts.txt", "000002", {.kind = 'A', .accounts = "60001-69999"}},
      {"27-year-start.txt", "000001", {.from = "010326", .kind = 'C'}},
      {"27-lire.txt", "000001", {.currency = 'L'}},
      // Rows without a rate count as the range's lowest rate.
      {"27-rates-10-22.txt", "000001", {.ratefrom = "10", .rateto = "22", .order = 'A'}},
      {"27-r.txt", "000001", {.causfrom = "010", .causto = "010", .kind = 'R'}},
  };
  for (const auto& k : cases) {
    open_year(k.firm);
    const string bytes = stats(k.c);
    EXPECT_GT(bytes.size(), 100u) << k.golden << " " << state().MSG;
    test::expect_golden(golden(k.golden), bytes);
    EXPECT_NE(state().MSG.find("elaborat"), string::npos) << k.golden << " " << state().MSG;
    EXPECT_EQ(state().CALLPGM, 27) << k.golden;
  }
}

TEST_F(StatsTest, RowsCountedAndRefusals) {
  // One processed row: "riga  elaborata".
  open_year("000001");
  stats({.from = "150126", .to = "150126"});
  EXPECT_NE(state().MSG.find("    1 riga  elaborata"), string::npos) << state().MSG;

  // "R" in a mass run: nothing printed, the rows still counted.
  open_year("000001");
  state().MASSCNT = 1;
  state().MASSPAR = "2701" + string(11, ' ');
  const string nothing = stats({.kind = 'R'});
  EXPECT_TRUE(nothing.empty() || nothing.find("totale") == string::npos);
  EXPECT_NE(state().MSG.find("STATISTICA Stampa terminata"), string::npos) << state().MSG;
  EXPECT_NE(state().MSG.find("righe elaborate"), string::npos) << state().MSG;

  // A group that no account of the key table carries, and an account
  // missing from it: no row is kept.
  open_year("000001");
  stats({.accounts = "999,99999"});
  EXPECT_EQ(state().MSG.substr(0, 29), "STATISTICA Nulla da stampare ") << state().MSG;

  // A row cancelled between the passes ends the print.
  open_year("000001");
  stats::between_passes() = [] {
    string row;
    platform::dosfile::get(1, 5, row);
    row[1] = 'D';
    platform::dosfile::put(1, 5, row);
  };
  stats({.kind = 'A'});
  EXPECT_EQ(state().MSG, "*Errore di elaborazione");

  // An exemption code whose record number lies outside the table file: no
  // text beside the code.
  open_year("000001");
  for (string& e : state().CODETAB)
    if (e.substr(0, 2) == "N6") e.replace(7, 2, mki(9999));
  const string blank_text = stats({.order = 'A'});
  EXPECT_NE(blank_text.find("\rN6                 "), string::npos);
  EXPECT_EQ(blank_text.find("INVERSIONE"), string::npos);

  // The table file missing.
  open_year("000001");
  state().CODETAB[0] = "97";
  stats({});
  EXPECT_EQ(state().MSG, "*Tabella causali inaccessibile");
}

TEST_F(StatsTest, ToAFile) {
  open_year("000002");
  stats({.dest = 'F'});
  EXPECT_EQ(state().MSG, "STATISTICAStampa su file terminata 38 righe elaborate");
  EXPECT_NE(state().MSG.find("righe elaborate"), string::npos) << state().MSG;
}

}  // namespace
}  // namespace vardo
