/*
 * Answers questions about files and folders by trying the operation itself. The first character of
 * the argument selects the test, and the rest names the folder. The helpers for folders have no
 * false result: a refusal is a run-time error, which DIRE catches and turns into 0.
 */
#include "library/files/dire.hpp"

#include "library/core/basic.hpp"
#include "platform/dosdir.hpp"
#include "platform/dosfile.hpp"
#include "platform/dospath.hpp"
#include "platform/runerror.hpp"

namespace vardo {
namespace {

namespace dosdir = platform::dosdir;
namespace dosfile = platform::dosfile;

bool file_matches(std::string name) {
  if (trim(name).empty()) return false;
  if (instr(right(name, 4), ".") == 0) name += ".";
  return !platform::dospath::find_files(name).empty();
}

bool can_enter(const std::string& folder) {
  // Puts the current folders back when it goes out of scope, also when chdir throws.
  dosdir::CurrentFolders noted;
  dosdir::chdir(folder);
  return true;
}

bool can_make_folder(const std::string& probe) {
  dosdir::mkdir(probe);
  // Removed at once, so a successful probe leaves no folder behind.
  dosdir::rmdir(probe);
  return true;
}

bool can_make_file(const std::string& probe) {
  int ch = dosfile::freefile();
  dosfile::open(ch, probe, dosfile::Mode::Output);
  dosfile::close(ch);
  dosfile::kill(probe);
  return true;
}

}  // namespace

int DIRE(std::string& x) {
  try {
    const char kind = char_at(x, 1);
    if (kind == '#') return can_enter(ucase(mid(x, 2))) ? -1 : 0;
    if (kind == '%' || kind == '@') {
      std::string folder = mid(x, 2);
      std::string probe = "~.TMP";
      // A second "@" changes only the probe's name: "@@C" leaves "@C" here, then "C", which
      // becomes "C:\" and tests "C:\~.EXE".
      if (char_at(folder, 1) == '@') {
        probe = "~.EXE";
        folder = mid(folder, 2);
      }
      // This must come before the backslash is added, or "C" would become "C\", a folder name
      // instead of a drive.
      if (folder.size() == 1) folder += ":";
      if (right(folder, 1) != "\\") folder += "\\";
      return (kind == '%' ? can_make_folder(folder + probe) : can_make_file(folder + probe)) ? -1 : 0;
    }
    return file_matches(x) ? -1 : 0;
  } catch (const platform::RuntimeError&) {
    return 0;
  }
}

}  // namespace vardo
