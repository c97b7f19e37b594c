// The address-label sheet: the account letters, the label dimensions and the
// layout that keeps the sheet consistent.
#include "programs/printmgr/r7015.hpp"

#include <gtest/gtest.h>

#include <string>

#include "library/core/basic.hpp"
#include "library/core/state.hpp"
#include "library/screen/wtked100.hpp"
#include "programs/printmgr/wtked63.hpp"
#include "tests/support/fixture.hpp"

namespace vardo {
namespace {

// Holds the form's two arrays, MI for numbers and MS for texts, and calls R7015 through edit() as
// if a field had just been left. Both arrays last for the whole test, so one edit() can build on
// what the one before it stored.
class Labels : public test::SuiteTest {
 protected:
  void SetUp() override {
    SuiteTest::SetUp();
    script("");
    state().MSG = "09AVARDOMSG";
    WTKED100();
    std::string firm = space(400);
    mid_assign(firm, 198, "66");
    mid_assign(firm, 203, "79");
    state().FIRM = {"", firm};
    reset_form_state();
    // A field's place is packed as row * 1000 + column, so field 5 gets 9070: row 9, column 70.
    // The sign is separate information: a negative entry marks a field to be skipped.
    for (int k = 1; k <= 10; ++k) MI[300 + k] = (4 + k) * 1000 + 70;
    // MS[10 + r] is the image of screen row r, which is why the layout test looks for row 15 in
    // MS[25].
    for (int r = 0; r <= 25; ++r) MS[10 + r] = space(80);
    MI[46] = 13;
  }
  // The sheet text: labels across, height, width, top margin, density ("C"
  // compressed opens the "%c" parameter), page length, labels down.
  static std::string sheet(int across, int height, int width, int top, const std::string& density, int page,
                           int down) {
    // Columns count from 1 and are fixed. Height 36 is stored as "036" at 25-27, width 89 as "089"
    // at 29-31 and 8 labels down as " 8" at 66-67. A value written wider than its place would
    // spill into the next one.
    std::string s = space(70);
    mid_assign(s, 1, "6");
    mid_assign(s, 17, number_text(across));
    mid_assign(s, 25, right("000" + number_text(height), 3));
    mid_assign(s, 29, right("000" + number_text(width), 3));
    mid_assign(s, 33, number_text(top));
    // The comma lands on 54, the density letter on 55 and "%c" on 56-57, so the checks read the
    // density at column 55.
    mid_assign(s, 54, "," + density + "%c,");
    mid_assign(s, 61, right("00" + number_text(page), 2));
    mid_assign(s, 66, right("  " + number_text(down), 2));
    return s;
  }
  // The value goes in as text and as a number, but it is not written into the sheet text. The
  // outputs MI[40], MI[205], MSG and KEY are cleared first, so what a test reads afterwards comes
  // from this call.
  void edit(int f, const std::string& value, const std::string& text, int key = -1) {
    MI[52] = f;
    // abs() is needed because a skipped field keeps its place with a minus sign; without it the
    // row would come out negative.
    MI[21] = std::abs(MI[300 + f]) / 1000;
    MI[22] = 70;
    MI[40] = 0;
    MI[41] = key;
    MI[205] = 0;
    MS[1] = value;
    MS[7] = text;
    lib().WAUXDbl = val(value);
    state().MSG = "";
    state().KEY = 0;
    state().SHOWN = 0;
    R7015(MI, MS);
  }
  std::string line() { return test::screen_text(1, 1, 80); }
  MapInts MI{kMapInts};
  MapTexts MS{kMapTexts};
};

TEST_F(Labels, AccountLetters) {
  // The limit for field 2 depends on the first letter of the sheet: 79999 is refused under "6",
  // while 99999 passes under "8". Keys 17 and 18 let even 50000 through.
  struct Case {
    int f;
    const char* value;
    const char* first;
    int key;
    bool refused;
  } cases[] = {
      {1, "60000", "6", -1, false}, {1, "80000", "6", -1, false}, {1, "50000", "6", -1, true},
      {2, "69999", "6", -1, false}, {2, "79999", "6", -1, true},  {2, "99999", "8", -1, false},
      {2, "50000", "6", 17, false}, {2, "50000", "6", 18, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.f) + " " + c.value);
    std::string text = sheet(2, 36, 89, 1, "N", 72, 8);
    // sheet() writes "6" at column 1, so the case's own letter has to replace it before the call.
    mid_assign(text, 1, c.first);
    edit(c.f, c.value, text, c.key);
    EXPECT_EQ(MI[40] == 99, c.refused);
    if (c.refused) {
      EXPECT_NE(line().find("Impostare conti Clienti o conti Fornitori"), std::string::npos);
    }
    if (c.f == 1 && !c.refused) {
      EXPECT_EQ(MI[41], 19);
    }
  }
}

TEST_F(Labels, DimensionLimits) {
  // Both ends of a range are accepted: height 17 passes, 16 and 103 do not. The lower limit of the
  // width follows the density, 83 for "N" and 50 for "C". A refused 0 puts that minimum in the
  // field, while a refused 16 leaves no such proposal.
  struct Case {
    int f;
    const char* value;
    const char* density;
    const char* message;  // "" accepted
    const char* field;    // what the field shows after a refusal of 0
  } cases[] = {
      {4, "16", "N", "Minimo 17 millimetri", ""},
      {4, "0", "N", "Minimo 17 millimetri", "_17"},
      {4, "103", "N", "Massimo 102 millimetri", ""},
      {4, "17", "N", "", ""},
      {5, "82", "N", "Minimo 83 per Normale, 50 per Compresso", ""},
      {5, "50", "C", "", ""},
      {5, "0", "C", "Minimo 83 per Normale, 50 per Compresso", "_50"},
      {5, "0", "N", "Minimo 83 per Normale, 50 per Compresso", "_83"},
      {5, "127", "C", "Massimo 126 millimetri", ""},
      {5, "abc", "N", "Minimo", "_83"},  // letters are no number
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.f) + " " + c.value + " " + c.density);
    edit(c.f, c.value, sheet(2, 36, 89, 1, c.density, 72, 8));
    EXPECT_EQ(MI[40] == 99, *c.message != 0);
    if (*c.message) {
      EXPECT_NE(line().find(c.message), std::string::npos) << line();
    }
    if (*c.field) {
      EXPECT_EQ(test::screen_text(MI[21], 70, 3), c.field);
    }
  }
}

TEST_F(Labels, LayoutOfTheSheet) {
  // With 36 mm labels and margin 1, 72 lines give 8 labels down and 66 lines give 7; margin 5 on
  // 72 lines also gives 7. Three across propose width 65 and four or five propose 50, but a stored
  // 67 is near enough to 65 to stay.
  struct Case {
    const char* what;
    int f;
    const char* value;
    int across, height, width;
    const char* density;
    int page, top, down;
    const char* width_after;  // MS(7) 29-31
    char density_after;       // MS(7) 55
    const char* down_after;   // MS(7) 66-67
    const char* warning;
  } cases[] = {
      {"72 lines, margin 1, 36 mm: 8 down", 4, "36", 2, 30, 89, "N", 72, 1, 0, "089", 'N', " 8", ""},
      {"the page length recomputes", 9, "66", 2, 36, 89, "N", 72, 1, 8, "089", 'N', " 7", ""},
      {"the top margin recomputes", 6, "5", 2, 36, 89, "N", 72, 1, 8, "089", 'N', " 7", ""},
      {"3 across on normal print", 3, "3", 2, 36, 89, "N", 72, 1, 8, "065", 'C', " 8",
       "valido solo con stampa compressa"},
      {"4 across on compressed print", 3, "4", 2, 36, 89, "C", 72, 1, 8, "050", 'C', " 8", ""},
      {"5 across", 3, "5", 2, 36, 89, "C", 72, 1, 8, "050", 'C', " 8", "Valido solo su foglio largo"},
      {"a width within 2 stays", 3, "3", 2, 36, 67, "C", 72, 1, 8, "067", 'C', " 8", ""},
      {"2 across proposes nothing", 3, "2", 1, 36, 89, "N", 72, 1, 8, "089", 'N', " 8", ""},
      {"labels down one more", 10, "9", 2, 36, 89, "N", 72, 1, 9, "089", 'N', " 9", ""},
      {"labels down two more", 10, "10", 2, 36, 89, "N", 72, 1, 10, "089", 'N', "10", "numero non valido"},
      {"no height stored", 9, "66", 2, 0, 89, "N", 72, 1, 8, "089", 'N', " 8", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    reset_form_state();
    edit(c.f, c.value, sheet(c.across, c.height, c.width, c.top, c.density, c.page, c.down));
    EXPECT_EQ(mid(MS[7], 29, 3), c.width_after);
    EXPECT_EQ(char_at(MS[7], 55), c.density_after);
    EXPECT_EQ(mid(MS[7], 66, 2), c.down_after);
    // A warning leaves 10 in MI[40] and the new value stands, unlike a refusal, which leaves 99.
    if (*c.warning) {
      EXPECT_EQ(MI[40], 10);
      EXPECT_NE(line().find(c.warning), std::string::npos) << line();
    } else {
      EXPECT_LT(MI[40], 3);
    }
  }
  // The proposal and the switched density are painted; a leading blank shows as "_".
  reset_form_state();
  // The sheet text holds "065", but the screen and the row image both show "_65". The density at
  // row 20 changes to "C" in the same call.
  edit(3, "3", sheet(2, 36, 89, 1, "N", 72, 8));
  EXPECT_EQ(test::screen_text(15, 73, 3), "_65");
  EXPECT_EQ(test::screen_text(20, 75, 1), "C");
  EXPECT_EQ(mid(MS[25], 73, 3), "_65");
  reset_form_state();
  edit(4, "36", sheet(2, 30, 89, 1, "N", 72, 0));
  EXPECT_EQ(test::screen_text(22, 74, 2), "_8");
  // Before editing starts the warnings are dropped.
  reset_form_state();
  // With 5 here instead of the 13 from SetUp the warning is gone, yet the width is still brought
  // to 65.
  MI[46] = 5;
  edit(3, "3", sheet(2, 36, 89, 1, "N", 72, 8));
  EXPECT_EQ(MI[40], 0);
  EXPECT_EQ(mid(MS[7], 29, 3), "065");
}

TEST_F(Labels, AcrossDensityAndRequirement) {
  // "1" across skips the width field and names the sheet.
  edit(3, "1", sheet(2, 36, 89, 1, "N", 72, 8));
  EXPECT_LT(MI[305], 0);
  EXPECT_EQ(test::screen_text(9, 70, 3), "___");
  EXPECT_EQ(test::screen_text(22, 42, 30), "indirizzi per foglio..........");
  // Relies on the call before, which made MI[305] negative: going from 1 to 2 across must open the
  // width field again.
  edit(3, "2", sheet(1, 36, 89, 1, "N", 72, 8));
  EXPECT_GT(MI[305], 0);
  EXPECT_EQ(test::screen_text(22, 42, 30), "file di 2 indirizzi per foglio");
  // A density the last width cannot take goes back to field 5 without editing.
  edit(5, "60", sheet(2, 36, 89, 1, "C", 72, 8));
  // Width 60 was accepted under compressed print, but normal print needs at least 83, so the
  // change of density sends the user back to field 5.
  edit(8, "N", sheet(2, 36, 60, 1, "C", 72, 8));
  EXPECT_EQ(MI[205], 5);
  EXPECT_EQ(state().KEY, -4);
  // Normal print while 3 across require compressed print.
  reset_form_state();
  edit(3, "3", sheet(2, 36, 65, 1, "C", 72, 8));
  // Width 89 would suit normal print, so the warning here comes from the three labels across.
  edit(8, "N", sheet(3, 36, 89, 1, "C", 72, 8));
  EXPECT_EQ(MI[40], 10);
  EXPECT_NE(line().find("Normale non valido"), std::string::npos) << line();
  // Nothing on F5 or Esc.
  for (int key : {5, 11}) {
    // A height of 0 is refused with the default key, so an untouched MI[40] shows that these two
    // keys skip the check.
    edit(4, "0", sheet(2, 36, 89, 1, "N", 72, 8), key);
    EXPECT_EQ(MI[40], 0);
  }
}

}  // namespace
}  // namespace vardo
