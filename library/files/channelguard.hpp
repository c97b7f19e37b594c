// The one owner of a work channel for the length of a scope.
//
// A procedure that opens a work file on a channel hands the channel to a
// ChannelGuard; the guard closes it on every way out of the scope (a normal
// return, a run-time error, a procedure failure), so no catch block has to
// repeat the close.
//
//   ChannelGuard guard;         // made before the open
//   open the file on ch         // by number, by FREEFILE or through WTKED004
//   guard.own(ch);              // from here anything may throw: ch is closed
//   guard.close();              // the normal end, where a failed close must be seen
//   int kept = guard.release(); // or: the channel stays open for the caller
//
// Contract:
// - Only for work channels that the scope itself opened. Channels 1 and 2
//   (the firm's journal and general archive), 10 (the print output) and 11
//   (the account index's overflow file) outlive a program switch: a guard
//   never takes over one of them that was already open when the guard was
//   made (an assert). A work file that the free-channel search put on one of
//   those numbers, because it was free, is the scope's own and may be owned.
// - The destructor closes a channel that is still open and swallows a failed
//   close (the file layer forgets the channel either way), since it may run
//   while another error is on its way out; close() lets the failure through.
// - Channel 0 means "nothing owned".
#pragma once

namespace vardo {

class ChannelGuard {
 public:
  // Notes which of the channels kept across a program switch are open now.
  ChannelGuard();
  ~ChannelGuard();
  ChannelGuard(const ChannelGuard&) = delete;
  ChannelGuard& operator=(const ChannelGuard&) = delete;

  // Starts owning `channel`, which the scope has opened since the guard was
  // made; a channel owned before is closed first.
  void own(int channel);
  int channel() const { return channel_; }
  // Closes the channel now (a run-time error of the close propagates); the
  // guard then owns nothing.
  void close();
  // Gives the channel up, open; returns it.
  int release();

  // Whether the channel number is one that outlives a program switch (1, 2, 10, 11).
  static bool kept_across_switch(int channel);

 private:
  void close_quietly() noexcept;
  int channel_ = 0;
  bool kept_open_[4] = {};  // channels 1, 2, 10, 11 open when the guard was made
};

}  // namespace vardo
