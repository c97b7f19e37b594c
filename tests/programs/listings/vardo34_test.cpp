// The chart of accounts against golden files of its print, its lookups and
// its edge cases.
//
// The golden files beside this test were made with
//   VARDO_GOLDEN=rewrite build/default/tests/test_programs --gtest_filter='ListingTest.Chart*'
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>

#include "library/index/vdogtd.hpp"
#include "platform/keyboard.hpp"
#include "tests/programs/listings/listfixture.hpp"

namespace vardo {
namespace {

using std::string;
using test::ListingTest;

TEST_F(ListingTest, ChartOfTheDemoFirms) {
  struct Case {
    string golden, firm;
    Chart c;
  } cases[] = {
      {"34-full.txt", "000001", {.group = 'T'}},
      {"34-groups.txt", "000001", {}},
      {"34-names.txt", "000001", {.group = 'T', .names = 'A'}},
      {"34-groups-names.txt", "000001", {.names = 'A'}},
      {"34-range.txt", "000001", {.first = "10500", .last = "60003"}},
      {"34-personal.txt", "000001", {.group = 'T', .personal = 'S'}},
      {"34-personal-r.txt", "000001", {.personal = 'R'}},
      {"34-spacing2.txt", "000003", {.spacing = '2'}},
      {"34-sheet.txt", "000001", {.names = 'A', .dest = 'D', .len = "72"}},
  };
  for (const auto& k : cases) {
    open_year(k.firm);
    const string bytes = print(34, chart_text(k.c), k.c.dest);
    EXPECT_GT(bytes.size(), 100u) << k.golden << " " << state().MSG;
    test::expect_golden(golden(k.golden), bytes);
    EXPECT_EQ(state().CALLPGM, 34) << k.golden;
  }
}


TEST_F(ListingTest, ChartLookupsOfCodes) {
  open_year("000001");
  SharedState& S = state();
  struct Case {
    string code;
    int se;
    bool letter;
    string key;  // the entry where the search stopped
  } cases[] = {
      {"10101", 0, false, "210101"},  {"70006", 0, false, "270006"}, {"10103", 99, false, "210102"},
      {"00001", 99, false, "210101"}, {"99999", 99, false, "270006"}, {"M1031", 0, true, "101031"},
      {"M1061", 0, true, "101061"},   {"M1091", 99, true, "101061"},  {"M1000", 0, true, "101000"},
  };
  for (const auto& c : cases) {
    const ChartLookup r = chart_lookup(c.code);
    EXPECT_EQ(S.SE, c.se) << c.code;
    EXPECT_EQ(r.letter, c.letter) << c.code;
    const string e = DE(r.index);
    EXPECT_EQ(number_text(cvs(left(e, 4))), c.key) << c.code;
    EXPECT_EQ(S.WK12, cvi(mid(e, 5, 2))) << c.code;
  }
  // An entry of kind "c" is found but not an account.
  const ChartLookup r = chart_lookup("10102");
  string e = DE(r.index);
  mid_assign(e, 9, "c");
  int n = r.index;
  VDOGTD(n, e);
  chart_lookup("10102");
  EXPECT_EQ(S.SE, 98);
}

TEST_F(ListingTest, ChartNamesAndVatNumbersThatDoNotFit) {
  // A customer whose packed VAT number has no 11-digit form prints blanks
  // there; a name without "/" and with several double blanks ends at the
  // first of them.
  open_year("000001");
  chart_lookup("60002");
  const int rec = state().WK12;
  for (double v : {1e12, std::nan("")}) {
    open_year("000001");
    std::string r;
    platform::dosfile::get(2, rec, r);
    mid_assign(r, 18, pad("BETA  IMMOBILIARE  SPA", 63));
    mid_assign(r, 121, mkd(v));
    platform::dosfile::put(2, rec, r);
    const string bytes = print(34, chart_text({.first = "60002", .last = "60002"}), 'Z');
    const size_t at = bytes.find("103 60002 BETA ");
    ASSERT_NE(at, string::npos) << bytes;
    const string line = bytes.substr(at, bytes.find('\r', at) - at);
    EXPECT_EQ(line, pad("103 60002 BETA", 110) + "09234560150" + space(12)) << v;
  }
}

TEST_F(ListingTest, ChartEscWhileSortingStopsThePrint) {
  open_year("000001");
  state().MASSCNT = 1;
  platform::keyboard::push({27, 1, 0});
  const string bytes = print(34, chart_text({.names = 'A'}), 'Z');
  EXPECT_EQ(state().MSG, "*P-CONTI Stampa interrotta");
  EXPECT_EQ(bytes, "*P-CONTI Stampa interrotta\x0c") << "the interruption is the only line";
  EXPECT_EQ(state().MASSCNT, -1) << "the mass run stops";
}

// The account codes of a chart's account lines (columns 5-9), in print order.
string codes_listed(const string& bytes) {
  string codes;
  for (size_t p = 0; p < bytes.size();) {
    size_t e = bytes.find('\r', p);
    if (e == string::npos) e = bytes.size();
    const string line = bytes.substr(p, e - p);
    // Column 4 is blank, or the account's type letter ("F" an inventory account).
    if (line.size() > 10 && (line[3] == ' ' || std::isupper(static_cast<unsigned char>(line[3]))) &&
        std::isdigit(static_cast<unsigned char>(line[5])))
      codes += line.substr(4, 5) + " ";
    p = e + 1;
  }
  return codes;
}

TEST_F(ListingTest, ChartRangesByTheirLookups) {
  struct Case {
    string first, last, want;
  } cases[] = {
      // A first code below every account starts at the first account.
      {"00001", "10102", "10101 10102 "},
      // A missing first code starts at the next account, a missing last one
      // ends at the account before it.
      {"10103", "10400", "10201 10202 "},
      {"60004", "60004", "60004 "},
      // A last code below every account lists nothing: the count line alone,
      // which never breaks the page, without headings.
      {"00000", "00001", ""},
  };
  for (const auto& c : cases) {
    open_year("000001");
    const string bytes = print(34, chart_text({.first = c.first, .last = c.last, .group = 'T'}), 'Z');
    EXPECT_EQ(codes_listed(bytes), c.want) << c.first << "-" << c.last;
    EXPECT_EQ(bytes.find("* Dal conto " + c.first + " al conto " + c.last) != string::npos, !c.want.empty());
    EXPECT_NE(bytes.find(" conti listati"), string::npos);
  }
}

}  // namespace
}  // namespace vardo
