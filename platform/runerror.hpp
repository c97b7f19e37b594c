// Run-time errors: the numbered errors that the system's run-time raised and
// that its error handlers store in SE%. One exception type carries them, with
// the operation, the path and the errno that led to them; its what() is the
// text a user reads: "Percorso non trovato (76): C:RSE00001\ARCOG".
#pragma once
#include <stdexcept>
#include <string>

namespace platform {

// Run-time error numbers the system relies on.
namespace rterr {
constexpr int kIllegalFunctionCall = 5;
constexpr int kSubscriptOutOfRange = 9;
constexpr int kBadFileNumber = 52;
constexpr int kFileNotFound = 53;
constexpr int kBadFileMode = 54;
constexpr int kFileAlreadyOpen = 55;
constexpr int kDeviceIO = 57;
constexpr int kFileExists = 58;
constexpr int kDiskFull = 61;
constexpr int kInputPastEnd = 62;
constexpr int kBadRecordNumber = 63;
constexpr int kBadFileName = 64;
constexpr int kTooManyFiles = 67;
constexpr int kDeviceUnavailable = 68;
constexpr int kPermissionDenied = 70;
constexpr int kDiskNotReady = 71;
constexpr int kPathFileAccess = 75;
constexpr int kPathNotFound = 76;
}  // namespace rterr

class RuntimeError : public std::runtime_error {
 public:
  RuntimeError(int code, std::string op, std::string path = {}, int sys_errno = 0);
  int code;          // the run-time's error number
  std::string op;    // what was being done ("open", "read record 12")
  std::string path;  // the file, as the system named it
  int sys_errno;     // errno of the failed call, 0 if none
};

// The run-time's own text for an error number, in Italian as every text of
// the suite ("File non trovato"); the numbers are the run-time's.
std::string runtime_message(int code);

// What an errno says, in the same words ("permesso negato"); "" for 0.
std::string errno_text(int e);

// errno to the run-time's number. `missing_dir` tells ENOENT on a folder of the path (76) from a missing file (53).
int errno_to_runtime(int e, bool missing_dir = false);

}  // namespace platform
