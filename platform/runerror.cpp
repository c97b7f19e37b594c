#include "platform/runerror.hpp"

#include <cerrno>

namespace platform {

namespace {
std::string describe(int code, const std::string& op, const std::string& path, int e) {
  std::string s = runtime_message(code) + " (" + std::to_string(code) + ")";
  if (!op.empty()) s += " while trying to " + op;
  if (!path.empty()) s += " " + path;
  if (e) s += ", errno " + std::to_string(e);
  return s;
}
}  // namespace

RuntimeError::RuntimeError(int code, std::string op, std::string path, int sys_errno)
    : std::runtime_error(describe(code, op, path, sys_errno)),
      code(code),
      op(std::move(op)),
      path(std::move(path)),
      sys_errno(sys_errno) {}

std::string runtime_message(int code) {
  switch (code) {
    case 5: return "Illegal function call";
    case 9: return "Subscript out of range";
    case 52: return "Bad file name or number";
    case 53: return "File not found";
    case 54: return "Bad file mode";
    case 55: return "File already open";
    case 57: return "Device I/O error";
    case 58: return "File already exists";
    case 61: return "Disk full";
    case 62: return "Input past end of file";
    case 63: return "Bad record number";
    case 64: return "Bad file name";
    case 67: return "Too many files";
    case 68: return "Device unavailable";
    case 70: return "Permission denied";
    case 71: return "Disk not ready";
    case 75: return "Path/File access error";
    case 76: return "Path not found";
    default: return "Unprintable error";
  }
}

int errno_to_runtime(int e, bool missing_dir) {
  switch (e) {
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
      return rterr::kPathFileAccess;
    case ENOENT:
      return missing_dir ? rterr::kPathNotFound : rterr::kFileNotFound;
    case ENOTDIR:
      return rterr::kPathNotFound;
    case ENOSPC:
    case EDQUOT:
      return rterr::kDiskFull;
    case EIO:
      return rterr::kDeviceIO;
    case ENXIO:
    case ENODEV:
      return rterr::kDeviceUnavailable;
    case EAGAIN:
    case EBUSY:
      return rterr::kPermissionDenied;
    case EMFILE:
    case ENFILE:
      return rterr::kTooManyFiles;
    case EEXIST:
      return rterr::kFileExists;
    case ENAMETOOLONG:
    case EINVAL:
      return rterr::kBadFileName;
    default:
      return rterr::kDeviceIO;
  }
}

}  // namespace platform
