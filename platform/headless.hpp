// The headless back end: input from a key script, the screen back as text.
//
// Script language (one item after another, separated by blanks or lines;
// "#" starts a comment):
//   Enter  Esc  F5  Shift+Home  Ctrl+End  Alt+X  a      a named key (keys.hpp)
//   Down*3                                             a key repeated
//   "text" or Text "text"                              typed characters (UTF-8 in
//                                                      the script, code page 437 inside)
//   Key(0,59)  Key(13,28,2)                            a raw key: character, scan, shift flags
//   Click 5,10                                         a left click on row 5, column 10
//   Wait 2.5                                           2.5 seconds pass before the next item
//   Screen                                             print the screen at the next wait or peek
// With separate_screens, screens after the first are preceded by a line
// "---- screen N ----".
// The clock is simulated: each wait of the program advances it. Keys are
// delivered one per wait or peek. Once the script is used up, the run ends
// after 60 simulated seconds of waiting (RunEnded) and the screen is printed.
#pragma once
#include <deque>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/console.hpp"

namespace platform {

struct ScriptItem {
  enum class Kind { Key, Click, Wait, Screen } kind = Kind::Key;
  BiosKey key{};
  int row = 0, col = 0;
  double seconds = 0;
  bool operator==(const ScriptItem&) const = default;
};

class ScriptError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Throws ScriptError naming the line and the item that could not be read.
std::vector<ScriptItem> parse_script(std::string_view text);

class HeadlessBackend : public Backend {
 public:
  // `out` receives the screens that "Screen" items ask for; with `attrs` each
  // row is followed by its attribute bytes in hexadecimal.
  HeadlessBackend(std::vector<ScriptItem> script, std::ostream* out = nullptr, bool attrs = false);

  void poll(double timeout, std::vector<InputEvent>& out) override;
  void beep() override { ++beeps_; }

  // The screen as the dump prints it.
  std::string dump() const;
  // Writes the dump to `out`, after the separator line when a screen was
  // written before and separate_screens is set; `note` is added to that line.
  void write_dump(std::ostream& out, const std::string& note = {});
  bool script_done() const { return items_.empty(); }
  // More items after those still waiting (a caller that feeds the keys step
  // by step); the idle time since the script ran out starts again.
  void append(const std::vector<ScriptItem>& items);
  int beeps() const { return beeps_; }
  double idle_limit = 60.0;
  bool separate_screens = false;  // the separator line between screens

 private:
  void advance(double s);
  std::deque<ScriptItem> items_;
  std::ostream* out_;
  bool attrs_;
  double t_ = 0;      // simulated seconds this back end let pass
  double due_ = 0;    // when the next key or click may be delivered
  double idle_ = 0;   // waiting since the script ran out
  int beeps_ = 0;
  int dumps_ = 0;     // screens written so far
};

}  // namespace platform
