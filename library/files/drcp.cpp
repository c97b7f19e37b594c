/*
 * Chooses between a drive's root and its VARDO_CD folder by searching for archives there, with the
 * root as the answer to every failure.
 */
#include "library/files/drcp.hpp"

#include "library/core/basic.hpp"
#include "platform/dospath.hpp"
#include "platform/install.hpp"
#include "platform/runerror.hpp"

namespace vardo {

std::string DRCP(const std::string& d) {
  const std::string root = ucase(left(d, 1)) + ":\\";
  // The empty test comes first, since root would then start with ":" and name no drive.
  if (d.empty() || !platform::drive_present(root[0])) return root;
  try {
    if (!platform::dospath::find_files(root + "VARDO_CD\\VARDODP*.ARJ").empty()) return root + "VARDO_CD\\";
  } catch (const platform::RuntimeError&) {
  }
  return root;
}

}  // namespace vardo
