/*
 * Deletes files by pattern and, in some modes, the folder that held them. SE carries the mode in
 * and the status out; a denied deletion clears the read-only attribute once and goes round the
 * loop again.
 */
#include "library/files/wtkkill.hpp"

#include "library/core/basic.hpp"
#include "library/core/state.hpp"
#include "library/files/winpath.hpp"
#include "library/input/keypause.hpp"
#include "platform/dosdir.hpp"
#include "platform/dosfile.hpp"
#include "platform/dosshell.hpp"
#include "platform/runerror.hpp"
#include "platform/screen.hpp"

namespace vardo {

void WTKKILL(std::string& name) {
  auto& S = state();
  if (rtrim(name).empty()) return;
  // The mode must be saved before the loop sets SE to 0.
  const int m = S.SE;
  bool retry = m > -4;
  std::string pattern = name;
  if (instr(right(pattern, 4), ".") == 0) pattern += ".*";
  const bool wait = m > -3 || m == -5;
  // ".TMP" as the name is written: a lower-case name never removes its folder.
  const bool remove_folder = m < -4 || instr(name, ".TMP") != 0;
  for (;;) {
    try {
      S.SE = 0;
      platform::dosfile::kill(pattern);
      if (wait) pause_or_key(1);
      if (remove_folder) {
        long cut = 0;
        for (long p = static_cast<long>(pattern.size()); p >= 5; --p)
          if (char_at(pattern, p) == '\\') {
            cut = p;
            break;
          }
        if (cut) platform::dosdir::rmdir(left(pattern, cut - 1));
      }
      return;
    } catch (const platform::RuntimeError& e) {
      if (retry && (e.code == platform::rterr::kPermissionDenied || e.code == platform::rterr::kPathFileAccess)) {
        // Cleared first, so a second denial ends with 101 instead of looping.
        retry = false;
        auto& scr = platform::screen();
        scr.cursor_row = S.MSGROW > 0 ? S.MSGROW : 1;
        scr.cursor_col = S.MSGCOL > 0 ? S.MSGCOL : 33;
        scr.cursor_visible = false;
        platform::dosshell::run(WINPATH() + "ATTRIB -R " + pattern + " >ATTMSG");
        pause_or_key(1);
        continue;
      }
      S.SE = 101;
      return;
    }
  }
}

}  // namespace vardo
