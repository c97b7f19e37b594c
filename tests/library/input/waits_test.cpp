/*
 * Checks four wait routines against a simulated clock. Each test scripts keys, clicks and pauses
 * or pushes keys straight into the type-ahead buffer, calls a routine, and then looks at the
 * returned code, the time passed or the keys left over. The routines differ in what they do with
 * input: a sleep takes the key that ends it, a plain wait discards what was typed, and a pause
 * leaves the key for the caller.
 */
#include <gtest/gtest.h>

#include "library/core/state.hpp"
#include "library/input/keypause.hpp"
#include "library/input/wtkinkey.hpp"
#include "library/input/wtksleep.hpp"
#include "library/input/wtkwait.hpp"
#include "platform/bios.hpp"
#include "platform/console.hpp"
#include "platform/keyboard.hpp"
#include "tests/support/fixture.hpp"

namespace vardo {
namespace {

using Waits = test::SuiteTest;

// Adding whole days keeps differences right across midnight: from 86399 on day 21 to 0 on day 22
// is 1 second. It holds within one month.
double clock_seconds() {
  const auto t = platform::bios::now();
  return t.day * 86400.0 + t.seconds;
}

// The argument goes in as seconds and comes back as the reason for the end: 0 when the time ran
// out, a code for keys such as F6 or Up, and -1 for Enter, a click or a key without a code of its
// own.
TEST_F(Waits, SleepEndsOnAKeyOrAClickOrTheTime) {
  struct Case {
    const char* keys;
    float t;
    float want;
    double waited;  // simulated seconds, at least
  } cases[] = {
      {"Wait 1 F6", 3, 6, 1},   {"Enter", 3, -1, 0}, {"Esc", 3, 11, 0},   {"F5", 3, 5, 0},
      {"Up", 3, 14, 0},         {"Down", 3, 22, 0},  {"\"x\"", 3, -1, 0}, {"F1", 3, -1, 0},
      {"Wait 1 Click 3,3", 3, -1, 1},
      {"Click 3,3", -2, 0, 2},  // no mouse with a negative time
      {"", 2.5, 0, 2.5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    test::reset_all();
    script(c.keys);
    const double start = clock_seconds();
    float t = c.t;
    WTKSLEEP(t);
    EXPECT_EQ(t, c.want);
    // The small allowance absorbs rounding in the sums of seconds.
    EXPECT_GE(clock_seconds() - start + 1e-6, c.waited);
    EXPECT_LT(clock_seconds() - start, c.waited + 0.5);
  }
}

TEST_F(Waits, SleepLeavesTheRestOfTheTypeAhead) {
  script("");
  // A character of 0 with scan code 72 is the Up key, hence the result 14.
  platform::keyboard::push({0, 72, 0});
  platform::keyboard::push({'a', 30, 0});
  float t = 5;
  WTKSLEEP(t);
  EXPECT_EQ(t, 14);
  EXPECT_EQ(platform::keyboard::front()->ch, 'a');
}

TEST_F(Waits, WaitsAcrossMidnightLastTheirWholeLength) {
  script("");
  // Five seconds from 86399 end at second 4 of the next day. A deadline of 86404 compared with
  // seconds since midnight would not be reached.
  platform::bios::set_simulated_clock(2026, 12, 21, 86399);
  float t = 5;
  WTKSLEEP(t);
  EXPECT_EQ(t, 0);
  auto now = platform::bios::now();
  EXPECT_EQ(now.day, 22);
  EXPECT_GE(now.seconds, 3.9);

  platform::bios::set_simulated_clock(2026, 12, 21, 86398);
  WTKWAIT(4);
  now = platform::bios::now();
  EXPECT_EQ(now.day, 22);
  EXPECT_GE(now.seconds, 1.9);
}

TEST_F(Waits, WaitDropsTheKeysTypedMeanwhile) {
  script("\"ab\" Wait 1 Enter");
  // This key is typed before the wait and the scripted ones during it. Neither kind may shorten it
  // or remain afterwards.
  platform::keyboard::push({'z', 44, 0});
  const double start = clock_seconds();
  WTKWAIT(3);
  EXPECT_GE(clock_seconds() - start, 2.99);
  EXPECT_TRUE(platform::keyboard::empty());
}

TEST_F(Waits, InkeyTakesOnlyItsKeys) {
  struct Case {
    const char* keys;
    int want;
  } cases[] = {{"\"x\" F1 Enter", -1}, {"Left Esc", 11}, {"F5", 5}, {"Up", 14}, {"Tab Down", 22}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    test::reset_all();
    script(c.keys);
    platform::keyboard::push({13, 28, 0});  // typed before the prompt: dropped
    lib().WKEY = "left over";
    WTKINKEY();
    EXPECT_EQ(state().KEY, c.want);
    EXPECT_EQ(lib().WKEY, "");
  }
}

// The pause only looks at the buffer, so a key already waiting ends it after 0 seconds and stays
// there. A click is kept too, but the full 2 seconds pass.
TEST_F(Waits, APauseEndsOnAKeyThatStaysButNotOnAClick) {
  struct Case {
    const char* keys;
    bool typed_before;  // a key already in the type-ahead buffer
    double start;       // seconds since midnight
    double waited;      // simulated seconds
    bool key_left, click_left;
  } cases[] = {
      {"", false, 3600, 2, false, false},
      {"Wait 1 Enter", false, 3600, 1, true, false},
      {"", true, 3600, 0, true, false},
      {"Wait 0.5 Click 3,3", false, 3600, 2, false, true},
      {"", false, 86399, 2, false, false},  // across midnight the pause keeps its length
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    test::reset_all();
    script(c.keys);
    platform::bios::set_simulated_clock(2026, 12, 21, c.start);
    if (c.typed_before) platform::keyboard::push({'a', 30, 0});
    const double start = clock_seconds();
    pause_or_key(2);
    EXPECT_GE(clock_seconds() - start + 1e-6, c.waited);
    EXPECT_LT(clock_seconds() - start, c.waited + 0.1);
    EXPECT_EQ(!platform::keyboard::empty(), c.key_left);
    EXPECT_EQ(platform::take_click(), c.click_left);
  }
}

}  // namespace
}  // namespace vardo
