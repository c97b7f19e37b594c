// Folders on the DOS drives: MKDIR, RMDIR, CHDIR and the note of the current
// folders that a test of a folder puts back afterwards.
//
// Paths are DOS paths as dospath.hpp resolves them; failures are RuntimeErrors
// with the run-time's numbers: 64 bad name, 75 path/file access error, 76 path
// not found.
#pragma once
#include <map>
#include <string>
#include <string_view>

namespace platform::dosdir {

// MKDIR: makes the folder (in upper case when new). 75 when something of that
// name exists already, 76 when the folder above it is missing.
void mkdir(std::string_view dos);

// RMDIR: removes an empty folder only. 75 when it still holds anything, when it
// is the root of a drive or the current folder of a drive; 76 when missing.
void rmdir(std::string_view dos);

// CHDIR: makes the folder the current folder of its drive (the current drive
// does not change). 76 when the folder is missing or cannot be entered.
void chdir(std::string_view dos);

// Whether the DOS path names a folder that exists.
bool is_folder(std::string_view dos);

// Notes the current drive and the current folder of every drive, and puts them
// back when it goes out of scope: a test that enters a folder leaves nothing changed.
class CurrentFolders {
 public:
  CurrentFolders();
  ~CurrentFolders();
  CurrentFolders(const CurrentFolders&) = delete;
  CurrentFolders& operator=(const CurrentFolders&) = delete;

 private:
  char drive_;
  std::map<char, std::string> cwd_;
};

}  // namespace platform::dosdir
