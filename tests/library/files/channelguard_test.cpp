// The owner of a work channel.
#include "library/files/channelguard.hpp"

#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/dosfile.hpp"
#include "tests/support/fixture.hpp"

namespace vardo {
namespace {

namespace dosfile = platform::dosfile;

class ChannelOwner : public test::SuiteTest {
 protected:
  // Opens a random work file on the free channel and returns it.
  static int open_work() {
    const int ch = dosfile::freefile();
    dosfile::open(ch, "CHGUARD.TMP", dosfile::Mode::Random, 16);
    return ch;
  }
};

TEST_F(ChannelOwner, ClosesOnEveryWayOutUnlessReleased) {
  int ch = 0;
  {
    ChannelGuard guard;
    ch = open_work();
    guard.own(ch);
    EXPECT_TRUE(dosfile::is_open(ch));
  }
  EXPECT_FALSE(dosfile::is_open(ch)) << "normal end of the scope";

  try {
    ChannelGuard guard;
    ch = open_work();
    guard.own(ch);
    throw std::runtime_error("on its way out");
  } catch (const std::runtime_error&) {
  }
  EXPECT_FALSE(dosfile::is_open(ch)) << "an exception";

  {
    ChannelGuard guard;
    ch = open_work();
    guard.own(ch);
    guard.close();
    EXPECT_FALSE(dosfile::is_open(ch));
    EXPECT_EQ(guard.channel(), 0);
  }

  int kept = 0;
  {
    ChannelGuard guard;
    ch = open_work();
    guard.own(ch);
    kept = guard.release();
  }
  EXPECT_EQ(kept, ch);
  EXPECT_TRUE(dosfile::is_open(ch)) << "released";
  dosfile::close(ch);
  dosfile::kill("CHGUARD.TMP");
}

// A work file may land on a free channel 1; a channel 1 that was open before
// the guard belongs to the program and is refused.
TEST_F(ChannelOwner, TakesAFreeKeptNumberButNeverAnOpenKeptChannel) {
  dosfile::close_all();
  {
    ChannelGuard guard;
    const int ch = open_work();
    ASSERT_EQ(ch, 1);
    guard.own(ch);
  }
  EXPECT_FALSE(dosfile::is_open(1));

  dosfile::open(1, "CHGUARD.TMP", dosfile::Mode::Random, 16);
  EXPECT_DEBUG_DEATH(
      {
        ChannelGuard guard;
        guard.own(1);
        guard.release();  // without asserts the statement runs: channel 1 stays
      },
      "kept across a program switch");
  EXPECT_TRUE(dosfile::is_open(1));
  dosfile::close(1);
  dosfile::kill("CHGUARD.TMP");
}

}  // namespace
}  // namespace vardo
