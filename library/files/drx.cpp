/*
 * Checks a drive from the cheapest test to the most intrusive: installed, present, root enterable,
 * and last, for a longer name, a file created on it.
 */
#include "library/files/drx.hpp"

#include "library/core/basic.hpp"
#include "library/files/drb.hpp"
#include "platform/dosdir.hpp"
#include "platform/dosfile.hpp"
#include "platform/install.hpp"
#include "platform/runerror.hpp"

namespace vardo {

int DRX(std::string& d) {
  namespace dosfile = platform::dosfile;
  if (d == "B" && !DRB()) return 0;
  if (d.empty()) return 0;
  // A removable drive with nothing mounted on its folder is not ready.
  if (!platform::drive_present(static_cast<char>(ucase(left(d, 1))[0]))) return 0;
  // Declared outside the try, so the folders are put back on both the success and the error
  // return.
  platform::dosdir::CurrentFolders noted;
  try {
    platform::dosdir::chdir(left(d, 1) + ":\\");
    if (d.size() > 1) {
      int ch = dosfile::freefile();
      // Opening for output and then deleting leaves no file of this name, so d must not name one
      // worth keeping.
      dosfile::open(ch, d, dosfile::Mode::Output);
      dosfile::close(ch);
      dosfile::kill(d);
    }
    return -1;
  } catch (const platform::RuntimeError&) {
    return 0;
  }
}

}  // namespace vardo
