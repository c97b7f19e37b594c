// Number pictures, the number texts and the small text operations.
#include <gtest/gtest.h>

#include <string>

#include "library/core/basic.hpp"
#include "library/core/state.hpp"
#include "library/format/sta.hpp"
#include "library/format/stb.hpp"
#include "library/format/stc.hpp"
#include "library/format/std.hpp"
#include "library/format/stp.hpp"
#include "library/format/stq.hpp"
#include "library/format/stu.hpp"
#include "library/format/stw.hpp"
#include "library/format/stz.hpp"
#include "library/format/wtked057.hpp"
#include "library/format/wtked633.hpp"
#include "platform/bios.hpp"
#include "tests/support/fixture.hpp"

namespace vardo {
namespace {

class Pictures : public ::testing::Test {
 protected:
  void SetUp() override { test::reset_all(); }
  void TearDown() override { test::reset_all(); }
};

PictureArgs picture(int mode, const std::string& value, const std::string& fill, const std::string& mask) {
  PictureArgs p;
  p[1] = value;
  p[2] = fill;
  p[3] = mask;
  WTKED633(mode, p);
  return p;
}

TEST_F(Pictures, NumbersUnderMasks) {
  platform::bios::set_simulated_clock(2024, 6, 1, 0);
  struct Case {
    int mode;
    const char* value;
    std::string fill;
    const char* mask;
    const char* want;
  } cases[] = {
      {55, "-12345.67", space(16), "ZZZ.ZZZ.ZZ9,99-", "      12.345,67-"},
      {55, "12345.67", space(16), "ZZZ.ZZZ.ZZ9,99-", "      12.345,67 "},
      {55, "0.5", space(6), "ZZ9,99", "  0,50"},
      {55, "0.125", space(4), "9,99", "0,12"},                  // decimals are cut, not rounded
      {55, "1234567", space(19), "", "          1.234.567"},   // default mask of mode 55
      {55, "123456", space(3), "ZZ9", "456"},                  // leading digits that do not fit are lost
      {55, "5", space(6), "999.99", "000.05"},                 // no comma: "." is a literal of the integer part
      {55, "-5", space(4), "ZZ9+", "  5 "},                    // "+" sign place: a negative shows no sign
      {55, "5", space(4), "ZZ9+", "  5+"},
      {55, "-5", space(4), "ZZ9S", "  5-"},
      {55, "5", space(4), "ZZ9S", "  5+"},
      {55, "5", space(4), "ZZ9-", "  5 "},
      {55, "-5", space(5), "ZZZ9", "   -5"},                  // floating sign
      {55, "-1234", space(8), "ZZZ.ZZ9", "  -1.234"},
      {55, "+5", space(4), "ZZ9", "  +5"},                     // a typed "+" floats too
      {55, "1,5", space(5), "Z9,99", " 1,50"},                 // a decimal comma in the value
      {55, "12", string_of(4, '_'), "ZZ9", "__12"},            // mask shorter than the field
      {55, "   ", space(4), "ZZ9", "    "},                    // a blank value is the fill
      {51, "12.5", space(18), "", "             12,50"},
      {52, "12.25", space(17), "", "             12,2"},
      {53, "-42", space(15), "", "            -42"},
      {54, "42", space(15), "", "000000000000042"},
      {57, "01022024", space(10), "", "01 02 2024"},
      {58, "1022024", space(10), "", " 1.02.2024"},
      {59, "42", space(5), "", "     "},                       // u 9 and no mask: the fill
      {65, "010224", space(10), "Z9/99/9999", " 1/02/2024"},
      {65, "010260", space(10), "Z9/99/9999", " 1/02/1960"},
      {65, "010225", space(11), "Z9/99/9999N", " 1/02/1925 "},  // pivot: the current year
      {65, "010223", space(11), "Z9/99/9999N", " 1/02/2023 "},
      {65, "010224", space(8), "Z9/99/99", " 1/02/24"},
      {60, "311299", space(10), "", "31/12/1999"},             // default mask of mode 60
      {75, "1234", space(6), "Z.ZZ9", " 1.234"},
      {35, "12", space(5), "", "   12"},
      {35, "-0012", space(5), "", "  -12"},
      {45, "  12", space(5), "", " 0012"},
      {0, "AB", space(4), "", "AB  "},
      {0, "ABCDEF", space(4), "", "ABCD"},
      {21, "12", string_of(4, '_'), "", "____"},
      {95, "12", space(4), "", "    "},
  };
  for (const auto& c : cases)
    EXPECT_EQ(picture(c.mode, c.value, c.fill, c.mask)[5], c.want) << c.mode << " " << c.value << " " << c.mask;
}

TEST_F(Pictures, TheNumbersTextRoundsTo15Digits) {
  EXPECT_EQ(STP(1234.9999999999998, "Z.ZZ9"), "1.235");
  EXPECT_EQ(STP(4.35 * 100, "ZZZ9"), " 435");
  EXPECT_EQ(STP(-1234.5, "ZZZ.ZZ9,99-"), "  1.234,50-");
}

TEST_F(Pictures, ValueAndMaskElementsComeBackNormalised) {
  PictureArgs p = picture(55, " -5", space(5), "");
  EXPECT_EQ(p[1], "-05");
  EXPECT_EQ(p[3], "Z.ZZZ");  // the default, cut to its right part
  p = picture(55, " .5", space(4), "");
  EXPECT_EQ(p[1], "0.5");
  p = picture(55, "5", space(6), "ZZZ.ZZ9,99");
  EXPECT_EQ(p[3], "ZZ9,99");  // cut to the field, its right part
  EXPECT_EQ(p[5], "  5,00");
  p = picture(66, "010224", space(8), "");
  EXPECT_EQ(p[3], "Z9/99/99");  // u 6 or more keeps the left part
  p = picture(55, "5", space(3), "ZZ9_");
  EXPECT_EQ(p[3], "ZZ9_");  // the used mask followed by "_" is left as it was
  EXPECT_EQ(p[5], "  5");
}

TEST_F(Pictures, TextModes) {
  struct Case {
    int mode;
    const char* value;
    std::string fill;
    const char* mask;
    const char* want;
  } cases[] = {
      {10, " ab cd ", space(7), "", "AB CD  "},
      {10, "ab cd", space(6), "XXXXXX", "AB CD "},      // a blank between two characters remains
      {10, "ab  cd", space(6), "XXXXXX", "ABCD  "},     // ... but not a run of them
      {20, "ab cd", space(6), "XXXXXX", "ABCD  "},      // text mode 20 skips blanks under "X"
      {10, "12345", space(7), "XX-XXX", "12-345 "},
      {10, "12", space(6), "XX-XXX", "12    "},         // literals only while characters remain
      {20, "a/b, c", space(8), "", "A.B C   "},         // "/" -> ".", others blank, runs shrink
      {20, "x  ,  y", space(6), "", "X Y   "},
      {20, "caff\x8a'", space(6), "", "CAFF' "},
      {10, "abcdefgh", space(4), "", "ABCD"},
      {15, "ab", space(4), "", "    "},                 // units digit 1-9: the fill
  };
  for (const auto& c : cases)
    EXPECT_EQ(picture(c.mode, c.value, c.fill, c.mask)[5], c.want) << c.mode << " " << c.value;
}

TEST_F(Pictures, FiscalCodeAndVatNumberDisplay) {
  struct Case {
    const char* value;
    int width;
    const char* want;
  } cases[] = {
      {"RSSMRA85T10A562S", 19, "RSS MRA 85T10 A562S"},
      {"RSSMRA85T10A562S", 16, "RSSMRA85T10A562S"},
      {"RSSMRA85T10A562S", 10, "          "},           // longer than the field: nothing
      {"12345670017", 13, "1234567 001 7"},
      {"1234560587", 13, "0123456 058 7"},              // zero-padded to 11 digits
      {"     12345670017", 19, "      1234567 001 7"},  // VAT number in a fiscal-code field
      {"     12345670017", 16, "     12345670017"},
      {"     00000000000", 16, "                "},     // value 0 blanks it
      {"DE123456789", 13, "             "},            // foreign: the fill in 13 and 19
      {"DE123456789", 19, "                   "},
      {"DE123456789", 16, "DE123456789     "},         // elsewhere left-aligned
      {"12345670017", 16, "     12345670017"},         // anything else right-aligned
  };
  for (const auto& c : cases)
    EXPECT_EQ(picture(90, c.value, space(c.width), "")[5], c.want) << c.value << " " << c.width;
  PictureArgs p = picture(90, "     12345670017", space(16), "");
  EXPECT_EQ(p[1], "     12345670017");
  p = picture(91, " abc ", space(5), "");
  EXPECT_EQ(p[1], "  ABC");  // normalised only
  EXPECT_EQ(p[5], "     ");
}

TEST_F(Pictures, Stz) {
  struct Case {
    double value;
    int code;
    const char* want;
    int code_after;
  } cases[] = {
      {-5, 12, "-000000000005", 12},   {-5, 112, "000000000005", 112}, {-5, 212, "           -5", 212},
      {-5, 312, "           5", 312},  {-5, -212, "           5-", -212}, {5, -212, "           5 ", -212},
      {-5, -12, "000000000005-", -12}, {5, 410, "0000000005", 110},   {-5, 410, "-000000005", 9},
      {1234567, 105, "34567", 105},    {0, 103, "000", 103},          {1234567890123, 113, "1234567890123", 113},
      {4.35 * 100, 105, "00435", 105},
  };
  for (const auto& c : cases) {
    int code = c.code;
    EXPECT_EQ(STZ(c.value, code), c.want) << c.value << " " << c.code;
    EXPECT_EQ(code, c.code_after) << c.value << " " << c.code;
  }
  EXPECT_EQ(STZ(-5, 410), "-000000005");  // a literal code is a temporary
}

TEST_F(Pictures, StpAndStq) {
  EXPECT_EQ(STQ(1234567, "ZZZ.ZZZ.ZZ9,99"), "     12.345,67");
  EXPECT_EQ(STQ(1234567, "ZZZ.ZZZ.ZZ9"), "  1.234.567");
  EXPECT_EQ(STQ(0, "ZZZ.ZZ9,99"), "      0,00");
  EXPECT_EQ(STP(0, "ZZZ.ZZZ.ZZZ"), "           ");
  EXPECT_EQ(STP(0, "ZZZ.ZZ9"), "      0");
  std::string mask = "_ZZ9";
  EXPECT_EQ(STP(5, mask), "__5");
  EXPECT_EQ(mask, "ZZ9");  // the caller's mask loses its "_"
  mask = "__Z9";
  EXPECT_EQ(STP(5, mask), "   5");
  EXPECT_EQ(mask, "__Z9");
  const std::string qmask = "_ZZ9";
  EXPECT_EQ(STQ(5, qmask), "___5");
  EXPECT_EQ(STQ(-250, "_ZZ9,99-"), "___2,50-");
}

TEST_F(Pictures, StuShowsTheFirmsCurrency) {
  auto& S = state();
  S.CA = std::string(160, ' ') + pad("$0002,", 67) + "1936.27";
  S.FIRM.assign(2, std::string(366, ' '));
  std::string& firm = S.FIRM[1];
  firm[364] = 'E';  // position 365: a Euro firm
  firm[360] = 'L';  // 361: data of kind 1 in Lire
  int code = 12;
  EXPECT_EQ(STU("12345", code), "     123,45 ");
  EXPECT_EQ(code, 12);
  code = 112;
  EXPECT_EQ(STU("193627", code), "     100,00 ");  // Lire converted to Euro
  EXPECT_EQ(code, 12);
  code = 312;
  EXPECT_EQ(STU("   ", code), "____________");
  EXPECT_EQ(code, 12);
  EXPECT_EQ(STU("-500", 312), "_______5,00-");

  firm[364] = 'L';  // a Lire firm
  code = 12;
  EXPECT_EQ(STU("1500000", code), "  1.500.000 ");
  code = -12;
  EXPECT_EQ(STU("-1500000", code), "  -1.500.000");  // no sign place: the sign floats
  EXPECT_EQ(code, 12);
  firm[365] = 'E';  // 366: other data in Euro, converted to Lire
  EXPECT_EQ(STU("100", 12), "      1.936 ");
}

TEST_F(Pictures, TextOperations) {
  EXPECT_EQ(STB("-0012"), "   12");
  EXPECT_EQ(STB("0000"), "    ");
  EXPECT_EQ(STB("A0B7C"), "   7C");
  EXPECT_EQ(STW("C:\\A\\B.TXT", 0), "C:\\A\\");
  EXPECT_EQ(STW("C:\\A\\B.TXT", 1), "B.TXT");
  EXPECT_EQ(STW("B.TXT", 0), "");
  EXPECT_EQ(STW("B.TXT", 1), "B.TXT");
  EXPECT_EQ(STA(" A  B . C"), "A B.C    ");
  EXPECT_EQ(STA("caff\x8a bar"), "caff\x8a bar");  // a character above 127 is a word character before a blank
  EXPECT_EQ(STA("A - B"), "A-B  ");
  EXPECT_EQ(STC("Alfa & c. s.r.l./x", 9), "ALFAECSRL");
  EXPECT_EQ(STC("Alfa & c. s.r.l./x", 10), "ALFAECSRL ");
  int n = 0;
  EXPECT_EQ(STC("Alfa & c. s.r.l./x", n), "ALFAECSRL" + space(9));
  EXPECT_EQ(n, 18);  // the text's length, written back
  n = -2;
  EXPECT_EQ(STC("iva 10%", n), "IVA10%" + space(1));
  EXPECT_EQ(n, 7);
  EXPECT_EQ(STD("  12.5", 2), "00125 ");
  EXPECT_EQ(STD("    ", 1), "    ");
}

TEST_F(Pictures, AccentsOfTheLineBuffer) {
  struct Case {
    int fldaux;
    const char* line;
    const char* want;
  } cases[] = {
      {0, "citt\x85 di", "citta' di"},
      {0, "perch\x82", "perche'"},
      {0, "n\xF8 5", "n 5"},     // degree sign after a letter: a blank, the next blank goes
      {0, "5\xF8", "5."},        // after a digit: "."
      {9, "citt\x85 di", "citta' di"},
      {8, "citt\x85 di", "citta'di"},  // at the limit no blank is inserted
      {-80, "citt\x85 \xe0", "citt\xe0 \xe0"},  // Latin-1 mode
      {10, "ABCDE FGHIJKL", "ABCDE \r\nFGHIJKL"},
      {10, "ABCDEFGHIJKL", "ABCDEFGHIJ\r\nKL"},
  };
  for (const auto& c : cases) {
    test::reset_all();
    state().FLDAUX = c.fldaux;
    lib().WLINE = c.line;
    WTKED057();
    EXPECT_EQ(lib().WLINE, c.want) << c.fldaux << " " << c.line;
  }
  // The settings are those of the first call of the program.
  test::reset_all();
  state().FLDAUX = 0;
  lib().WLINE = "x";
  WTKED057();
  state().FLDAUX = -80;
  lib().WLINE = "\x85";
  WTKED057();
  EXPECT_EQ(lib().WLINE, "a'");
}

}  // namespace
}  // namespace vardo
