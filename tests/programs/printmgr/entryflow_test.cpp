// The entry-flow exits: the cursor's place and the mass print's period rows,
// skipped fields, follow-on forms, hints and the small field exits.
#include "programs/printmgr/entryflow.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "library/core/basic.hpp"
#include "library/core/state.hpp"
#include "library/screen/wtked100.hpp"
#include "programs/printmgr/wtked63.hpp"
#include "tests/support/fixture.hpp"

namespace vardo {
namespace {

class EntryFlow : public test::SuiteTest {
 protected:
  void SetUp() override {
    SuiteTest::SetUp();
    script("");
    state().MSG = "09AVARDOMSG";
    WTKED100();
    form(2601, "010126260101%2,311226261231%3,N,,%n,V%s");
  }
  // A form just shown: fields k at row 4 + k (fields 1 and 2 on row 5).
  void form(int map, const std::string& text) {
    reset_form_state();
    MI = MapInts(kMapInts);
    MS = MapTexts(kMapTexts);
    MI[16] = map;
    MI[145] = 5;
    MI[208] = 0;
    MI[209] = 7;
    MI[300] = 60;
    for (int k = 1; k <= 60; ++k) MI[300 + k] = (4 + k) * 1000 + 30;
    MI[301] = 5020;
    MI[302] = 5050;
    for (int r = 11; r <= 35; ++r) MS[r] = space(80);
    mid_assign(MS[15], 6, "Dal");
    mid_assign(MS[15], 35, "alla data");
    MS[7] = text;
    MI[52] = 1;
  }
  std::string shown() { return test::screen_text(1, 33, 48); }
  MapInts MI{kMapInts};
  MapTexts MS{kMapTexts};
};

TEST_F(EntryFlow, R5001MassPrintHidesThePeriodFields) {
  struct Case {
    const char* name;
    int map;
    int mass, above6, above7;  // MI(481), MI(513), MI(482)
    bool start_skipped, end_skipped;
  };
  const std::vector<Case> cases = {
      {"no mass print", 2601, 0, 0, 0, false, false},
      {"mass print", 2601, -1, 0, 0, true, false},
      {"mass print, CA 6 above 7", 2601, -1, -1, -1, true, true},
      {"2701 keeps its period", 2701, -1, 0, 0, false, false},
      {"2701 with CA 6 above 6", 2701, -1, -1, 0, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    form(c.map, "010126260101%2,311226261231%3,N,,%n,V%s");
    MI[481] = c.mass;
    MI[513] = c.above6;
    MI[482] = c.above7;
    R5001(MI, MS);
    EXPECT_EQ(MI[301] < 0, c.start_skipped);
    EXPECT_EQ(MI[302] < 0, c.end_skipped);
    if (c.start_skipped) {
      EXPECT_EQ(mid(MS[15], 6, 22), "Stampa di massa       ");  // from "Dal" to 7 right of column 20
      EXPECT_EQ(test::screen_text(5, 6, 15), "Stampa di massa");
      EXPECT_EQ(MI[126], c.end_skipped ? 3 : 2);
    }
    if (c.end_skipped) {
      EXPECT_EQ(test::screen_text(5, 45, 8), "?" "?/?" "?/?" "?");
    }
    EXPECT_EQ(MI[52], 2);  // "%3" is the highest placeholder digit
  }
}

TEST_F(EntryFlow, R5001CursorPlacement) {
  // The highest digit of the first parameter that has it.
  form(2601, "A%1,B%2,C%2,D");
  R5001(MI, MS);
  EXPECT_EQ(MI[52], 2);
  form(2601, "A,B,C");
  MI[52] = 3;
  R5001(MI, MS);
  EXPECT_EQ(MI[52], 3);
  // A mass step without form goes to the last field.
  form(2601, "A%1");
  MI[480] = -1;
  R5001(MI, MS);
  EXPECT_EQ(MI[52], 60);
  // Under the inventory grid, field 15 next.
  form(2601, "A");
  MI[459] = 122;
  R5001(MI, MS);
  EXPECT_EQ(MI[52], 15);
  EXPECT_EQ(MI[204], 0);
  // A book form's field 7 outside a reprint goes on to 8.
  form(3101, std::string(80, '0'));
  mid_assign(MS[7], 75, " ");
  MI[54] = 6;
  MI[52] = 7;
  R5001(MI, MS);
  EXPECT_EQ(MI[52], 8);
  // Up on field 2, which shares its row with field 1.
  form(2601, "A");
  MI[54] = 3;
  MI[52] = 2;
  MI[41] = 14;
  R5001(MI, MS);
  EXPECT_EQ(MI[52], 1);
}

TEST_F(EntryFlow, R6007AndR6008FollowOnForms) {
  struct Case {
    int map, field;
    std::string column;  // at the column the map reads (62, 76 or 121), "" = none
    long at;
    int r6007, r6008;
  };
  const std::vector<Case> cases = {
      {2801, 7, "", 0, 330, 322},  {2801, 9, "", 0, 333, 322},   {2801, 12, "", 0, 331, 322},
      {2801, 13, "", 0, 332, 322}, {2801, 1, "B", 121, 0, 340},  {2802, 7, "", 0, 328, 322},
      {2802, 9, "", 0, 329, 322},  {2802, 12, "", 0, 331, 322},  {2802, 13, "", 0, 327, 322},
      {2802, 14, "B", 121, 326, 340}, {3001, 9, "B", 62, 335, 322}, {3001, 9, "", 0, 334, 322},
      {2004, 1, "", 0, 0, 324},    {3501, 1, "", 0, 0, 324},     {3703, 1, "", 0, 0, 323},
      {3201, 1, "", 0, 0, 325},    {3901, 1, "", 0, 0, 325},     {2901, 1, "B", 76, 0, 320},
      {2901, 1, "", 0, 0, 322},    {2101, 1, "", 0, 0, 322},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.map) + "/" + std::to_string(c.field));
    form(c.map, space(130));
    if (c.at) mid_assign(MS[7], c.at, c.column);
    MI[52] = c.field;
    R6007(MI, MS);
    EXPECT_EQ(MI[451], c.r6007);
    MI[451] = 0;
    R6008(MI, MS);
    EXPECT_EQ(MI[451], c.r6008);
  }
  // Quiet runs open none.
  for (int cell : {478, 479, 480}) {
    form(2801, space(130));
    MI[cell] = -1;
    MI[52] = 7;
    R6007(MI, MS);
    R6008(MI, MS);
    EXPECT_EQ(MI[451], 0);
  }
  // Field 15 of 2802 under the inventory grid is accepted at once.
  form(2802, space(130));
  MI[52] = 15;
  MI[459] = 122;
  R6007(MI, MS);
  EXPECT_EQ(state().KEY, -4);
}

TEST_F(EntryFlow, R6902QuietRunsAcceptAndHintsShow) {
  for (int cell : {478, 479, 480}) {
    form(3301, "A");
    state().KEY = 0;
    MI[cell] = -1;
    R6902(MI, MS);
    EXPECT_EQ(state().KEY, -4);
  }
  // Book forms: the amount picture by the currency.
  form(3101, std::string(110, ' '));
  mid_assign(MS[7], 104, "E");
  MI[181] = 12;
  MI[52] = 6;
  R6902(MI, MS);
  EXPECT_EQ(MS[3], "ZZZZZZZZ9,99_");
  mid_assign(MS[7], 104, "L");
  R6902(MI, MS);
  EXPECT_EQ(MS[3], "ZZZZZZZZZZZ9_");
  // A hint is shown; MI(40) -2 keeps the line silent.
  form(3502, "A");
  MI[52] = 6;
  MI[40] = -2;
  R6902(MI, MS);
  EXPECT_EQ(shown(), "");
  MI[40] = 0;
  R6902(MI, MS);
  EXPECT_NE(shown(), "");
  // The next field without a hint clears it.
  MI[52] = 7;
  R6902(MI, MS);
  EXPECT_EQ(shown(), "");
}

TEST_F(EntryFlow, R5012StartsOnTheFirstEmptyField) {
  form(2501, std::string(560, ' '));
  for (int k = 5; k <= 53; ++k) MI[300 + k] = -MI[300 + k];
  for (int k = 8; k <= 10; ++k) MI[300 + k] = std::abs(MI[300 + k]) + 100;  // 8-10 hold values
  MI[54] = 0;
  R5012(MI, MS);
  EXPECT_EQ(MI[52], 11);
  EXPECT_GT(MI[320], 0);
  // Column 33 from "A": field 29 skipped; column 38 set below "A": 20-25.
  form(2501, std::string(560, ' '));
  mid_assign(MS[7], 33, "A");
  MI[54] = 0;
  R5012(MI, MS);
  EXPECT_LT(MI[329], 0);
  EXPECT_GT(MI[320], 0);
  form(2501, std::string(560, ' '));
  mid_assign(MS[7], 38, "X");
  MI[54] = 0;
  R5012(MI, MS);
  EXPECT_LT(MI[320], 0);
  EXPECT_LT(MI[325], 0);
  // Every field filled: field 60 with its hint.
  form(2501, std::string(560, ' '));
  for (int k = 8; k <= 29; ++k) MI[300 + k] += 100;
  MI[54] = 0;
  R5012(MI, MS);
  EXPECT_EQ(MI[52], 60);
  EXPECT_EQ(shown(), "Invio per proseguire con l'Elenco telematico");
}

TEST_F(EntryFlow, SmallFieldExits) {
  // R5003: the firm texts that do not begin with the firm code.
  form(2601, "A");
  MS[90] = "000001";
  MS[91] = "000001 ROSSI";
  MS[92] = "VIA ROMA";
  MI[54] = 0;
  R5003(MI, MS);
  EXPECT_GT(MI[301], 0);
  EXPECT_LT(MI[302], 0);
  MI[490] = -1;
  R5003(MI, MS);
  EXPECT_LT(MI[360], 0);
  // R7001: "A" with column 17 up to "C" becomes "M" and is refused.
  form(2601, std::string(20, 'B'));
  MS[1] = "A";
  R7001(MI, MS);
  EXPECT_EQ(mid(MS[7], 17, 1), "M");
  EXPECT_EQ(MI[40], 99);
  EXPECT_EQ(test::screen_text(6, 75, 1), "M");
  form(2601, std::string(20, 'D'));
  MS[1] = "A";
  R7001(MI, MS);
  EXPECT_EQ(MI[40], 0);
  // R7008: a changed value stays on its field.
  form(2601, "A");
  MI[52] = 4;
  MI[39] = -1;
  MS[9] = "OLD";
  R7008(MI, MS);
  EXPECT_EQ(MI[205], 4);
  EXPECT_EQ(MS[9], "");
  // R6014: an enterable field's block 1.
  MI[52] = 3;
  R6014(MI, MS);
  EXPECT_EQ(MI[106], 15);
  EXPECT_EQ(MI[108], 74);
  // R5007: the last field rows.
  form(2601, "A");
  MI[54] = 0;
  R5007(MI, MS);
  EXPECT_EQ(MI[445], 21);
  EXPECT_EQ(MI[448], 21);
  MI[529] = -1;
  MI[54] = 4;
  MI[41] = 19;
  R5007(MI, MS);
  EXPECT_EQ(MI[52], 5);
}

}  // namespace
}  // namespace vardo
