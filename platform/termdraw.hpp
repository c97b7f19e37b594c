// Drawing the 25 x 80 screen buffer on an ANSI terminal.
//
// TermDisplay keeps a copy of what it last sent and, on each draw, appends to
// an output string only the cells that differ from it (every cell after
// invalidate()), then places and shapes the cursor. It never writes to a
// device itself: the terminal back end sends the string, tests read it.
//
// Cells are drawn as their code page 437 glyphs in UTF-8, in the DOS colours
// mapped to the terminal's: sixteen colours where it has them, else eight with
// bold for the bright foregrounds, else as a monochrome adapter shows them:
// reverse video for a background, underline for foreground 1 on black. Attribute bit 7 blinks where the terminal can blink (or is the
// bright background bit when the screen's blink is off).
#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "platform/screen.hpp"

namespace platform {

// What the terminal can do, from its description. The defaults are those of
// an xterm-like terminal.
struct TermCaps {
  int colors = 16;                           // 16+: bright by number; 8: bold; fewer: none
  bool blink = true;                         // shows SGR 5
  std::string enter_screen = "\x1b[?1049h";  // to the alternate screen (empty: none)
  std::string leave_screen = "\x1b[?1049l";  // back from it
  std::string cursor_hide = "\x1b[?25l";
  std::string cursor_small = "\x1b[?25h";    // shown, as the thin DOS cursor
  std::string cursor_large = "\x1b[?25h";    // shown, as the insert-mode block
  std::string cursor_reset = "\x1b[?25h";    // shown in the user's own shape
};

// Mouse reporting of the terminal: off, presses and releases (with motion
// while a button is held), or every motion too. SGR coordinates where the
// terminal has them, X10 otherwise.
enum class MouseReport { Off, Buttons, Motion };
const char* mouse_report_bytes(MouseReport m);

class TermDisplay {
 public:
  explicit TermDisplay(const TermCaps& caps = {});

  // Puts the terminal in the state the display expects (alternate screen,
  // no line wrap, cursor hidden, cleared), and back (colours, wrap, cursor
  // and mouse reporting as a shell expects them, the user's screen back).
  const std::string& start_bytes() const { return start_; }
  const std::string& reset_bytes() const { return reset_; }

  // True when draw() would send anything for `s`.
  bool changed(const Screen& s) const;
  // Appends what makes the terminal show `s`.
  void draw(const Screen& s, std::string& out);
  // The terminal's content is unknown (resized, resumed): the next draw
  // clears it and sends every cell.
  void invalidate() { valid_ = false; }
  bool valid() const { return valid_; }
  // Appends a notice that a terminal of cols x rows is too small; the next
  // draw repaints everything.
  void too_small(int cols, int rows, std::string& out);

  // The SGR sequence that draws attribute `attr` (blink: the screen's blink mode).
  const std::string& sgr(uint8_t attr, bool blink) const { return sgr_[blink ? 1 : 0][attr]; }

 private:
  struct CursorState {
    bool visible = false;
    bool large = false;
    int row = 0, col = 0;
    bool operator==(const CursorState&) const = default;
  };
  static CursorState cursor_of(const Screen& s);

  TermCaps caps_;
  std::string start_, reset_;
  std::array<std::array<std::string, 256>, 2> sgr_;
  std::array<std::string, 256> glyph_;  // UTF-8 of each byte's glyph

  bool valid_ = false;  // shown_ matches the terminal
  std::array<std::array<Cell, Screen::kCols>, Screen::kRows> shown_{};
  bool shown_blink_ = true;
  uint64_t shown_generation_ = 0;
  CursorState shown_cursor_;
  int attr_ = -1;  // attribute the terminal draws with now; -1 unknown
};

}  // namespace platform
