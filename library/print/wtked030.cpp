/*
 * Reads the report table line by line until the code matches and puts the stem made from that
 * line's name in WFIELD in place of the code; a table that cannot be opened gives 120, like an
 * absent code.
 */
#include "library/print/wtked030.hpp"

#include <cstdint>

#include "library/core/basic.hpp"
#include "library/core/state.hpp"
#include "library/files/wtked004.hpp"
#include "library/format/stc.hpp"
#include "platform/dosfile.hpp"
#include "platform/runerror.hpp"

namespace vardo {

void WTKED030() {
  auto& S = state();
  auto& L = lib();
  const std::string code = L.WFIELD;
  const bool mass = L.WMODE != 0;
  std::string stem;
  std::string name = S.DATADIR + "VARDOLST.";
  int16_t mode = 50, ch = 0, reclen = 0;
  WTKED004(name, mode, ch, reclen);
  if (S.SE == 0) {
    try {
      while (!platform::dosfile::eof(ch)) {
        std::string line = platform::dosfile::line_input(ch);
        std::string number = mid(line, 55, 4);
        if (number == code && (char_at(line, 43) == '\xfa' || !mass)) {
          stem = STC(mid(line, 44, 11), 11);
          break;
        }
        if (number == "3999") break;
      }
    } catch (const platform::RuntimeError&) {
    }
    platform::dosfile::close(ch);
  }
  // WTKED035 turns "PARS" back into "PART" in the name used in the spool folder.
  if (!mass && left(stem, 4) == "PART") mid_assign(stem, 1, "PARS");
  if (trim(stem).empty()) stem.clear();
  L.WFIELD = stem;
  // With 121 the stem found still stays in WFIELD.
  S.SE = stem.empty() ? 120 : mid(S.CA, 81, 5) != "$0001" ? 121 : 0;
}

}  // namespace vardo
