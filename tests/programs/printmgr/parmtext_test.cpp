// The parameter-text exits: the print's text loaded from CA once per map,
// the defaults of the maps, old records brought up to date, and the small
// exits that complete single fields.
#include "programs/printmgr/parmtext.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "library/core/basic.hpp"
#include "library/core/state.hpp"
#include "platform/screen.hpp"
#include "programs/printmgr/formstart.hpp"
#include "tests/support/fixture.hpp"

namespace vardo {
namespace {

// CA: the fixed first record (year at 28-29) and the parameter records, each
// "$" + code + "," + text padded to a multiple of 80.
std::string parameter_file(const std::string& year, const std::vector<std::pair<int, std::string>>& records) {
  std::string ca = space(80);
  mid_assign(ca, 28, year);
  for (const auto& [code, text] : records) {
    std::string rec = "$" + std::to_string(code) + "," + text;
    ca += pad(rec, static_cast<long>((rec.size() + 79) / 80 * 80));
  }
  return ca;
}

class ParmText : public test::SuiteTest {
 protected:
  void SetUp() override {
    SuiteTest::SetUp();
    fresh_form(0);
  }
  // The arrays as a new form starts them, on map `map`.
  void fresh_form(int map) {
    MI = MapInts(kMapInts);
    MS = MapTexts(kMapTexts);
    MI[16] = map;
  }
  // R3001 on map `map` over CA holding `text` as that map's record.
  std::string load(int map, const std::string& text, const std::string& year = "26") {
    state().CA = parameter_file(year, {{1001, "OTHER"}, {map, text}, {9999, "LAST"}});
    fresh_form(map);
    R3001(MI, MS);
    return MS[7];
  }
  MapInts MI{kMapInts};
  MapTexts MS{kMapTexts};
};

// --- the record in CA ---------------------------------------------------------------------------

TEST_F(ParmText, R3001KeepsThePlaceOfTheTextInCA) {
  const std::string text = "ABC%1 DEF";
  EXPECT_EQ(load(1234, text), pad(text, 74));  // the padding up to the next record belongs to the text
  EXPECT_EQ(MS[80], "$1234");
  EXPECT_EQ(MI[461], 81 + 80 + 6);
  EXPECT_EQ(MI[462], 74);
  EXPECT_EQ(MI[19], 1);
  EXPECT_EQ(MI[526], 1234);

  // A text that runs up to the next record without blanks loses its final ",".
  state().CA = space(80) + "$1234,AB," + "$9999,X";
  fresh_form(1234);
  R3001(MI, MS);
  EXPECT_EQ(MS[7], "AB");
  EXPECT_EQ(MI[462], 2);

  // The last record of CA runs to its end.
  state().CA = space(80) + "$1234,AB,";
  fresh_form(1234);
  R3001(MI, MS);
  EXPECT_EQ(MS[7], "AB");

  // Map numbers below 1000 have four digits with leading zeros.
  state().CA = space(80) + "$0122,ROWS";
  fresh_form(122);
  R3001(MI, MS);
  EXPECT_EQ(MS[80], "$0122");
  EXPECT_EQ(MS[7], "ROWS");
}

TEST_F(ParmText, R3001LoadsNothingWithoutTheMapsRecord) {
  state().CA = parameter_file("26", {{2101, "TEXT"}});
  fresh_form(2601);
  MS[7] = "left from before";
  MS[87] = "prepared";
  R3001(MI, MS);
  EXPECT_EQ(MI[461], 0);
  EXPECT_EQ(MI[462], 0);
  EXPECT_EQ(MS[7], "");
  EXPECT_EQ(MS[80], "$2601");
  EXPECT_EQ(MI[19], 1);
}

TEST_F(ParmText, R3001WorksOncePerMap) {
  load(2601, "X");
  MS[7] = "edited";
  R3001(MI, MS);
  EXPECT_EQ(MS[7], "edited");
  EXPECT_EQ(MI[19], 1);
  // Another map of the same form loads its own text.
  state().CA = parameter_file("26", {{2601, "X"}, {2602, "SECOND"}});
  MI[16] = 2602;
  R3001(MI, MS);
  EXPECT_EQ(rtrim(MS[7]), "SECOND");
}

TEST_F(ParmText, R3001TakesThePreparedTextThenTheReRunTextOnce) {
  auto& S = state();
  S.CA = parameter_file("26", {{1234, "FROM CA"}});
  S.PAGEROW.assign(29, "");
  S.PAGEROW[28] = "KEPT FOR THE RE-RUN";

  // A text prepared by another exit comes first, in a re-run too.
  fresh_form(1234);
  MI[478] = -1;
  MS[87] = "PREPARED";
  R3001(MI, MS);
  EXPECT_EQ(MS[7], "PREPARED");
  EXPECT_EQ(MS[87], "");
  EXPECT_EQ(S.PAGEROW[28], "KEPT FOR THE RE-RUN");

  // The re-run text, taken once: the form start sees the re-run code and
  // resolves it, so a second form of the same run loads from CA.
  S.PRTCODE = -22101;
  for (const char* expected : {"KEPT FOR THE RE-RUN", "FROM CA"}) {
    fresh_form(1234);
    R0001(MI, MS);
    R3001(MI, MS);
    EXPECT_EQ(rtrim(MS[7]), expected);
    EXPECT_EQ(S.PAGEROW[28], "");
  }
  EXPECT_EQ(S.PRTCODE, 2101);
  EXPECT_EQ(MI[461], 87);
}

// --- the defaults of the maps -------------------------------------------------------------------------

TEST_F(ParmText, R3001PutsTheDefaultsOfEachMap) {
  auto& S = state();
  struct Case {
    const char* what;
    int map;
    const char* year;
    int callpgm, regime;
    std::string text, expected;
  } cases[] = {
      {"2101 year 49", 2101, "49", 0, 0, "1999XYZ", "2049XYZ"},
      {"2101 year 50", 2101, "50", 0, 0, "2000XYZ", "1950XYZ"},
      {"2101 year 00", 2101, "00", 0, 0, "1999", "2000"},
      {"2101 short text", 2101, "26", 0, 0, "19", "20"},
      {"2501 caller 6, first below T", 2501, "26", 6, 0, "NABCDEFGHIJS..%c", "UABCDEFG IJN..%c"},
      {"2501 caller 6, first T or above", 2501, "26", 6, 0, "VABCDEFGHIJS..%c", "VABCDEFG IJN..%c"},
      {"2501 other caller, T or above", 2501, "26", 0, 0, "UABCDEFGHIJS..%c", "NABCDEFG IJC..%c"},
      {"2501 other caller, C", 2501, "26", 4, 0, "CABCDEFGHIJN..%c", "NABCDEFG IJC..%c"},
      {"2501 other caller, below T", 2501, "26", 0, 0, "AABCDEFGHIJ", "AABCDEFG IJ"},
      {"2501 short text", 2501, "26", 0, 0, "U", "N"},
      {"2601 at 99", 2601, "26", 0, 0, pad("", 21) + "99X", pad("", 21) + "00X"},
      {"2601 at 41", 2601, "26", 0, 0, pad("", 21) + "41", pad("", 21) + "42"},
      {"2601 short text", 2601, "26", 0, 0, pad("", 21) + "4", pad("", 21) + "0"},
      {"2601 shorter still", 2601, "26", 0, 0, "ABC", "ABC"},
      {"2701 ordinary, 500-599", 2701, "26", 0, 0, pad("", 30) + "500,599", pad("", 30) + "000,499"},
      {"2701 ordinary, 000-499", 2701, "26", 0, 0, pad("", 30) + "000,499", pad("", 30) + "000,499"},
      {"2701 simplified, 000-499", 2701, "26", 0, 1, pad("", 30) + "000,499", pad("", 30) + "500,599"},
      {"2701 simplified, 500-599", 2701, "26", 0, 1, pad("", 30) + "500,599", pad("", 30) + "500,599"},
      {"2701 all accounts", 2701, "26", 0, 0, pad("", 30) + "999,999", pad("", 30) + "999,999"},
      {"2701 short text", 2701, "26", 0, 0, pad("", 30) + "5", pad("", 30) + "0"},
      {"3801 professional", 3801, "26", 0, 6, pad("", 54) + "G1 ,G99", pad("", 54) + "E1 ,E99"},
      {"3801 simplified", 3801, "26", 0, 2, pad("", 54) + "G5 ,G50", pad("", 54) + "G5 ,G50"},
      {"3801 short text", 3801, "26", 0, 3, pad("", 54) + "G1", pad("", 54) + "E1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    S.CALLPGM = c.callpgm;
    S.REGIME = c.regime;
    // Each text is the whole record: the next record follows without blanks.
    S.CA = space(80);
    mid_assign(S.CA, 28, c.year);
    S.CA += "$" + std::to_string(c.map) + "," + c.text + "$9999,";
    fresh_form(c.map);
    R3001(MI, MS);
    EXPECT_EQ(MS[7], c.expected);
    EXPECT_EQ(static_cast<long>(MS[7].size()), MI[462]);
  }
}

TEST_F(ParmText, R3001ShowsTheLabelsOfMaps2102And3801) {
  load(2102, pad("", 16) + "1");
  EXPECT_EQ(test::screen_text(22, 42), "indirizzi per foglio..........");
  EXPECT_EQ(platform::screen().get(22, 42).attr, 0x71);  // blue on grey
  platform::screen() = platform::Screen{};
  load(2102, pad("", 16) + "4");
  EXPECT_EQ(test::screen_text(22, 42), "file di 4 indirizzi per foglio");

  state().REGIME = 3;
  load(3801, pad("", 54) + "E1 ,E99");
  EXPECT_EQ(test::screen_cells(14, 35, 6), "E    E");
  EXPECT_EQ(platform::screen().get(14, 35).attr, 0x76);  // brown on grey
  state().REGIME = 0;
  state().CA = parameter_file("26", {{3801, pad("", 54) + "E1 ,E99"}});
  fresh_form(3801);
  MI[255] = -1;  // monochrome: 7 on 7
  R3001(MI, MS);
  EXPECT_EQ(test::screen_cells(14, 35, 6), "G    G");
  EXPECT_EQ(platform::screen().get(14, 40).attr, 0x77);
  EXPECT_EQ(mid(MS[7], 55, 7), "G1 ,G99");
}

// --- old records ---------------------------------------------------------------------------------------

TEST_F(ParmText, R3001BringsOldRecordsUpToDate) {
  struct Case {
    const char* what;
    const char* text;
    const char* expected;
  } cases[] = {
      {"laser, density and page length", "1%n,L_%s N..%c 66%r", "1%n,T*%s C..%c 70%r"},
      {"density 4 before after a comma", "1%n,P_%s,N...%c 66%q", "1%n,P*%s,C...%c 70%q"},
      {"page length of %r before %q", "1%n,P_%s 72%q 66%r", "1%n,P*%s 72%q 70%r"},
      {"no density: the letter stays", "1%n,L_%s 66%r", "1%n,L*%s 70%r"},
      {"own mode of the print", "1%n,A_%s N..%c 66%r", "1%n,A_%s N..%c 66%r"},
      {"no form mark", "1%n,L*%s N%c 66%r", "1%n,L*%s N%c 66%r"},
      {"nothing to change", "1%n,P_%s C..%c 72%r", "1%n,P_%s C..%c 72%r"},
      {"no destination", "_%s N%c 66%r", "_%s N%c 66%r"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    state().CA = space(80) + "$1234," + c.text + "$9999,";
    fresh_form(1234);
    R3001(MI, MS);
    EXPECT_EQ(MS[7], c.expected);
  }
}

// --- R3002 and the field exits -----------------------------------------------------------------------

TEST_F(ParmText, R3002BlanksTheTwoDatesAfterLoading) {
  load(1234, "010126260101XX311226");
  EXPECT_EQ(left(MS[7], 22), "010126260101XX311226  ");
  fresh_form(1234);
  R3002(MI, MS);
  EXPECT_EQ(left(MS[7], 22), "      260101XX3       ");
  EXPECT_EQ(MI[19], 1);
  // A short text stays short.
  state().CA = space(80) + "$1234,0101$9999,";
  fresh_form(1234);
  R3002(MI, MS);
  EXPECT_EQ(MS[7], "    ");
}

TEST_F(ParmText, FieldExitsCompleteTheirFields) {
  // R3015: the value over a row of "_", "/" shown as ",".
  struct Display {
    const char* value;
    int width;
    const char* shown;
  } displays[] = {{"A/B  ", 6, "A,B___"}, {"", 3, "___"}, {"TOO LONG", 3, "TOO"}, {"X", 0, ""}};
  for (const auto& d : displays) {
    MS[1] = d.value;
    MI[173] = d.width;
    R3015(MI, MS);
    EXPECT_EQ(MS[5], d.shown) << d.value;
    EXPECT_EQ(MI[19], 3);
  }

  // R3017: "N" in the field's column, not in a re-run.
  MS[7] = "SSSS";
  MI[180] = 3;
  R3017(MI, MS);
  EXPECT_EQ(MS[7], "SSNS");
  EXPECT_EQ(MI[19], 1);
  MS[7] = "SSSS";
  MI[478] = -1;
  R3017(MI, MS);
  EXPECT_EQ(MS[7], "SSSS");
  MI[478] = 0;
  MI[180] = 9;
  R3017(MI, MS);
  EXPECT_EQ(MS[7], "SSSS");

  // R3026: position 100 := "S".
  MS[7] = space(120);
  MI[19] = 0;
  R3026(MI, MS);
  EXPECT_EQ(mid(MS[7], 100, 1), "S");
  EXPECT_EQ(MS[7].size(), 120u);
  EXPECT_EQ(MI[19], 1);
  MS[7] = space(99);
  R3026(MI, MS);
  EXPECT_EQ(MS[7], space(99));

  // R3030: the prepared text on field 1, its zero date blanked.
  MS[87] = space(536) + "00000000" + "X";
  MS[7] = "old";
  MI[52] = 2;
  R3030(MI, MS);
  EXPECT_EQ(MS[7], "old");
  MI[52] = 1;
  R3030(MI, MS);
  EXPECT_EQ(MS[7], space(544) + "X");
  EXPECT_EQ(MI[19], 1);
  MS[87] = space(536) + "01012026";
  R3030(MI, MS);
  EXPECT_EQ(MS[7], MS[87]);
}

}  // namespace
}  // namespace vardo
