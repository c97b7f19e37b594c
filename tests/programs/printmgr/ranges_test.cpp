// The selection-range exits: account lists against the demo chart, the
// balance forms' account range, causal and register ranges, chapters and pages.
#include "programs/printmgr/ranges.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "library/core/basic.hpp"
#include "library/core/state.hpp"
#include "library/screen/screentext.hpp"
#include "library/screen/wtked100.hpp"
#include "platform/bios.hpp"
#include "platform/screen.hpp"
#include "programs/printmgr/wtked62.hpp"
#include "programs/printmgr/wtked63.hpp"
#include "suite/standins.hpp"
#include "tests/programs/printmgr/mapfixture.hpp"
#include "tests/support/programs.hpp"

namespace vardo {
namespace {

// Calls the exits directly, without the form editor: MI and MS stand for the arrays the editor
// hands to an exit. A test fills them, calls the exit, then reads the verdict from MI(40), the key
// from MI(41) and the texts from MS and the screen.
class Ranges : public test::SuiteTest {
 protected:
  void SetUp() override {
    SuiteTest::SetUp();
    fresh();
  }
  // Kept apart from SetUp so that a table's loop can renew the arrays between cases. It resets
  // nothing else: the screen, REGIME, MSG and SHOWN keep what the last case left, so the loops set
  // the ones they depend on.
  void fresh() {
    MI = MapInts(kMapInts);
    MS = MapTexts(kMapTexts);
    // Row and column of the field being checked. The expected positions follow from these two, so
    // column 20 is the first character typed and column 26 the seventh.
    MI[21] = 5;
    MI[22] = 20;
    MI[173] = 12;
  }
  // Field f on the form at row, column (its position word).
  void place(int f, int row, int col) { MI[300 + f] = row * 1000 + col; }
  // The field being checked: number, value, display before, key, changed.
  void edit(int f, const std::string& value, int key = -1, bool changed = true, const std::string& before = "") {
    // MI and MS carry over between edits where a test does not call fresh(), so a later step sees
    // the MS(7) text and the field positions an earlier one changed.
    MI[52] = f;
    MS[1] = value;
    // The same text as MS(1), but this one is what the field displays: after a refusal the tests
    // find the old value here.
    MS[5] = value;
    MS[9] = before;
    // In the cases below -1 is Enter, 22 is Down and 17 is Left at the field's start. Leaving with
    // 17 skips the range checks, so a user can go back and correct the first value.
    MI[41] = key;
    MI[39] = changed ? -1 : 0;
    // Cleared here so that a 99 or -1 read after the call comes from that call and not from an
    // earlier edit.
    MI[40] = 0;
  }
  MapInts MI{kMapInts};
  MapTexts MS{kMapTexts};
};

// --- R7019 -----------------------------------------------------------------------------------------

TEST_F(Ranges, R7019ListsAgainstTheDemoChart) {
  // The cases depend on this firm's chart: 10101 and 30101 exist in it, 99999 and group 999 do
  // not.
  open_firm(test::firm_year("000001"));
  struct Case {
    const char* list;
    // The map number decides whether the automatic customer and supplier accounts are barred:
    // "60001,103" passes on 2501, while either entry is refused on 2601. Keys 5 and 11 leave the
    // list unchecked, so even 99999 passes.
    int map, key;
    const char* message;  // "" when accepted
    // The column is 20 plus the offset of the offending part. In "10101,999" the group 999 starts
    // at offset 6, giving 26; in "101-102-103" the second dash is at offset 7, giving 27. For
    // overlaps it is the number that falls inside the other range: "101-103,103-105" gives 24, the
    // 103 closing the first range.
    int column;           // MI(30) of a refusal
    // Commas are stored as slashes even when the list is refused, so "101," comes back as "101/".
    // Dashes and trailing blanks stay as typed.
    const char* stored;   // MS(1) afterwards
  } cases[] = {
      {"10101", 2501, -1, "", 0, "10101"},
      {"101,10101-10102,30101", 2501, -1, "", 0, "101/10101-10102/30101"},
      {"1-999", 2501, -1, "*Errore di impostazione", 20, "1-999"},
      {"99999", 2501, -1, "*Non esiste nel piano dei conti", 20, "99999"},
      {"10101,999", 2501, -1, "*Non esiste nel piano dei conti", 26, "10101/999"},
      {"10101,10101", 2501, -1, "*Referenziato più volte", 26, "10101/10101"},
      {"101-105,103", 2501, -1, "*Referenziato più volte", 28, "101-105/103"},
      {"103,101-105", 2501, -1, "*Referenziato più volte", 20, "103/101-105"},
      {"101-103,103-105", 2501, -1, "*Referenziato più volte", 24, "101-103/103-105"},
      {"10101-10102,10101", 2501, -1, "*Referenziato più volte", 32, "10101-10102/10101"},
      {"10101-101", 2501, -1, "*Errore di impostazione", 26, "10101-101"},
      {"10201-10101", 2501, -1, "*Errore di impostazione", 26, "10201-10101"},
      {"101-102-103", 2501, -1, "*Errore di impostazione", 27, "101-102-103"},
      {"1010", 2501, -1, "*Errore di impostazione", 20, "1010"},
      {"101010", 2501, -1, "*Errore di impostazione", 20, "101010"},
      {"10a01", 2501, -1, "*Errore di impostazione", 20, "10a01"},
      {"101 102", 2501, -1, "*Errore di impostazione", 24, "101 102"},
      {"101,", 2501, -1, "*Errore di impostazione", 23, "101/"},
      {"101-", 2501, -1, "*Errore di impostazione", 23, "101-"},
      {",101", 2501, -1, "*Errore di impostazione", 20, "/101"},
      {"10101 ", 2501, -1, "", 0, "10101 "},
      // map 2601: the automatic customer (6, group 103) and supplier (7, group 202) accounts
      {"103", 2601, -1, "*Clienti/Fornitori automatici: non indicare", 20, "103"},
      {"10101,202", 2601, -1, "*Clienti/Fornitori automatici: non indicare", 26, "10101/202"},
      {"60001", 2601, -1, "*Clienti/Fornitori automatici: non indicare", 20, "60001"},
      {"101,70001", 2601, -1, "*Clienti/Fornitori automatici: non indicare", 24, "101/70001"},
      {"101,201,10101", 2601, -1, "", 0, "101/201/10101"},
      {"60001,103", 2501, -1, "", 0, "60001/103"},
      // nothing to check
      {"", 2501, -1, "", 0, ""},
      {"99999", 2501, 5, "", 0, "99999"},
      {"99999", 2501, 11, "", 0, "99999"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.list);
    fresh();
    MI[16] = c.map;
    // The two literals join into one ten-character text, five characters for the customers and
    // five for the suppliers; the 2601 cases rest on it.
    MS[106] = "66103" "77202";
    edit(1, c.list, c.key);
    state().MSG.clear();
    R7019(MI, MS);
    EXPECT_EQ(MS[1], c.stored);
    // The message line is compared only for refusals, because fresh() does not wipe the screen and
    // an accepted case may still show the previous refusal.
    if (*c.message) {
      EXPECT_EQ(MI[40], 99);
      EXPECT_EQ(MI[30], c.column);
      EXPECT_EQ(test::screen_text(1, 33, 48), c.message);
    } else {
      EXPECT_EQ(MI[40], 0);
      EXPECT_EQ(MI[30], 0);
    }
  }
}

// Runs R7019 inside the form editor instead of calling it directly, to check that the column it
// reports really places the cursor and that the form goes on after a correction.
TEST_F(Ranges, AnAccountListIsRefusedAndCorrectedOnAForm) {
  open_firm(test::firm_year("000001"));
  state().DATADIR = "C:\\VARDO\\";
  using test::map_line;
  std::vector<std::string> l = test::prelude();
  l.push_back(map_line(" Stampa conti", "M250100000000000000"));
  l.push_back(map_line(" Conti:", "D01092041050000000120R7019R8901"));
  l.push_back(map_line(" INVIO=prosegui  ESC=rinuncia"));
  test::open_map(l);
  std::vector<std::pair<std::string, int>> seen;  // the value and the result after R7019
  ExitTable t = default_exit_table();
  // Exit 8901 is listed after R7019 on the field's statement, so it sees what R7019 left. The
  // lambda holds seen by reference, so seen has to live as long as the form runs.
  t[8901] = [&](MapInts& MI, MapTexts& MS) { seen.emplace_back(MS[1], MI[40]); };
  set_exit_table(std::move(t));
  // The refusal puts the cursor on 99999: the correction is typed over it.
  script("Wait 0.1 \"10101,99999\" Enter \"20101\" Enter Esc");
  int ch = 3, map = -2501;
  WTKED62(ch, map);
  // An assertion that stops the test, since the next lines index the first two entries.
  ASSERT_GE(seen.size(), 2u);
  // The cursor stood on offset 6, the start of 99999, so typing 20101 replaced just that account
  // and kept "10101/" in front.
  EXPECT_EQ(seen[0], (std::pair<std::string, int>{pad("10101/99999", 20), 99}));
  EXPECT_EQ(seen[1], (std::pair<std::string, int>{pad("10101/20101", 20), 1}));  // 1: the editor's "changed"
  // The slash is only the stored separator; the finished form shows the comma again.
  EXPECT_EQ(test::screen_text(2), " Conti: 10101,20101");
}

// --- R7011 -----------------------------------------------------------------------------------------

TEST_F(Ranges, R7011AccountRangeAndKind) {
  open_firm(test::firm_year("000001"));
  script("");
  static constexpr const char* kWhole = "-Intervallo riportato a tutti i conti";
  static constexpr const char* kPartial = "-Stampa parziale: solo i conti indicati";
  static constexpr const char* kRegime = "-Stampa parziale: verificare il regime";
  state().MSG = "09AVARDOMSG";
  WTKED100();
  struct Case {
    const char* what;
    // The field the cursor came from goes into MI(54) and decides whether a partial range is
    // announced. 12000-99999 reached from field 3 gets the message and result -1; the same range
    // with 4 as previous field counts as confirmed and returns 0. The regime only changes which
    // text is shown.
    int field, key, previous, regime;
    const char* value;
    const char* from;
    const char* to;
    // Column 79 of MS(7): a partial range forces "C" and closes field 10, the whole range sets "T"
    // and opens it.
    char kind;
    // expected
    const char* from_after;
    const char* to_after;
    char kind_after;
    int result, key_after;
    const char* msg;
    bool field10;  // field 10 enterable afterwards
  } cases[] = {
      {"whole range typed", 3, -1, 2, 0, "00000", "10101", "99999", 'C', "10101", "99999", 'T', 0, -1, "", true},
      {"Down on field 3 is Enter", 3, 22, 2, 0, "12000", "12000", "99999", 'T', "12000", "99999", 'T', 0, -1, "", true},
      {"partial, from field 3", 4, -1, 3, 0, "50000", "12000", "99999", 'T', "12000", "99999", 'C', -1, 22, kPartial, false},
      {"partial, other regime", 4, -1, 3, 1, "50000", "12000", "99999", 'T', "12000", "99999", 'C', -1, 22, kRegime, false},
      {"partial, confirmed", 4, -1, 4, 0, "50000", "12000", "99999", 'T', "12000", "99999", 'C', 0, -1, "", false},
      {"covers the index", 4, -1, 4, 0, "80000", "10000", "99999", 'C', "00000", "99999", 'T', -1, 22, kWhole, true},
      {"covers, Left at start", 4, 17, 4, 0, "80000", "10000", "99999", 'C', "10000", "99999", 'C', 0, 17, "", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fresh();
    // Set in each case because fresh() leaves the global state alone, and a regime of 1 would
    // otherwise change the message of the cases that follow.
    state().REGIME = c.regime;
    state().MSG.clear();
    // The message line blank, no warning shown before.
    print_at(1, 1, space(80), 7, 0);
    state().SHOWN = 0;
    // Positive position words make the fields enterable at the start. The exit closes a field by
    // making its word negative, which is what the check on MI(310) reads.
    place(3, 5, 30);
    place(4, 5, 40);
    place(10, 7, 30);
    place(12, 8, 30);
    MS[7] = space(80);
    mid_assign(MS[7], 31, c.from);
    mid_assign(MS[7], 39, c.to);
    mid_assign(MS[7], 79, std::string(1, c.kind));
    edit(c.field, c.value, c.key);
    MI[54] = c.previous;
    R7011(MI, MS);
    EXPECT_EQ(mid(MS[7], 31, 5), c.from_after);
    EXPECT_EQ(mid(MS[7], 39, 5), c.to_after);
    // Index 78 is column 79: the string counts from 0, mid and mid_assign from 1.
    EXPECT_EQ(MS[7][78], c.kind_after);
    // The line must keep its 80 columns, since values are found in it by fixed position.
    EXPECT_EQ(MS[7].size(), 80u);
    EXPECT_EQ(MI[40], c.result);
    EXPECT_EQ(MI[41], c.key_after);
    // A message is shown at once and the cursor is held on the field once.
    EXPECT_EQ(rtrim(test::screen_text(1, 33, 40)), c.msg);
    EXPECT_EQ(MI[205], *c.msg ? 4 : 0);
    EXPECT_EQ(MI[310] > 0, c.field10);
    if (c.kind_after != c.kind) {
      EXPECT_EQ(test::screen_text(7, 30, 1), std::string(1, c.kind_after));
    }
    // Widening 10000-99999 to the whole chart also replaces the typed 80000, so the value, its
    // display and both fields on row 5 have to agree.
    if (c.msg == std::string(kWhole)) {
      EXPECT_EQ(MS[1], "99999");
      EXPECT_EQ(MS[5], "99999");
      EXPECT_EQ(test::screen_text(5, 30, 5), "00000");
      EXPECT_EQ(test::screen_text(5, 40, 5), "99999");
    }
  }
}

// One pair of arrays serves the whole test, so the order of the steps matters: hiding comes before
// showing, and the conversion rate is blanked last because the earlier "B" edit needs it.
TEST_F(Ranges, R7011KindCurrencyAndField9) {
  script("");
  auto& S = state();
  S.CA = space(240);
  mid_assign(S.CA, 161, "$0002,");
  mid_assign(S.CA, 228, "1936.27");
  place(7, 9, 30);
  place(9, 10, 30);
  place(10, 7, 30);
  place(12, 8, 30);
  MS[7] = space(80);
  // Column 74 holds field 9's value, the "R" that choosing "B" on field 7 must replace with "N".
  mid_assign(MS[7], 74, "R");
  // Kind "M" hides field 12, another kind shows it again.
  print_at(8, 30, "X", 15, 0);
  edit(10, "M");
  R7011(MI, MS);
  EXPECT_EQ(MS[7][78], 'M');
  EXPECT_LT(MI[312], 0);
  // Attribute 0 is black on black: the X stays in the cell but cannot be seen, and attribute 15
  // brings it back.
  EXPECT_EQ(platform::screen().get(8, 30).attr, 0);
  edit(10, "T");
  R7011(MI, MS);
  EXPECT_GT(MI[312], 0);
  EXPECT_EQ(platform::screen().get(8, 30).attr, 15);
  // "B" turns the "R" of field 9 into "N".
  edit(7, "B", -1, true, "N");
  R7011(MI, MS);
  EXPECT_EQ(MI[40], 0);
  EXPECT_EQ(MS[7][73], 'N');
  EXPECT_EQ(test::screen_text(10, 30, 1), "N");
  EXPECT_EQ(test::screen_text(12, 45, 26), "LireEuro   LireEuro esteso");
  edit(7, "N", -1, true, "B");
  R7011(MI, MS);
  EXPECT_EQ(test::screen_text(12, 45, 26), "normale    esteso");
  // Field 9 "R" against a Lire+Euro balance.
  mid_assign(MS[7], 62, "B");
  edit(9, "R");
  R7011(MI, MS);
  EXPECT_EQ(MI[40], 99);
  EXPECT_EQ(test::screen_text(1, 33, 40), "*Incompatibile con Bilancio Lire+Euro");
  // Without the conversion rate the currency form is refused, the old value shown.
  S.CA = space(240);
  edit(7, "B", -1, true, "N");
  R7011(MI, MS);
  EXPECT_EQ(MI[40], 99);
  // The old value passed as "before" returns both to the display text and to the field at row 9,
  // column 30.
  EXPECT_EQ(MS[5], "N");
  EXPECT_EQ(test::screen_text(9, 30, 1), "N");
}

// --- R7016 -----------------------------------------------------------------------------------------

TEST_F(Ranges, R7016CausalAndRegisterRanges) {
  struct Case {
    const char* what;
    int field, regime, key;
    const char* value;
    // Within these 19 columns the first causal is at 31, the last at 35, the first register at 39,
    // the last at 42 and the order letter at 49.
    const char* text;  // MS(7) columns 31-49 before
    bool refused;
    int key_after;
    // The typed value itself is not expected here, only its side effects. Typing 999 as first
    // causal leaves 001 in place but turns the last causal into 000 and the order into R; typing
    // 300 as last causal leaves 000 and turns R back into T.
    const char* text_after;
  } cases[] = {
      {"first causal 999", 3, 0, -1, "999", "001 499 00 Z9     T", false, 22, "001 000 00 Z9     R"},
      {"first causal 100", 3, 0, -1, "100", "001 499 00 Z9     T", false, 19, "001 499 00 Z9     T"},
      {"first causal 500, ordinary regime", 3, 0, -1, "500", "001 499 00 Z9     T", true, -1, "001 499 00 Z9     T"},
      {"first causal 550, other regime", 3, 1, -1, "550", "500 599 00 Z9     T", false, 19, "500 599 00 Z9     T"},
      {"first causal 600", 3, 1, -1, "600", "500 599 00 Z9     T", true, -1, "500 599 00 Z9     T"},
      {"last causal after 999: only 000", 4, 0, -1, "100", "999 000 00 Z9     R", true, -1, "999 000 00 Z9     R"},
      {"last causal 000 after 999", 4, 0, -1, "000", "999 000 00 Z9     R", false, -1, "999 000 00 Z9     R"},
      {"last causal: R becomes T", 4, 0, -1, "300", "100 000 00 Z9     R", false, -1, "100 000 00 Z9     T"},
      {"last causal below the first", 4, 0, -1, "050", "100 499 00 Z9     T", true, -1, "100 499 00 Z9     T"},
      {"below the first, Left at start", 4, 0, 17, "050", "100 499 00 Z9     T", false, 17, "100 499 00 Z9     T"},
      {"register code A1", 5, 0, -1, "A1", "100 499 00 Z9     T", false, 19, "100 499 00 Z9     T"},
      {"register code blank", 5, 0, -1, "  ", "100 499 00 Z9     T", false, 19, "100 499 00 Z9     T"},
      {"register code AB", 5, 0, -1, "AB", "100 499 00 Z9     T", true, -1, "100 499 00 Z9     T"},
      {"register code a1", 5, 0, -1, "a1", "100 499 00 Z9     T", true, -1, "100 499 00 Z9     T"},
      {"last register below the first", 6, 0, -1, "A1", "100 499 B1 Z9     T", true, -1, "100 499 B1 Z9     T"},
      {"last register Z9", 6, 0, -1, "Z9", "100 499 B1 Z9     T", false, -1, "100 499 B1 Z9     T"},
      {"whole range", 8, 0, -1, "R", "100 499 B1 C5     T", false, -1, "999 000 00 Z9     T"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The full SetUp instead of fresh(): the tones check below requires that no tone from a
    // refused case before it is still recorded.
    SetUp();
    state().REGIME = c.regime;
    for (int f = 3; f <= 6; ++f) place(f, 5, 10 * f);
    MS[7] = space(30) + c.text + space(10);
    MS[21] = space(80);
    edit(c.field, c.value, c.key, true, "old");
    R7016(MI, MS);
    EXPECT_EQ(mid(MS[7], 31, 19), c.text_after);
    EXPECT_EQ(MI[40], c.refused ? 99 : 0);
    EXPECT_EQ(MI[41], c.key_after);
    // A refusal must sound a tone and an accepted value must stay silent, so both directions are
    // tested at once.
    EXPECT_EQ(platform::bios::tones().empty(), !c.refused);
    if (c.refused) {
      EXPECT_EQ(test::screen_text(5, 20, 3), "old");
      EXPECT_DOUBLE_EQ(platform::bios::tones().back().frequency, 876);
    }
    // The whole-range answer writes 999, 000, 00 and Z9 into the text and closes fields 3 to 6.
    // The values appear at fixed places on rows 5 and 6, not at the positions set by place().
    if (c.field == 8) {
      EXPECT_EQ(test::screen_text(5, 46, 3), "999");
      EXPECT_EQ(test::screen_text(6, 66, 2), "Z9");
      for (int f = 3; f <= 6; ++f) EXPECT_LT(MI[300 + f], 0);
    }
    if (std::string(c.what) == "first causal 999") {
      EXPECT_EQ(test::screen_text(11, 75, 1), "R");
      // The order letter goes into row 11's layout line as well as onto the screen; MS(21) belongs
      // to row 11 as MS(19) does to row 9 in R7026.
      EXPECT_EQ(MS[21][74], 'R');
      EXPECT_EQ(test::screen_text(5, 40, 3), "000");
    }
  }
  // The 6xx notice of the other regimes.
  SetUp();
  state().REGIME = 1;
  MS[7] = space(60);
  edit(4, "650", -1, true, "599");
  R7016(MI, MS);
  EXPECT_EQ(test::screen_text(1, 33, 47), "*Comprende anche le corrispondenti causali 6xx");
}

// --- R7026 -----------------------------------------------------------------------------------------

TEST_F(Ranges, R7026RegisterRange) {
  struct Case {
    // A regime above 2 uses register letter E, the others G. A code with the wrong letter, a
    // number written with a leading zero or a last code below the first resets the range to 1-99
    // of the proper letter: "G2 " after "G5 " gives G1-G99.
    int field, regime;
    const char* value;
    const char* first;
    const char* last;
    bool refused;
    const char* first_after;
    const char* last_after;
  } cases[] = {
      {8, 0, "G10", "G1 ", "G99", false, "G1 ", "G99"},  // compared as G01 to G10
      {8, 3, "E10", "E1 ", "E99", false, "E1 ", "E99"},
      {7, 3, "E5 ", "E1 ", "E99", false, "E1 ", "E5 "},  // the first code is the last too
      {7, 3, "E0 ", "E1 ", "E99", true, "E1 ", "E99"},
      {7, 0, "E1 ", "G1 ", "G99", true, "G1 ", "G99"},
      {8, 0, "G2 ", "G5 ", "G99", true, "G1 ", "G99"},
      {8, 0, "G09", "G1 ", "G99", true, "G1 ", "G99"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.field) + c.value);
    SetUp();
    state().REGIME = c.regime;
    MI[21] = 9;
    MS[7] = space(70);
    mid_assign(MS[7], 55, c.first);
    mid_assign(MS[7], 59, c.last);
    MS[6] = space(80);
    MS[19] = space(80);
    edit(c.field, c.value);
    R7026(MI, MS);
    // An accepted first code is copied to the last one: "E5 " typed over E1-E99 leaves E5 as the
    // last code. The first code in MS(7) is still the old one after the call.
    const bool moved = c.field == 7 && !c.refused;
    EXPECT_EQ(mid(MS[7], 55, 3), moved ? c.first : c.first_after);
    EXPECT_EQ(mid(MS[7], 59, 3), c.last_after);
    EXPECT_EQ(MI[40], c.refused ? 99 : 0);
    if (c.refused) {
      const std::string x = c.regime > 2 ? "E" : "G";
      // The underscore stands for the blank third character on the form; MS(7) keeps the blank
      // itself, "G1 ".
      EXPECT_EQ(test::screen_text(9, 65, 3), x + "1_");
      EXPECT_EQ(test::screen_text(9, 73, 3), x + "99");
      EXPECT_EQ(mid(MS[19], 65, 3), x + "1_");
      EXPECT_EQ(mid(MS[6], 73, 3), x + "99");
      EXPECT_EQ(platform::bios::tones().size(), 1u);
    } else if (moved) {
      EXPECT_EQ(test::screen_text(9, 73, 3), rtrim(c.value));
      EXPECT_EQ(mid(MS[19], 73, 3), c.value);
    }
  }
}

// --- R7018 -----------------------------------------------------------------------------------------

TEST_F(Ranges, R7018ChaptersAndPages) {
  struct Case {
    int field;
    const char* typed;
    const char* field1;  // field 1's text on the layout line (field 2 cases)
    int key;
    const char* value;   // MS(1) afterwards
    // 99 without a message means the text was rewritten and is shown once for confirmation:
    // "CAP.03" becomes "CAP.3" with 99, and "CAP.3" entered again gives 0.
    int result;
    const char* message;
    // Points at the first character that cannot stand: the fourth digit of "PAG.1234" is at offset
    // 7, so 27. For a second value below the first it is the number after the prefix, 24.
    int column;
    // Enter and Down both leave as 19, while Left at the start and F5 keep their own code. F5 also
    // leaves "CAP.03" as typed.
    int key_after;
  } cases[] = {
      {1, "CAPITOLO 3", "", -1, "CAP.3", 0, "", 0, 19},
      {1, "CAP.03", "", -1, "CAP.3", 99, "", 0, 19},           // the zero goes, shown once
      {1, "CAP.3", "", -1, "CAP.3", 0, "", 0, 19},
      {1, "12", "", -1, "CAP.12", 0, "", 0, 19},
      {1, "CAP.3 5", "", -1, "CAP.3.5", 0, "", 0, 19},
      {1, "CAP.3.05", "", -1, "CAP.3.5", 99, "", 0, 19},
      {1, "PAGINA 12", "", -1, "PAG.12", 0, "", 0, 19},
      {1, "PAG.12.3", "", -1, "PAG.12", 99, "", 0, 19},       // the sub-number is cut, shown once
      {1, "PAG.1234", "", -1, "PAG.1234", 99, "*Dato non valido, reimpostare", 27, 19},
      {1, "CAP.123", "", -1, "CAP.123", 99, "*Dato non valido, reimpostare", 26, 19},
      {1, "CAP.1.2.3", "", -1, "CAP.1.2.3", 99, "*Dato non valido, reimpostare", 27, 19},
      {1, "CAP.X", "", -1, "CAP.X", 99, "*Dato non valido, reimpostare", 24, 19},
      {1, "ART.3", "", -1, "ART.3", 99, "*Dato non valido, reimpostare", 20, 19},
      {2, "5", "CAP.3", -1, "CAP.5", 0, "", 0, 19},
      {2, "PAG.5", "CAP.3", -1, "CAP.5", 99, "", 0, 19},     // field 1's prefix
      {2, "CAP.2", "CAP.3", -1, "CAP.2", 99, "*Dato 2 inferiore a dato 1", 24, 19},
      {2, "CAP.4", "CAP.3", 22, "CAP.4", 0, "", 0, 19},
      {2, "CAP.4", "CAP.3", 17, "CAP.4", 0, "", 0, 17},
      {1, "CAP.03", "", 5, "CAP.03", 0, "", 0, 5},             // F5: nothing
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.field) + " " + c.typed);
    fresh();
    state().MSG.clear();
    // Field 1's position tells the exit where to read the first value for field 2's comparison:
    // row 4 is line MS(14), column 20, twelve characters.
    place(1, 4, 20);
    MS[14] = space(80);
    mid_assign(MS[14], 20, pad(c.field1, 12));
    edit(c.field, c.typed, c.key);
    R7018(MI, MS);
    EXPECT_EQ(MS[1], c.value);
    EXPECT_EQ(MI[40], c.result);
    EXPECT_EQ(MI[41], c.key_after);
    if (*c.message) {
      EXPECT_EQ(test::screen_text(1, 33, 40), c.message);
      EXPECT_EQ(MI[30], c.column);
    } else if (std::string(c.value) != c.typed) {
      // Builds the field as displayed, the value filled to 12 with underscores: "CAP.3" has 5
      // characters, so 7 are added. The count of 12 passed to replace is cut at the end of the
      // string.
      EXPECT_EQ(MS[5], pad(c.value, 12).replace(std::string(c.value).size(), 12, 12 - std::string(c.value).size(), '_'));
      EXPECT_EQ(test::screen_cells(5, 20, 12), MS[5]);
    }
  }
}

}  // namespace
}  // namespace vardo
