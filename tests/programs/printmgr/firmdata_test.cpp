// The date and amount exits: notes files, year and month of a period, the
// debit and credit totals in Lire or Euro, the currency letter and amounts on
// display.
#include "programs/printmgr/firmdata.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "library/core/basic.hpp"
#include "library/core/state.hpp"
#include "programs/printmgr/wtked63.hpp"
#include "tests/support/fixture.hpp"

namespace vardo {
namespace {

// A firm status record with the positions these exits read; blanks elsewhere.
struct FirmFields {
  // Columns are counted from 1, as mid_assign() takes them.
  const char* fiscal_year = "00";  // 92-93
  const char* journal = "301226";  // journal date, 104-109
  char kind = '1';                 // 251
  char vat = '0';                  // 252: "0" monthly, else quarterly
  const char* period = "11";       // 256-257
  char currency = 'E';             // 361
  const char* year = "26";         // 22-23
  // Twelve digits without a point, read in the firm's own currency: the debit is 1234,56 for a
  // Euro firm, the credit 1936270 for a Lire firm.
  const char* debit = "000000123456", *credit = "000001936270";
};
// Lays the fields over a blank record. Widths are not checked, so a longer value would run into
// its neighbour: the debit fills 52-63 and the credit starts at 64.
std::string firm_record(const FirmFields& f) {
  std::string r = space(400);
  mid_assign(r, 1, "000001");
  mid_assign(r, 22, f.year);
  mid_assign(r, 52, f.debit);
  mid_assign(r, 64, f.credit);
  mid_assign(r, 92, f.fiscal_year);
  mid_assign(r, 104, f.journal);
  mid_assign(r, 251, std::string(1, f.kind));
  mid_assign(r, 252, std::string(1, f.vat));
  mid_assign(r, 256, f.period);
  mid_assign(r, 361, std::string(1, f.currency));
  return r;
}

// Holds the MI and MS arrays that the exits work on. The firm record and CA go through the global
// state instead, so a test has to prepare both sides before it calls an exit.
class FirmData : public test::SuiteTest {
 protected:
  void SetUp() override {
    SuiteTest::SetUp();
    fresh(FirmFields{});
  }
  // A new run on map 3101 with the firm and the CA year given.
  void fresh(const FirmFields& f, const char* ca_year = "26") {
    // Several exits act differently on the first call of a run, so what earlier cases left behind
    // has to go before the arrays are rebuilt.
    reset_form_state();
    MI = MapInts(kMapInts);
    MS = MapTexts(kMapTexts);
    auto& S = state();
    // The record belongs at index 1; index 0 is only a filler.
    S.FIRM = {"", firm_record(f)};
    // Three blank records of 80 characters. The record of map 3101 appended below therefore starts
    // at 241, where the R3020 tests write their held values.
    S.CA = space(240);
    mid_assign(S.CA, 28, ca_year);
    mid_assign(S.CA, 161, "$0002,");
    // Lire for one Euro. The credit of 1936270 Lire divided by this gives exactly 1000,00.
    mid_assign(S.CA, 228, "1936.27");
    S.CA += pad("$3101,", 80);
    MI[16] = 3101;
    MI[530] = static_cast<int>(val(ca_year));
  }
  // Describes the current field: its number, then its column (from 1) and length in the text
  // MS(7). MI(174) starts at 4 so that a test can see whether the exit sets it to 0.
  void field(int f, long column, long length) {
    MI[52] = f;
    MI[180] = column;
    MI[181] = length;
    MI[174] = 4;
  }
  MapInts MI{kMapInts};
  MapTexts MS{kMapTexts};
};

// --- R3007 -----------------------------------------------------------------------------------------

TEST_F(FirmData, R3007AsksForNotesOnlyWhenTheFileIsThere) {
  struct Case {
    int map, field;
    char value;
    const char* ext;      // YEAREXT
    const char* present;  // the notes file that exists, or ""
    char want;
  } cases[] = {
      {2801, 3, '1', "", "VARDOTNB", '1'},
      {2801, 3, '1', "", "", '2'},
      {2801, 3, '0', "", "", '0'},
      {2801, 3, '1', ".25", "VARDOTNB", '2'},  // only this year's file
      {2801, 3, '1', ".25", "VARDOTNB.25", '1'},
      {2901, 3, '0', "", "", '2'},             // tested whatever the value
      {2901, 3, '0', "", "VARDOTNI", '0'},
      {2802, 15, '1', "", "VARDOTNL", '2'},
      {2802, 15, '1', "", "VARDOTNR", '1'},
      {2802, 16, '1', "", "VARDOTNL", '1'},
      {2802, 14, '1', "", "", '1'},            // no notes behind field 14
      {3101, 3, '1', "", "", '1'},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.map) + " field " + std::to_string(c.field) + " " + c.present + c.ext);
    // Each case starts from the full setup. It has to come before the directory, extension and map
    // are set, because it rebuilds the state and the arrays.
    SetUp();
    state().FIRMDIR = "C:RSE00001\\";
    state().YEAREXT = c.ext;
    // Only the case's own notes file: the demo firm's are taken away.
    for (const char* n : {"VARDOTNB", "VARDOTNI", "VARDOTNR"}) std::filesystem::remove(host(std::string("C:RSE00001\\") + n));
    // An empty name means that no notes file is created for the case.
    if (*c.present) test::put_file(host(std::string("C:RSE00001\\") + c.present), "x");
    MI[16] = c.map;
    // Column 10 of the text is index 9 of the string checked below.
    field(c.field, 10, 1);
    MS[7] = pad("", 20);
    mid_assign(MS[7], 10, std::string(1, c.value));
    R3007(MI, MS);
    EXPECT_EQ(MI[19], 1);
    EXPECT_EQ(MS[7][9], c.want);
    // The answer replaces one character in place; the text must neither grow nor shrink.
    EXPECT_EQ(MS[7].size(), 20u);
  }
}

// --- R3020 -----------------------------------------------------------------------------------------

TEST_F(FirmData, R3020YearFromTheParameterFile) {
  // Two-digit years up to 49 belong to 2000 and those from 50 to 1900. With fiscal year "00" the
  // held year is overwritten. With "06" it survives only if it is the year after: for "26", 2027
  // stays but 2025 becomes 2026, and for "99" the year after is 2000.
  struct Case {
    const char* ca_year;
    const char* fiscal_year;
    const char* held;
    const char* want;
    int edit;  // MI(174) afterwards
  } cases[] = {
      {"01", "00", "    ", "2001", 0},
      {"49", "00", "2050", "2049", 0},
      {"50", "00", "    ", "1950", 0},
      {"99", "00", "1999", "1999", 0},
      {"26", "06", "2027", "2027", 4},  // a fiscal year keeps the next year
      {"26", "06", "2025", "2026", 4},
      {"01", "06", "2002", "2002", 4},
      {"99", "06", "2000", "2000", 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.ca_year) + " " + c.fiscal_year + " " + c.held);
    FirmFields f;
    f.fiscal_year = c.fiscal_year;
    fresh(f, c.ca_year);
    state().CA += "";
    // MS(7) is not filled here, so the held year can reach the exit only through CA. It follows
    // the six characters of "$3101,", which makes it column 1 of the text.
    mid_assign(state().CA, 241, std::string("$3101,") + c.held);
    field(1, 1, 4);
    R3020(MI, MS);
    EXPECT_EQ(left(MS[7], 4), c.want);
    EXPECT_EQ(MI[174], c.edit);
    EXPECT_EQ(MI[19], 1);
  }
}

TEST_F(FirmData, R3020MonthOfThePeriodCappedAtTheJournalAndTheQuarter) {
  // The cap comes before the quarter: period 11 with a journal date of 15 August drops to 08, then
  // rises to the quarter end 09. Rounding first would give 12 and then 08. A journal month of 00
  // caps nothing.
  struct Case {
    const char* what;
    const char* period;
    const char* journal;
    char vat;
    bool mass;
    const char* held;
    const char* want;
  } cases[] = {
      {"monthly", "05", "301226", '0', false, "09", "05"},
      {"capped at the journal date", "11", "300626", '0', false, "  ", "06"},
      {"no journal date yet", "11", "000000", '0', false, "  ", "11"},
      {"quarter end", "05", "311226", '1', false, "  ", "06"},
      {"capped, then the quarter end", "11", "150826", '1', false, "  ", "09"},
      {"mass print: blank becomes 01", "11", "301226", '0', true, "  ", "01"},
      {"mass print: a month stays", "11", "301226", '0', true, "07", "07"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FirmFields f;
    f.period = c.period;
    f.journal = c.journal;
    f.vat = c.vat;
    fresh(f);
    // The year fills columns 1-4, so that the held month lands on columns 5-6, the field set
    // below.
    mid_assign(state().CA, 241, std::string("$3101,2026") + c.held);
    // -1 is true and 0 false, as in BASIC. In a mass print the period of the firm is not used.
    MI[481] = c.mass ? -1 : 0;
    field(2, 5, 2);
    R3020(MI, MS);
    EXPECT_EQ(mid(MS[7], 5, 2), c.want);
  }
}

// --- R3023 -----------------------------------------------------------------------------------------

TEST_F(FirmData, R3023TotalsInTheCurrencyShown) {
  // Field 6 shows the debit and field 7 the credit, filled with underscores to twelve characters.
  // Euro to Lire multiplies and drops the decimals: 1234,56 x 1936,27 = 2390441,49, shown as
  // 2390441. Lire to Euro divides: 1936270 becomes 1000,00.
  struct Case {
    const char* what;
    char firm_currency;
    const char* text;  // MS(7) before
    bool first;        // the first call of the run
    int field;
    char kind;
    const char* shown;
    char letter;
  } cases[] = {
      {"Euro firm, first call", 'E', "", true, 6, '1', "_____1234,56", 'E'},
      {"Lire firm, first call", ' ', "", true, 7, '1', "_____1936270", 'L'},
      {"Lire firm shown in Euro", ' ', "E", false, 7, '1', "_____1000,00", 'E'},
      {"Euro firm shown in Lire", 'E', "L", false, 6, '1', "_____2390441", 'L'},
      {"calendar-year text of 2026: Euro, kind 2 keeps the totals", ' ', "010126", true, 7, '2', "_____1000,00", 'E'},
      {"calendar-year text, kind 1: no totals", 'E', "010126", true, 6, '1', "________0,00", 'E'},
      {"calendar-year text of 2001: the firm's currency", ' ', "010101", true, 7, '6', "_____1936270", 'L'},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FirmFields f;
    f.currency = c.firm_currency;
    f.kind = c.kind;
    SetUp();
    // SetUp() has just loaded the default firm, so the firm of the case must be put in after it.
    fresh(f);
    MS[7] = pad(c.text, 110);
    if (!c.first) {
      MS[7] = pad("", 110);
      // Without this call the one under test would be the first of the run and would replace the
      // letter set below with the firm's own.
      R3023(MI, MS);  // the first call of the run takes the firm's letter
      mid_assign(MS[7], 1, c.text);
      // Column 104 holds the currency letter that is checked below at index 103.
      mid_assign(MS[7], 104, c.text);
    }
    MI[52] = c.field;
    R3023(MI, MS);
    EXPECT_EQ(MS[5], c.shown);
    EXPECT_EQ(MS[7][103], c.letter);
    EXPECT_EQ(MS[7].size(), 110u);
    EXPECT_EQ(MI[19], 3);
  }
}

// --- R3028 -----------------------------------------------------------------------------------------

TEST_F(FirmData, R3028CurrencyLetterByJournalYear) {
  // Journal years 02 to 49 are Euro years: "L" or a blank turns into "E", while "A" stays. Years
  // 50 to 99 and 01 give "L" whatever was held. With MI(204) at 3 the letter is left alone, so "L"
  // survives even in 26.
  struct Case {
    const char* year;
    char held;
    int pending;  // MI(204)
    char want;
  } cases[] = {
      {"02", 'L', 0, 'E'}, {"49", ' ', 0, 'E'}, {"26", 'A', 0, 'A'}, {"01", 'E', 0, 'L'},
      {"50", 'A', 0, 'L'}, {"99", 'E', 0, 'L'}, {"26", 'L', 3, 'L'},
  };
  for (const Case& c : cases) {
    FirmFields f;
    f.year = c.year;
    fresh(f);
    field(4, 3, 1);
    MI[204] = c.pending;
    // The letters on both sides show that only column 3 is touched.
    MS[7] = std::string("ab") + c.held + "cd";
    R3028(MI, MS);
    EXPECT_EQ(MS[7], std::string("ab") + c.want + "cd") << c.year << " " << c.held;
    EXPECT_EQ(MI[19], 1);
  }
}

// --- R4004 -----------------------------------------------------------------------------------------

TEST_F(FirmData, R4004AmountsOnDisplay) {
  // Field 3 loses its thousands point and trailing zero and is set to the right in eight places.
  // Field 4 takes MS(1) in phase 4 and WAUX otherwise, which is why the "x" after an edit does no
  // harm. Field 5 counts cents: 123456 is shown as 1.234,56. A picture ending in Z instead of 9
  // leaves an empty amount blank.
  struct Case {
    const char* what;
    int field, phase;
    const char* value;
    double waux;      // WAUX before (the editor's value outside phase 4)
    int store;        // MI(45)
    const char* picture;
    const char* shown;
    int changed;      // MI(39) afterwards
    int flow;
  } cases[] = {
      {"field 3 reduced to digits", 3, 13, "1.234,50", 0, 0, "", "  1234,5", -1, 3},
      {"field 3 already so", 3, 4, "  1234,5", 0, 0, "", "  1234,5", 0, 3},
      {"field 4 from the value in phase 4", 4, 4, "0001234567", 0, -1, "Z.ZZZ.ZZZ.ZZ9", "    1.234.567", -1, 3},
      {"field 4 empty", 4, 4, "          ", 0, 0, "Z.ZZZ.ZZZ.ZZZ", "             ", 0, 3},
      {"field 4 after an edit", 4, 13, "x", 9876, -1, "Z.ZZZ.ZZZ.ZZ9", "        9.876", -1, 3},
      {"field 5 in Euro cents", 5, 4, "123456", 0, 0, "Z.ZZZ.ZZ9,99", "    1.234,56", 0, 3},
      {"field 5 empty", 5, 4, "", 0, 0, "Z.ZZZ.ZZZ,ZZ", "            ", 0, 3},
      {"another field", 6, 4, "12", 0, 0, "", "", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fresh(FirmFields{});
    MI[52] = c.field;
    MI[46] = c.phase;
    MI[45] = c.store;
    MS[1] = c.value;
    // Field 3 works on the text already on display. For the others MS(5) starts empty, so whatever
    // is found there afterwards was put there by the exit.
    MS[5] = c.field == 3 ? c.value : "";
    lib().WAUXDbl = c.waux;
    R4004(MI, MS);
    EXPECT_EQ(MS[3], c.picture);
    EXPECT_EQ(MS[5], c.shown);
    EXPECT_EQ(MI[39], c.changed);
    EXPECT_EQ(MI[19], c.flow);
    EXPECT_EQ(MI[200], 0);  // no rows on channel 6
  }
}

TEST_F(FirmData, R4004OpensTheFormOnTheLastRecordOncePerRun) {
  struct Case {
    // Pages hold 15 rows, and row counts from 0. Record 30 is the last on the page starting at 16,
    // so its row is 14; record 16 opens that page, at row 0.
    int records, first, row;
  } cases[] = {{30, 16, 14}, {1, 1, 0}, {15, 1, 14}, {16, 16, 0}};
  for (const Case& c : cases) {
    fresh(FirmFields{});
    MI[16] = 122;
    MI[158] = c.records;
    MI[52] = 1;
    R4004(MI, MS);
    EXPECT_EQ(MI[200], 122);
    EXPECT_EQ(MI[201], 1);
    EXPECT_EQ(MI[202], c.first) << c.records;
    EXPECT_EQ(MI[203], c.row) << c.records;
    EXPECT_EQ(MI[204], 1);
    // Cleared by hand and not by fresh(), which would start a new run: a second opening would then
    // show as a nonzero MI(200).
    MI[200] = MI[201] = MI[202] = MI[203] = MI[204] = 0;
    R4004(MI, MS);  // once per run
    EXPECT_EQ(MI[200], 0);
  }
}

}  // namespace
}  // namespace vardo
