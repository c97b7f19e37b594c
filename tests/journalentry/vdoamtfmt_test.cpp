// VDOAMTFMT: an amount laid out for a screen column in the working currency
// (WVATOP non-zero: Euro cents) or, with a negative width, in the other one.
#include "journalentry/jeamount.hpp"

#include <gtest/gtest.h>

#include <string>

#include "library/core/state.hpp"
#include "tests/support/fixture.hpp"

namespace vardo {
namespace {

struct Case {
  double value;
  int width;
  int compact;
  int vatop;
  const char* out;
};

TEST(VdoAmtFmt, LaysAmountsOutForTheirColumn) {
  const Case cases[] = {
      {0, 10, 0, 0, "         0"},        // Lire zero: the digit alone, no picture
      {1234567, 10, 0, 0, " 1.234.567"},  // Lire with thousands points
      {1234567, 10, 1, 0, "   1234567"},  // compact: digits alone
      {12345678901.0, 10, 0, 0, "2345678901"},  // more digits than the column: its width kept
      {123456, 10, 0, 1, "  1.234,56"},   // Euro cents
      {0, 10, 0, 1, "      0,00"},
      {123456, 10, 1, 1, "   1234,56"},   // Euro compact
      {123456789, 10, 0, 1, "1234567,89"},  // too large for the points
      {123456, -10, 0, 0, "  1.234,56"},  // negative width: the other currency (Euro)
      {123456, -10, 0, 1, "   123.456"},  // the other currency (Lire)
      {-5000, 13, 0, 0, "        5.000"}, // the sign is not shown
      {250, 9, 0, 1, "     2,50"},
  };
  for (const Case& c : cases) {
    test::reset_all();
    lib().WVATOP = c.vatop;
    lib().WFIELD = "kept";
    lib().WMASK = "Z9";
    state().FLDLEN = 3;
    state().FLDTYPE = 7;
    int width = c.width;
    VDOAMTFMT(c.value, width, c.compact);
    EXPECT_EQ(lib().WOUT, c.out) << c.value << " width " << c.width << " compact " << c.compact << " vatop " << c.vatop;
    EXPECT_EQ(width, c.width < 0 ? -c.width : c.width);
    EXPECT_EQ(lib().WFIELD, "kept");
    EXPECT_EQ(lib().WMASK, "Z9");
    EXPECT_EQ(state().FLDLEN, 3);
    EXPECT_EQ(state().FLDTYPE, 7);
  }
}

}  // namespace
}  // namespace vardo
