/*
 * Wraps file opening, timed messages and the Esc check around the shared state, where SE and MSG
 * carry the outcome and the text. Saving and restoring the message line each work out its place
 * afresh, so MSGROW and MSGCOL must be the same at both calls.
 */
#include "accounting/archives/firmfiles.hpp"

#include <algorithm>

#include "library/core/state.hpp"
#include "library/files/wtked004.hpp"
#include "library/input/keypause.hpp"
#include "library/screen/screentext.hpp"
#include "library/screen/wtked100.hpp"
#include "platform/console.hpp"
#include "platform/dosfile.hpp"
#include "platform/keyboard.hpp"
#include "platform/runerror.hpp"
#include "platform/screen.hpp"

namespace vardo::firmfiles {

bool open(const std::string& name, int mode, int& channel, int reclen) {
  std::string n = name;
  // WTKED004 is handed 16-bit copies, and the channel is copied back even when the open fails.
  int16_t m = static_cast<int16_t>(mode);
  int16_t ch = static_cast<int16_t>(channel);
  int16_t rl = static_cast<int16_t>(reclen);
  WTKED004(n, m, ch, rl);
  channel = ch;
  return state().SE == 0;
}

void close(int channel) {
  try {
    if (channel > 0 && platform::dosfile::is_open(channel)) platform::dosfile::close(channel);
  } catch (const platform::RuntimeError&) {
    // A channel that cannot be closed is gone anyway for the caller.
  }
}

void show(const std::string& text, double seconds) {
  state().MSG = text;
  state().SE = 0;
  WTKED100();
  pause_or_key(seconds);
}

namespace {
void message_place(int& row, int& col) {
  const SharedState& S = state();
  row = S.MSGROW == 0 ? 1 : S.MSGROW;
  // The clamp brings a column such as 0 or 95 to 1 or 80, so the reading loop starts on the
  // screen.
  col = S.MSGROW == 0 ? 33 : std::clamp(S.MSGCOL, 1, platform::Screen::kCols);
}
}  // namespace

std::string message_line_text() {
  int row, col;
  message_place(row, col);
  std::string t;
  for (int c = col; c <= platform::Screen::kCols; ++c) t += static_cast<char>(platform::screen().get(row, c).ch);
  return t;
}

void restore_message_line(const std::string& text) {
  int row, col;
  message_place(row, col);
  print_at(row, col, text, 15, 0);
}

bool take_esc() {
  platform::peek_input();
  auto k = platform::keyboard::front();
  // Any other key stays in the buffer for the next reader.
  if (!k || k->ch != 27) return false;
  platform::keyboard::take();
  return true;
}

}  // namespace vardo::firmfiles
