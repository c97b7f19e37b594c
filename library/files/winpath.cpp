/*
 * Finds out whether ATTRIB can be run by its bare name, using the screen as the signal: the
 * message area is blanked, the command run, and the same cells read back. Text there starts the
 * folder search over the drives. The outcome is kept, so the command runs once until a reset.
 */
#include "library/files/winpath.hpp"

#include <optional>

#include "library/core/basic.hpp"
#include "library/core/resets.hpp"
#include "library/core/state.hpp"
#include "library/files/dire.hpp"
#include "library/files/windir.hpp"
#include "library/screen/screentext.hpp"
#include "platform/dospath.hpp"
#include "platform/dosshell.hpp"
#include "platform/screen.hpp"

namespace vardo {
namespace {

// No value means not yet determined; a kept "" is a valid answer and also stops a second run.
std::optional<std::string> g_kept;
ModuleReset reset_winpath{"WINPATH", [] { g_kept.reset(); }};

// The Windows installation's folder that holds ATTRIB.EXE, searched on C, then
// D, or else on the current drive.
std::string search_folders() {
  for (auto drive : windows_drives()) {
    std::string w = WINDIR(drive);
    if (w.empty()) continue;
    for (const char* sub : {"\\SYSTEM32\\", "\\COMMAND\\"}) {
      std::string probe = w + sub + "ATTRIB.EXE";
      if (DIRE(probe)) return w + sub;
    }
  }
  return {};
}

}  // namespace

std::string WINPATH() {
  auto& S = state();
  S.SE = 0;
  if (g_kept) return *g_kept;
  auto& scr = platform::screen();
  const int row = S.MSGROW > 0 ? S.MSGROW : 1;
  const int col = S.MSGCOL > 0 ? S.MSGCOL : 33;
  const int cur_row = scr.cursor_row, cur_col = scr.cursor_col;
  std::string saved;
  for (int c = col; c <= platform::Screen::kCols; ++c) saved += static_cast<char>(scr.get(row, c).ch);
  // Without blanking, an old message would be read below as the interpreter's answer.
  print_at(row, col, space(static_cast<long>(saved.size())), 0, 0);
  scr.cursor_row = row;
  scr.cursor_col = col;
  scr.cursor_visible = false;

  platform::dosshell::run("ATTRIB /? >ATTMSG");

  std::string answer;
  // Reads at most ten cells, 33 to 42 for column 33, stopping at the screen's edge.
  for (int c = col; c < col + 10 && c <= platform::Screen::kCols; ++c) answer += static_cast<char>(scr.get(row, c).ch);
  std::string result;
  if (!trim(answer).empty()) {
    S.SE = -1;
    result = search_folders();
    if (!result.empty()) S.SE = 0;
  }
  // Only characters were saved, not colours, hence the fixed bright white.
  print_at(row, col, saved, 15, 0);
  scr.cursor_row = cur_row;
  scr.cursor_col = cur_col;
  g_kept = result;
  return result;
}

}  // namespace vardo
