/*
 * Tells whether a name or pattern finds a file, counting a run-time error of the search as no
 * match.
 */
#include "library/dire.hpp"

#include "library/basic.hpp"
#include "platform/dospath.hpp"
#include "platform/runerror.hpp"

namespace vardo {

int DIRE(std::string& x) {
  if (trim(x).empty()) return 0;
  std::string name = x;
  // Works on the copy, so the caller's x keeps its text: "X" is searched as "X.", while "A.TXT"
  // stays as it is.
  if (instr(right(name, 4), ".") == 0) name += ".";
  try {
    return platform::dospath::find_files(name).empty() ? 0 : -1;
  } catch (const platform::RuntimeError&) {
    return 0;
  }
}

}  // namespace vardo
