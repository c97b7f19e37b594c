/*
 * Turns the screen buffer into a byte string that brings an ANSI terminal up to date. The
 * constructor builds the strings for every attribute and glyph once, so a draw mostly concatenates
 * them. Each draw compares the buffer with the copy of what was sent last, emits the differing
 * cells, then settles the cursor and records the new state. That copy is updated as bytes are
 * appended, so a caller that loses output must call invalidate() before the next draw.
 */
#include "platform/termdraw.hpp"

#include <cstdio>
#include <string_view>
#include <vector>

#include "platform/codepage.hpp"

namespace platform {
namespace {

// DOS colour numbers (blue 1, cyan 3, red 4, brown 6) to ANSI ones (red 1,
// brown 3, blue 4, cyan 6).
constexpr int kAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};

void cup(std::string& out, int row, int col) {
  char buf[24];
  std::snprintf(buf, sizeof buf, "\x1b[%d;%dH", row, col);
  out += buf;
}

// Starts from SGR 0, so the result doesn't depend on the attribute before it. With 16 colours,
// 0x1E has foreground 14 (bright, 6 maps to 3) and background 1 (maps to 4), giving
// "\x1b[0;93;44m".
std::string make_sgr(const TermCaps& caps, uint8_t attr, bool blink_mode) {
  int fg = attr & 15;
  int bg = (attr >> 4) & 7;
  bool blink = false;
  if (attr & 0x80) {
    if (blink_mode) blink = caps.blink;
    else bg |= 8;
  }
  std::string s = "\x1b[0";
  if (caps.colors >= 16) {
    int f = kAnsi[fg & 7], b = kAnsi[bg & 7];
    s += (fg & 8) ? ";9" + std::to_string(f) : ";3" + std::to_string(f);
    s += (bg & 8) ? ";10" + std::to_string(b) : ";4" + std::to_string(b);
  } else if (caps.colors >= 8) {
    if (fg & 8) s += ";1";
    s += ";3" + std::to_string(kAnsi[fg & 7]) + ";4" + std::to_string(kAnsi[bg & 7]);
  } else {
    // No colour: the monochrome adapter's attributes. A background is reverse
    // video, foreground 1 on black is underlined, bit 3 is bold.
    if (fg & 8) s += ";1";
    if (bg) s += ";7";
    else if ((fg & 7) == 1) s += ";4";
  }
  if (blink) s += ";5";
  return s + "m";
}

}  // namespace

const char* mouse_report_bytes(MouseReport m) {
  switch (m) {
    // Both tracking modes are switched off because the caller doesn't say which one was on.
    case MouseReport::Off: return "\x1b[?1003l\x1b[?1002l\x1b[?1000l\x1b[?1006l";
    case MouseReport::Buttons: return "\x1b[?1000h\x1b[?1002h\x1b[?1006h";
    case MouseReport::Motion: return "\x1b[?1000h\x1b[?1003h\x1b[?1006h";
  }
  return "";
}

TermDisplay::TermDisplay(const TermCaps& caps) : caps_(caps) {
  for (int a = 0; a < 256; ++a) {
    sgr_[0][a] = make_sgr(caps_, static_cast<uint8_t>(a), false);
    sgr_[1][a] = make_sgr(caps_, static_cast<uint8_t>(a), true);
    codepage::append_utf8(glyph_[a], codepage::to_unicode(static_cast<uint8_t>(a)));
  }
  // The alternate screen comes first so that the clear falls on it. With wrapping off, a character
  // in the last column of the bottom row can't scroll the screen.
  start_ = caps_.enter_screen + "\x1b[?7l" + caps_.cursor_hide + "\x1b[0m\x1b[H\x1b[2J";
  // CAN first: it ends a sequence that a draw may have left half-sent.
  reset_ = std::string("\x18\x1b[0m") + mouse_report_bytes(MouseReport::Off) + "\x1b[?7h";
  // With no alternate screen to leave, the drawing would otherwise stay behind under the shell's
  // prompt.
  if (caps_.leave_screen.empty()) reset_ += "\x1b[H\x1b[2J";
  reset_ += caps_.cursor_reset + caps_.leave_screen;
}

TermDisplay::CursorState TermDisplay::cursor_of(const Screen& s) {
  CursorState c;
  // A start line with bit 5 set, or after the end line, hides the cursor, as
  // on the display adapter.
  c.visible = s.cursor_visible && !(s.cursor_start & 0x20) && s.cursor_start <= s.cursor_end &&
              s.cursor_row >= 1 && s.cursor_row <= Screen::kRows && s.cursor_col >= 1 &&
              s.cursor_col <= Screen::kCols;
  // A hidden cursor keeps the default row and column, so moving it while hidden doesn't count as a
  // change.
  if (!c.visible) return c;
  c.large = s.cursor_end - s.cursor_start >= 3;
  c.row = s.cursor_row;
  c.col = s.cursor_col;
  return c;
}

// A new generation alone makes this true; if the cells turn out equal, draw() sends nothing for
// them and just records the number.
bool TermDisplay::changed(const Screen& s) const {
  return !valid_ || s.generation() != shown_generation_ || s.blink != shown_blink_ || cursor_of(s) != shown_cursor_;
}

void TermDisplay::draw(const Screen& s, std::string& out) {
  if (!changed(s)) return;
  const bool full = !valid_;
  const bool blink_changed = s.blink != shown_blink_;
  if (full) {
    out += "\x1b[0m\x1b[H\x1b[2J";
    attr_ = -1;
  }
  // Damage: per row, the first and last cell that differ from the copy.
  struct Range {
    // An untouched row keeps last below first, so the sending loop skips it.
    int first = 0, last = -1;
  };
  std::array<Range, Screen::kRows> damage;
  bool any = false;
  for (int r = 0; r < Screen::kRows; ++r) {
    for (int c = 0; c < Screen::kCols; ++c) {
      Cell cell = s.get(r + 1, c + 1);
      const Cell& old = shown_[r][c];
      // When the blink mode flips, cells with bit 7 look different although their contents are the
      // same.
      if (!full && cell == old && !(blink_changed && (cell.attr & 0x80))) continue;
      if (damage[r].last < 0) damage[r].first = c;
      damage[r].last = c;
      any = true;
    }
  }
  // Known before any cell is sent, which is why damage is collected in a separate pass.
  const bool hide = any && shown_cursor_.visible && !full;
  if (hide) out += caps_.cursor_hide;
  for (int r = 0; r < Screen::kRows; ++r) {
    int next = -1;  // column the terminal's cursor stands at after the last cell sent
    for (int c = damage[r].first; c <= damage[r].last; ++c) {
      Cell cell = s.get(r + 1, c + 1);
      const Cell& old = shown_[r][c];
      if (!full && cell == old && !(blink_changed && (cell.attr & 0x80))) continue;
      // Adjacent cells need no positioning; a skipped cell or a new row does.
      if (next != c) cup(out, r + 1, c + 1);
      // Bit 8 holds the blink mode, since one attribute has a different sequence in each mode.
      if (attr_ != (cell.attr | (s.blink ? 0x100 : 0))) {
        out += sgr(cell.attr, s.blink);
        attr_ = cell.attr | (s.blink ? 0x100 : 0);
      }
      out += glyph_[cell.ch];
      shown_[r][c] = cell;
      next = c + 1;
    }
  }
  CursorState cur = cursor_of(s);
  if (cur.visible) {
    // Sending cells moved the terminal's cursor, so its place is sent again even if unchanged.
    if (any || full || cur.row != shown_cursor_.row || cur.col != shown_cursor_.col) cup(out, cur.row, cur.col);
    if (hide || full || !shown_cursor_.visible || cur.large != shown_cursor_.large)
      out += cur.large ? caps_.cursor_large : caps_.cursor_small;
  } else if (shown_cursor_.visible || full) {
    out += caps_.cursor_hide;
  }
  shown_cursor_ = cur;
  shown_blink_ = s.blink;
  shown_generation_ = s.generation();
  valid_ = true;
}

void TermDisplay::too_small(int cols, int rows, std::string& out) {
  out += "\x1b[0m\x1b[H\x1b[2J";
  out += caps_.cursor_hide;
  attr_ = -1;
  valid_ = false;
  shown_cursor_ = CursorState{};
  std::string text = "Il terminale misura " + std::to_string(cols) + " x " + std::to_string(rows) +
                     ": ne servono almeno " + std::to_string(Screen::kCols) + " x " + std::to_string(Screen::kRows) +
                     ". Allargare la finestra per continuare.";
  // Word-wrapped to the terminal's width, from the top left corner.
  const size_t width = cols > 0 ? static_cast<size_t>(cols) : 1;
  // The text is ASCII, so bytes count as columns. At width 10, "Il" plus a space plus "terminale"
  // makes 12, so the second word starts a new line.
  std::vector<std::string> lines(1);
  size_t pos = 0;
  while (pos < text.size()) {
    size_t sp = text.find(' ', pos);
    std::string word = text.substr(pos, sp == std::string::npos ? std::string::npos : sp - pos);
    pos = sp == std::string::npos ? text.size() : sp + 1;
    while (word.size() > width) {
      if (!lines.back().empty()) lines.emplace_back();
      lines.back() = word.substr(0, width);
      word.erase(0, width);
      lines.emplace_back();
    }
    if (!lines.back().empty() && lines.back().size() + 1 + word.size() > width) lines.emplace_back();
    if (!lines.back().empty()) lines.back() += ' ';
    lines.back() += word;
  }
  // Lines beyond the terminal's height are dropped, as they would overwrite the bottom row.
  for (size_t i = 0; i < lines.size() && static_cast<int>(i) < rows; ++i) {
    cup(out, static_cast<int>(i) + 1, 1);
    out += lines[i];
  }
}

}  // namespace platform
