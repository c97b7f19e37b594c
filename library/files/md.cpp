/*
 * Clears a file that would block the folder's name, then makes the folder, without reporting
 * failure.
 */
#include "library/files/md.hpp"

#include "library/core/basic.hpp"
#include "platform/dosdir.hpp"
#include "platform/dosfile.hpp"
#include "platform/dospath.hpp"
#include "platform/runerror.hpp"

namespace vardo {

void MD(std::string& path) {
  try {
    std::string file = path;
    if (instr(file, ".") == 0) file += ".";
    if (platform::dospath::file_exists(file)) platform::dosfile::kill(file);
  } catch (const platform::RuntimeError&) {
  }
  // A separate try, so the folder is still attempted when the check or the delete above has
  // failed.
  try {
    platform::dosdir::mkdir(path);
  } catch (const platform::RuntimeError&) {
  }
}

}  // namespace vardo
