// The seam between the PC model and the outside world, and the one wait
// primitive that every polling loop of the system goes through.
//
// A Backend draws the screen buffer and delivers input events. The default one
// does nothing (no input, nothing drawn): the headless back end is that null
// object plus a key script and a recorder, the terminal back end the real one.
//
// wait_input() and peek_input() are the only places where input enters the PC
// model: each flushes the screen, asks the back end for what is pending and
// moves keys into the BIOS ring and clicks into the mouse model.
#pragma once
#include <deque>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/keys.hpp"
#include "platform/screen.hpp"

namespace platform {

struct InputEvent {
  enum class Kind { Key, Click, MouseMove, Buttons } kind = Kind::Key;
  BiosKey key{};
  int row = 0, col = 0;  // 1-based text cell for mouse events
  int buttons = 0;
};

// Thrown when the run has to end from below the programs: a used-up key
// script, a terminal that went away. The suite's main catches it.
class RunEnded : public std::runtime_error {
 public:
  RunEnded(const std::string& why, int status) : std::runtime_error(why), status(status) {}
  int status;
};

class Backend {
 public:
  virtual ~Backend() = default;
  // Draw what changed since the last flush.
  virtual void flush(const Screen&) {}
  // Append pending input to `out`; when timeout > 0 and nothing is pending,
  // wait up to `timeout` seconds for something to arrive. A back end with a
  // simulated clock advances it by the time it waited, and by at least
  // kClockUnit (below). The do-nothing back end lets the time pass
  // (simulated, or slept on the real clock).
  virtual void poll(double timeout, std::vector<InputEvent>& out);
  virtual void beep() {}
  virtual void mouse_visible(bool) {}
  // Put the outside world back (terminal modes); called once at the end.
  virtual void shutdown() {}
  // Lends the terminal to a program that runs in the foreground: mouse
  // reporting off and the terminal's own modes back, as at the end of a run.
  virtual void hand_over() {}
  // Takes the terminal back after hand_over(): the suite's modes again, and
  // every cell of the screen redrawn (the program left its own on it).
  virtual void take_back() {}
};

// The least step of the simulated clock: a wait shorter than this still moves
// it by this much, since a smaller amount may be lost in the rounding of the
// time of day (and a wait for what is left would never end).
inline constexpr double kClockUnit = 1e-6;

Backend& backend();
// Installs a back end (nullptr: the do-nothing one) and returns the previous one.
std::unique_ptr<Backend> set_backend(std::unique_ptr<Backend> b);

// Peek: flush, take pending input, never wait. True when a key is in the ring.
bool peek_input();
// Wait: flush and wait up to `seconds` for input (0 = just peek); true when a
// key or a click arrived during the call or a key was already in the ring.
bool wait_input(double seconds);
// Lets `seconds` pass whatever arrives meanwhile: input still enters the ring
// (and stays there for the program), but a key does not cut the time short.
// For waits on another workstation, which a typed-ahead key must not shorten.
void pass_time(double seconds);
// True once a click has arrived since the last call (then clears the flag).
bool take_click();

// Drops input that the back end delivered but the ring had no room for yet.
void reset_console();

}  // namespace platform
