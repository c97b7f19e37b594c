#include "programs/printmgr/vdoniv.hpp"

#include <string>

#include "library/core/state.hpp"
#include "platform/dosfile.hpp"
#include "platform/dospath.hpp"
#include "platform/runerror.hpp"

namespace vardo {

void VDONIV() {
  namespace dosfile = platform::dosfile;
  namespace dospath = platform::dospath;
  const auto& S = state();
  if (S.YEAREXT.empty()) return;
  try {
    // "VARDOTN*" names only files without extension, as DOS matches it.
    if (dospath::find_files(S.FIRMDIR + "VARDOTN*").empty()) return;
  } catch (const platform::RuntimeError&) {
    return;  // no such folder
  }
  for (const char* base : {"VARDOTNI", "VARDOTNB", "VARDOTNL", "VARDOTNR"}) {
    const std::string plain = S.FIRMDIR + base;
    const std::string yearly = plain + S.YEAREXT;
    try {
      if (!dospath::file_exists(plain + ".")) continue;
      if (dospath::file_exists(yearly))
        dosfile::kill(plain + ".");
      else
        dosfile::rename(plain + ".", yearly);
    } catch (const platform::RuntimeError&) {
      // The file stays under its name; the others are still moved.
    }
  }
}

}  // namespace vardo
