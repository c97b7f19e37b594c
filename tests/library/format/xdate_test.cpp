// The date library: one table per function, at the pivot years of each year
// rule (49, 50, 51, 00), at month, quarter and year ends and on 29 February;
// then every day of 1951-2049 through the sort key and the day steps.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "library/format/xdate.hpp"
#include "platform/bios.hpp"
#include "tests/support/fixture.hpp"

namespace vardo {
namespace {

struct One {
  std::string in, want;
};
struct Two {
  std::string a, b, want;
};

// The name is passed along because a function pointer cannot tell it; a failure then reads like a
// call, for example DATE6("31121950"). EXPECT_EQ lets the remaining cases run after a failure.
void check(std::string (*fn)(const std::string&), const char* name, const std::vector<One>& cases) {
  for (const auto& c : cases) EXPECT_EQ(fn(c.in), c.want) << name << "(\"" << c.in << "\")";
}

// The compiler chooses between the two overloads by the number of parameters of fn, so a
// two-argument function needs cases of type Two.
void check(std::string (*fn)(const std::string&, const std::string&), const char* name,
           const std::vector<Two>& cases) {
  for (const auto& c : cases) EXPECT_EQ(fn(c.a, c.b), c.want) << name << "(\"" << c.a << "\", \"" << c.b << "\")";
}

// Blank results keep the width of the date they replace: six or eight characters, or ten with a
// four-digit year and separators.
const std::string B6(6, ' '), B8(8, ' '), B10(10, ' ');

// The three rules agree except for 50, where year_rule_t gives 1950 and the other two give 2050.
// Years 00 to 49 fall in the 2000s and 51 to 99 in the 1900s.
TEST(DateLibrary, YearRulesDifferAtFifty) {
  struct Case {
    int yy;
    int n;
    const char *s, *t;
  };
  for (const Case& c : {Case{0, 2000, "2000", "2000"}, Case{49, 2049, "2049", "2049"}, Case{50, 2050, "2050", "1950"},
                        Case{51, 1951, "1951", "1951"}, Case{99, 1999, "1999", "1999"}}) {
    char yy[3];
    std::snprintf(yy, sizeof yy, "%02d", c.yy);
    EXPECT_EQ(year_rule_n(c.yy), c.n) << yy;
    EXPECT_EQ(year_rule_s(yy), c.s) << yy;
    EXPECT_EQ(year_rule_t(yy), c.t) << yy;
  }
  // Century years are leap years only when divisible by 400, so 2000 is one while 1900 and 2100
  // are not.
  for (auto [y, leap] : {std::pair{2000, true}, {1900, false}, {2100, false}, {2048, true}, {2050, false}, {1996, true}})
    EXPECT_EQ(leap_year(y), leap) << y;
}

TEST(DateLibrary, PeriodStartAndEnd) {
  // The first character is the kind of period, followed by month and year. With 0 the period is
  // the month, otherwise its quarter: "00599" starts on 010599, but "10599" on 010499. A letter
  // counts as a quarter too.
  check(PERIODSTART, "PERIODSTART",
        {{"10599", "010499"}, {"00599", "010599"}, {"00199", "010199"}, {"11299", "011099"}, {"10349", "010149"},
         {"10600", "010400"}, {"11000", "011000"}, {"10950", "010750"}, {"A0399", "010199"}, {"10451", "010451"}});
  check(PERIODEND, "PERIODEND",
        {{"10599", "300699"}, {"00299", "280299"}, {"00200", "290200"}, {"00250", "280250"}, {"00249", "280249"},
         {"00248", "290248"}, {"00251", "280251"}, {"10100", "310300"}, {"11200", "311200"}, {"00400", "300400"},
         {"10249", "310349"}, {"10850", "300950"}});
}

TEST(DateLibrary, MonthAndQuarterBounds) {
  check(MONTHFIRST, "MONTHFIRST", {{"150399", "010399"}, {"15031999", "01031999"}, {"0399", "010399"}});
  // Four characters are read as month and year. A month outside 1 to 12 gets 31 days instead of an
  // error, so "011300" gives 311300, and the short text "AB" is filled up with zeros.
  check(MONTHLAST, "MONTHLAST",
        {{"0250", "280250"}, {"150200", "290200"}, {"15022000", "290200"}, {"0248", "290248"}, {"150251", "280251"},
         {"0249", "280249"}, {"0296", "290296"}, {"1200", "311200"}, {"150400", "300400"},
         {"15022100", "290200"},  // the leap year is read from the last two digits
         {"011300", "311300"}, {"AB", "3100AB"}});
  // The first month is found by whole quarters: May is month 5, (5 - 1) / 3 is 1, and 1 * 3 + 1
  // gives April.
  check(QUARTERFIRST, "QUARTERFIRST",
        {{"150599", "010499"}, {"0399", "010199"}, {"31122000", "011000"}, {"010100", "010100"}, {"300650", "010450"}});
  check(QUARTERLAST, "QUARTERLAST",
        {{"150299", "310399"}, {"150500", "300600"}, {"0849", "300949"}, {"15112100", "311200"}, {"010751", "300951"}});
}

TEST(DateLibrary, DaySteps) {
  // The result is the last day of a year that begins on the given date, one day before its
  // anniversary: 010199 gives 311299, and 290200 gives 280201.
  check(YEARAFTER, "YEARAFTER",
        {{"010199", "311299"}, {"010300", "280201"}, {"290200", "280201"}, {"150649", "140650"}, {"010150", "311250"},
         {"011299", "301100"}, {"010100", "311200"}});
  // The step works on the two-digit year, so 010151 goes back to 311250 although the sort key
  // places 50 in 2050 and 51 in 1951.
  check(PREVDAY, "PREVDAY",
        {{"010300", "290200"}, {"010301", "280201"}, {"010100", "311299"}, {"010150", "311249"}, {"010151", "311250"},
         {"150600", "140600"}, {"010500", "300400"}, {"010350", "280250"}, {"010348", "290248"}, {"010700", "300600"}});
  check(NEXTDAY, "NEXTDAY",
        {{"311299", "010100"}, {"280200", "290200"}, {"290200", "010300"}, {"280201", "010301"}, {"280250", "010350"},
         {"311249", "010150"}, {"300400", "010500"}, {"300600", "010700"}, {"310351", "010451"}});
  // The day is kept unless the next month is too short: 310100 becomes 290200, but 300400 becomes
  // 300500 and not the 31st.
  check(NEXTMONTH, "NEXTMONTH",
        {{"310100", "290200"}, {"310101", "280201"}, {"311299", "310100"}, {"300400", "300500"}, {"310550", "300650"},
         {"290248", "290348"}, {"310150", "280250"}});
}

TEST(DateLibrary, AddDays) {
  struct Case {
    std::string d;
    int n;
    std::string want, eom;
  };
  // Dates may come as ddmmyy, ddmmyyyy or mm-dd-yyyy, and the result has six digits. A four-digit
  // year counts for the leap day: one day after 28021900 is 010300, after 28022000 it is 290200.
  // An invalid date is not moved, yet its month end is still worked out.
  const Case cases[] = {
      {"310100", 30, "010300", "310300"},     {"310100", -31, "311299", "311299"},
      {"31012000", 30, "010300", "310300"},   {"01-31-2000", 30, "010300", "310300"},
      {"010150", -1, "311249", "311249"},     {"311250", 1, "010151", "310151"},
      {"280250", 1, "010350", "310350"},      {"280248", 1, "290248", "290248"},
      {"010100", 366, "010101", "310101"},    {"010100", -366, "311298", "311298"},
      {"28021900", 1, "010300", "310300"},    {"28022000", 1, "290200", "290200"},
      {"150100", 20, "040200", "290200"},     {"150299", 20, "070399", "310399"},
      {"12-21-2026", 10, "311226", "311226"}, {"150699", 0, "150699", "300699"},
      {"000000", 5, "000000", "310000"},      {"00001999", 5, "000099", "310099"},
      {"AB0399", 1, "AB0399", "310399"},      {"320199", 1, "320199", "310199"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ADDDAYS(c.d, c.n), c.want) << c.d << " + " << c.n;
    EXPECT_EQ(ADDDAYSEOM(c.d, c.n), c.eom) << c.d << " + " << c.n;
  }
}

TEST(DateLibrary, ClipRange) {
  std::string header(128, ' '), header_open(128, ' '), status(366, ' ');
  // The limit is taken from a place that depends on the length of the text: offset 93 in the
  // 128-character header, offset 91 in the 366-character one.
  header.replace(93, 6, "300699");
  header_open.replace(93, 6, "000000");
  // With zeros in place of the date, the limit falls back to the end of the year at offset 23,
  // here 311297.
  header_open.replace(23, 2, "97");
  status.replace(91, 6, "300699");
  // The range is two six-digit dates side by side. A limit before its start collapses both ends
  // onto the limit, so 1999 cut at "98" gives 311298 twice, while two ranges that do not overlap
  // give blanks. A limit of unknown form, such as "12345", changes nothing.
  check(CLIPRANGE, "CLIPRANGE",
        {{"010199311299", "30", "010199311299"},
         {"010199311299", "98", "311298311298"},
         {"010199311299", "060699", "010199060699"},
         {"010199311299", "010699311299", "010699311299"},
         {"010199310399", "010699311299", B6 + B6},
         {"010199311299", "12345", "010199311299"},
         {"010199000000", "060699", "010199" + B6},
         {"010199311299", header, "010199300699"},
         {"010199311299", header_open, "311297311297"},
         {"010199311299", status, "010199300699"},
         {"010149311249", "50", "010149311249"},
         {"010150311250", "49", "311249311249"},
         {"010100311200", "51", "311251311251"},
         {"", "060699", B6 + B6}});
}

TEST(DateLibrary, FiscalYearDates) {
  // Day and month get the year that puts them inside the fiscal year: from 010799 to 300600, 1508
  // falls in 1999 and 1503 in 2000.
  check(FISCALDATE, "FISCALDATE",
        {{"1508", "010799300600", "150899"}, {"1503", "010799300600", "150300"}, {"3006", "010799300600", "300600"},
         {"0107", "010799300600", "010799"}, {"2902", "010799300600", "290200"}, {"3112", "010199311299", "311299"}});
  check(FISCALKEY, "FISCALKEY",
        {{"1508", "010799300600", "19990815"}, {"1503", "010799300600", "20000315"}, {"0101", "010149311249", "20490101"},
         {"0101", "010150311250", "20500101"}, {"0101", "010151311251", "19510101"}});
}

TEST(DateLibrary, Conversions) {
  check(DATE6, "DATE6",
        {{"31121950", "311250"}, {"00000000", B6}, {"", B6}, {"AB121999", B6}, {"01012000", "010100"}});
  // Here 50 becomes 1950, whereas DATEKEY turns the same 311250 into 20501231. Going through DATE8
  // first therefore changes the key for that one year.
  check(DATE8, "DATE8",
        {{"311250", "31121950"}, {"311249", "31122049"}, {"010100", "01012000"}, {"311251", "31121951"},
         {"000000", B8}, {"      ", B8}, {"-10199", B8}});
  check(YEAR4, "YEAR4", {{"49", "2049"}, {"50", "1950"}, {"51", "1951"}, {"00", "2000"}, {"99", "1999"}, {"", "    "},
                         {" 5", "    "}});
  check(SWAPYD, "SWAPYD", {{"311299", "991231"}, {"991231", "311299"}, {"0399", "990301"}});
  // Texts without a usable date sort first as all zeros, while a text beginning with 99 sorts last
  // as all nines. An eight-digit date keeps its own century.
  check(DATEKEY, "DATEKEY",
        {{"311250", "20501231"}, {"311251", "19511231"}, {"010100", "20000101"}, {"010149", "20490101"},
         {"31121950", "19501231"}, {"12-21-2026", "20261221"}, {"0350", "20500301"}, {"0351", "19510301"},
         {"991231", "99999999"}, {"99", "99999999"}, {"", "00000000"}, {"000000", "00000000"},
         {"12345", "00000000"}, {"AB1299", "00000000"}});
  check(YMKEY, "YMKEY", {{"991231", "19991231"}, {"500101", "20500101"}, {"0012", "20001201"}, {"5112", "19511201"}});
}

class DateClock : public test::SuiteTest {};

TEST_F(DateClock, TimestampAndBirthDates) {
  platform::bios::set_simulated_clock(2026, 12, 21, 10 * 3600 + 2 * 60 + 3);
  EXPECT_EQ(TIMESTAMP(), "211226100203");
  // The century follows the simulated date: a day before 21/12/2026 belongs to the 2000s, while
  // that day itself and later ones go back to 1926.
  check(BIRTHDATE8, "BIRTHDATE8",
        {{"150380", "15031980"}, {"150320", "15032020"}, {"211226", "21121926"}, {"221226", "22121926"},
         {"201226", "20122026"}, {"000000", B8}, {"", B8}});
}

TEST(DateLibrary, DatesForPrinting) {
  // Month and year alone give a five-character result, and so does their blank form: "3299" has no
  // valid month and returns five blanks instead of eight.
  check(SHOWDATE, "SHOWDATE",
        {{"050399", " 5/03/99"}, {"000000", B8}, {"31121999", "31/12/99"}, {"12-21-2026", "21/12/26"},
         {"0399", " 3/99"}, {"3299", "     "}, {"320199", B8}, {"12345", B8}, {"AB0399", B8}});
  check(SHOWDATE10, "SHOWDATE10",
        {{"050399", " 5/03/1999"}, {"311250", "31/12/2050"}, {"311251", "31/12/1951"}, {"01012000", " 1/01/2000"},
         {"12-21-2026", "21/12/2026"}, {"000000", B10}, {"0399", B10}});
  check(DOTDATE, "DOTDATE", {{"050399", " 5.03.99"}, {"0399", " 3.99"}, {"000000", B8}});
  check(DOTDATE10, "DOTDATE10", {{"311250", "31.12.2050"}, {"000000", B10}});
  check(MONTHNAME, "MONTHNAME",
        {{"01", "GENNAIO"}, {"09", "SETTEMBRE"}, {"12", "DICEMBRE"}, {"1", "GENNAIO"}, {"13", ""}, {"00", ""},
         {"DA", "D.ANNUALE"}, {"AC", "ACCONTO"}, {"xx", ""}});
}

// Year 50 is left out because the rules disagree on it. The loop covers 36160 days: 99 years of
// 365 days plus 25 leap days.
TEST(DateLibrary, EveryDayFrom1951To2049ThroughTheSortKey) {
  using namespace std::chrono;
  auto text = [](const year_month_day& d) {
    char ddmmyy[16], key[16];
    std::snprintf(ddmmyy, sizeof ddmmyy, "%02u%02u%02d", unsigned(d.day()), unsigned(d.month()), int(d.year()) % 100);
    std::snprintf(key, sizeof key, "%04d%02u%02u", int(d.year()), unsigned(d.month()), unsigned(d.day()));
    return std::pair<std::string, std::string>{ddmmyy, key};
  };
  const sys_days first = year{1951} / January / 1, last = year{2049} / December / 31;
  std::string previous_key;
  // On the last day the next date is already 010150. That is no problem, as next is used only in
  // the day steps and never turned into a key.
  for (sys_days day = first; day <= last; day += days{1}) {
    const auto [d, key] = text(year_month_day{day});
    const auto [next, next_key] = text(year_month_day{day + days{1}});
    // ASSERT ends the test at the first wrong day, since one broken rule would otherwise report
    // thousands of dates.
    ASSERT_EQ(DATEKEY(d), key) << d;
    // The keys are all eight digits wide with the year first, so comparing them as text is
    // comparing dates. The empty previous key lets the first day pass.
    ASSERT_GT(key, previous_key) << d;
    ASSERT_EQ(DATE6(DATE8(d)), d) << d;
    ASSERT_EQ(DATEKEY(DATE8(d)), key) << d;
    ASSERT_EQ(YMKEY(SWAPYD(d)), key) << d;
    ASSERT_EQ(NEXTDAY(d), next) << d;
    ASSERT_EQ(PREVDAY(next), d) << d;
    ASSERT_EQ(ADDDAYS(d, 1), next) << d;
    ASSERT_EQ(ADDDAYS(next, -1), d) << d;
    previous_key = key;
  }
}

}  // namespace
}  // namespace vardo
