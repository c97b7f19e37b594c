// The VAT recomputation before a register print: the operation codes each
// step machine receives, recorded by fakes in place of VDOIVI and VDOIBU.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "library/core/basic.hpp"
#include "library/core/state.hpp"
#include "programs/vat/recompute.hpp"
#include "tests/support/fixture.hpp"

namespace vardo {
namespace {

// Swaps the two step machines behind vat::vat_steps() for recorders, then runs vat::recompute_vat
// on made-up firm records. Each step takes its operation code from the shared field WVATOP, so a
// recorder only has to append that field to its vector, ivi or ibu. The tests compare the vectors
// with the expected code sequences, and can make a chosen call report an error through SE and MSG
// to see whether the run stops.
class VatRecompute : public test::SuiteTest {
 protected:
  void SetUp() override {
    SuiteTest::SetUp();
    // The lambdas hold `this`, so a test can change fail_ivi or fail_ibu after SetUp and the next
    // call sees it.
    vat::vat_steps() = {[this] { record(ivi, fail_ivi); }, [this] { record(ibu, fail_ibu); }};
  }
  // fail_at counts calls from 1 since the vector was last cleared; 0 never matches, because the
  // code is pushed before the size is compared.
  void record(std::vector<int>& calls, int fail_at) {
    calls.push_back(lib().WVATOP);
    if (static_cast<int>(calls.size()) == fail_at) {
      state().SE = fail_se;
      state().MSG = "*Errore ventilazione";
    }
  }
  // A firm record with the given 245, 252, 253 and 229.
  static std::string firm(char activity, char frequency, char groups, char used) {
    // Record positions count from 1 and string indexes from 0, so position 245 is f[244].
    std::string f(366, ' ');
    f[244] = activity;
    f[251] = frequency;
    f[252] = groups;
    f[228] = used;
    return f;
  }
  std::vector<int> ivi, ibu;
  int fail_ivi = 0, fail_ibu = 0, fail_se = 0;
};

TEST_F(VatRecompute, TheCodesOfEachStep) {
  struct Case {
    const char* name;
    char activity, frequency, groups, used;
    bool euro, ventilation;
    std::vector<int> ivi, ibu;
  };
  // With activity B, frequency 1 and 3 groups the ventilation codes are 0, 1, 13 (10 + groups), 7
  // (6 + frequency), then the negated year and month of the end date. A blank activity gives 15
  // whatever the groups here, and Euro appends 90.
  const Case cases[] = {
      {"Lire, no activity letter", ' ', '0', '2', ' ', false, true, {0, 0, 15, 6, -2025, -3}, {}},
      {"Euro, activities A", 'A', '0', '2', ' ', true, true, {0, 0, 12, 6, -2025, -3, 90}, {}},
      {"activities B, quarterly", 'B', '1', '3', ' ', false, true, {0, 1, 13, 7, -2025, -3}, {}},
      {"activities K", 'K', '2', '1', ' ', true, true, {0, 2, 11, 8, -2025, -3, 90}, {}},
      {"no groups: no ventilation even in Euro", 'K', '0', '0', ' ', true, true, {}, {}},
      {"not recomputed: no ventilation", 'A', '0', '2', ' ', true, false, {}, {}},
      {"used goods, monthly, Lire", ' ', '0', '0', '4', false, true, {}, {0, 4}},
      {"used goods, quarterly, Euro", ' ', '1', '0', '8', true, false, {}, {0, 8, 1, 90}},
      {"used goods beside the ventilation", 'A', '0', '1', '2', false, true, {0, 0, 11, 6, -2025, -3}, {0, 2}},
      {"regime digit out of range", ' ', '0', '0', '9', true, true, {}, {}},
      {"regime digit 1", ' ', '0', '0', '1', true, true, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ivi.clear();
    ibu.clear();
    const std::string f = firm(c.activity, c.frequency, c.groups, c.used);
    const vat::RecomputeResult r =
        vat::recompute_vat({.firm = &f, .euro = c.euro, .end = "310325", .ventilation = c.ventilation});
    EXPECT_EQ(ivi, c.ivi);
    EXPECT_EQ(ibu, c.ibu);
    EXPECT_FALSE(r.stopped);
    EXPECT_EQ(r.ventilated, !c.ivi.empty());
    EXPECT_EQ(r.used_goods, !c.ibu.empty());
  }
}

TEST_F(VatRecompute, TheYearIsTheFourDigitYearOfTheEnd) {
  const std::string f = firm(' ', '0', '1', ' ');
  // The two-digit year is widened before it is negated: 99 gives -1999 and 24 gives -2024.
  for (auto [end, year] : {std::pair{"311299", -1999}, {"300624", -2024}}) {
    ivi.clear();
    vat::recompute_vat({.firm = &f, .end = end, .ventilation = true});
    ASSERT_EQ(ivi.size(), 6u);
    EXPECT_EQ(ivi[4], year) << end;
    EXPECT_EQ(ivi[5], -static_cast<int>(val(mid(end, 3, 2)))) << end;
  }
}

TEST_F(VatRecompute, TheStopRules) {
  struct Case {
    vat::StopRule rule;
    int se;
    bool stops;
  };
  const Case cases[] = {
      {vat::StopRule::Above200, 210, true},
      {vat::StopRule::Above200, 200, false},
      {vat::StopRule::Above200, 101, false},
      {vat::StopRule::NonZero, 101, true},
      {vat::StopRule::NonZero, 210, true},
  };
  // In Euro this firm takes seven ventilation codes and three used-goods codes (0, 2, 90), the
  // counts expected below when nothing stops the run.
  const std::string f = firm('A', '0', '2', '2');
  for (const Case& c : cases) {
    SCOPED_TRACE(c.se);
    // Without clearing, the size would carry over from the previous case and the third call would
    // not be the one that fails.
    ivi.clear();
    ibu.clear();
    fail_ivi = 3;
    fail_se = c.se;
    const vat::RecomputeResult r =
        vat::recompute_vat({.firm = &f, .euro = true, .end = "310325", .ventilation = true, .stop = c.rule});
    EXPECT_EQ(r.stopped, c.stops);
    EXPECT_EQ(ivi.size(), c.stops ? 3u : 7u);
    EXPECT_EQ(ibu.size(), c.stops ? 0u : 3u);  // a stop skips the used goods too
    if (c.stops) {
      EXPECT_EQ(state().SE, c.se);
      EXPECT_EQ(state().MSG, "*Errore ventilazione");
    }
  }
  // A used-goods step stops the same way.
  ivi.clear();
  ibu.clear();
  fail_ivi = 0;
  fail_ibu = 2;
  // 212 stops the run under either rule, so the default rule used below does not matter.
  fail_se = 212;
  const vat::RecomputeResult r = vat::recompute_vat({.firm = &f, .end = "310325", .ventilation = true});
  EXPECT_TRUE(r.stopped);
  // The ventilation had already finished when the used-goods step failed, so its flag stays set.
  EXPECT_TRUE(r.ventilated);
  EXPECT_FALSE(r.used_goods);
  EXPECT_EQ(ibu, (std::vector<int>{0, 2}));
}

}  // namespace
}  // namespace vardo
