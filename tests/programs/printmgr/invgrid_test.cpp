// The exits of the inventory grid called directly on a firm folder's rows:
// R8011's amounts and totals, R7027's warnings, the totals display, and
// R9007's keys, a delete whose work copy cannot be written among them.
#include "programs/printmgr/invgrid.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "library/core/basic.hpp"
#include "library/core/state.hpp"
#include "library/format/stz.hpp"
#include "library/money/euro.hpp"
#include "library/money/lira.hpp"
#include "library/screen/wtked100.hpp"
#include "platform/console.hpp"
#include "platform/dosfile.hpp"
#include "platform/headless.hpp"
#include "platform/install.hpp"
#include "platform/syscalls.hpp"
#include "programs/printmgr/invcheck.hpp"
#include "programs/printmgr/invrows.hpp"
#include "programs/printmgr/invtotals.hpp"
#include "tests/support/fixture.hpp"

namespace vardo {
namespace {

namespace fs = std::filesystem;
namespace dosfile = platform::dosfile;
using test::slurp;

// 1936270 Lire at 1936.27 make 1000.00 Euro, or 100000 cents, while kEuro is 100003. The gap lets
// a test tell an amount taken as the rest of the balance from one that was converted.
constexpr double kLire = 1936270, kEuro = 100003;  // the balance: a cent off the conversion

// A row: description, unit, quantity, currency letter, amounts ("" = blank).
std::string row(const std::string& lire, const std::string& euro, const std::string& unit = "KG",
                const std::string& qty = "0000010", char letter = 'L') {
  // The record is 80 characters: the Lire fill columns 54-66 and the Euro cents 68-79, both with
  // leading zeros. An empty string leaves blanks, which differ from a typed "0", stored as a row
  // of zeros.
  std::string r = space(80);
  mid_assign(r, 2, "Mattoni");
  mid_assign(r, 43, unit);
  mid_assign(r, 46, qty);
  mid_assign(r, 53, std::string(1, letter));
  mid_assign(r, 54, lire.empty() ? space(13) : STZ(val(lire), 113));
  mid_assign(r, 68, euro.empty() ? space(12) : STZ(val(euro), 112));
  return r;
}

class Grid : public test::SuiteTest {
 protected:
  void SetUp() override {
    test::SuiteTest::SetUp();
    script("").idle_limit = 1e9;
    auto& S = state();
    S.FIRMDIR = "C:RSE00001\\";
    S.YEAREXT = "";
    // The rate must stand in CA before an exit converts an amount. The balance in MS(111) and
    // MS(112) is what the closing and overflow cases are measured against.
    S.CA = space(1000);
    mid_assign(S.CA, 228, "1936.27");
    MI = MapInts(kMapInts);
    MS = MapTexts(kMapTexts);
    MS[111] = number_text(kLire);
    MS[112] = number_text(kEuro);
  }
  void TearDown() override {
    // A replaced system call would otherwise stay in the table for the tests that follow; it is
    // put back before the base class cleans up.
    platform::sys::restore();
    test::SuiteTest::TearDown();
  }
  fs::path rows_file() const { return host("C:RSE00001\\VARDOTNR."); }
  void put_rows(const std::vector<std::string>& rows) {
    // The rows channel may still be open on the former file, so it is closed before the file is
    // written anew.
    if (const int ch = inventory_rows_open_channel()) dosfile::close(ch);
    std::string bytes;
    for (const auto& r : rows) bytes += r;
    test::put_file(rows_file(), bytes);
  }
  std::string record(int n) {
    std::string buf;
    // Reads through the same channel as the exits, so a change they made is seen without closing
    // the file. Records count from 1.
    dosfile::get(inventory_rows_channel(), n, buf);
    return buf;
  }
  // The cursor on record `rec` of a window of 15 rows from record 1, screen row 7 + rec - 1.
  void at(int rec, int field) {
    // The record under the cursor is MI(159) + MI(51), and MI(51) counts from 0: at(2, 4) gives 1
    // + 1, screen row 8. With a window of 15 rows, rec must stay within 1 to 15.
    MI[159] = 1;
    MI[51] = rec - 1;
    MI[52] = field;
    MI[21] = 6 + rec;
    MI[152] = 15;
    MI[153] = 15;
    MI[154] = 1;
    // Fields count from 1, so index 0 is only a filler. The starts are the columns that row()
    // fills: description, unit, quantity, Lire and Euro.
    const int starts[] = {0, 2, 43, 46, 54, 68}, lengths[] = {0, 40, 2, 7, 13, 12};
    MI[180] = starts[field];
    MI[181] = lengths[field];
    MI[173] = lengths[field];
  }

  MapInts MI{kMapInts};
  MapTexts MS{kMapTexts};
};

// --- R8011 -------------------------------------------------------------------------------------------

TEST_F(Grid, AmountsCompleteTheOtherCurrencyAndKeepTheTotals) {
  struct Case {
    const char* what;
    std::vector<std::string> rows;
    double totl, tote;  // TOTL, TOTE before
    int rec, field;
    const char* typed;  // MS(1)
    // Euro arrive here with their decimals, not in cents: 123.45 stands for the 12345 cents that
    // the totals count.
    double aux;         // WAUX: Lire, or Euro as typed
    int key;
    // The letter, 13 columns of Lire, a blank and 12 of Euro make 27 characters. The amount being
    // typed is still in MS(1) and not yet in the record, so its columns keep their old content:
    // with 387254 typed over 193627, the record still shows 193627 beside the new 20000 Euro
    // cents.
    std::string columns;  // row columns 53-79 written back ("" = the record unchanged)
    double totl_after, tote_after;
    // 0 in the cases typed in Lire and -1 in those typed in Euro.
    int mi529;
    const char* warning;
  } cases[] = {
      {"Lire alone: Euro converted", {row("", "", "KG", "0000010", ' ')}, 0, 0, 1, 4, "193627", 193627, -1,
       "L" + space(13) + " " + STZ(EURO(193627), 112), 193627, EURO(193627), 0, ""},
      {"Lire closing the balance: Euro takes the exact rest", {row("500000", "25823"), row("", "", "KG", "0000010", ' ')},
       500000, 25823, 2, 4, "1436270", 1436270, -1, "L" + space(13) + " " + STZ(kEuro - 25823, 112), kLire, kEuro, 0,
       ""},
      {"0 typed in Euro: Lire of 0", {row("", "", "KG", "0000010", ' ')}, 0, 0, 1, 5, "0", 0, -1,
       "E" + STZ(0, 113) + " " + space(12), 0, 0, -1, ""},
      {"Euro alone: Lire converted", {row("", "", "KG", "0000010", ' ')}, 0, 0, 1, 5, "123,45", 123.45, 22,
       "E" + STZ(LIRA(12345), 113) + " " + space(12), LIRA(12345), 12345, -1, ""},
      {"past the balance", {row("", "")}, 1900000, 98000, 1, 4, "100000", 100000, -1, "", 1900000, 98000, 0,
       "-Superato il saldo del conto Rimanenze"},
      {"both amounts agree: nothing completed", {row("193627", "10000")}, 193627, 10000, 1, 4, "193627", 193627, -1,
       "", 193627, 10000, 0, ""},
      {"both amounts apart: Euro follows the Lire", {row("193627", "10000")}, 193627, 10000, 1, 4, "387254", 387254, -1,
       "L" + STZ(193627, 113) + " " + STZ(20000, 112), 387254, 20000, 0, ""},
      {"a blank amount clears both", {row("193627", "10000")}, 193627, 10000, 1, 4, "", 0, -1, " " + space(26), 0, 0,
       0, ""},
  };
  // In the closing case 500000 + 1436270 reaches the balance of 1936270. The Euro then become
  // 100003 - 25823 = 74180, where a conversion would give 74177. In the case past the balance,
  // 1900000 + 100000 is too much, so neither the record nor the totals change.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // R8011 changes MI, MS and the totals, so each case starts again from a fresh state.
    SetUp();
    put_rows(c.rows);
    state().TOTL = c.totl;
    state().TOTE = c.tote;
    at(c.rec, c.field);
    MS[1] = c.typed;
    lib().WAUXDbl = c.aux;
    MI[41] = c.key;
    const std::string before = record(c.rec);
    R8011(MI, MS);
    const std::string after = record(c.rec);
    if (c.columns.empty())
      EXPECT_EQ(after, before);
    else
      EXPECT_EQ(mid(after, 53, 27), c.columns);
    EXPECT_EQ(left(after, 52), left(before, 52));
    EXPECT_EQ(state().TOTL, c.totl_after);
    EXPECT_EQ(state().TOTE, c.tote_after);
    EXPECT_EQ(MI[529], c.mi529);
    EXPECT_EQ(MI[527], -1);
    if (*c.warning) {
      EXPECT_EQ(test::screen_text(1, 33, 48), c.warning);
      EXPECT_EQ(MI[40], 10);
    }
    if (c.field == 5 && *c.typed) {
      // Both amounts are kept as whole numbers, so 123.45 typed comes back as 000000012345.
      EXPECT_EQ(MS[1], STZ(c.aux * 100, 112));  // cents go back into the value
    }
    if (c.key < 1 && !c.columns.empty() && c.columns[0] != ' ') {
      EXPECT_EQ(MI[41], -1);
    }
  }
}

TEST_F(Grid, EscDeleteAndF5OnAnAmount) {
  // Esc on a filled amount clears it; the totals lose the row's Lire.
  put_rows({row("193627", "10000")});
  state().TOTL = 193627;
  state().TOTE = 10000;
  at(1, 4);
  MS[1] = "193627";
  lib().WAUXDbl = 193627;
  // Key 11 is Esc. On a filled amount it does not leave the grid: the exit turns it into 12 and
  // empties the value.
  MI[41] = 11;
  MI[14] = MI[15] = 122;
  MI[16] = MI[17] = 122;
  R8011(MI, MS);
  EXPECT_EQ(MI[40], 2);
  EXPECT_EQ(MI[41], 12);
  EXPECT_EQ(MS[1], "");
  EXPECT_EQ(state().TOTL, 0);
  // Only the amount under the cursor was cleared, so the Euro total keeps the row's 10000 until
  // the delete below.
  EXPECT_EQ(state().TOTE, 10000);

  // A confirmed delete takes the whole row out of the totals.
  state().TOTL = 193627;
  at(1, 1);
  MS[1] = "Mattoni";
  MI[40] = 0;
  MI[41] = 25;
  // MI(528) at -1 means that Del was already pressed once; key 25 is then the confirming press,
  // and the row's amounts leave both totals.
  MI[528] = -1;
  R8011(MI, MS);
  EXPECT_EQ(state().TOTL, 0);
  EXPECT_EQ(state().TOTE, 0);

  // F5 with totals off the balance: the detail is incomplete.
  MI[528] = 0;
  MI[41] = 5;
  MI[523] = -1;
  at(1, 2);
  MS[1] = "KG";
  R8011(MI, MS);
  // The totals are 0 against a balance of 1936270. The value -2 is what R8007 later reads to
  // report the detail as incomplete.
  EXPECT_EQ(MI[523], -2);
}

// --- R7027 -------------------------------------------------------------------------------------------

TEST_F(Grid, IncompleteRowsWarn) {
  struct Case {
    const char* what;
    std::string row;
    int field, key;
    // The field under the cursor is judged by this value and the others by the record. In "a
    // quantity without unit" the record's quantity is blank, and the typed 0000010 alone brings
    // the warning.
    const char* typed;
    const char* warning;
  } cases[] = {
      {"no description, Enter", row("", "", "  ", "       ", ' '), 1, -1, "", "-Dato mancante"},
      {"no description, Up", row("", "", "  ", "       ", ' '), 1, 14, "", ""},
      {"no unit with a quantity", row("", "", "  ", "0000010", ' '), 2, -1, "", "-Dato mancante"},
      {"no quantity with a unit", row("", "", "KG", "       ", ' '), 3, -1, "", "-Dato mancante"},
      {"a quantity without unit", row("", "", "  ", "       ", ' '), 3, -1, "0000010",
       "-Manca l'Unit\xc3\xa0 di Misura"},
      {"an amount without quantity", row("", "", "KG", "       ", ' '), 5, -1, "000000012345", "-Manca la Quantit\xc3\xa0"},
      {"Lire left going on", row("", "", "KG", "       ", ' '), 4, 19, "193627", ""},
      {"Lire left with Down", row("", "", "KG", "       ", ' '), 4, 22, "193627", "-Manca la Quantit\xc3\xa0"},
      {"an empty amount with data, Down", row("", "", "KG", "0000010", ' '), 4, 22, "", "-Dato mancante"},
      {"Esc: nothing", row("", "", "  ", "       ", ' '), 1, 11, "", ""},
      {"a complete row", row("193627", "10000"), 5, -1, "000000010000", ""},
  };
  // The key decides too: Lire without a quantity pass with key 19 but warn with Down (22), and a
  // missing description warns on Enter but not on Up (14).
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    put_rows({c.row});
    at(1, c.field);
    MS[1] = c.typed;
    MI[41] = c.key;
    R7027(MI, MS);
    EXPECT_EQ(test::screen_text(1, 33, 48), c.warning);
    // A warning sets MI(40) to 10; without one it stays 0.
    EXPECT_EQ(MI[40], *c.warning ? 10 : 0);
  }
}

// --- the totals display ------------------------------------------------------------------------------

TEST_F(Grid, TotalsUnderTheRows) {
  put_rows({row("1000000", "51645"), row("", "", "KG", "0000010", ' ')});
  // The account line holds the code and name in 37 columns, then four amounts of 12: Lire debit
  // and credit, Euro debit and credit. The balance is debit less credit, so the credits are 0
  // here.
  MS[171] = "10201 " + pad("Rimanenze materiali", 31) + STZ(kLire, 112) + STZ(0, 112) + STZ(kEuro, 112) + STZ(0, 112);
  MI[524] = 1;
  MI[523] = -1;  // the notice was shown
  MS[87] = pad("", 46) + "E";
  state().TOTL = 1000000;
  state().TOTE = 51645;
  at(2, 4);
  MS[1] = "";
  INVTOTALS(MI, MS);
  // The row, the running totals, the rules under them and what is still missing.
  EXPECT_EQ(test::screen_text(22, 1, 80), " 2" + std::string(55, ' ') + "1.000.000       516,45");
  // Still missing are 1936270 - 1000000 = 936270 Lire and 100003 - 51645 = 48358 cents, shown as
  // 483,58.
  EXPECT_EQ(test::screen_text(23, 55, 25), "\u2500\u2500\u2500\u2500 936.270 \u2500\u2500\u2500\u2500\u2500 483,58");
  EXPECT_EQ(test::screen_text(24, 54, 26), "    1.936.270     1.000,03");
  EXPECT_EQ(MI[529], -1);
  EXPECT_EQ(MS[2], "    1.000.000");  // the row above, as the field shows it
  EXPECT_EQ(MI[445], 21);
}

TEST_F(Grid, TheFirstNoticeNamesTheAccountsToBalanceFirst) {
  struct Case {
    int accounts;
    bool so_on;  // "e così via." for more than two
  } cases[] = {{1, false}, {2, false}, {3, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.accounts);
    SetUp();
    put_rows({row("1000", "52")});
    for (int k = 1; k <= c.accounts; ++k)
      MS[170 + k] = std::to_string(10200 + k) + " " + pad("Rimanenze " + std::to_string(k), 31) + STZ(kLire, 112) +
                    STZ(0, 112) + STZ(kEuro, 112) + STZ(0, 112);
    MI[524] = c.accounts;
    state().MSG = "09AVARDOMSG";
    WTKED100();
    std::ostringstream screens;
    // The script takes a picture of the screen and then presses Enter. A box that waits for a key
    // therefore leaves its text in screens, while a run that never asks for one leaves it empty.
    platform::set_backend(std::make_unique<platform::HeadlessBackend>(platform::parse_script("Screen Enter"), &screens));
    at(1, 1);
    INVTOTALS(MI, MS);
    // The mark is set even with a single account, where no box appears.
    EXPECT_EQ(MI[523], -1);
    const std::string s = screens.str();
    if (c.accounts == 1) {
      EXPECT_EQ(s, "");  // no box: nothing waited for a key
      continue;
    }
    EXPECT_NE(s.find("Righe da pareggiare"), std::string::npos) << s;
    EXPECT_NE(s.find("10201 Rimanenze 1                ,"), std::string::npos) << s;
    EXPECT_NE(s.find("10202 Rimanenze 2"), std::string::npos) << s;
    EXPECT_EQ(s.find("e cos\u00ec via.") != std::string::npos, c.so_on) << s;
    EXPECT_EQ(test::screen_text(9, 35, 1), std::string());  // the box is gone again
  }
}

// --- R9007 -------------------------------------------------------------------------------------------

TEST_F(Grid, KeysMoveAppendInsertAndDelete) {
  const std::vector<std::string> three = {row("1", "1"), row("2", "2"), row("3", "3")};
  struct Case {
    const char* what;
    int rec, key;
    std::vector<std::string> rows;  // after
    int records;                    // MI(158) after
    int cursor;                     // MI(51) after
  } cases[] = {
      {"Down on the last row appends one", 3, 22, {row("1", "1"), row("2", "2"), row("3", "3"), space(80)}, 4, 2},
      {"Ins moves the rows down", 2, 24, {row("1", "1"), space(80), row("2", "2"), row("3", "3")}, 4, 1},
      {"Ins on the last row", 3, 24, {row("1", "1"), row("2", "2"), space(80), row("3", "3")}, 4, 2},
      {"Home", 3, 13, three, 3, 0},
      {"End", 1, 21, three, 3, 2},
  };
  // Ins puts the blank row at the cursor and pushes that row down, so even on the last row the old
  // row 3 stays last. Down appends a row and raises the count to 4, yet MI(51) is still 2 on
  // return.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    put_rows(three);
    at(c.rec, 1);
    MI[158] = 3;
    MI[41] = c.key;
    R9007(MI, MS);
    EXPECT_EQ(MI[158], c.records);
    EXPECT_EQ(MI[51], c.cursor);
    // The file is read directly, outside the channel, so the channel is closed first.
    dosfile::close(inventory_rows_open_channel());
    std::string want;
    for (const auto& r : c.rows) want += r;
    EXPECT_EQ(slurp(rows_file()), want);
  }
}

TEST_F(Grid, DeleteTakesTwoPressesAndNeverLosesARow) {
  const std::vector<std::string> three = {row("1", "1"), row("2", "2"), row("3", "3")};
  auto press = [&](int rec) {
    // Cursor and key are set again for each press, so that nothing the previous call left in them
    // counts.
    at(rec, 1);
    MI[41] = 25;
    R9007(MI, MS);
  };
  put_rows(three);
  MI[158] = 3;
  press(2);
  EXPECT_EQ(MI[528], -1);
  EXPECT_EQ(test::screen_text(1, 33, 48), "Premere ancora una volta per eliminare la riga");
  press(2);
  EXPECT_EQ(MI[528], 0);
  EXPECT_EQ(MI[158], 2);
  EXPECT_EQ(MI[437], 4);
  dosfile::close(inventory_rows_open_channel());
  EXPECT_EQ(slurp(rows_file()), three[0] + three[2]);
  EXPECT_FALSE(fs::exists(host("C:RSE00001\\VARDOTNR.WKA")));

  // The last row is only blanked; the count stays.
  press(2);
  press(2);
  EXPECT_EQ(MI[158], 2);
  dosfile::close(inventory_rows_open_channel());
  EXPECT_EQ(slurp(rows_file()), three[0] + space(80));

  // A key between the presses cancels the delete.
  put_rows(three);
  MI[158] = 3;
  press(1);
  at(1, 1);
  MI[41] = 22;
  R9007(MI, MS);
  EXPECT_EQ(MI[528], 0);
  // After another key this press counts as a first one: it arms the delete again and removes
  // nothing.
  press(1);
  EXPECT_EQ(MI[528], -1);

  // The work copy cannot be written (the disk is full): the rows stay byte for byte.
  put_rows(three);
  MI[158] = 3;
  // The part above ends with the delete armed. Without this reset the next press would already
  // delete, before the write failure is in place.
  MI[528] = 0;
  press(1);
  // Put in place after the arming press, so that only the confirming one meets the full disk.
  platform::sys::table().pwrite = [](int, const void*, size_t, off_t) -> ssize_t {
    errno = ENOSPC;
    return -1;
  };
  press(1);
  platform::sys::restore();
  EXPECT_EQ(MI[158], 3);
  // 61 is the BASIC error number for a full disk. The count and the rows must be as before, and
  // the unfinished work copy must be gone.
  EXPECT_NE(test::screen_text(1, 33, 48).find("Err=61"), std::string::npos) << test::screen_text(1, 33, 48);
  dosfile::close(inventory_rows_open_channel());
  EXPECT_EQ(slurp(rows_file()), three[0] + three[1] + three[2]);
  EXPECT_FALSE(fs::exists(host("C:RSE00001\\VARDOTNR.WKA")));
}

TEST_F(Grid, F5AndEscLeaveTheGrid) {
  put_rows({row("1", "1")});
  at(1, 1);
  MI[158] = 1;
  MI[41] = 5;
  state().TOTL = 5;
  R9007(MI, MS);
  // 2802 and 122 are the values with which R8007 is called in the inventory check tests when the
  // grid hands back to the balance form.
  EXPECT_EQ(MI[17], 2802);
  EXPECT_EQ(MI[459], 122);
  EXPECT_EQ(MI[437], 1);
  EXPECT_EQ(state().TOTL, 0);
  EXPECT_EQ(inventory_rows_open_channel(), 0);

  put_rows({row("1", "1")});
  at(1, 1);
  MI[41] = 11;
  R9007(MI, MS);
  EXPECT_EQ(state().SE, 103);
  EXPECT_EQ(MI[15], 0);
  // F5 left 2802 here just above, so the 0 shows that Esc clears it.
  EXPECT_EQ(MI[17], 0);
  EXPECT_EQ(inventory_rows_open_channel(), 0);
}

TEST_F(Grid, CtrlEndShowsThePageOfTheLastRow) {
  struct Case {
    int records, first, cursor;
  } cases[] = {{1, 1, 0}, {15, 1, 14}, {16, 16, 0}, {17, 16, 1}, {31, 31, 0}};
  // With pages of 15 rows, the first record shown is (records - 1) / 15 * 15 + 1 in whole numbers
  // and the cursor is the remainder. For 17 records, 16 / 15 gives 1, so the page starts at 16
  // with the cursor at 1; 15 records still fit the first page.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.records);
    SetUp();
    std::vector<std::string> rows(static_cast<size_t>(c.records), row("1", "1"));
    put_rows(rows);
    at(1, 1);
    MI[158] = c.records;
    MI[41] = 4;
    R9007(MI, MS);
    EXPECT_EQ(MI[159], c.first);
    // The new cursor place is read from MI(53) here, not from MI(51) as in the other key tests.
    EXPECT_EQ(MI[53], c.cursor);
    EXPECT_EQ(MI[437], 4);
  }
}

}  // namespace
}  // namespace vardo
