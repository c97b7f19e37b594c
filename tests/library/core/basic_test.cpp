/*
 * Checks the BASIC-style text, number and packed-value helpers, and the column view of a record,
 * against fixed inputs and exact results. Most tests walk a table, and a failed row does not stop
 * the rows after it. The tests share no state and can run in any order. Inside the tests of
 * mid_assign and TextView, though, each step works on the text the previous one left, so their
 * order matters.
 */
#include "library/core/basic.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "library/core/record.hpp"

namespace vardo {
namespace {

// A start of 0 counts as 1, and a negative length in mid means the rest of the text. When the text
// is too long, pad keeps its left end and rpad its right end: "12345" in 3 gives "345".
TEST(Basic, SubstringsAreOneBasedAndClamped) {
  struct Case {
    std::string got, want;
  } cases[] = {
      {mid("ABCDEF", 2, 3), "BCD"},   {mid("ABCDEF", 5), "EF"},     {mid("ABCDEF", 0, 2), "AB"},
      {mid("ABCDEF", 7, 1), ""},      {mid("ABCDEF", 3, -1), "CDEF"}, {mid("ABC", 2, 10), "BC"},
      {left("ABC", 5), "ABC"},        {left("ABC", -1), ""},        {right("ABC", 2), "BC"},
      {right("ABC", 9), "ABC"},       {space(3), "   "},           {string_of(2, '*'), "**"},
      {pad("AB", 4), "AB  "},         {pad("ABCDE", 3), "ABC"},     {rpad("12", 4), "  12"},
      {rpad("12345", 3), "345"},      {rtrim("  A  "), "  A"},      {ltrim("  A  "), "A  "},
      {ucase("abcàz"), "ABCàZ"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.got, c.want);
}

TEST(Basic, MidAssignKeepsTheLength) {
  std::string s = "ABCDEF";
  mid_assign(s, 2, "xyz");
  EXPECT_EQ(s, "AxyzEF");
  // Only columns 5 and 6 are left, so "12" is written and "345" is dropped.
  mid_assign(s, 5, "12345");
  EXPECT_EQ(s, "Axyz12");
  mid_assign(s, 1, "QQQ", 1);
  EXPECT_EQ(s, "Qxyz12");
  // Column 9 lies past the six characters, so nothing changes.
  mid_assign(s, 9, "Z");
  EXPECT_EQ(s, "Qxyz12");
}

TEST(Basic, Instr) {
  EXPECT_EQ(instr("ABCABC", "BC"), 2);
  // The search starts at column 3, but the answer still counts from the start of the text.
  EXPECT_EQ(instr(3, "ABCABC", "BC"), 5);
  EXPECT_EQ(instr("ABC", "X"), 0);
  // An empty text is found where the search starts, as long as that column exists: 2 does in
  // "ABC", 4 does not.
  EXPECT_EQ(instr(2, "ABC", ""), 2);
  EXPECT_EQ(instr(4, "ABC", ""), 0);
  EXPECT_EQ(instr(9, "ABC", "A"), 0);
}

// Blanks are skipped inside a number too, so "1 2.5" is 12.5. Four hex digits are a signed 16-bit
// number: &HFFFF is 65535 - 65536 = -1.
TEST(Basic, ValSkipsBlanksAndStopsAtTheFirstStranger) {
  struct Case {
    const char* text;
    double want;
  } cases[] = {
      {"123", 123},     {"  12 3", 123},  {"1 2.5", 12.5},  {"-7", -7},     {"+3", 3},
      {"12AB", 12},     {"", 0},          {"ABC", 0},       {"1.5E2", 150}, {"2D3", 2000},
      {"1E", 1},        {"&H1F", 31},     {"&HFFFF", -1},   {"&O17", 15},   {"0012", 12},
      {".5", 0.5},      {"1.2.3", 1.2},   {"- 4", -4},      {"00000123456", 123456},
      // Runs of eight digits are taken at once: a stranger inside a run still stops it.
      {"12345678 9", 123456789},          {"12345678.5", 12345678.5},         {"1234567/8", 1234567},
      {"1234567:89", 1234567},            {" 1234567890123456 ", 1234567890123456},
  };
  // Allows for a few units in the last place; the next test compares exactly.
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(val(c.text), c.want) << c.text;
}

// The cases a fast conversion can get wrong: the sign of zero, integers past
// 2^53, radix forms at the 16-bit edge, D exponents, numbers beyond a double's range.
TEST(Basic, ValIsExactAtTheEdges) {
  struct Case {
    const char* text;
    double want;
  } cases[] = {
      {"&H8000", -32768},
      {"&h7fff", 32767},
      {"&H10000", 65536},
      {"&HFFFFFFFF", -1},
      {"& H 1F", 31},
      {"&", 0},
      {"1D-2", 0.01},
      {"-2.5d+3", -2500},
      {"1 E 2", 100},
      {"1E+", 1},
      {"5.", 5},
      {"0.1", 0.1},
      {"1E15", 1e15},
      {"1e16", 1e16},
      {"9007199254740993", 9007199254740992.0},  // rounds to even
      {"18446744073709551616", 18446744073709551616.0},  // 2^64, past an unsigned 64-bit integer
      {"18446744073709551617", 18446744073709551616.0},
      {"00000000000000000000000000000000000000000000000000000000000000000000000000000001.5", 1.5},
      {"1.7976931348623157E308", 1.7976931348623157e308},
      {"4.9406564584124654D-324", 5e-324},
      {"1E400", 0},   // beyond a double: no number
      {"-1E400", 0},
      {"1E-400", 0},  // below the smallest double: zero
      {"          ", 0},  // a blank field
      {"9999999999999999999", 1e19},  // 19 digits, the most the integer path takes
      {" 0 0 0 0 0 0 0 0 0 1 2", 12},
  };
  for (const auto& c : cases) {
    double v = val(c.text);
    EXPECT_EQ(v, c.want) << c.text;
    // 0 and -0 compare equal, so the sign has to be looked at separately.
    if (c.want == 0) {
      EXPECT_FALSE(std::signbit(v)) << c.text;
    }
  }
  // A minus sign survives on a zero, even one reached by underflow as in "-1E-400". "-1E400" in
  // the table above is no number and gives a plain 0.
  for (const char* negative_zero : {"-0", "-0.0", "- 0", "-1E-400"}) {
    EXPECT_EQ(val(negative_zero), 0) << negative_zero;
    EXPECT_TRUE(std::signbit(val(negative_zero))) << negative_zero;
  }
}

// Zeros at the end and the one before the point are dropped, and no exponent is ever written. Ties
// go to the even digit: 1234567890123455 ends in 460, 1234567890123445 in 440.
TEST(Basic, NumberTextIsFifteenDigitsFixed) {
  struct Case {
    double x;
    const char* want;
  } cases[] = {
      {0, "0"},
      {-0.0, "0"},
      {1235, "1235"},
      {1234.9999999999998, "1235"},
      {4.35 * 100, "435"},
      {0.5, ".5"},
      {-0.25, "-.25"},
      {123456789012345.0, "123456789012345"},
      {1e20, "100000000000000000000"},
      {0.000125, ".000125"},
      {-12.5, "-12.5"},
      {0.1 + 0.2, ".3"},
      // 15 significant digits at the rounding boundary, ties to even on the exact binary value.
      {999999999999999.4, "999999999999999"},
      {999999999999999.5, "1000000000000000"},
      {99999999999999.95, "100000000000000"},
      {1234567890123455.0, "1234567890123460"},
      {1234567890123445.0, "1234567890123440"},
      {0.12345678901234568, ".123456789012346"},
      {1.0000000000000004, "1"},
      {1e15, "1000000000000000"},
      {1e16, "10000000000000000"},
      {-1e15 + 1, "-999999999999999"},
      // Around the short path for amounts with decimals (1E-5 up to 1E15).
      {1e-5, ".00001"},
      {9.99999999999999e-6, ".00000999999999999999"},
      {0.00001234567890123456, ".0000123456789012346"},
      {1234.565, "1234.565"},
      {123456.7890123456, "123456.789012346"},
      {100000000000000.06, "100000000000000"},
      {999999999999999.9, "1000000000000000"},
      {4503599627370495.5, "4503599627370500"},
      {std::numeric_limits<double>::infinity(), "0"},
  };
  for (const auto& c : cases) EXPECT_EQ(number_text(c.x), c.want) << c.x;
  // str puts a blank where a minus sign would stand.
  EXPECT_EQ(str(5), " 5");
  EXPECT_EQ(str(0.5), " .5");
  EXPECT_EQ(str(-1e16), "-10000000000000000");
  EXPECT_EQ(str(-5), "-5");
  EXPECT_EQ(str(-0.0), " 0");
  // The smallest and the largest doubles, written out in full.
  EXPECT_EQ(number_text(std::numeric_limits<double>::denorm_min()), "." + std::string(323, '0') + "494065645841247");
  // 15 digits and 294 zeros make the 309 digits of the largest double.
  EXPECT_EQ(number_text(-std::numeric_limits<double>::max()), "-179769313486232" + std::string(294, '0'));
  // Only 14 digits follow the zeros, because the fifteenth is a 0 and is dropped.
  EXPECT_EQ(number_text(std::numeric_limits<double>::min()), "." + std::string(307, '0') + "22250738585072");
}

TEST(Basic, FixCutsTowardZeroAndKeepsTheSignOfZero) {
  // Just below 2^52 doubles are half a unit apart, so big - 0.5 is exact and is the last value
  // with a fraction to cut.
  const double big = 4503599627370496.0;  // 2^52: from here on every double is whole
  struct Case {
    double x, want;
  } cases[] = {
      {2.7, 2}, {-2.7, -2}, {0.5, 0}, {-0.5, -0.0}, {-0.0, -0.0}, {big - 0.5, big - 1}, {-(big - 0.5), -(big - 1)},
      {big, big}, {1e300, 1e300}, {-1e300, -1e300}, {9.2233720368547758e18, 9.2233720368547758e18},
      {std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity()},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(fix(c.x), c.want) << c.x;
    EXPECT_EQ(std::signbit(fix(c.x)), std::signbit(c.want)) << c.x;
  }
  // Kept out of the table because NaN is not equal even to itself.
  EXPECT_TRUE(std::isnan(fix(std::numeric_limits<double>::quiet_NaN())));
}

TEST(Basic, PackedValuesRoundTripLittleEndian) {
  // The length is given so that exactly two bytes are compared, low byte first.
  EXPECT_EQ(mki(0x0102), std::string("\x02\x01", 2));
  EXPECT_EQ(cvi(mki(-2)), -2);
  EXPECT_EQ(cvl(mkl(-123456789)), -123456789);
  EXPECT_EQ(cvs(mks(1.5f)), 1.5f);
  EXPECT_EQ(cvd(mkd(1234.5678)), 1234.5678);
  EXPECT_EQ(cvi("\x05"), 5);  // a short text reads as zero bytes
  EXPECT_EQ(mkd(1.0).size(), 8u);
}

TEST(Record, FieldsAtOneBasedColumns) {
  std::string text(10, ' ');
  // The view writes straight into text, which must outlive it.
  TextView r(text);
  r.set(3, 4, "ABCDEFG");
  EXPECT_EQ(text, "  ABCD    ");
  r.set_digits(Field{8, 3}, 7);
  EXPECT_EQ(r.at(8, 3), "007");
  // Replaces the last digit of "007", so columns 8 to 10 now hold "00Z".
  r.set(10, 'Z');
  EXPECT_EQ(r.at(10), 'Z');
  EXPECT_EQ(r.at(11), '\0');
  // Columns 9 to 12 are asked for but the text ends at 10: "WX" is written, "YZ" is lost and the
  // length stays 10.
  r.set(Field{9, 4}, "WXYZ");  // columns past the end are not written
  EXPECT_EQ(text, "  ABCD 0WX");
  EXPECT_EQ(r.size(), 10u);
  EXPECT_TRUE(TextView(text).blank(Field{11, 3}));
  // Columns 7 to 9 hold " 0W", which reads as 0.
  EXPECT_EQ(r.value(Field{7, 3}), 0);
}

}  // namespace
}  // namespace vardo
