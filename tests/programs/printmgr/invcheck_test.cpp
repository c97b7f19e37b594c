// The inventory detail against the inventory accounts: INVCHECK's results
// over firm years made by the demo builder, with what R8007 makes of them;
// PAREGGIO's walk, its completion of a closing row, and its incremental walk
// against a walk from row 1 through a seeded run of edits, inserts and deletes.
#include "programs/printmgr/invcheck.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "accounting/archives/vardotab.hpp"
#include "demo/builder/demobuild.hpp"
#include "library/core/basic.hpp"
#include "library/core/state.hpp"
#include "library/format/stz.hpp"
#include "platform/dosfile.hpp"
#include "platform/install.hpp"
#include "programs/printmgr/invrows.hpp"
#include "programs/printmgr/notes.hpp"
#include "suite/standins.hpp"
#include "tests/support/fixture.hpp"
#include "tests/support/programs.hpp"

namespace vardo {
namespace {

namespace fs = std::filesystem;
namespace dosfile = platform::dosfile;
using test::slurp;

// An inventory row: the description, the currency typed, both amounts.
std::string row(double lire, double euro, const std::string& desc = "Merce") {
  return pad(desc, 52) + "E" + STZ(lire, 113) + " " + STZ(euro, 112) + " ";
}

// The print's text of the tests: the period at columns 1-6 and 16-21, item
// 15 (the inventory detail) at column 43.
const std::string kText = "010126000000%2,311226000000%3," + std::string(12, ',') + "1,%n,V%s";
constexpr int kDetailColumn = 43;

// A firm year (2026, Euro) with `accounts` inventory accounts 10201... whose
// balances the rows give.
std::string firm_source(int accounts, const std::string& rows) {
  std::string s =
      "@code 000021\n@folder 00021\n@regime 0\nyear 2026 current euro\n"
      "status 12 010126311226\nstatus 86 010126311226\nstatus 110 \"PROVA SRL/\"\nstatus 208 1040120301\n"
      "group 1 ATTIVITA'\ngroup 101 CREDITI\naccount 10401 101 - IVA su acquisti\n"
      "account 10502 101 - Banca\ngroup 102 RIMANENZE\n";
  for (int k = 1; k <= accounts; ++k)
    s += "account " + std::to_string(10200 + k) + " 102 F Rimanenze " + std::to_string(k) + "/201\n";
  s += "group 2 PASSIVITA'\ngroup 201 DEBITI\naccount 20101 201 - Capitale\naccount 20301 201 - IVA su vendite\n";
  s += "group 3 COSTI\ngroup 301 ACQUISTI\naccount 30101 301 - Acquisti\n";
  return s + rows;
}

// A registration that moves `cents` to an inventory account (credit when negative).
std::string move(int account, long cents) {
  const std::string code = std::to_string(10200 + account);
  return cents >= 0 ? "row date=0201 causal=050 debit=" + code + " credit=20101 amount=" + std::to_string(cents) + "\n"
                    : "row date=0201 causal=050 debit=20101 credit=" + code + " amount=" + std::to_string(-cents) +
                          "\n";
}

class Inventory : public test::SuiteTest {
 protected:
  void SetUp() override {
    test::SuiteTest::SetUp();
    script("").idle_limit = 1e9;
  }

  void install(const std::string& source) {
    demo::FirmSource firm = demo::parse_firm(source, "inventory.firm");
    SuiteTables t = tables_from_vardotab(slurp(host("C:\\VARDO\\VARDOTAB.26")), "26");
    demo::YearFiles files = demo::make_year_files(firm, firm.years[0], &t);
    test::write_year_files(host("C:RSE00021\\ARCOG").parent_path(), files);
    FirmYear fy;
    fy.code = firm.code;
    fy.folder = firm.folder;
    fy.year = 2026;
    fy.current = true;
    open_firm(fy);
    MI = MapInts(kMapInts);
    MS = MapTexts(kMapTexts);
    MS[7] = kText;
  }
  fs::path rows_file() const { return host("C:RSE00021\\VARDOTNR."); }
  void close_rows() {
    if (const int ch = inventory_rows_open_channel()) dosfile::close(ch);
  }
  void put_rows(const std::vector<std::string>& rows) {
    close_rows();
    std::string bytes;
    for (const auto& r : rows) bytes += r;
    test::put_file(rows_file(), bytes);
  }
  // The balance of inventory account k from its line, Lire and Euro cents.
  Amounts balance(int k) const {
    const std::string& l = MS[170 + k];
    return {val(mid(l, 38, 12)) - val(mid(l, 50, 12)), val(mid(l, 62, 12)) - val(mid(l, 74, 12))};
  }

  MapInts MI{kMapInts};
  MapTexts MS{kMapTexts};
};

// --- INVCHECK and R8007 -------------------------------------------------------------------------

TEST_F(Inventory, CheckResultsAndTheChoiceTheyGive) {
  enum Detail { None, Empty, Below, Above, Matching, OutOfOrder };
  struct Case {
    const char* what;
    int accounts;
    std::vector<long> cents;  // the balance of each account
    Detail detail;
    int result;
    const char* value;  // typed: "1" or "2"
    const char* after;  // the choice R8007 leaves
    const char* msg;    // what it shows (a text, or an archive number)
  } cases[] = {
      {"no inventory account", 0, {}, None, 102, "1", "0", "1451"},
      {"one account, no detail yet", 1, {150000}, None, 100, "1", "2", " Dettaglio rimanenze da compilare"},
      {"one account, detail empty", 1, {150000}, Empty, 100, "2", "2", ""},
      {"one account, detail below", 1, {150000}, Below, 101, "1", "2", " Dettaglio rimanenze da completare"},
      {"one account, detail above", 1, {150000}, Above, 106, "1", "2", "*Errore di quadratura con i conti Rimanenze"},
      {"one account, matching", 1, {150000}, Matching, 0, "1", "1", ""},
      {"two accounts, matching", 2, {100000, 50000}, Matching, 0, "1", "1", ""},
      {"two accounts, out of order", 2, {100000, 50000}, OutOfOrder, 106, "1", "2",
       "*Errore di quadratura con i conti Rimanenze"},
      {"a zero balance", 1, {0}, None, 103, "1", "0", "1460"},
      {"a credit balance", 2, {40000, -1000}, None, 104, "2", "0", "1074"},
      {"twenty accounts", 20, std::vector<long>(20, 1000), None, 105, "1", "0",
       "*Numero eccessivo di conti Rimanenze"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    std::string moves;
    for (size_t k = 0; k < c.cents.size(); ++k)
      if (c.cents[k] != 0) moves += move(static_cast<int>(k + 1), c.cents[k]);
    install(firm_source(c.accounts, moves));
    // The first check learns the balances; the detail is written after it.
    INVCHECK(MI, MS);
    if (c.detail != None) {
      std::vector<std::string> rows;
      const Amounts a = balance(1), b = c.accounts > 1 ? balance(2) : Amounts{};
      switch (c.detail) {
        case Empty: rows = {space(80)}; break;
        case Below: rows = {row(a.lire / 2, a.euro / 2)}; break;
        case Above: rows = {row(a.lire, a.euro), row(1, 1)}; break;
        case Matching:
          rows = {row(a.lire - 100, a.euro - 5), row(100, 5)};
          if (c.accounts > 1) rows.push_back(row(b.lire, b.euro));
          break;
        case OutOfOrder: rows = {row(b.lire, b.euro), row(a.lire, a.euro)}; break;
        default: break;
      }
      put_rows(rows);
      INVCHECK(MI, MS);
    }
    EXPECT_EQ(MI[40], c.result);
    EXPECT_EQ(MI[524], c.accounts);
    if (c.result == 0 || (c.result == 106 && c.detail != None)) {
      EXPECT_EQ(val(MS[111]), balance(1).lire + (c.accounts > 1 ? balance(2).lire : 0));
      EXPECT_EQ(left(MS[171], 26), "10201 Rimanenze 1         ");
    }
    if (c.result == 100 && c.detail == None) {
      EXPECT_EQ(slurp(rows_file()), space(80));  // one open row
    }

    // R8007 on the same check.
    close_rows();
    MI[16] = 2802;
    MI[52] = 15;
    MI[180] = kDetailColumn;
    MI[181] = 1;
    MI[41] = -1;
    MI[40] = 0;
    MI[523] = 0;
    MI[451] = 0;
    MS[7] = kText;
    mid_assign(MS[7], kDetailColumn, c.value);
    MS[1] = c.value;
    state().MSG.clear();
    R8007(MI, MS);
    EXPECT_EQ(MS[1], c.after);
    EXPECT_EQ(mid(MS[7], kDetailColumn, 1), c.after);
    EXPECT_EQ(MI[451], std::string(c.after) == "2" && *c.msg == 0 ? 122 : MI[451]);
    if (*c.msg) {
      EXPECT_EQ(MI[40], 99);  // the message keeps the field under the cursor
      // A text is shown as it stands (an archive number shows the archive's text).
      if (*c.msg < '0' || *c.msg > '9') {
        EXPECT_EQ(trim(test::screen_text(1, 33, 48)), trim(c.msg));
      }
    } else {
      EXPECT_EQ(MI[40], std::string(c.after) == c.value ? 0 : 99);
    }
    // The rows stay open only for the grid.
    EXPECT_EQ(inventory_rows_open_channel() != 0, std::string(c.after) == "2");
    close_rows();
  }
}

TEST_F(Inventory, BalanceFileThatCannotBeMadeOrOpened) {
  install(firm_source(1, move(1, 5000)));
  INVCHECK(MI, MS);
  ASSERT_EQ(MI[40], 100);
  const fs::path bil = host("C:RSE00021\\ARCOG.BIL");
  const std::string made = slurp(bil);
  // Locked by another channel: the open gives up after its attempts.
  dosfile::open(9, "C:RSE00021\\ARCOG.BIL", dosfile::Mode::Binary, 2048, dosfile::Access::ReadWrite,
                dosfile::Share::DenyReadWrite);
  close_rows();
  INVCHECK(MI, MS);
  EXPECT_EQ(MI[40], 109);
  dosfile::close(9);
  // Gone: the open would have to make it; no balance, and no empty file left.
  fs::remove(bil);
  close_rows();
  INVCHECK(MI, MS);
  EXPECT_EQ(MI[40], 109);
  EXPECT_FALSE(fs::exists(bil));
  test::put_file(bil, made);
  INVCHECK(MI, MS);
  EXPECT_EQ(MI[40], 100);
}

TEST_F(Inventory, BalanceIsMadeOnceAndOnlyCountsWhenDone) {
  install(firm_source(1, move(1, 5000)));
  // A balance that fails (its file held by another channel) is tried again next time.
  test::put_file(host("C:RSE00021\\ARCOG.BIL"), "");
  dosfile::open(9, "C:RSE00021\\ARCOG.BIL", dosfile::Mode::Binary, 2048, dosfile::Access::ReadWrite,
                dosfile::Share::DenyReadWrite);
  INVCHECK(MI, MS);
  EXPECT_EQ(MI[40], 109);
  dosfile::close(9);
  INVCHECK(MI, MS);
  EXPECT_EQ(MI[40], 100);
  const auto made = fs::last_write_time(host("C:RSE00021\\ARCOG.BIL"));
  INVCHECK(MI, MS);
  EXPECT_EQ(MI[40], 100);
  EXPECT_EQ(fs::last_write_time(host("C:RSE00021\\ARCOG.BIL")), made);
}

TEST_F(Inventory, RowsWithBadInputAreReadByValue) {
  install(firm_source(1, move(1, 150000)));
  INVCHECK(MI, MS);
  const Amounts a = balance(1);
  // Blanks and letters in the amounts, and a piece of a row at the end.
  std::string odd = row(a.lire, a.euro);
  mid_assign(odd, 54, " " + mid(odd, 55, 12));
  put_rows({odd, row(0, 0, "vuota"), pad("   x", 80).replace(53, 13, "ABC0000000000"), "partial"});
  INVCHECK(MI, MS);
  EXPECT_EQ(MI[40], 0);
  EXPECT_EQ(state().TOTL, a.lire);
  EXPECT_EQ(state().TOTE, a.euro);
  close_rows();
  EXPECT_EQ(slurp(rows_file()).size(), 3 * 80 + 7u);  // nothing written, nothing lost
}

TEST_F(Inventory, BackFromTheGridTheDetailIsCompleteOrNot) {
  install(firm_source(1, move(1, 150000)));
  INVCHECK(MI, MS);
  struct Case {
    const char* what;
    int state;       // MI(523) as the grid left it
    char before;     // MS(7) six columns before the field
    const char* after;
    const char* msg;
  } cases[] = {
      {"balanced", -1, '5', "2", "Dettaglio rimanenze completato"},
      {"incomplete", -2, '5', "2", "*Dettaglio rimanenze incompleto"},
      {"incomplete, plain print", -2, '1', "0", "*Dettaglio rimanenze incompleto: stampa inibita"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    close_rows();
    MI[16] = 2802;
    MI[52] = 15;
    MI[180] = kDetailColumn;
    MI[181] = 1;
    MI[41] = -1;
    MI[40] = 0;
    MI[459] = 122;
    MI[451] = 0;
    MI[523] = c.state;
    MS[7] = kText;
    mid_assign(MS[7], kDetailColumn, "2");
    mid_assign(MS[7], kDetailColumn - 6, std::string(1, c.before));
    MS[1] = "2";
    state().MSG.clear();
    R8007(MI, MS);
    EXPECT_EQ(MS[1], c.after);
    EXPECT_EQ(trim(test::screen_text(1, 33, 48)), c.msg);
    EXPECT_EQ(MI[459], 0);
    EXPECT_EQ(MI[451], 0);  // the grid is not opened again
    EXPECT_EQ(MI[523], c.state == -2 ? -3 : c.state);
  }
}

// --- PAREGGIO ------------------------------------------------------------------------------------

// PAREGGIO over account lines and rows given directly, on a firm folder of its own.
class Walk : public test::SuiteTest {
 protected:
  void SetUp() override {
    test::SuiteTest::SetUp();
    script("").idle_limit = 1e9;
    state().FIRMDIR = "C:RSE00001\\";
    state().YEAREXT = "";
    MI = MapInts(kMapInts);
    MS = MapTexts(kMapTexts);
  }
  // Accounts with these balances (Lire, Euro cents) and these rows.
  void start(const std::vector<Amounts>& accounts, const std::vector<Amounts>& rows) {
    test::reset_all();
    platform::load_installation(root_ / "vardo.conf");
    script("").idle_limit = 1e9;
    state().FIRMDIR = "C:RSE00001\\";
    balances = accounts;
    model = rows;
    double l = 0, e = 0;
    for (size_t k = 0; k < accounts.size(); ++k) {
      MS[171 + static_cast<long>(k)] = std::to_string(10201 + k) + " " + pad("Rimanenze " + std::to_string(k + 1), 31) +
                                       STZ(accounts[k].lire, 112) + STZ(0, 112) + STZ(accounts[k].euro, 112) +
                                       STZ(0, 112);
      l += accounts[k].lire;
      e += accounts[k].euro;
    }
    MS[111] = number_text(l);
    MS[112] = number_text(e);
    MI[524] = static_cast<int>(accounts.size());
    write_all();
    MI[40] = -2;
    MI[470] = 0;
    PAREGGIO(MI, MS);
    MI[40] = 0;
  }
  void write_all() {
    if (const int ch = inventory_rows_open_channel()) dosfile::close(ch);
    std::string bytes;
    for (const Amounts& a : model) bytes += row(a.lire, a.euro);
    test::put_file(host("C:RSE00001\\VARDOTNR."), bytes);
  }
  // The walk up to row n.
  WalkResult walk(int n) {
    MI[470] = -n;
    MI[471] = 0;
    MI[472] = -1;
    MI[473] = 0;
    state().MSG.clear();
    PAREGGIO(MI, MS);
    EXPECT_EQ(MI[471], last_walk().error);
    return last_walk();
  }
  // Row r edited to `a` (the file first, as the grid stores it).
  void edit(int r, const Amounts& a) {
    const int ch = inventory_rows_channel();
    dosfile::get(ch, r, MS[70]);
    MS[66] = row(a.lire, a.euro);
    dosfile::put(ch, r, MS[66]);
    MI[470] = r;
    MI[471] = 0;
    MI[472] = 0;
    state().MSG.clear();
    PAREGGIO(MI, MS);
    std::string back;
    dosfile::get(ch, r, back);
    model[static_cast<size_t>(r - 1)] = {val(mid(back, 54, 13)), val(mid(back, 68, 12))};
  }

  std::vector<Amounts> balances, model;
  MapInts MI{kMapInts};
  MapTexts MS{kMapTexts};
};

TEST_F(Walk, RowsBalanceAccountByAccount) {
  const std::vector<Amounts> two = {{1000, 100}, {500, 50}};
  struct Case {
    const char* what;
    std::vector<Amounts> rows;
    int error;
    const char* msg;
  } cases[] = {
      {"in order", {{600, 60}, {400, 40}, {500, 50}}, 0, "Conto 10202 Rimanenze 2 pareggiato"},
      {"the second row passes the first account", {{600, 60}, {500, 50}, {400, 40}}, 1,
       "*Errore di pareggio del conto 10201"},
      {"short of the second", {{1000, 100}, {200, 20}}, 0, ""},
      {"Euro short while Lire closes: no error yet", {{1000, 90}, {500, 50}}, 1, "*Errore di pareggio del conto 10201"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    start(two, c.rows);
    const WalkResult w = walk(static_cast<int>(c.rows.size()));
    EXPECT_EQ(w.error, c.error);
    EXPECT_EQ(w, full_walk(two, c.rows, static_cast<int>(c.rows.size())));
    EXPECT_EQ(state().MSG, c.msg);
  }
}

TEST_F(Walk, ASingleAccountShortOfItsBalanceIsNotWalked) {
  start({{1000, 100}}, {{600, 60}, {500, 50}});
  state().TOTL = 500;
  state().TOTE = 50;
  MI[471] = 7;
  walk(2);
  EXPECT_EQ(MI[471], 0);  // the hand-over cleared, nothing walked
  EXPECT_EQ(state().MSG, "");
}

TEST_F(Walk, ARowThatClosesAnAccountTakesTheExactRest) {
  struct Case {
    const char* what;
    Amounts typed;
    Amounts stored;
  } cases[] = {
      {"Lire reach the balance: Euro take what is missing", {400, 21}, {400, 40}},
      {"Euro reach it: Lire follow", {399, 40}, {400, 40}},
      {"Lire pass it: both cut to the balance", {900, 90}, {400, 40}},
      {"neither reaches it", {100, 10}, {100, 10}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    start({{1000, 100}, {500, 50}}, {{600, 60}, {0, 0}, {500, 50}});
    state().TOTL = 1100;
    state().TOTE = 110;
    edit(2, c.typed);
    EXPECT_EQ(model[1].lire, c.stored.lire);
    EXPECT_EQ(model[1].euro, c.stored.euro);
    const bool completed = c.typed.lire != c.stored.lire || c.typed.euro != c.stored.euro;
    EXPECT_EQ(MI[471], completed ? -2 : 0);
    EXPECT_EQ(state().TOTL, 1100 + c.stored.lire - c.typed.lire);
    if (c.stored.lire == 400) {
      EXPECT_EQ(state().MSG, "Conto 10201 Rimanenze 1 pareggiato");
    }
    EXPECT_EQ(walk(3), full_walk(balances, model, 3));
  }
}

TEST_F(Walk, IncrementalWalkEqualsAFullWalkThroughEditsInsertsAndDeletes) {
  std::mt19937 rng(20261227);
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  const std::vector<Amounts> accounts = {{3000, 300}, {2000, 200}, {1000, 100}};
  std::vector<Amounts> rows;
  for (int i = 0; i < 12; ++i) rows.push_back({500, 50});
  start(accounts, rows);
  state().TOTL = 6000;
  state().TOTE = 600;
  for (int step = 0; step < 400; ++step) {
    SCOPED_TRACE("step " + std::to_string(step));
    const int n = static_cast<int>(model.size());
    const int what = pick(0, 9);
    if (what < 6 || n < 2) {
      const int r = pick(1, n);
      const int l = pick(0, 12) * 100;
      edit(r, {static_cast<double>(l), static_cast<double>(what == 0 ? pick(0, 12) * 10 : l / 10)});
    } else if (what < 8) {
      const int r = pick(1, n);
      model.insert(model.begin() + r - 1, Amounts{});
      write_all();
      MI[470] = r;
      MI[471] = 1;
      PAREGGIO(MI, MS);
    } else {
      const int r = pick(1, n);
      model.erase(model.begin() + r - 1);
      write_all();
      MI[470] = r;
      MI[471] = -1;
      PAREGGIO(MI, MS);
    }
    const int upto = pick(1, static_cast<int>(model.size()));
    ASSERT_EQ(walk(upto), full_walk(accounts, model, upto));
    ASSERT_EQ(walk(static_cast<int>(model.size())), full_walk(accounts, model, static_cast<int>(model.size())));
  }
}

}  // namespace
}  // namespace vardo
