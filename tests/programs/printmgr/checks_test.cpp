// The availability checks of a chosen print and the journal check after a bound book.
#include <gtest/gtest.h>

#include <functional>

#include "library/core/basic.hpp"
#include "library/core/state.hpp"
#include "platform/dosfile.hpp"
#include "programs/printmgr/jrncheck.hpp"
#include "programs/printmgr/prtcheck.hpp"
#include "tests/support/fixture.hpp"

namespace vardo {
namespace {

namespace dosfile = platform::dosfile;

// A chosen line (record columns 44 on) with class, flag and availability letter.
std::string line(char cls, const std::string& flag = "00", char avail = ' ') {
  // Columns within the line: name 1-11, code 12-15, class 16, flag 17-18, a blank, the
  // availability character at 20, then the fixed tail. Record column 44 is column 1 here, so the
  // code falls on record column 55. The flag must be exactly two characters, or the availability
  // character moves off its column.
  return pad("PROVA", 11) + "2101" + cls + flag + " " + avail + "000000000000%2,";
}

// A firm status record that passes every check.
std::string firm() {
  // mid_assign counts columns from 1 and overwrites in place, so the blank record needs its full
  // 366 columns first. Square brackets count from 0: FIRM[1][236] in the cases is column 237, the
  // neighbour of the book kind at 236.
  std::string f = space(366);
  mid_assign(f, 1, "000001");
  mid_assign(f, 12, "010126311226");
  // Two twelve-digit totals, columns 52-63 and 64-75, both 12345. The squaring cases for a past
  // year depend on whether these two agree.
  mid_assign(f, 52, "000000012345000000012345");
  mid_assign(f, 86, "010126311226");
  mid_assign(f, 200, "1");
  mid_assign(f, 236, "A");
  mid_assign(f, 251, "1");
  mid_assign(f, 256, "1126");
  mid_assign(f, 365, "EE");
  return f;
}

class Checks : public test::SuiteTest {
 protected:
  void SetUp() override {
    SuiteTest::SetUp();
    script("");
    auto& S = state();
    // The year stands in columns 28-29, after 27 columns of padding; a class U case overwrites it
    // with 01. The long blank tail makes index 236 exist for the cases of extra check 1.
    S.CA = pad("+", 27) + "26" + space(51) + space(240);
    // Firms are counted from 1, so entry 0 is only a filler and FIRMX selects the record.
    S.FIRM = {"", firm()};
    S.FIRMX = 1;
    // RSE marks the current year's directory; the squaring cases switch to RSP to make it a past
    // year.
    S.FIRMDIR = "C:RSE00001\\";
    S.P22 = -1;
  }
};

TEST_F(Checks, EachCheckLeavesItsTextAndTheLastFailingOneWins) {
  // `set` runs on a freshly built passing state and disturbs only what the case is about. `msg` is
  // compared exactly, trailing blanks included; an empty one means that no check left a text.
  struct Case {
    const char* what;
    std::string line;
    std::function<void()> set;
    std::string msg;
    bool created = false;
  } cases[] = {
      {"a print that may run", line('A'), [] {}, ""},
      {"transmitted", line('B'), [] { state().FIRM[1][236] = 'T'; }, "*Ditta trasmessa al Centro: stampa inibita "},
      {"not re-sorted", line('B'), [] { state().P22 = 0; }, "*Primanota non riordinata: stampa inibita "},
      {"on diskette, also transmitted: the last wins", line('B'),
       [] {
         // The transmitted mark alone leaves its own text in an earlier case. With both conditions
         // failing the diskette text remains, which fixes the order of the two checks.
         state().FIRM[1][236] = 'T';
         state().FIRMDISK = 2;
       },
       "*Ditta in uso su dischetto: stampa inibita"},
      {"class U, year 26", line('U'), [] {}, "*Stampa non pi\x97 disponibile per questo periodo"},
      {"class U, year 01", line('U'), [] { mid_assign(state().CA, 28, "01"); }, ""},
      {"squaring, current year", line('G'), [] { state().SQCHK = 5; }, "*Manca quadratura Dare-Avere: stampa inibita"},
      {"squaring, past year with equal totals", line('G'),
       [] {
         // SQCHK alone blocks the current year. For a past year the totals in the record decide,
         // and here both are still 12345, so the print may run.
         state().SQCHK = 5;
         state().FIRMDIR = "C:RSP00001\\";
       },
       ""},
      {"squaring, past year with other totals", line('B'),
       [] {
         // Only the second total changes: 12345 against 1, so the past year no longer squares and
         // the print is refused.
         state().SQCHK = 5;
         state().FIRMDIR = "C:RSP00001\\";
         mid_assign(state().FIRM[1], 64, "000000000001");
       },
       "*Manca quadratura Dare-Avere: stampa inibita"},
      {"journal dates", line('A'), [] { mid_assign(state().FIRM[1], 256, "0000"); }, "*Date di primanota non impostate       "},
      {"anomalous year", line('A'),
       [] {
         mid_assign(state().FIRM[1], 251, "3");
         mid_assign(state().FIRM[1], 86, "000000");
       },
       "*Esercizio anomalo senza date d'esercizio"},
      {"flag 9 refused", line('A', "05"), [] { mid_assign(state().FIRM[1], 205, "9"); }, "*Stampa non abilitata per la ditta "},
      {"flag 8 accepted", line('A', "05"), [] { mid_assign(state().FIRM[1], 205, "8"); }, ""},
      {"flag 29 read at 200", line('A', "29"), [] { mid_assign(state().FIRM[1], 256, "0003"); }, ""},
      {"flag 29 with no count", line('A', "29"),
       [] {
         // Zeroes at 256 alone bring up the journal dates text in an earlier case. Here the flag's
         // refusal is the text that remains, so the flag's result outlasts the dates check.
         mid_assign(state().FIRM[1], 256, "0000");
         mid_assign(state().FIRM[1], 12, "000000");
       },
       "*Stampa non abilitata per la ditta "},
      {"book kind at 236", line('B', "36"), [] { mid_assign(state().FIRM[1], 236, "Z"); }, ""},
      {"no book kind at 236", line('B', "36"), [] { mid_assign(state().FIRM[1], 236, "G"); }, "*Stampa non abilitata per la ditta "},
      {"a record created for the run", line('A', "05"), [] { state().FIRM[1] = firm(); }, "", true},
      {"Lire only, Euro firm", line('A', "00", 'X'), [] {}, "*Stampa in Euro attualmente non disponibile "},
      {"not yet", line('A', "00", 'N'), [] {}, "*Stampa non ancora disponibile "},
      {"simplified only, ordinary", line('A', "00", 'S'), [] { state().REGIME = 0; }, "*Stampa solo per Semplificate/Professionisti "},
      {"ordinary only, simplified", line('A', "00", '0'), [] { state().REGIME = 1; }, "*Stampa solo per contabilita' ordinaria"},
      {"regime digit 5, ordinary", line('A', "00", '5'), [] { state().REGIME = 0; }, "*Stampa non prevista per questo regime contabile"},
      {"regime digit 5, regime 1", line('A', "00", '5'), [] { state().REGIME = 1; }, ""},
      {"regime digit 2, regime 3", line('A', "00", '2'), [] { state().REGIME = 3; }, ""},
      {"regime digit 2, regime 6", line('A', "00", '2'), [] { state().REGIME = 6; }, "*Stampa non prevista per questo regime contabile"},
      {"regime 7: no slot", line('A', "00", '4'), [] { state().REGIME = 7; }, "*Stampa non prevista per questo regime contabile"},
      {"extra check 1, letter blank", line('A', "R1"), [] {}, "*Non esistono le condizioni per la stampa"},
      {"extra check 1, letter N, Euro firm", line('A', "R1"), [] { state().CA[236] = 'N'; }, ""},
      {"extra check 1, letter L, Euro firm", line('A', "R1"), [] { state().CA[236] = 'L'; }, "*Non esistono le condizioni per la stampa"},
      {"extra check 1, the copy's currencies differ", line('A', "R1"),
       [] {
         // The letter N satisfies extra check 1 in an earlier case, so the refusal comes from the
         // currencies: the copy in WROW has EL in columns 365-366 where the firm has EE.
         state().CA[236] = 'N';
         lib().WROW = space(364) + "EL";
       },
       "*Entrare prima nel P.dei Conti per il ricalcolo"},
      {"extra check 2 accepts", line('A', "R2"), [] {}, ""},
      {"a code that is no number", pad("X", 11) + "21x1A00  ", [] {}, ""},
  };
  for (auto& c : cases) {
    // The framework has already run SetUp for the test, so each round first tears down the state
    // it finds. Without the fresh start a case would inherit the record changes of the one before.
    TearDown();
    SetUp();
    // The std::string operand makes this a comparison of characters; two plain literals would
    // compare addresses.
    bool created = c.what == std::string("a record created for the run");
    // A two-digit flag is looked up at column 200 plus its number, so flag 05 reads column 205. It
    // is blanked here to show that a record created for the run passes without the flag being
    // enabled.
    if (created) mid_assign(state().FIRM[1], 205, " ");
    c.set();
    if (created) mid_assign(state().FIRM[1], 205, " ");
    // The outcome is Done for refused prints too; in this mode a refusal is visible only in MSG.
    EXPECT_EQ(check_print(c.line, 1, created, 0), CheckOutcome::Done) << c.what;
    EXPECT_EQ(state().MSG, c.msg) << c.what;
  }
}

TEST_F(Checks, NoFirmLoadedAndTheLireOnlyPrintWithoutTheMenu) {
  // With an empty record the check has to create one itself. It reports this through `created`,
  // which is passed by reference, and flag 05 then passes as for other created records.
  state().FIRM = {"", ""};
  bool created = false;
  check_print(line('A', "05"), 1, created, 0);
  EXPECT_EQ(state().MSG, "*Date di primanota non impostate       ");  // the flag passes
  EXPECT_TRUE(created) << "the record is emptied at the end of the run";

  SetUp();
  // The first call left this true, and a true value would carry the created-record leniency into
  // the next check.
  created = false;
  EXPECT_EQ(check_print(line('A', "00", 'X'), 1, created, -4), CheckOutcome::ChooseAgain);
  // The two calls differ only in MASSCNT: with -4 as the last argument the same refused print
  // first asks for another choice, then ends as Done with its text in MSG.
  state().MASSCNT = 1;
  EXPECT_EQ(check_print(line('A', "00", 'X'), 1, created, -4), CheckOutcome::Done);
  EXPECT_EQ(state().MSG, "*Stampa in Euro attualmente non disponibile ");
}

// --- the journal check after a bound book ---------------------------------------------------

class JournalCheck : public test::SuiteTest {
 protected:
  void SetUp() override {
    SuiteTest::SetUp();
    script("");
    state().FIRM = {"", firm()};
    // The day the check looks for, 15 March 2026, as DDMMYY.
    mid_assign(state().FIRM[1], 46, "150326");
    // The mark starts as '+', so a '0' found afterwards was written by the check.
    mid_assign(state().FIRM[1], 76, "+");
  }
  // A journal of 26 head records, then rows dated `dates` (DDMM, "" = a record
  // without a date), the one at index `unprinted` not yet printed.
  void journal(const std::vector<std::string>& dates, int unprinted) {
    std::string bytes;
    // The 26 head records put row i at record 27 + i, counted from 1: row 0 is record 27 and row
    // 52 is record 79.
    for (int i = 0; i < 26; ++i) bytes += pad("H", 128);
    for (size_t i = 0; i < dates.size(); ++i) {
      std::string r = space(128);
      if (!dates[i].empty()) {
        r[0] = 'F';
        // An A in the second column marks a printed row and a blank an unprinted one. An
        // `unprinted` of -1 matches no index, so all dated rows count as printed.
        r[1] = static_cast<int>(i) == unprinted ? ' ' : 'A';
        mid_assign(r, 15, dates[i]);
      } else {
        r[0] = 'X';
      }
      bytes += r;
    }
    test::put_file(host("C:RSE00001\\INCOG1"), bytes);
    dosfile::open(1, "C:RSE00001\\INCOG1", dosfile::Mode::Random, 128);
  }
  // Needs file 1 open and closes it again, so each call must be preceded by a new journal. The
  // mark is expected both in WROW and in the firm record.
  char run(bool resorted = true) {
    lib().WROW = state().FIRM[1];
    // Index 236 is column 237; the D there makes the check treat the journal as not re-sorted.
    if (!resorted) lib().WROW[236] = 'D';
    JRNCHECK(1);
    dosfile::close(1);
    EXPECT_EQ(lib().WROW[75], state().FIRM[1][75]);
    return lib().WROW[75];
  }
};

TEST_F(JournalCheck, UnprintedRowsAroundTheSamplingSteps) {
  // 80 rows: days 1-14 March, then the 15th from row 50 to 55, then later days.
  std::vector<std::string> dates;
  for (int i = 0; i < 50; ++i) {
    char d[5];
    // Spreads 50 rows over 14 days with integer division: i = 0 gives day 1, i = 25 gives 8 and i
    // = 49 gives 14, so the 15th first occurs at row 50.
    std::snprintf(d, sizeof d, "%02d03", 1 + i * 14 / 50);
    // Rows 3, 10, 17 and so on up to 45 carry no date, so the search also meets records it cannot
    // compare.
    dates.push_back(i % 7 == 3 ? "" : d);
  }
  for (int i = 0; i < 6; ++i) dates.push_back("1503");
  for (int i = 0; i < 24; ++i) dates.push_back("2003");
  struct Case {
    const char* what;
    int unprinted;
    bool resorted;
    char mark;
  } cases[] = {
      {"all printed", -1, true, '0'},
      {"first row of the day, just after a sample", 50, true, '+'},
      {"last row of the day", 55, true, '+'},
      {"row 52 on a sampling step (record 27 + 52)", 52, true, '+'},
      {"an unprinted later day does not count", 60, true, '0'},
      {"not re-sorted: a later row of the day is still found", 50, false, '+'},
  };
  for (const auto& c : cases) {
    TearDown();
    SetUp();
    journal(dates, c.unprinted);
    EXPECT_EQ(run(c.resorted), c.mark) << c.what;
  }
  // A day row after the later days in a journal that is not re-sorted.
  TearDown();
  SetUp();
  std::vector<std::string> late = dates;
  late.push_back("1503");
  // The added row has index 80, behind the rows of the 20th. Only a search that goes on past later
  // days can reach it.
  journal(late, static_cast<int>(late.size()) - 1);
  EXPECT_EQ(run(false), '+');
  TearDown();
  SetUp();
  journal(late, static_cast<int>(late.size()) - 1);
  EXPECT_EQ(run(true), '0') << "re-sorted: the walk ends after the day";
  EXPECT_EQ(test::screen_text(1, 33), "Controllo primanota 15/03/26 dopo stampa bollato");
}

TEST_F(JournalCheck, AShortJournal) {
  // Two rows make 28 records in all, and the unprinted one is the very first after the heads.
  journal({"1503", "1603"}, 0);
  EXPECT_EQ(run(), '+');
  TearDown();
  SetUp();
  // The journal ends before the wanted day, so there is no row to find and the mark becomes '0'.
  journal({"1403"}, -1);
  EXPECT_EQ(run(), '0');
  TearDown();
  SetUp();
  test::put_file(host("C:RSE00001\\INCOG1"), pad("H", 128));  // under 27 records
  // Opened by hand because journal() puts 26 heads in front; this file is a single record long.
  dosfile::open(1, "C:RSE00001\\INCOG1", dosfile::Mode::Random, 128);
  EXPECT_EQ(run(), '0');
}

}  // namespace
}  // namespace vardo
