// The bound-book exits: the start, end and reprint of the journal book, its
// other fields, the journal search of a one-day reprint and the registers'
// VAT period.
#include "programs/printmgr/boundbook.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "library/core/basic.hpp"
#include "library/core/state.hpp"
#include "library/screen/wtked100.hpp"
#include "platform/dosfile.hpp"
#include "programs/printmgr/wtked63.hpp"
#include "tests/support/fixture.hpp"

namespace vardo {
namespace {

namespace dosfile = platform::dosfile;

const std::string kNeverPrinted = "00001%v,00001%w,000000000000%x,000000000000";

// A journal-book parameter text: start and lower bound, end and upper bound,
// the page section at 38-80, then the rest of the demo's template and the
// book's last 8 characters.
std::string book(const std::string& start, const std::string& lower, const std::string& end,
                 const std::string& upper, const std::string& pages = "00042%v,00017%w,000000500000%x,000000500000",
                 const std::string& tail = " 1000226") {
  return start + lower + "%2," + end + upper + "%3,    ,,," + pages +
         "%y,      , ,000000, ,,,E,2026%u,66%r,N,,,%c,1,,,%n,V%s," + tail;
}

// A firm status record: the fiscal year 2026, VAT monthly, printed to 31/01/26.
std::string firm_status() {
  std::string f = space(400);
  mid_assign(f, 1, "000001");
  mid_assign(f, 12, "010126");   // fiscal-year start
  mid_assign(f, 18, "311226");
  mid_assign(f, 40, "310126");   // printed to
  mid_assign(f, 46, "310126");
  mid_assign(f, 98, "000000");   // journal start
  mid_assign(f, 252, "0");       // monthly
  mid_assign(f, 361, "E");
  return f;
}

class BoundBook : public test::SuiteTest {
 protected:
  void SetUp() override {
    SuiteTest::SetUp();
    script("");
    state().MSG = "09AVARDOMSG";
    WTKED100();
    state().FIRM = {"", firm_status()};
    form(3101, book("010226", "260101", "280226", "261231"));
  }
  // A form just shown: the arrays afresh, the text, R6001's cells.
  void form(int map, const std::string& text) {
    reset_form_state();
    MI = MapInts(kMapInts);
    MS = MapTexts(kMapTexts);
    MI[14] = 1;
    MI[16] = map;
    MI[300] = 12;
    for (int k = 1; k <= 12; ++k) MI[300 + k] = 5000 + k * 1000 + 20;  // field k at row 5 + k, column 20
    MI[302] = 6050;                                                      // field 2 beside field 1
    MI[20] = 1500;
    MS[7] = text;
    for (int r = 11; r <= 35; ++r) MS[r] = space(80);
    MS[102] = "010126311226";
    MS[104] = "0";
    R6001(MI, MS);
  }
  // Field f edited: value, ending key, changed or not.
  void edit(int f, const std::string& value, int key = -1, bool changed = true) {
    MI[52] = f;
    MI[54] = f > 1 ? f - 1 : 1;
    MI[21] = std::abs(MI[300 + f]) / 1000;
    MI[22] = std::abs(MI[300 + f]) % 100;
    MI[41] = key;
    MI[39] = changed ? -1 : 0;
    MI[40] = 0;
    MS[1] = value;
    MS[5] = value;
  }
  std::string shown() { return test::screen_text(1, 33, 48); }
  // The message line cleared and no warning remembered.
  void show_clear() {
    state().MSG = "";
    state().SE = 0;
    WTKED100();
    state().SHOWN = 0;
  }
  MapInts MI{kMapInts};
  MapTexts MS{kMapTexts};
};

TEST_F(BoundBook, R6001CellsOfTheBook) {
  form(3101, book("010226", "260101", "280226", "261231", kNeverPrinted, "+2010226"));
  EXPECT_EQ(MS[81], "010226");
  EXPECT_EQ(MS[82], "280226");
  EXPECT_EQ(MS[80], "20260201");
  EXPECT_EQ(MS[83], "00226");
  EXPECT_EQ(MS[84], "310126");
  EXPECT_EQ(MS[85], "20260101");
  EXPECT_EQ(MS[86], "20261231");
  EXPECT_EQ(MI[464], -1);
  EXPECT_EQ(MI[465], -1);
  EXPECT_EQ(MI[466], -1);
}

// R7004 over status records and typed dates.
TEST_F(BoundBook, R7004StartAndEndOfTheBook) {
  struct Case {
    const char* name;
    std::string text;
    int field;
    std::string value;
    int key;
    bool changed;
    std::string message;  // "" = none
    int result;           // MI(40)
  };
  const std::string printed = book("010226", "260101", "280226", "261231");
  const std::vector<Case> cases = {
      {"stored start", printed, 1, "010226", -1, false, "", 0},
      {"one day later", printed, 1, "020226", -1, true, "*Bollato dal  1/02/26 al  1/02/26 non stampato!", 99},
      {"earlier start", printed, 1, "150126", -1, true, "-Ristampa bollato: variare pagina, riga, riporti", 10},
      {"end in the period", printed, 2, "280226", -1, true, "", 0},
      {"end outside the VAT period", printed, 2, "310326", -1, true, "*Data fuori periodo IVA  1/02/26 - 28/02/26", 99},
      {"book of the year before", book("010225", "250101", "280225", "241231", "00042%v,00017%w,000000500000%x,000000500000", " 2000225"),
       1, "010225", -1, false, "*Bollato da stampare nell'esercizio precedente P", 99},
      {"year before, Esc", book("010225", "250101", "280225", "241231", "00042%v,00017%w,000000500000%x,000000500000", " 2000225"),
       1, "150125", 11, true, "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    form(3101, c.text);
    edit(c.field, c.value, c.key, c.changed);
    R7004(MI, MS);
    EXPECT_EQ(shown(), c.message);
    EXPECT_EQ(MI[40], c.result);
    show_clear();
  }
}

TEST_F(BoundBook, R7004ReprintWarnsUntilVaried) {
  edit(1, "150126");
  R7004(MI, MS);
  EXPECT_EQ(MI[463], -1);
  EXPECT_EQ(MI[487], -1);
  EXPECT_EQ(mid(MS[7], 16, 6), "280226");  // the end only shown while the warning holds
  EXPECT_EQ(test::screen_text(6, 50, 8), "31/01/26");
  // The second Enter accepts the start and writes the end.
  edit(1, "150126");
  R7004(MI, MS);
  EXPECT_EQ(MI[40], 0);
  EXPECT_EQ(mid(MS[7], 16, 6), "310126");
  // Page, line and carry-forwards warn until changed.
  // The second carry-forward counts as varied unless the book allows reprints.
  for (int f : {4, 5, 6}) {
    SCOPED_TRACE(f);
    edit(f, f < 6 ? "00042" : "000000500000", -1, false);
    R7005(MI, MS);
    EXPECT_EQ(shown(), "-Attenzione: dato da variare !");
    show_clear();
  }
  edit(4, "00040");
  R7005(MI, MS);
  EXPECT_EQ(MI[484], -1);
  EXPECT_EQ(shown(), "");
}

TEST_F(BoundBook, R7004EscOnAChangedDateRestartsTheForm) {
  MI[16] = 3101;
  edit(1, "150126", 11);
  MI[15] = 0;
  MI[17] = 0;
  R7004(MI, MS);
  EXPECT_EQ(MI[40], 99);
  EXPECT_EQ(MI[15], MI[14]);
  EXPECT_EQ(MI[17], 3101);
  EXPECT_EQ(test::screen_text(6, 20, 8), " 1/02/26");
}

TEST_F(BoundBook, R7004DefaultFirstPeriodOfABookNeverPrinted) {
  mid_assign(state().FIRM[1], 40, "000000");
  form(3101, book("010326", "260101", "310326", "261231", kNeverPrinted));
  edit(1, "010126");
  R7004(MI, MS);
  EXPECT_EQ(shown(), "");
  EXPECT_EQ(mid(MS[7], 1, 12), "010126260101");
  EXPECT_EQ(mid(MS[7], 16, 12), "310126260131");
  EXPECT_EQ(MS[80], "20260101");
  EXPECT_EQ(mid(MS[16], 39, 8), "31/01/26");  // 19 columns right of the field
  // A later day of that period leaves a gap.
  edit(1, "150126");
  R7004(MI, MS);
  EXPECT_EQ(shown(), "*Bollato dal  1/01/26 al 14/01/26 non stampato!");
}

TEST_F(BoundBook, TwoFormsInOneRunKeepTheirOwnDates) {
  mid_assign(state().FIRM[1], 40, "000000");
  form(3101, book("010326", "260101", "310326", "261231", kNeverPrinted));
  edit(1, "010126");
  R7004(MI, MS);
  ASSERT_EQ(MS[80], "20260101");
  // The second form of the run: a book printed to the end of February.
  mid_assign(state().FIRM[1], 40, "280226");
  form(3101, book("010326", "260101", "310326", "261231"));
  edit(1, "200326", -1, false);
  R7004(MI, MS);
  EXPECT_EQ(mid(MS[7], 1, 6), "010326");  // no first period carried over from the first form
  EXPECT_EQ(MS[80], "20260301");
  EXPECT_EQ(shown(), "*Bollato dal  1/03/26 al 19/03/26 non stampato!");
}

// R7005 field by field.
TEST_F(BoundBook, R7005OtherFieldsOfTheBook) {
  struct Case {
    const char* name;
    int field;
    std::string value;
    double number;  // WAUX#
    std::string message;
    int result;
  };
  const std::vector<Case> cases = {
      {"sheets blank", 3, "    ", 0, "-Stampa su fogli pre-intestati", 10},
      {"sheets 1997", 3, "1997", 1997, "*Anno non valido", 99},
      {"sheets of the start's year", 3, "2026", 2026, "", 0},
      {"sheets of the year after", 3, "2027", 2027, "-Anno superiore alla data di stampa del Bollato", 10},
      {"sheets two years on", 3, "2028", 2028, "*Anno non valido", 99},
      {"page 0", 4, "00000", 0, "*Dato non valido", 99},
      {"line 0", 5, "00000", 0, "*Dato non valido", 99},
      {"rows 0", 9, "0", 0, "*Da 1 a 4", 99},
      {"rows 5", 9, "5", 5, "-Attenzione, max sviluppo primanota: 4 righe!", 10},
      {"rows 4", 9, "4", 4, "", 0},
      {"end of month", 11, "S", 0, "", 0},
      {"print date after 30/04", 10, "020527", 0, "-Attenzione: data oltre il 30/04 !", 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    form(3101, book("010226", "260101", "280226", "261231"));
    edit(c.field, c.value);
    lib().WAUXDbl = c.number;
    script("Enter");  // closes message 1513 where a print date shows it
    R7005(MI, MS);
    EXPECT_EQ(shown(), c.message);
    EXPECT_EQ(MI[40], c.result);
    show_clear();
  }
}

TEST_F(BoundBook, R7005SheetsYearWarnsOncePerValue) {
  for (int i = 0; i < 2; ++i) {
    edit(3, "2025");
    lib().WAUXDbl = 2025;
    R7005(MI, MS);
  }
  EXPECT_EQ(MI[40], 0);  // the same year again: the warning does not hold the field
  edit(3, "2027");
  lib().WAUXDbl = 2027;
  R7005(MI, MS);
  EXPECT_EQ(MI[40], 10);  // another year warns again
}

TEST_F(BoundBook, R7005PageOneRestartsAtTheLowerBound) {
  form(3101, book("010126", "260101", "310126", "261231"));
  edit(4, "00001");
  R7005(MI, MS);
  EXPECT_EQ(MI[437], 104);
  EXPECT_EQ(MI[200], 3101);
  EXPECT_EQ(MI[204], 4);
  EXPECT_EQ(mid(MS[7], 38, 43), kNeverPrinted);
  // Away from the lower bound page 1 is only a page.
  form(3101, book("010226", "260101", "280226", "261231"));
  edit(4, "00001");
  R7005(MI, MS);
  EXPECT_EQ(MI[437], 0);
}

TEST_F(BoundBook, R7005CarryForwardInBothFields) {
  edit(6, "000001234.56");
  MS[3] = "ZZZ.ZZZ.ZZ9,99_";
  MS[5] = "    1.234,56";
  R7005(MI, MS);
  EXPECT_EQ(MS[1], "000000123456");
  EXPECT_EQ(mid(MS[7], 69, 12), "000000123456");
  EXPECT_EQ(test::screen_text(12, 20, 12), "    1.234,56");
}

TEST_F(BoundBook, R7005PartialReprintStart) {
  struct Case {
    std::string value;
    std::string message;
    int cursor;
  };
  const std::vector<Case> cases = {
      {"010126", "*Da 010101 a 999925", 5},
      {"000101", "*Da 010101 a 999925", 1},
      {"01AA01", "*Da 010101 a 999925", 3},
      {"010225", "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    form(3101, book("010226", "260101", "280226", "261231"));
    edit(8, c.value);
    MI[180] = 84;
    MI[309] = -MI[309];
    R7005(MI, MS);
    EXPECT_EQ(shown(), c.message);
    EXPECT_EQ(MI[30], c.cursor);
    if (c.message.empty()) {
      EXPECT_GT(MI[309], 0);
      EXPECT_EQ(MI[41], 19);
      EXPECT_EQ(mid(MS[7], 91, 1), "1");  // the row count stored with the field
      EXPECT_EQ(test::screen_text(13, 26, 2), "-1");
    }
    show_clear();
  }
  // Blank: the row count goes.
  edit(8, "      ");
  MI[180] = 84;
  R7005(MI, MS);
  EXPECT_LT(MI[309], 0);
  EXPECT_EQ(mid(MS[7], 91, 1), " ");
  // A journal that is not re-sorted refuses a new start.
  mid_assign(state().FIRM[1], 237, "D");
  edit(8, "010201");
  R7005(MI, MS);
  EXPECT_EQ(shown(), "*Primanota non riordinata: immissione inibita");
}

TEST_F(BoundBook, R7005PrintDateAgainstTheReferenceAndMessage1513) {
  MS[103] = "310126";
  edit(10, "010226");  // the day after the reference: no message
  R7005(MI, MS);
  EXPECT_EQ(MI[40], 0);
  script("Esc");
  edit(10, "150226");
  R7005(MI, MS);
  EXPECT_EQ(MI[41], 11);  // the key that closed the box
}

TEST_F(BoundBook, R7005CurrencyAround2002) {
  struct Case {
    std::string text_start, previous, value, message;
  };
  const std::vector<Case> cases = {
      {"010226", "E", "L", "-Attenzione! dal 2002 stampa del Bollato in Euro"},
      {"010201", "L", "E", "-Attenzione: stampa precedente in Lire!"},
      {"010201", "E", "L", "-Attenzione: stampa precedente in Euro!"},
      {"010101", "L", "E", ""},
      {"010126", "L", "E", ""},
      {"010199", "L", "L", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text_start + c.value);
    mid_assign(state().FIRM[1], 361, c.previous);
    form(3101, book(c.text_start, "260101", "280226", "261231"));
    edit(12, c.value);
    R7005(MI, MS);
    EXPECT_EQ(shown(), c.message);
    EXPECT_EQ(MI[204], 6);
    EXPECT_EQ(MI[437], 4);
    show_clear();
  }
}

TEST_F(BoundBook, R7005EndDateNotAtMonthEnd) {
  edit(2, "200226");
  R7005(MI, MS);
  EXPECT_EQ(mid(MS[7], 100, 1), "N");
  EXPECT_EQ(test::screen_text(20, 75, 1), "N");
}

// --- R7002 --------------------------------------------------------------------------------------

TEST_F(BoundBook, R7002PageOrderAndJournalOrder) {
  std::string t = book("010226", "260101", "280226", "261231");
  mid_assign(t, 34, "0042");
  mid_assign(t, 48, "00");
  form(3101, t);
  edit(6, "41");
  R7002(MI, MS);
  EXPECT_EQ(shown(), "*Pagina inferiore alla precedente");
  EXPECT_EQ(MI[40], 99);
  edit(6, "42");
  R7002(MI, MS);
  EXPECT_EQ(MI[40], 0);
  edit(3, "00");
  R7002(MI, MS);
  EXPECT_EQ(MI[40], 99);
  EXPECT_EQ(test::screen_text(8, 20, 2), "01");
  edit(4, "05", 1);  // F1 on a later field is ignored
  R7002(MI, MS);
  EXPECT_EQ(MI[41], 0);
  edit(2, "280226");
  R7002(MI, MS);
  EXPECT_EQ(MI[205], 7);
  mid_assign(state().FIRM[1], 237, "D");
  edit(2, "280226");
  R7002(MI, MS);
  EXPECT_EQ(shown(), "*Primanota non in ordine di data: riordinare");
}

// --- R7007 -----------------------------------------------------------------------------------------

TEST_F(BoundBook, R7007RegisterStartAgainstTheVatPeriod) {
  struct Case {
    const char* name;
    std::string kind;      // MS(104)
    std::string stored;    // columns 1-6 and 16-21 of the stored text
    std::string stored_end;
    int field;
    std::string value;
    std::string message;
    bool box;              // the option box shown (field 5 open)
  };
  const std::vector<Case> cases = {
      {"monthly, period start", "0", "010226", "280226", 1, "010326", "", false},
      {"monthly, mid-month start", "0", "010226", "280226", 1, "150326", "", true},
      {"quarterly start", "1", "010126", "310326", 1, "010426", "", false},
      {"end, start not the period start", "0", "150226", "280226", 2, "280226", "*Inizio registri diverso da inizio periodo Iva", false},
      {"end, period start", "0", "010226", "280226", 2, "280226", "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string t = book(c.stored, "260101", c.stored_end, "261231");
    mid_assign(t, 47, " ");
    form(3501, t);
    MS[104] = c.kind;
    MS[105] = mid(c.stored, 3, 4);
    MI[145] = 10;
    MI[146] = 60;
    MI[305] = -MI[305];
    edit(c.field, c.value);
    R7007(MI, MS);
    EXPECT_EQ(shown(), c.message);
    if (c.message.empty()) {
      EXPECT_EQ(MI[305] > 0, c.box);
      if (c.box) {
        EXPECT_EQ(mid(MS[7], 47, 1), "N");
      }
    }
    show_clear();
  }
  // The period length is taken from the stored months: quarterly.
  form(3501, book("010126", "260101", "310326", "261231"));
  MS[104] = "1";
  edit(1, "010426");
  R7007(MI, MS);
  EXPECT_EQ(MS[105], "0626");
  EXPECT_EQ(MI[41], -1);
  // The fiscal year clips the period start: a year from 01/02.
  form(3501, book("010226", "260201", "310326", "270131"));
  MS[102] = "010226310127";
  MS[104] = "1";
  edit(2, "310326");
  R7007(MI, MS);
  EXPECT_EQ(shown(), "");
}

// --- R5009 -------------------------------------------------------------------------------------------

class JournalSearch : public BoundBook {
 protected:
  // A journal of rows "kind state" + position (volume, page, row) + DDMM.
  void journal(const std::vector<std::string>& rows, const std::string& tail = "") {
    std::string bytes;
    for (const std::string& r : rows) bytes += pad(r, 128);
    bytes += tail;
    test::put_file(host("C:RSE00001\\INCOG1"), bytes);
    dosfile::open(1, "C:RSE00001\\INCOG1", dosfile::Mode::Random, 128);
  }
  // A one-day form with the partial-reprint start at 77-82, the rows at 84
  // and the reprint date 12 after "%y".
  std::string search(const std::string& day) {
    form(3601, pad(day + "260101%2," + day + "261231%3,", 76) + space(6) + ", ,%y," + space(9) + "000000,");
    MI[54] = 0;
    MI[52] = 1;
    R5009(MI, MS);
    return mid(MS[7], 77, 8);
  }
};

TEST_F(JournalSearch, OneDayReprintFindsTheFirstUnprintedRow) {
  struct Case {
    const char* name;
    std::vector<std::string> rows;
    std::string day;
    std::string found;  // columns 77-84 afterwards
  };
  const std::vector<Case> cases = {
      {"first blank-state row", {"FA      010101" "0202", "F       010102" "0202", "F       010103" "0202"}, "020226",
       "010102,1"},
      {"kind other than F", {"X       010101" "0202", "F       010102" "0202"}, "020226", "010102,1"},
      {"state C and above not counted", {"FC      010101" "0202", "F       010102" "0202"}, "020226", "010102,1"},
      {"no match of the day", {"F       010101" "0302"}, "020226", "      , "},
      {"last day searched from the end",
       {"F       010101" "3112", "FB      010102" "3112", "F       010103" "3112", "F       010104" "3112"}, "311226",
       "010103,1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    journal(c.rows);
    std::string found = search(c.day);
    EXPECT_EQ(found, c.found);
    dosfile::close(1);
  }
}

TEST_F(JournalSearch, ShortJournalAndNoReprintDate) {
  journal({}, "F       010101");  // less than one record: no row
  EXPECT_EQ(search("020226"), "      , ");
  EXPECT_EQ(MS[103], "000000");
  dosfile::close(1);
  // Without "%y" there is no reprint date and field 9 is skipped.
  form(3101, "020226260101%2,020226261231%3");
  MI[54] = 0;
  R5009(MI, MS);
  EXPECT_EQ(MS[103], "");
  EXPECT_LT(MI[309], 0);
}

}  // namespace
}  // namespace vardo
