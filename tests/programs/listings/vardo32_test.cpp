// The ledger cards against golden files of their print on the demo firms,
// and their failures.
//
// The golden files beside this test were made with
//   VARDO_GOLDEN=rewrite build/default/tests/test_programs --gtest_filter='LedgerTest.*'
#include <gtest/gtest.h>

#include <algorithm>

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

// The journal rows changed by change_row, as they were, for restore_rows.
std::vector<std::pair<long, string>> g_changed;

// A journal row of the open firm changed in place: `change` gets the row of
// journal position `pos`.
void change_row(const string& pos, const std::function<void(string&)>& change) {
  const long rows = platform::dosfile::lof(1) / 128;
  for (long r = 1; r <= rows; ++r) {
    string row;
    platform::dosfile::get(1, r, row);
    if (row.substr(8, 6) != pos) continue;
    g_changed.emplace_back(r, row);
    change(row);
    platform::dosfile::put(1, r, row);
    return;
  }
  ADD_FAILURE() << "no journal row " << pos;
}

// The firm's journal as it was before change_row.
void restore_rows() {
  for (const auto& [r, row] : g_changed) platform::dosfile::put(1, r, row);
  g_changed.clear();
}

// The firm's print request letter: "M" asks for the pre-printed forms.
void form_mode() { mid_assign(state().FIRM[1], 241, "M"); }

TEST_F(LedgerTest, FormsSheetsAndYearNumbers) {
  struct Case {
    string golden;
    Card c;
    std::function<void()> before;
    string keys;  // the answer to the test form
  } cases[] = {
      {"32-form.txt", {.first = "60000", .last = "79999"}, form_mode, "Wait 0.5 Enter"},
      {"32-form-by-group.txt", {.first = "30000", .last = "79999", .master = 'M'}, form_mode, "Wait 0.5 Enter"},
      {"32-sheet.txt", {.first = "60000", .last = "70001", .balance = 'S', .dest = 'D'}, {}, ""},
      {"32-compressed.txt", {.first = "60001", .last = "60002", .density = 'C'}, {}, ""},
      // A period from 2012: neither the year form nor the register suffix.
      {"32-from-2012.txt", {.from = "010112", .first = "60002", .last = "60002"}, {}, ""},
      // A credit note of 15 million Euro: in form mode the period and the
      // progressive totals each go on a debit line and a credit line.
      {"32-form-split.txt", {.from = "010226", .first = "60002", .last = "60002"},
       [] {
         form_mode();
         change_row("010202", [](string& row) { mid_assign(row, 94, "1500000000"); });
       },
       "Wait 0.5 Enter"},
      // An invoice dated 2012 keeps its plain number and no suffix, one of
      // 2013 takes the year form.
      {"32-document-2012.txt", {.first = "60002", .last = "60002"},
       [] {
         change_row("010105", [](string& row) { mid_assign(row, 33, "12"); });
         change_row("010210", [](string& row) { mid_assign(row, 33, "13"); });
       },
       ""},
  };
  for (const auto& k : cases) {
    open_year("000001");
    script(k.keys);
    const string bytes = ledger(k.c, k.before);
    restore_rows();
    EXPECT_GT(bytes.size(), 100u) << k.golden << " " << state().MSG;
    test::expect_golden(golden(k.golden), bytes);
    EXPECT_FALSE(index_left()) << k.golden;
  }
}

// `n` more copies of the collection 010122 (bank 10502 and customer 60002)
// at the end of the journal.
void more_collections(long n) {
  string row;
  const long rows = platform::dosfile::lof(1) / 128;
  for (long r = 1; r <= rows; ++r) {
    platform::dosfile::get(1, r, row);
    if (row.substr(8, 6) == "010122") break;
  }
  for (long k = 1; k <= n; ++k) platform::dosfile::put(1, rows + k, row);
}

TEST_F(LedgerTest, PageOneHundredOfAForm) {
  // 2150 more collections on the bank account: its form reaches page 100,
  // whose number takes three digits.
  open_year("000001");
  script("Wait 0.5 Enter");
  const string bytes = ledger({.first = "10502", .last = "10502"}, [] {
    form_mode();
    more_collections(2150);
  });
  const size_t at = bytes.find(" pag.100 ");
  ASSERT_NE(at, string::npos) << state().MSG;
  EXPECT_NE(bytes.find(" pag.99 "), string::npos);
  // The heading line of page 100 and the first lines under it.
  const size_t from = bytes.rfind('\x0c', at);
  ASSERT_NE(from, string::npos);
  test::expect_golden(golden("32-form-page100.txt"), bytes.substr(from, 1400));
}

TEST_F(LedgerTest, FormTotalsEndOnBodyLine21) {
  // With more and more rows on the bank account, the totals of its form end
  // on body line 21: after blank lines, or at the top of a new page when
  // the page has no room for them.
  for (int extra : {0, 1, 14, 17, 18, 19, 20, 21, 40}) {
    SCOPED_TRACE(extra);
    open_year("000001");
    script("Wait 0.5 Enter");
    const string bytes = ledger({.first = "10502", .last = "10502"}, [extra] {
      form_mode();
      more_collections(extra);
    });
    const size_t saldo = bytes.rfind("Saldo---");
    ASSERT_NE(saldo, string::npos) << state().MSG;
    const size_t page = bytes.rfind('\x0c', saldo);
    const size_t from = page == string::npos ? 0 : page;
    const size_t end = bytes.find('\r', saldo);
    // 11 heading lines, 21 body lines.
    EXPECT_EQ(std::count(bytes.begin() + static_cast<long>(from), bytes.begin() + static_cast<long>(end) + 1, '\r'), 32);
  }
}

TEST_F(LedgerTest, TheTestForm) {
  namespace fs = std::filesystem;
  const string prompt = "Tasto X stampa modulo di prova";
  const string first_test_line = "  XXX.XXX  " + string(32, 'X');
  struct Case {
    string name, keys;
    bool test_lines, printed;
    int se = 0;  // the status the run ends with, when not 0
  } cases[] = {
      {"Enter prints at once", "Wait 0.5 Enter", false, true},
      {"X prints the test lines, then Enter the print", "Wait 0.5 \"X\" Enter Wait 0.5 Enter", true, true},
      {"another answer is asked again", "Wait 0.5 \"Q\" Enter Wait 0.5 Enter", false, true},
      {"F5 stops the print", "Wait 0.5 F5", false, false, 103},
      {"Esc stops the print", "Wait 0.5 Esc", false, false, 103},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    open_year("000001");
    script(k.keys);
    const string bytes = ledger({.first = "10401", .last = "10401"}, form_mode);
    EXPECT_EQ(bytes.find(first_test_line) != string::npos, k.test_lines) << k.name;
    EXPECT_EQ(bytes.find("Totali progressivi") != string::npos, k.printed) << k.name << " " << state().MSG;
    if (k.se) {
      EXPECT_EQ(state().MSG, "*PARTITARIO Stampa interrotta") << k.name;
    }
    EXPECT_FALSE(index_left()) << k.name;
  }

  // A mass run asks once: the marker file records it, and the second firm
  // prints without the question.
  const fs::path marker = work("VARDOUPP.TMP");
  for (const char* firm : {"000001", "000003"}) {
    open_year(firm);
    test::put_file(marker, fs::exists(marker) ? test::slurp(marker) : "Modulo=1 Port=0");
    state().MASSCNT = 1;
    state().MASSPAR = "3202" + string(11, ' ');
    script(string(firm) == "000001" ? "Wait 0.5 Enter" : "");
    const string bytes = ledger({.first = "10401", .last = "10401"}, form_mode);
    EXPECT_NE(bytes.find("Totali progressivi"), string::npos) << firm << " " << state().MSG;
  }
  EXPECT_EQ(test::slurp(marker).substr(0, 8), "Modulo=X");
  fs::remove(marker);

  // A run of a code above 20000 without the marker file is never asked.
  open_year("000001");
  script("");
  const string bytes = ledger({.first = "10401", .last = "10401"}, [] {
    form_mode();
    state().PRTCODE += 20000;
  });
  EXPECT_NE(bytes.find("Totali progressivi"), string::npos) << state().MSG;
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

  // Firm 2 keeps its ledger forms to the fiscal-year end in a mass run.
  open_year("000002");
  S.MASSCNT = 1;
  S.MASSPAR = "3202" + string(17, ' ') + "300626";
  EXPECT_TRUE(ledger({}, form_mode).empty());
  EXPECT_EQ(S.MSG, "*PARTIT.Stampa solo fine anno");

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
