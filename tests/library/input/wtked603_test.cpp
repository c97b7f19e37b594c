/*
 * Checks how typed field text becomes a stored key and a display text. Each test loads the shared
 * state with a class, a length, a mask and the raw field, makes one call, and reads the results
 * back from that same state. WTKED603 handles numbers and dates and may rewrite the field and the
 * reference date as well; WTKED604 filters plain text. Because inputs and results share the same
 * globals, each table row sets its inputs again before the call.
 */
#include "library/input/wtked603.hpp"

#include <gtest/gtest.h>

#include "library/core/basic.hpp"
#include "library/core/state.hpp"
#include "library/input/wtked604.hpp"
#include "tests/support/fixture.hpp"

namespace vardo {
namespace {

using Conversion = test::SuiteTest;

struct NumberCase {
  int type;
  const char* mask;
  int len;
  const char* field;
  const char* p4;
  // Zero means accepted. In the refused rows it equals type, so a bad date of type 6 leaves 6.
  int se;            // SE after the call (entry value 0 unless type 0)
  // Digits with the decimals implied and no leading zeros: 12,5 under two decimals gives 1250, the
  // date 01/05/26 gives 10526, and the amount 0,00 gives an empty key.
  const char* key;   // WKEY
  const char* out;   // WOUT
  const char* fieldOut;  // WFIELD, nullptr = not checked
  int curpos = 0;    // checked when se != 0 and type != 0
};

// Surplus decimals are cut, not rounded: 12,345 under two decimals gives 1234. Missing date parts
// come from P4, so 1/5 with 211226 takes year 26. For type 7 the reference year also decides
// whether 29/2 exists: it is refused with 211225 and accepted with 211224.
TEST_F(Conversion, NumbersAndDatesUnderTheirMasks) {
  const NumberCase cases[] = {
      // numbers with implied decimals
      {5, "ZZZ.ZZ9,99", 10, "1.234,5", "", 0, "123450", "  1.234,50", "1 234.5   "},
      {5, "ZZZ.ZZ9,99", 10, "12,5", "", 0, "1250", "     12,50", "12.5      "},
      {5, "ZZZ.ZZ9,99", 10, "      12,5", "", 0, "1250", "     12,50", nullptr},
      {5, "ZZZ.ZZ9,99", 10, "", "", 0, "", "      0,00", nullptr},
      {5, "ZZZ.ZZ9,99", 10, "0,00", "", 0, "", "      0,00", nullptr},
      {5, "ZZZ.ZZ9,99", 10, "-12,5", "", 0, "-1250", "    -12,50", nullptr},
      {5, "ZZZ.ZZ9,99", 10, "-1234,5", "", 0, "-123450", " -1.234,50", nullptr},
      {5, "ZZZ.ZZ9,99", 10, "+5", "", 0, "+500", "     +5,00", nullptr},
      {5, "ZZZ.ZZ9,99", 10, "12,345", "", 0, "1234", "     12,34", nullptr},
      {5, "ZZZ.ZZ9,99", 10, "123,4", "", 0, "12340", "    123,40", nullptr},
      {5, "ZZZ.ZZ9", 7, "-123", "", 0, "-123", "   -123", nullptr},
      {5, "ZZZ.ZZ9,99_", 10, "12,5", "", 0, "1250", "_____12,50", nullptr},
      {5, "", 8, "123456", "", 0, "123456", " 123.456", nullptr},
      {5, "", 8, "1234567", "", 0, "1234567", " 1234567", nullptr},
      {3, "ZZZZ9", 5, "0042", "", 0, "42", "   42", nullptr},
      {4, "99999", 5, "42", "", 0, "42", "00042", nullptr},
      // the sign right after the last digit, whatever the mask has there
      {4, "99999", 5, "-42", "", 0, "-42", "00-42", nullptr},
      {4, "Z9999", 5, "-123", "", 0, "-123", " -123", nullptr},
      {5, "ZZZ.ZZ9", 7, "-1234", "", 0, "-1234", " -1.234", nullptr},
      // refused numbers: class as code, CURPOS at the offending character
      {5, "ZZZ.ZZ9,99", 10, "12.34", "", 5, "", "12.34", nullptr, 3},
      {5, "ZZZ.ZZ9,99", 10, "  12.34", "", 5, "", "  12.34", nullptr, 5},
      {5, "ZZZ.ZZ9,99", 10, "1a", "", 5, "", "1a", nullptr, 2},
      {5, "ZZZ.ZZ9,99", 10, "1-2", "", 5, "", "1-2", nullptr, 2},
      {5, "ZZZ.ZZ9,99", 10, "1+2", "", 5, "", "1+2", nullptr, 2},
      {5, "ZZZ.ZZ9,99", 10, "1,2,3", "", 5, "", "1,2,3", nullptr, 2},
      {5, "ZZZ.ZZ9,99", 10, "1/2", "", 5, "", "1/2", nullptr, 2},
      {3, "ZZZZ9", 5, "1,5", "", 3, "", "1,5", nullptr, 2},
      // more integer digits than the mask holds: refused, not shown cut
      {5, "ZZZ.ZZ9,99", 10, "12345678", "", 5, "", "12345678", nullptr, 1},
      {5, "ZZ9,99", 6, "-999,5", "", 5, "", "-999,5", nullptr, 1},
      // dates
      {6, "99/99/99", 8, "29/02/00", "211226", 0, "290200", "29/02/00", "290200"},
      {6, "99/99/99", 8, "31/04/99", "211226", 6, "", "31/04/99", nullptr},
      {6, "99/99/99", 8, "31/02/25", "211226", 6, "", "31/02/25", nullptr},
      {6, "99/99/99", 8, "29/02/24", "211226", 0, "290224", "29/02/24", nullptr},
      {6, "99/99/99", 8, "30/11/26", "211226", 0, "301126", "30/11/26", nullptr},
      {6, "99/99/99", 8, "15", "211226", 0, "151226", "15/12/26", "151226"},
      {6, "99/99/99", 8, "1/5", "211226", 0, "10526", "01/05/26", "010526"},
      {6, "99/99/99", 8, "10525", "211226", 0, "10525", "01/05/25", "010525"},
      {6, "99/99/99", 8, "01.05.25", "211226", 0, "10525", "01/05/25", nullptr},
      {6, "99/99/99", 8, "5", "", 0, "50100", "05/01/00", "050100"},
      {6, "99/99/9999", 10, "1/5/2025", "21122026", 0, "1052025", "01/05/2025", "01052025"},
      {6, "99/99/9999", 10, "15052025", "", 0, "15052025", "15/05/2025", nullptr},
      {6, "99/99/99", 8, "1/5/2025", "211226", 6, "", "1/5/2025", nullptr, 4},
      {6, "99/99/99", 8, "12//05", "211226", 6, "", "12//05", nullptr, 3},
      {6, "99/99/99", 8, "123/05", "211226", 6, "", "123/05", nullptr},
      {6, "99/99/99", 8, "12,05", "211226", 6, "", "12,05", nullptr, 3},
      {6, "99/99/99", 8, "0", "99", 0, "", "00/00/00", nullptr},
      {7, "99/99", 5, "3/2", "211226", 0, "302", "03/02", "0302"},
      {7, "99/99", 5, "29/2", "211225", 7, "", "29/2", nullptr},
      {7, "99/99", 5, "29/2", "211224", 0, "2902", "29/02", "2902"},
      {8, "99/99", 5, "0599", "150100", 0, "599", "05/99", "0599"},
      {8, "99/99", 5, "13/26", "150100", 8, "", "13/26", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("type ") + std::to_string(c.type) + " mask \"" + c.mask + "\" field \"" + c.field + "\"");
    state().FLDTYPE = 300 + c.type;
    state().FLDLEN = c.len;
    // Cleared for each row, so that a class left by a refused row cannot pass for this row's
    // result.
    state().SE = 0;
    state().CURPOS = 0;
    lib().WMASK = c.mask;
    // The field is filled to its full length, the fixed-width form in which the other tests here
    // also hand it over.
    lib().WFIELD = pad(c.field, c.len);
    lib().P4 = c.p4;
    WTKED603();
    EXPECT_EQ(state().SE, c.se);
    if (c.se == 0) {
      EXPECT_EQ(lib().WKEY, c.key);
      EXPECT_EQ(lib().WOUT, c.out);
      if (c.fieldOut) {
        // Grouping dots come back as blanks and the decimal comma as a dot, 1.234,5 turning into 1
        // 234.5. Both sides are trimmed, so trailing blanks do not count.
        EXPECT_EQ(rtrim(lib().WFIELD), rtrim(c.fieldOut));
      }
    } else {
      // Only the right end is trimmed. Leading blanks must survive, because CURPOS counts them:
      // the dot in 12.34 is at 3, and with two blanks in front at 5.
      EXPECT_EQ(rtrim(lib().WOUT), c.out);  // the typed text is kept for the display
      // A row that does not pin the position leaves curpos at 0, as 31/04/99 does, where the whole
      // date is wrong and not one character.
      if (c.curpos) {
        EXPECT_EQ(state().CURPOS, c.curpos);
      }
    }
  }
}

// The conversion leaves the field in a form that val can read. Without the rewriting of dot and
// comma, -1.234,56 would not come back as -1234.56.
TEST_F(Conversion, NumberValueReadsBackFromTheField) {
  state().FLDTYPE = 305;
  state().FLDLEN = 10;
  lib().WMASK = "ZZZ.ZZ9,99";
  lib().WFIELD = "-1.234,56 ";
  WTKED603();
  EXPECT_EQ(state().SE, 0);
  EXPECT_DOUBLE_EQ(val(lib().WFIELD), -1234.56);
}

// P4 is an output too: a reference too short to use is overwritten with first of January, year
// zero.
TEST_F(Conversion, ShortReferenceDateIsReplacedByTheDefault) {
  state().FLDTYPE = 306;
  state().FLDLEN = 10;
  lib().WMASK = "99/99/9999";
  lib().WFIELD = "15052025  ";
  lib().P4 = "";
  WTKED603();
  EXPECT_EQ(lib().P4, "01010000");
  // P4 now holds the default from the first call, so a short value has to be set again. This time
  // the six-digit form is expected, where the full date before gave eight digits.
  lib().P4 = "1";
  lib().WFIELD = "15/5      ";
  WTKED603();
  EXPECT_EQ(lib().P4, "010100");
}

// With FLDTYPE 0 the call runs the other way: the field holds a key such as 123450 and only its
// display form is wanted. The class arrives in SE and must still be there afterwards, so SE is no
// error status here.
TEST_F(Conversion, LayoutOnlyCallKeepsTheStatusAsTheClass) {
  struct Case {
    const char* mask;
    int len, se;
    const char* field;
    const char* out;
  } cases[] = {
      {"ZZZ.ZZ9,99", 0, 5, "123450", "  1.234,50"},
      {"ZZZ.ZZ9,99", 0, 5, "0", "      0,00"},
      {"ZZZ.ZZ9,99", 0, 5, " -5", "     -0,05"},
      {"99/99/99", 0, 6, "10526", "01/05/26"},
      {"", 8, 5, "1234567", " 1234567"},
      {"", 8, 5, "123456", " 123.456"},
      {"9999_", 4, 4, "12", "0012"},
      {"9999_", 4, 4, "", "0000"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.mask) + " " + c.field);
    state().FLDTYPE = 0;
    state().FLDLEN = c.len;
    state().SE = c.se;
    lib().WMASK = c.mask;
    lib().WFIELD = c.field;
    WTKED603();
    EXPECT_EQ(lib().WOUT, c.out);
    EXPECT_EQ(state().SE, c.se);
  }
}

// Class 0 keeps case, accents and leading blanks, while classes 1 and 2 turn letters into plain
// capitals and squeeze blanks. A mask of underscores fills the unused end of WOUT but not WFIELD.
// A field with nothing in it gives SE 2.
TEST_F(Conversion, TextFilterByClass) {
  struct Case {
    int cls;
    const char* mask;
    int len;
    // One literal is split after \x01 because the c that follows would otherwise be read as a
    // further hex digit.
    const char* field;  // code page 437
    const char* want;   // WFIELD
    const char* out;    // WOUT
    int se;
  } cases[] = {
      {1, "", 16, "ROSSI ,  MARIO", "ROSSI,MARIO", "ROSSI,MARIO", 0},
      {1, "", 16, "  rossi   mario", "ROSSI MARIO", "ROSSI MARIO", 0},
      {1, "", 12, "perch\x82 per\x95", "PERCH PERO", "PERCH PERO", 0},
      {1, "", 12, "a & b (c)", "A & B (C)", "A & B (C)", 0},
      {1, "", 8, "a_b\x01" "c", "A B C", "A B C", 0},
      {0, "", 12, "caff\x8A {x}~", "caff\x8A  x ~", "caff\x8A  x ~", 0},
      {0, "", 8, "  a  b", "  a  b", "  a  b", 0},
      {2, "", 10, "a/b c?d", "A/B C D", "A/B C D", 0},
      {2, "__________", 10, "a/b c?d", "A.B C D", "A.B C D___", 0},
      {2, "", 10, "x(y)z", "X Y Z", "X Y Z", 0},
      {2, "", 10, "50% $3 'a'", "50%$3'A'", "50%$3'A'", 0},
      {1, "__________", 10, "ab", "AB", "AB________", 0},
      {1, "", 6, "  ", "", "", 2},
      {0, "", 6, "__", "", "", 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.field);
    state().FTYPU = c.cls;
    state().FLDLEN = c.len;
    state().SE = 0;
    lib().WMASK = c.mask;
    lib().WFIELD = c.field;
    WTKED604();
    // Compared at full length without trimming, so the filter must hand back exactly len
    // characters, even for an empty field.
    EXPECT_EQ(lib().WFIELD, pad(c.want, c.len));
    EXPECT_EQ(lib().WOUT, pad(c.out, c.len));
    EXPECT_EQ(state().SE, c.se);
  }
}

}  // namespace
}  // namespace vardo
