/*
 * Ties an open channel to a scope through one number, channel_, where 0 means none. The
 * constructor records which kept channels are already open, own() checks against that record, and
 * the channel then leaves by close(), release() or the destructor. The paths differ only in
 * whether a failed close reaches the caller.
 */
#include "library/files/channelguard.hpp"

#include <cassert>

#include "platform/dosfile.hpp"
#include "platform/runerror.hpp"

namespace vardo {

namespace dosfile = platform::dosfile;

namespace {
constexpr int kKept[4] = {1, 2, 10, 11};
}  // namespace

bool ChannelGuard::kept_across_switch(int channel) {
  for (int k : kKept)
    if (channel == k) return true;
  return false;
}

ChannelGuard::ChannelGuard() {
  for (int i = 0; i < 4; ++i) kept_open_[i] = dosfile::is_open(kKept[i]);
}

ChannelGuard::~ChannelGuard() { close_quietly(); }

void ChannelGuard::own(int channel) {
  for (int i = 0; i < 4; ++i)
    assert(!(channel == kKept[i] && kept_open_[i]) && "a channel kept across a program switch is never a work channel");
  // This also closes the channel if it is the one already owned, so a channel must be handed over
  // only once.
  close_quietly();
  channel_ = channel;
}

void ChannelGuard::close() {
  const int ch = channel_;
  // Cleared before the close, so that if the close throws, the destructor finds nothing to close a
  // second time.
  channel_ = 0;
  if (ch > 0 && dosfile::is_open(ch)) dosfile::close(ch);
}

int ChannelGuard::release() {
  const int ch = channel_;
  channel_ = 0;
  return ch;
}

void ChannelGuard::close_quietly() noexcept {
  const int ch = channel_;
  channel_ = 0;
  try {
    // The scope may have closed the channel itself, hence the test before closing.
    if (ch > 0 && dosfile::is_open(ch)) dosfile::close(ch);
  } catch (const platform::RuntimeError&) {
    // The file layer has forgotten the channel: nothing is left to close.
  }
}

}  // namespace vardo
