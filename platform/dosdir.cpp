/*
 * Carries out folder commands on host directories after resolving their DOS names. The DOS current
 * folders are entries in the installation's settings, which chdir() changes and the guard class
 * saves and restores, while the host process stays in its own directory. Checks made before the
 * system calls choose the DOS error number, and failures of the calls themselves are translated
 * from errno.
 */
#include "platform/dosdir.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "platform/dospath.hpp"
#include "platform/install.hpp"
#include "platform/runerror.hpp"

namespace platform::dosdir {
namespace {

namespace fs = std::filesystem;

// A folder path; a device name is no folder (75, as DOS answered).
dospath::Resolved folder(std::string_view dos, const char* op) {
  dospath::Resolved r = dospath::resolve(dos);
  if (r.device != dospath::Device::None) throw RuntimeError(rterr::kPathFileAccess, op, r.dos);
  return r;
}

bool is_root(const dospath::Resolved& r) { return r.dos.size() == 3 && r.dos[1] == ':' && r.dos[2] == '\\'; }

// Whether the folder is the current folder of one of the drives.
bool is_current(const dospath::Resolved& r) {
  for (const auto& [letter, unused] : installation().drives) {
    (void)unused;
    std::string cur = std::string(1, letter) + ":" + dospath::current_folder(letter);
    std::error_code ec;
    dospath::Resolved c;
    try {
      c = dospath::resolve(cur);
    } catch (const RuntimeError&) {
      // A current folder that no longer resolves cannot be the one asked about, so its drive is
      // passed over.
      continue;
    }
    // Compares the host directories themselves, so different spellings of one folder match; a
    // failed comparison counts as no match.
    if (fs::equivalent(c.path, r.path, ec)) return true;
  }
  return false;
}

}  // namespace

void mkdir(std::string_view dos) {
  dospath::Resolved r = folder(dos, "make the folder");
  std::error_code ec;
  if (fs::exists(r.path, ec) || is_root(r)) throw RuntimeError(rterr::kPathFileAccess, "make the folder", r.dos, EEXIST);
  if (!fs::is_directory(r.path.parent_path(), ec))
    throw RuntimeError(rterr::kPathNotFound, "make the folder", r.dos, ENOENT);
  if (::mkdir(r.path.c_str(), 0777) != 0) {
    // Saved at once, before later calls can change it. EEXIST is still possible here when someone
    // else makes the folder after the check above.
    int e = errno;
    throw RuntimeError(e == EEXIST ? rterr::kPathFileAccess : errno_to_runtime(e, e == ENOENT), "make the folder",
                       r.dos, e);
  }
}

void rmdir(std::string_view dos) {
  dospath::Resolved r = folder(dos, "remove the folder");
  std::error_code ec;
  if (!fs::is_directory(r.path, ec)) throw RuntimeError(rterr::kPathNotFound, "remove the folder", r.dos, ENOENT);
  // The host knows nothing of DOS current folders and would remove an empty one, so this must be
  // refused before the call.
  if (is_root(r) || is_current(r)) throw RuntimeError(rterr::kPathFileAccess, "remove the folder", r.dos, EBUSY);
  if (::rmdir(r.path.c_str()) != 0) {
    int e = errno;
    // A folder that still holds something: ENOTEMPTY or EEXIST.
    throw RuntimeError(e == ENOTEMPTY || e == EEXIST ? rterr::kPathFileAccess : errno_to_runtime(e, true),
                       "remove the folder", r.dos, e);
  }
}

void chdir(std::string_view dos) {
  dospath::Resolved r = folder(dos, "enter the folder");
  std::error_code ec;
  // Entering a directory needs search permission on the host, so a folder without it is reported
  // as not found.
  if (!fs::is_directory(r.path, ec) || ::access(r.path.c_str(), X_OK) != 0)
    throw RuntimeError(rterr::kPathNotFound, "enter the folder", r.dos, ENOENT);
  // Drops the drive letter and colon: C:\DATA is stored as \DATA for drive C.
  dospath::set_current_folder(r.drive, r.dos.substr(2));
}

bool is_folder(std::string_view dos) {
  try {
    dospath::Resolved r = dospath::resolve(dos);
    std::error_code ec;
    return r.device == dospath::Device::None && fs::is_directory(r.path, ec);
  } catch (const RuntimeError&) {
    return false;
  }
}

CurrentFolders::CurrentFolders() : drive_(dospath::current_drive()), cwd_(installation().cwd) {}

CurrentFolders::~CurrentFolders() {
  // The whole map is put back, so changes on several drives are undone together.
  installation().cwd = cwd_;
  dospath::set_current_drive(drive_);
}

}  // namespace platform::dosdir
