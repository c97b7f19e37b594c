// Lire/Euro conversion: LIRA, EURO, STE, VDOVEL and the journal rows of VDOEUR.
#include <gtest/gtest.h>

#include <string>

#include "library/core/basic.hpp"
#include "library/core/resets.hpp"
#include "library/core/state.hpp"
#include "library/money/euro.hpp"
#include "library/money/lira.hpp"
#include "library/money/ste.hpp"
#include "library/money/vdoeur.hpp"
#include "library/money/vdovel.hpp"
#include "platform/headless.hpp"
#include "platform/keyboard.hpp"
#include "platform/screen.hpp"
#include "tests/support/fixture.hpp"

namespace vardo {
namespace {

// CA with the rate record "$0002," and the rate text at columns 228-234.
std::string ca_with_rate(const std::string& rate) {
  return std::string(160, ' ') + pad("$0002,", 67) + pad(rate, 7) + std::string(6, ' ');
}

class LireEuro : public test::SuiteTest {
 protected:
  void SetUp() override {
    SuiteTest::SetUp();
    state().CA = ca_with_rate("1936.27");
  }
  // A 128-character journal row of `kind` with the given fields (column, text).
  static std::string row(const std::string& kind, std::initializer_list<std::pair<long, std::string>> fields) {
    std::string r = pad(kind, 128);
    for (const auto& [col, text] : fields) mid_assign(r, col, text);
    return r;
  }
};

TEST_F(LireEuro, BothDirectionsAtTheDemoRate) {
  struct Case {
    double in, lira, euro;
  } cases[] = {
      {100, 1936, 5},  {-100, -1936, -5}, {0, 0, 0},         {5809, 112478, 300},
      {-1000, -19363, -52}, {1936270, 37491415, 100000}, {100000, 1936270, 5165},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(LIRA(c.in), c.lira) << c.in;
    EXPECT_EQ(EURO(c.in), c.euro) << c.in;
  }
  EXPECT_EQ(LIRA(EURO(1936270)), 1936270);  // one Euro and back
}

TEST_F(LireEuro, TheRateIsReadOncePerProgram) {
  EXPECT_EQ(EURO(5809), 300);
  EXPECT_EQ(LIRA(100), 1936);
  state().CA = ca_with_rate("0000000");
  EXPECT_EQ(EURO(5809), 300);  // the caches keep the rate of the first call
  EXPECT_EQ(LIRA(100), 1936);
  reset_modules();              // the next program
  EXPECT_EQ(EURO(5809), 0);     // no rate: nothing converts
  EXPECT_EQ(LIRA(100), 0);
  reset_modules();
  state().CA = ca_with_rate("abc");
  EXPECT_EQ(EURO(5809), 0);
}

TEST_F(LireEuro, SteGivesTheFirmsCurrency) {
  state().FIRM.assign(2, std::string(366, ' '));
  std::string& firm = state().FIRM[1];
  firm[364] = 'E';
  EXPECT_EQ(STE("12345", 3), 12345);  // blank data letter in a Euro firm: Euro
  firm[360] = 'L';
  EXPECT_EQ(STE("193627", 1), 10000);  // kind 1 in Lire
  firm[361] = 'E';
  EXPECT_EQ(STE("193627", 2), 193627);
  firm[364] = 'L';
  EXPECT_EQ(STE("100", 2), 1936);   // Euro data in a Lire firm
  EXPECT_EQ(STE("100", 7), 100);    // blank data letter in a Lire firm: Lire
}

TEST_F(LireEuro, JournalRowsAreCompletedInTheMissingCurrency) {
  struct Case {
    std::string in, want;
  } cases[] = {
      // "F": Lire 1,000,000 + VAT 200,000; Euro VAT = EURO(total) - EURO(amount).
      {row("F", {{47, "0001000000"}, {59, "000200000"}}),
       row("F", {{47, "0001000000"}, {59, "000200000"}, {94, "0000051646"}, {104, "0000010329"}, {128, "L"}})},
      // "F" without a VAT field: only the amount.
      {row("F", {{47, "0001000000"}}), row("F", {{47, "0001000000"}, {94, "0000051646"}, {128, "L"}})},
      // "F" from Euro: each amount by itself.
      {row("F", {{94, "0000051646"}, {104, "0000010329"}}),
       row("F", {{47, "0001000006"}, {59, "000199997"}, {94, "0000051646"}, {104, "0000010329"}, {128, "E"}})},
      // "H" from Lire and from Euro, 11-digit Lire fields.
      {row("H", {{38, "00001000000"}, {50, "00000200000"}}),
       row("H", {{38, "00001000000"}, {50, "00000200000"}, {94, "0000051646"}, {104, "0000010329"}, {128, "L"}})},
      {row("H", {{94, "0000051646"}, {104, "0000010329"}}),
       row("H", {{38, "00001000006"}, {50, "00000199997"}, {94, "0000051646"}, {104, "0000010329"}, {128, "E"}})},
      // Both sides filled, or neither: only the mark is cleared.
      {row("F", {{47, "0001000000"}, {94, "0000051646"}, {128, "L"}}),
       row("F", {{47, "0001000000"}, {94, "0000051646"}})},
      {row("F", {{128, "E"}}), row("F", {})},
      // Rows that are not handled keep everything, the mark too.
      {row("FD", {{47, "0001000000"}, {128, "X"}}), row("FD", {{47, "0001000000"}, {128, "X"}})},
      {row("D", {{47, "0001000000"}, {128, "X"}}), row("D", {{47, "0001000000"}, {128, "X"}})},
      // A Lire amount that would not fit its field: the row stays unconverted.
      {row("F", {{94, "9999999999"}, {128, "X"}}), row("F", {{94, "9999999999"}, {128, "X"}})},
      {row("H", {{94, "0000000100"}, {104, "9999999999"}}), row("H", {{94, "0000000100"}, {104, "9999999999"}})},
  };
  for (const auto& c : cases) {
    std::string r = c.in;
    VDOEUR(r);
    EXPECT_EQ(r, c.want) << c.in;
  }
}

TEST_F(LireEuro, HRowsTakeTheWorkingTotalsForZeroAmounts) {
  state().TOTL = 500000;
  state().TOTE = 200000;
  std::string r = row("H", {{38, "00000000000"}, {50, "00000000000"}});
  VDOEUR(r);
  // EURO(500000) = 25823; EURO(700000) - EURO(500000) = 10329.
  EXPECT_EQ(r, row("H", {{38, "00000000000"}, {50, "00000000000"}, {94, "0000025823"}, {104, "0000010329"}, {128, "L"}}));
}

TEST_F(LireEuro, AMissingOrZeroRateIsReportedAndStopsTheConversion) {
  for (const char* rate : {"", "0000000", "abc"}) {
    test::reset_all();
    auto& backend = script("");
    (void)backend;
    state().CA = ca_with_rate(rate);
    platform::screen().cursor_row = 5;
    platform::screen().cursor_col = 10;
    VDOVEL();
    EXPECT_EQ(state().SE, 99) << rate;
    EXPECT_NE(platform::screen().text_utf8().find("*Manca coefficiente di conversione Lire-Euro!"), std::string::npos) << rate;
    EXPECT_EQ(platform::screen().cursor_row, 5);
    EXPECT_EQ(platform::screen().cursor_col, 10);

    // VDOEUR checks once, then leaves every row of the program untouched.
    state().SE = 0;
    std::string r = row("F", {{47, "0001000000"}, {128, "X"}});
    const std::string before = r;
    VDOEUR(r);
    EXPECT_EQ(r, before) << rate;
    platform::screen() = platform::Screen{};
    state().CA = ca_with_rate("1936.27");  // a rate that comes later is not seen
    VDOEUR(r);
    EXPECT_EQ(r, before) << rate;
    EXPECT_EQ(platform::screen().text_utf8().find("Manca"), std::string::npos) << rate;  // not shown again
  }
}

TEST_F(LireEuro, APresentRateSaysNothing) {
  script("");
  state().SE = 7;
  VDOVEL();
  EXPECT_EQ(state().SE, 0);
  EXPECT_EQ(platform::screen().text_utf8().find("Manca"), std::string::npos);
}

TEST_F(LireEuro, AKeyEndsTheWaitAndStaysForTheCaller) {
  script("Wait 1 Enter");
  state().CA = ca_with_rate("");
  VDOVEL();
  ASSERT_FALSE(platform::keyboard::empty());
  EXPECT_EQ(platform::keyboard::front()->ch, 13);
}

}  // namespace
}  // namespace vardo
