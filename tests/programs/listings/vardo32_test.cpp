// The ledger cards against golden files of their print on the demo firms,
// and their failures.
//
// The golden files beside this test were made with
//   VARDO_GOLDEN=rewrite build/default/tests/test_programs --gtest_filter='LedgerTest.*'
#include <gtest/gtest.h>

#include "accounting/balance/vdobil.hpp"
#include "library/index/vdogtd.hpp"
#include "platform/dosfile.hpp"
#include "programs/balance/vdocalbil.hpp"
#include "tests/programs/listings/ledgerfixture.hpp"

namespace vardo {
namespace {

using std::string;
using test::LedgerTest;

TEST_F(LedgerTest, CardsOfTheDemoFirms) {
  struct Case {
    string golden, firm;
    Card c;
    bool current = true;
    char lire_option = ' ';  // CA position 237
  } cases[] = {
      {"32-range.txt", "000001", {}},
      {"32-one-before.txt", "000001", {.from = "010226", .first = "10101", .last = "10101"}},
      {"32-one.txt", "000001", {.first = "70001", .last = "70001"}},
      {"32-by-group.txt", "000001", {.first = "30000", .last = "79999", .master = 'M'}},
      {"32-by-name.txt", "000001", {.first = "40000", .last = "79999", .names = 'A'}},
      {"32-balance-skipzero.txt", "000001", {.balance = 'S', .skipzero = 'S'}},
      {"32-mid-year.txt", "000001", {.from = "010326", .to = "300626", .first = "10000", .last = "69999"}},
      {"32-firm4-lire.txt", "000004", {.from = "010725", .to = "300626", .currency = 'L'}, false},
      {"32-firm4-euro.txt", "000004", {.from = "010725", .to = "300626"}, false},
      {"32-firm4-lire-nocorr.txt", "000004", {.from = "010725", .to = "300626", .currency = 'L'}, false, 'L'},
      {"32-firm4-euro-nocorr.txt", "000004", {.from = "010725", .to = "300626"}, false, 'N'},
      {"32-dest-a.txt", "000001", {.first = "10401", .last = "10401", .len = "30", .dest = 'A'}},
      {"32-len30.txt", "000001", {.first = "10401", .last = "10401", .len = "30"}},
  };
  for (const auto& k : cases) {
    open_year(k.firm, k.current);
    mid_assign(state().CA, 237, string(1, k.lire_option));
    const string bytes = ledger(k.c);
    EXPECT_GT(bytes.size(), 100u) << k.golden << " " << state().MSG;
    test::expect_golden(golden(k.golden), bytes);
    EXPECT_EQ(state().CALLPGM, 32) << k.golden;
    EXPECT_FALSE(index_left()) << k.golden;
  }
}

TEST_F(LedgerTest, NothingToPrint) {
  struct Case {
    string name;
    Card c;
    string name_printed = "SCHEDE-CONTO";
  } cases[] = {
      {"a first code above the last", {.first = "70000", .last = "60000"}},
      {"a period that ends before it starts", {.from = "010626", .to = "010326"}},
      {"an account without rows", {.first = "10102", .last = "10102"}, "SCHEDA-CONTO"},
  };
  for (const auto& k : cases) {
    open_year("000001");
    ledger(k.c);
    EXPECT_EQ(state().MSG, "*" + k.name_printed + " Nulla da stampare") << k.name;
    EXPECT_FALSE(index_left()) << k.name;
  }
}

TEST_F(LedgerTest, Failures) {
  namespace fs = std::filesystem;
  // The index file held by another channel: the index is not built, and the
  // file that cannot be deleted is noted.
  open_year("000001");
  ledger({}, [] { platform::dosfile::open(20, "INCOG1.IND", platform::dosfile::Mode::Random, 128); });
  EXPECT_EQ(state().MSG, "*File indici INCOG1.IND da cancellare");
  EXPECT_TRUE(fs::exists(work("VARDODIN.TMP")));
  platform::dosfile::close(20);

  // The next good run deletes the index and the note.
  open_year("000001");
  EXPECT_GT(ledger({.first = "10101", .last = "10101"}).size(), 100u);
  EXPECT_FALSE(index_left());
  EXPECT_FALSE(fs::exists(work("VARDODIN.TMP")));

  // An index the run cannot delete (read-only): the note, SE 103, the print's
  // last line is the outcome.
  open_year("000001");
  const string bytes = ledger({.first = "10101", .last = "10101"}, [] {
    balance::balance_calls().vdobil = [] {
      VDOBIL();
      fs::permissions(work("INCOG1.IND"), fs::perms::owner_write, fs::perm_options::remove);
    };
  });
  EXPECT_EQ(state().MSG, "*File indici INCOG1.IND da cancellare");
  EXPECT_TRUE(fs::exists(work("VARDODIN.TMP")));
  EXPECT_NE(bytes.find("Totali progressivi"), string::npos);
  fs::permissions(work("INCOG1.IND"), fs::perms::owner_write, fs::perm_options::add);
  open_year("000001");
  ledger({.first = "10101", .last = "10101"});
  EXPECT_FALSE(index_left());
  EXPECT_FALSE(fs::exists(work("VARDODIN.TMP")));

  // A failed balance recomputation.
  open_year("000001");
  ledger({}, [] { balance::balance_calls().vdobil = [] { state().SE = 61; }; });
  EXPECT_EQ(state().MSG.substr(0, 1), "*");
  EXPECT_NE(state().MSG, "*SCHEDE-CONTO Nulla da stampare");
  EXPECT_FALSE(index_left());

  // A balance record whose code is not its index block's.
  open_year("000001");
  const int n = ACCFIND("10401");
  const string dir = state().FIRMDIR;
  ledger({}, [this, n, dir] {
    balance::balance_calls().vdobil = [this, n, dir] {
      VDOBIL();
      const fs::path bil = host(dir + "ARCOG.BIL");
      string b = test::slurp(bil);
      b.replace(static_cast<size_t>(n - 1) * 160 + 8, 5, "10499");
      test::put_file(bil, b);
    };
  });
  EXPECT_EQ(state().MSG, "*Conto 10401 errore di lettura degli archivi");
  EXPECT_FALSE(index_left());
}

TEST_F(LedgerTest, MassRun) {
  // The period of a mass run: the fiscal year up to the asked end, which is
  // appended to MASSPAR for the firms after this one.
  open_year("000001");
  SharedState& S = state();
  S.MASSCNT = 1;
  S.MASSPAR = "3201" + string(11, ' ');
  const string bytes = ledger({.from = "010626", .to = "300626", .first = "10101", .last = "10101"});
  EXPECT_NE(bytes.find("periodo dal  1/01/26 al 30/06/26"), string::npos);
  EXPECT_EQ(S.MASSPAR, "3201" + string(17, ' ') + "300626");
  EXPECT_EQ(S.MASSCNT, 1);

  // The next firm takes the end from MASSPAR.
  open_year("000003");
  S.MASSCNT = 1;
  S.MASSPAR = "3201" + string(17, ' ') + "300626";
  const string next = ledger({.from = "010126", .to = "311226"});
  EXPECT_NE(next.find("al 30/06/26"), string::npos);

  // A print stopped with status 103 stops the mass run.
  open_year("000001");
  S.MASSCNT = 2;
  S.MASSPAR = "3201" + string(11, ' ');
  ledger({}, [] { platform::dosfile::open(20, "INCOG1.IND", platform::dosfile::Mode::Random, 128); });
  platform::dosfile::close(20);
  EXPECT_EQ(S.MASSCNT, -2);
  std::filesystem::remove(work("VARDODIN.TMP"));
  std::filesystem::remove(work("INCOG1.IND"));
}

}  // namespace
}  // namespace vardo
