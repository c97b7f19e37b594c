/*
 * Checks scripted input without a real keyboard, mouse or clock. parse_script turns text into a
 * list of items, and HeadlessBackend releases them as the program waits or peeks, moving the
 * simulated clock instead of sleeping. Keys come out through the keyboard ring and clicks through
 * the mouse interrupt. Backend, clock, ring and screen are global, so HeadlessTest resets them
 * before and after each test, and a backend must be installed before the first wait.
 */
#include "platform/headless.hpp"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "platform/bios.hpp"
#include "platform/keyboard.hpp"
#include "platform/mouse.hpp"
#include "tests/support/fixture.hpp"

namespace platform {
namespace {

using K = ScriptItem::Kind;

// Builds an expected key item; ch is 0 for keys that produce no character, such as F1, which are
// known by their scan code.
ScriptItem key(uint8_t ch, uint8_t scan, uint8_t shift = 0) {
  ScriptItem it;
  it.key = {ch, scan, shift};
  return it;
}

TEST(Script, ParsesKeysWithModifiersClicksWaitsAndText) {
  struct Case {
    const char* text;
    std::vector<ScriptItem> want;
  };
  ScriptItem click;
  click.kind = K::Click;
  click.row = 5;
  click.col = 10;
  ScriptItem wait;
  wait.kind = K::Wait;
  wait.seconds = 2.5;
  ScriptItem screen;
  screen.kind = K::Screen;
  // A modifier can change the scan code as well as the shift state: F1 is 59 but Shift+F1 is 84,
  // and Home is 71 but Ctrl+Home is 119. A repeat such as Down*3 expands into three separate
  // items. Quoted text is UTF-8 and becomes one key per character, with Shift added for a capital.
  Case cases[] = {
      {"Enter", {key(13, 0x1C)}},
      {"esc", {key(27, 0x01)}},
      {"F1 F10", {key(0, 59), key(0, 68)}},
      {"Shift+F1", {key(0, 84, kShiftLeft)}},
      {"Shift+Home", {key(0, 71, kShiftLeft)}},
      {"Ctrl+Home Ctrl+End", {key(0, 119, kCtrl), key(0, 117, kCtrl)}},
      {"Alt+Right Alt+Ins", {key(0, 157, kAlt), key(0, 162, kAlt)}},
      {"Alt+X", {key(0, 0x2D, kAlt)}},
      {"Ctrl+C", {key(3, 0x2E, kCtrl)}},
      {"Shift+Tab", {key(0, 0x0F, kShiftLeft)}},
      {"Down*3", {key(0, 80), key(0, 80), key(0, 80)}},
      {"\"aB\"", {key('a', 0x1E), key('B', 0x30, kShiftLeft)}},
      {"Text \"1 \"", {key('1', 0x02), key(' ', 0x39)}},
      {"\"\xC3\xA0\"", {key(0x85, 0)}},  // à in code page 437
      {"Key(0,59) Key(13,28,2)", {key(0, 59), key(13, 28, 2)}},
      {"Click 5,10", {click}},
      {"Click(5,10)", {click}},
      {"Wait 2.5", {wait}},
      {"Screen # a comment\n", {screen}},
  };
  for (const auto& c : cases) EXPECT_EQ(parse_script(c.text), c.want) << c.text;
}

TEST(Script, RefusesWhatItCannotRead) {
  // Besides unknown words and an unclosed quote, values out of range are refused: row 30 on a
  // 25-row screen, and 300, which does not fit a byte.
  for (const char* bad : {"Frobnicate", "Click 30,1", "Click 5", "Wait x", "Key(300,1)", "\"open", "Ctrl+1"})
    EXPECT_THROW(parse_script(bad), ScriptError) << bad;
  try {
    parse_script("Enter\nEnter\nBogus");
    FAIL();
  } catch (const ScriptError& e) {
    EXPECT_NE(std::string(e.what()).find("line 3"), std::string::npos);
  }
}

class HeadlessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    vardo::test::reset_all();
    // A fixed start at 09:00 makes the elapsed times repeatable.
    bios::set_simulated_clock(2026, 12, 21, 9 * 3600);
  }
  void TearDown() override { vardo::test::reset_all(); }
  HeadlessBackend& use(const std::string& text) {
    auto b = std::make_unique<HeadlessBackend>(parse_script(text));
    // The pointer is taken before ownership moves to set_backend, so the returned reference holds
    // until another backend is set or the state is reset.
    auto* raw = b.get();
    set_backend(std::move(b));
    return *raw;
  }
};

TEST_F(HeadlessTest, KeysEnterTheRingOnlyWhenTheProgramWaitsOrPeeks) {
  use("a b");
  EXPECT_TRUE(keyboard::empty());
  EXPECT_TRUE(wait_input(1));
  // One wait delivers one key; the b stays in the script until the program asks again.
  EXPECT_EQ(keyboard::take()->ch, 'a');
  EXPECT_TRUE(keyboard::empty());
  EXPECT_TRUE(peek_input());
  EXPECT_EQ(keyboard::take()->ch, 'b');
}

TEST_F(HeadlessTest, WaitsAdvanceTheSimulatedClock) {
  use("Wait 3 x");
  double t0 = bios::now().seconds;
  EXPECT_FALSE(wait_input(1));
  EXPECT_NEAR(bios::now().seconds - t0, 1, 0.01);
  EXPECT_FALSE(wait_input(1));
  // Two seconds have passed, so this wait returns after one more, not after its full five.
  EXPECT_TRUE(wait_input(5));  // the key comes due at 3 s
  EXPECT_NEAR(bios::now().seconds - t0, 3, 0.01);
  EXPECT_EQ(keyboard::take()->ch, 'x');
}

// Runs `work` in a child process; true when it ended within five seconds.
template <class Work>
bool ends_in_time(Work work) {
  // A clock that stops moving would hang the whole test run; a child process can be killed
  // instead. It works on a copy of the memory, so the parent's clock stays where it was.
  pid_t pid = fork();
  if (pid == 0) {
    work();
    // Leaves without running the exit handlers inherited from the test program.
    _exit(0);
  }
  for (int i = 0; i < 500; ++i) {
    int st = 0;
    // With WNOHANG the call returns 0 while the child is still running. A crash or a non-zero exit
    // counts as failure.
    if (waitpid(pid, &st, WNOHANG) == pid) return WIFEXITED(st) && WEXITSTATUS(st) == 0;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  kill(pid, SIGKILL);
  // Collects the killed child so that it does not remain as a zombie.
  waitpid(pid, nullptr, 0);
  return false;
}

TEST_F(HeadlessTest, AWaitOnTheSimulatedClockAlwaysEnds) {
  // Durations whose remainder, after one step, is too small to move a clock
  // at 32407.6 seconds of the day.
  const double waits[] = {0.14302060167127723, 0.7661368727868479, 0.5004807362210215};
  // Time passes both with a scripted backend and with none, and each way must come to an end.
  for (bool headless : {false, true}) {
    SCOPED_TRACE(headless);
    if (headless) {
      // The script is empty, so without a huge idle limit the run could end with RunEnded before
      // the waits are done.
      use("").idle_limit = 1e9;
    } else {
      set_backend(nullptr);
    }
    bios::set_simulated_clock(2026, 12, 21, 32407.6);
    EXPECT_TRUE(ends_in_time([&] {
      for (double w : waits) pass_time(w);
    }));
    // Also starts at 32407.6, because the first block moved only its child's clock. Near that
    // value neighbouring doubles lie about 3.6e-12 apart, so adding a much smaller remainder
    // changes nothing and this loop would repeat forever.
    EXPECT_TRUE(ends_in_time([&] {
      for (double w : waits) {
        const double start = bios::now().seconds;
        while (bios::now().seconds - start < w) wait_input(w - (bios::now().seconds - start));
      }
    }));
  }
}

TEST_F(HeadlessTest, ClicksReachTheMouseModelInVirtualPixels) {
  use("Click 3,7");
  EXPECT_TRUE(wait_input(1));
  EXPECT_TRUE(take_click());
  mouse::Regs r;
  // Function 3 of the mouse interrupt reports the buttons in bx and the position in cx and dx.
  // Cells count from 1 and are 8 pixels wide and high, so column 7 gives 48 and row 3 gives 16.
  r.ax = 3;
  mouse::int33(r);
  EXPECT_EQ(r.bx, 1);
  EXPECT_EQ(r.cx, 6 * 8);
  EXPECT_EQ(r.dx, 2 * 8);
  mouse::int33(r);
  EXPECT_EQ(r.bx, 0);  // released after it was seen
}

TEST_F(HeadlessTest, AUsedUpScriptEndsTheRunAfterSixtySecondsOfWaiting) {
  use("x");
  wait_input(1);
  // With the single key consumed, the waits that follow are pure idle time.
  keyboard::take();
  int waits = 0;
  EXPECT_THROW(
      {
        for (;;) {
          wait_input(1);
          ++waits;
        }
      },
      RunEnded);
  // One-second waits against a sixty-second limit; the margin of one allows for how the last step
  // is counted.
  EXPECT_GE(waits, 59);
  EXPECT_LE(waits, 61);
}

TEST_F(HeadlessTest, ScreenItemsPrintTheScreenAtTheNextWait) {
  std::ostringstream out;
  auto b = std::make_unique<HeadlessBackend>(parse_script("Screen"), &out, true);
  set_backend(std::move(b));
  screen().put_text(1, 1, "Ciao \x85", 0x1F);
  wait_input(0.1);
  std::string s = out.str();
  // The à takes two bytes in UTF-8, so seven characters fill these 8 bytes.
  EXPECT_EQ(s.substr(0, 8), "Ciao \xC3\xA0 ");
  // The attributes follow in hexadecimal, two digits a cell: six cells of 1F for the text, then 07
  // for the untouched cell after it.
  EXPECT_NE(s.find("\n1F1F1F1F1F1F07"), std::string::npos);
}

}  // namespace
}  // namespace platform
