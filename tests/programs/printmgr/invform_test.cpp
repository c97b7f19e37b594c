// The inventory grid of the demo installation (map 122) run headless through
// the interpreter on the demo firm's own detail, after the inventory check
// that the balance form runs before it opens the grid: the rows and totals as
// they show, a row changed and restored, rows appended, inserted and deleted,
// Ctrl+End, F5 back to the balance form and Esc.
#include <gtest/gtest.h>

#include <memory>
#include <vector>
#include <sstream>
#include <string>

#include "library/core/basic.hpp"
#include "library/core/state.hpp"
#include "library/screen/wtked100.hpp"
#include "platform/bios.hpp"
#include "platform/console.hpp"
#include "platform/dosfile.hpp"
#include "platform/headless.hpp"
#include "programs/printmgr/formstart.hpp"
#include "programs/printmgr/invcheck.hpp"
#include "programs/printmgr/invrows.hpp"
#include "programs/printmgr/wtked62.hpp"
#include "programs/printmgr/wtked63.hpp"
#include "tests/support/programs.hpp"

namespace vardo {
namespace {

namespace dosfile = platform::dosfile;
using test::slurp;

// The period of the inventory book's text (columns 1-6 and 16-21).
const std::string kText = "010126000000%2,311226000000%3,";

struct Check {
  int result = -1;
};
Check g_check;

// The grid's map-line exit, after the check that the balance form's
// inventory field runs before it opens the grid.
void checked_rows(MapInts& MI, MapTexts& MS) {
  if (g_check.result < 0) {
    MS[7] = kText;
    INVCHECK(MI, MS);
    g_check.result = MI[40];
    MI[40] = 0;
    MS[87] = MS[7];
  }
  R0007(MI, MS);
}

class InventoryForm : public test::SuiteTest {
 protected:
  void TearDown() override {
    set_exit_table(default_exit_table());
    SuiteTest::TearDown();
  }
  // Runs map 122 with the keys; returns the screens printed.
  std::string run(const std::string& keys) {
    open_firm(test::firm_year("000001"));
    auto& S = state();
    S.CA = slurp(host("C:\\VARDOPAR"));
    S.MSG = "09AVARDOMSG";  // the message archive, as the print manager names it at its start
    WTKED100();
    ExitTable t = exit_table();
    t[7] = checked_rows;
    set_exit_table(std::move(t));
    g_check = {};
    // The balance of the check is made once in the program's run, before the
    // keys (it would take them as Esc of its own).
    {
      script("");
      MapInts MI(kMapInts);
      MapTexts MS(kMapTexts);
      MS[7] = kText;
      INVCHECK(MI, MS);
      EXPECT_EQ(MI[40], 0);
      if (const int ch = inventory_rows_open_channel()) dosfile::close(ch);
    }
    std::ostringstream screens;
    platform::bios::set_simulated_clock(2026, 12, 21, 9 * 3600);
    auto b = std::make_unique<platform::HeadlessBackend>(platform::parse_script(keys), &screens);
    platform::set_backend(std::move(b));
    dosfile::open(3, S.DATADIR + "VARDOMAP", dosfile::Mode::Binary, 2048, dosfile::Access::Read,
                  dosfile::Share::DenyNone);
    int channel = 3, map = -122;
    try {
      WTKED62(channel, map);
    } catch (const platform::RunEnded& e) {
      ADD_FAILURE() << e.what() << "\n" << screens.str();
    }
    dosfile::close(3);
    return screens.str();
  }
  std::string rows_file() { return slurp(host("C:\\VARDO\\RSE00001\\VARDOTNR")); }
};

TEST_F(InventoryForm, TheDemoDetailBalancesAndShowsItsTotals) {
  const std::string before = test::slurp(host("C:\\VARDO\\RSE00001\\VARDOTNR"));
  const std::string screens = run("Wait 0.1 Screen Enter Wait 0.1 Screen Esc");
  EXPECT_EQ(g_check.result, 0) << "the demo's detail matches its inventory accounts";
  EXPECT_NE(screens.find("Mattoni pieni 25x12x5"), std::string::npos) << screens;
  EXPECT_NE(screens.find("Ponteggio a tubi e giunti"), std::string::npos) << screens;
  // The rows' totals are the balance: nothing missing.
  EXPECT_NE(screens.find("Totale delle righe                           46.225.446    23.873,45"), std::string::npos) << screens;
  EXPECT_NE(screens.find("Saldo del conti Rimanenze     46.225.446    23.873,45"), std::string::npos) << screens;
  EXPECT_NE(screens.find("Conto 10202 Rimanenze attrezzature pareggiato"), std::string::npos) << screens;
  EXPECT_NE(screens.find("Differenza con il conto 10202->"), std::string::npos) << screens;
  EXPECT_EQ(state().SE, 103);  // Esc leaves the whole form
  EXPECT_EQ(inventory_rows_open_channel(), 0);
  EXPECT_EQ(rows_file(), before);
}

TEST_F(InventoryForm, DownAppendsARowAndF5GoesBackToTheBalanceForm) {
  const std::string before = test::slurp(host("C:\\VARDO\\RSE00001\\VARDOTNR"));
  // The grid opens on the last row: Down appends an open row under it.
  const std::string screens = run("Wait 0.1 Enter Down Wait 0.1 Screen F5 Wait 0.1 Screen Esc Esc Esc");
  std::istringstream in(screens);
  std::vector<std::string> rows;
  for (std::string l; std::getline(in, l);) rows.push_back(l);
  ASSERT_GE(rows.size(), 50u) << screens;
  EXPECT_EQ(rows[21].substr(0, 5), "\u2551" "6 ") << rows[21];  // the cursor on the new row 6
  EXPECT_NE(rows[27].find("Bilancio di verifica e libro inventari"), std::string::npos) << rows[27];
  EXPECT_EQ(rows_file(), before + std::string(80, ' '));
  EXPECT_EQ(inventory_rows_open_channel(), 0);  // closed with the grid
}

TEST_F(InventoryForm, ARowChangedFollowsInTheOtherCurrency) {
  const std::string before = test::slurp(host("C:\\VARDO\\RSE00001\\VARDOTNR"));
  // The last row's Lire changed: its Euro follow, converted, and the row is
  // written with the currency typed.
  const std::string screens =
      run("Wait 0.1 Enter Enter Enter Enter Del*13 \"1000\" Enter Wait 0.1 Screen F5 Wait 0.1 Esc Esc Esc");
  EXPECT_NE(screens.find("Ponteggio a tubi e giunti                MQ     600         1.000         0,52"),
            std::string::npos)
      << screens;
  const std::string after = rows_file();
  ASSERT_GE(after.size(), 400u);
  EXPECT_EQ(after.substr(0, 320), before.substr(0, 320));  // the other rows as they were
  EXPECT_EQ(after.substr(320 + 52, 27), "L0000000001000 000000000052");
}

}  // namespace
}  // namespace vardo
