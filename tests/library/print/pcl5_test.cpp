#include "library/print/pcl5.hpp"

#include <gtest/gtest.h>

#include "library/core/resets.hpp"
#include "tests/support/fixture.hpp"

namespace vardo {
namespace {

using std::string;
const string E = "\x1b";
const string SETUP = E + "E" + E + "&u600D" + E + "&l0O" + E + "&l1X" + E + "&l1H" + E + "&l26A" + E + "&l0E";
const string PJL =
    "@PJL SET PAGEPROTECT=OFF\r\n@PJL SET RET=MEDIUM\r\n@PJL SET IMAGEADAPT=OFF\r\n"
    "@PJL SET ECONOMODE=OFF\r\n@PJL ENTER LANGUAGE=PCL\r\n";
const string UEL = E + "%-12345X";
const string NORMAL = E + "(1U" + E + "(s0p10.00h12.00v0s0b3T" + E + "(12U" + E + "&k11.5H";
const string CONDENSED = E + "(1U" + E + "(s0p17.20h8.5v0s1b0T" + E + "(12U" + E + "&k6.95H";
const string FACE4102 = E + "(1U" + E + "(s4102t1b0s17.20h0P" + E + "(12U" + E + "&k6.95H";

string ch(int c) { return string(1, static_cast<char>(c)); }

string pcl(string s) {
  PCL5(s);
  return s;
}

class Pcl5Test : public test::SuiteTest {};

TEST_F(Pcl5Test, EveryCodeOfTheTableBecomesItsPclForm) {
  struct Case {
    string code, want;
  } cases[] = {
      {E + ch(30), SETUP},
      {E + ch(29), SETUP},
      {E + ch(28), UEL + PJL + SETUP},
      {E + E, UEL + UEL + PJL + SETUP},
      {ch(7), ""},
      {ch(9), ""},
      {ch(10), ch(10)},
      {ch(11), ch(10)},
      {ch(12), ch(12)},
      {ch(13), ch(13)},
      {ch(14), ""},
      {ch(18), NORMAL},
      {ch(15), CONDENSED},
      {ch(19), FACE4102},
      {ch(20), ""},
      {ch(24), ""},
      {E + "-" + ch(1), ""},
      {E + "-" + ch(0), ""},
      {E + "2", ""},
      {E + "3" + ch(1), E + "&k0G"},
      {E + "3$", E + "&k1G"},
      {E + "+<", E + "&k1G"},
      {E + "C" + ch(0) + ch(11), E + "&l2A"},
      {E + "C" + ch(0) + ch(14), E + "&l3A"},
      {E + "CB", E + "&l2A"},
      {E + "CE", E + "&l26A"},
      {E + "CF", E + "&l26A"},
      {E + "CH", E + "&l26A"},
      {E + "CT", E + "&l3A"},
      {E + "E", E + "(s7B"},
      {E + "F", E + "(s0B"},
      {E + "N", E + "&l1L"},
      {E + "O", E + "&l0L"},
      {ch(0) + ch(0), E + "E" + UEL},
      // Not in the table: passed unchanged, one position at a time.
      {E + "x", E + "x"},
      {ch(0) + "Z", ch(0) + "Z"},
      {E, E},
  };
  pcl("first line of the run");
  for (const auto& c : cases) EXPECT_EQ(pcl("A" + c.code + "B"), "A" + c.want + "B") << testing::PrintToString(c.code);
}

TEST_F(Pcl5Test, ReplacementsAreNotScannedAgainAndEarlierIndexesWin) {
  pcl("x");
  EXPECT_EQ(pcl(E + "E" + "TOTALE" + E + "F"), E + "(s7B" + "TOTALE" + E + "(s0B");
  // The inserted ESC "E" of the end mark is not translated again into bold.
  EXPECT_EQ(pcl(ch(0) + ch(0)), E + "E" + UEL);
  // ESC "3" CHR(1) (index 16) is found before ESC "3$" could be tried.
  EXPECT_EQ(pcl(E + "3" + ch(1) + E + "3$"), E + "&k0G" + E + "&k1G");
  // Tabs and bells vanish, a vertical tab is a line feed.
  EXPECT_EQ(pcl("A\tB\x07" "C\x0b"), "ABC\n");
}

TEST_F(Pcl5Test, FirstLineOfTheRunDecidesHeaderAndFontSwap) {
  struct Case {
    const char* what;
    string first, first_want, later, later_want;
  } cases[] = {
      // The print manager's first start: prefix L followed by the initialisation.
      {"L with text", E + E + ch(18) + E + "O", UEL + UEL + PJL + SETUP + NORMAL + E + "&l0L", ch(15), CONDENSED},
      // The printing program's first line: a bare prefix is swallowed.
      {"bare L", E + E, "", E + E, UEL + UEL + PJL + SETUP},
      {"bare T swaps the face", E + ch(28), "", ch(15), FACE4102},
      {"H with text swaps the face", E + ch(30) + "X", SETUP + "X", ch(15), FACE4102},
      {"U keeps the face", E + ch(29), "", ch(15), CONDENSED},
      {"a later T does not swap", "plain", "plain", E + ch(28) + ch(15), UEL + PJL + SETUP + CONDENSED},
  };
  for (const auto& c : cases) {
    reset_modules();
    EXPECT_EQ(pcl(c.first), c.first_want) << c.what;
    EXPECT_EQ(pcl(c.later), c.later_want) << c.what;
  }
}

}  // namespace
}  // namespace vardo
