/*
 * Derives the shared profile folder by cutting and probing the desktop path that WINDESK returns;
 * in profile mode that path skips the cutting. The final test for making a file covers both
 * routes.
 */
#include "library/files/winall.hpp"

#include "library/core/basic.hpp"
#include "library/core/state.hpp"
#include "library/files/dire.hpp"
#include "library/files/windesk.hpp"
#include "platform/codepage.hpp"

namespace vardo {

std::string WINALL() {
  auto& S = state();
  auto& L = lib();
  const std::string noted_field = L.WFIELD, noted_path = L.WPATH;
  const std::string pound = platform::codepage::utf8_to_cp437("£");
  const bool profile = L.WPATH == "%" || L.WPATH == pound;
  if (!profile) L.WPATH = "";
  std::string x = WINDESK();
  if (!profile) {
    const long at = instr(x, "\\DESKTOP");
    if (at == 0) {
      x = left(x, 3);
    } else {
      x = left(x, at);  // up to and with the "\" before DESKTOP
      if (instr(x, "\\PUBLIC") == 0) {
        if (instr(x, "\\ALLUSE~1") == 0) {
          long slashes = 0;
          // Counting starts after the root's "\": "C:\WINDOWS\DESKTOP" was cut to "C:\WINDOWS\",
          // which counts 1 and becomes "C:\WINDOWS\ALLUSE~1\".
          for (long p = 4; p <= static_cast<long>(x.size()); ++p)
            if (char_at(x, p) == '\\') ++slashes;
          if (slashes == 1) x += "ALLUSE~1\\";  // x is the Windows folder itself
        }
        std::string enter = "#" + left(x, static_cast<long>(x.size()) - 1);
        if (!DIRE(enter)) x = left(x, 3);
      }
    }
    if (x.empty()) x = "C:\\";
  }
  // WINDESK overwrites both fields, so the caller's values must be put back before returning.
  L.WFIELD = noted_field;
  L.WPATH = noted_path;
  std::string make = "@" + x;
  S.SE = DIRE(make) ? 0 : 100;
  if (right(x, 1) != "\\") x += "\\";
  return x;
}

}  // namespace vardo
