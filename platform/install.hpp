// The installation's settings: which Linux folder each DOS drive is, the
// current folder of each drive, the workstation's work folder, and every other
// setting by name for the layers that need one (printer ports, office programs).
//
// The settings file is plain text, one "key = value" a line, "#" comments:
//   drive.C = C            folder of drive C, relative to the settings file's folder
//   cwd.C = \VARDO         current folder of drive C
//   drive = C              current drive
//   workdir = work/ws1     the workstation's work folder (default: work/USER@HOST)
//   removable.E = yes      drive E is a removable medium mounted on its folder
// A key that the suite does not read is refused with its line.
#pragma once
#include <filesystem>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>

namespace platform {

class InstallError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct Installation {
  std::filesystem::path root;                   // folder of the settings file
  std::map<char, std::filesystem::path> drives; // drive letter -> folder
  std::map<char, std::string> cwd;              // drive letter -> "\FOLDER\SUB" ("\" = root)
  char current_drive = 'C';
  std::filesystem::path workdir;                // this workstation's work folder
  std::map<std::string, std::string> values;    // every setting, key in lower case
  std::set<char> removable;                     // drives that are a removable medium's mount point

  // A setting's value, or `def` when the file does not set it.
  std::string get(const std::string& key, const std::string& def = {}) const;
  // A path setting resolved against the installation folder.
  std::filesystem::path path_setting(const std::string& key, const std::filesystem::path& def = {}) const;
};

// Reads settings text; `root` is the folder relative paths start from.
// Throws InstallError naming the line for anything it cannot use.
Installation parse_installation(std::string_view text, const std::filesystem::path& root);

// Loads the settings file and checks that every drive folder and its current
// folder exist (a removable drive's folder may be missing: nothing is mounted); makes the work folder (an installation the user may only read
// is loaded without one). Throws InstallError with a message for the user
// that tells a missing file, a folder, an empty file and a bad line apart.
void load_installation(const std::filesystem::path& settings_file);

// Whether drive `d` is there: the installation maps it to a folder and, for a
// removable drive, a file system is mounted on that folder (its device differs
// from the device of the folder above it), so that an empty mount point is
// never taken for an empty medium. Asks stat() of syscalls.hpp.
bool drive_present(char d);

// The installation in use (empty until one is loaded or set).
Installation& installation();
void set_installation(Installation inst);

}  // namespace platform
