/*
 * Compares a folder's files with a fixed set of names in two steps: the scan stops at the first
 * file that does not belong, and the final check looks for names that never turned up. DRX and
 * DRCP first settle whether the drive is usable and which folder to scan.
 */
#include "library/files/drco.hpp"

#include <algorithm>
#include <set>

#include "library/core/basic.hpp"
#include "library/files/drcp.hpp"
#include "library/files/drx.hpp"
#include "platform/dospath.hpp"
#include "platform/runerror.hpp"

namespace vardo {

int DRCO(std::string& d) {
  // Only the letter is passed, so DRX tests the root and creates no trial file.
  std::string drive = left(d, 1);
  if (!DRX(drive)) return 0;
  d = DRCP(d);
  // DRCP returns either "X:\", three characters, or the longer folder path, so the length tells
  // them apart.
  const bool root = d.size() == 3;
  static const std::set<std::string> kRoot = {"INSTALLA.EXE", "VARDOPIA.EXE", "VARDOARJ.EXE", "VARDODP1.ARJ"};
  static const std::set<std::string> kFolder = {"VARDOPIA.EXE", "VARDOARJ.EXE", "VARDODP1.ARJ", "VARDODP2.ARJ",
                                                "VARDODP3.ARJ"};
  const std::set<std::string>& needed = root ? kRoot : kFolder;
  std::set<std::string> seen;
  try {
    for (const auto& f : platform::dospath::find_files(d + "*.*")) {
      const std::string name = f.path.filename().string();
      std::string upper = ucase(name);
      if (!needed.count(upper) && (root || upper != "INSTALLA.EXE")) return 0;
      seen.insert(upper);
    }
  } catch (const platform::RuntimeError&) {
    return 0;
  }
  // The scan only rejects extra files; with VARDODP3.ARJ absent from the folder it passes, and the
  // answer becomes 0 here.
  return std::all_of(needed.begin(), needed.end(), [&](const std::string& n) { return seen.count(n) > 0; }) ? -1 : 0;
}

}  // namespace vardo
