// The system calls of the file layer, in one table.
//
// dosfile makes every call on a file through table(), never directly, so
// that a test can replace one entry (a write that fails with ENOSPC, an open
// interrupted by a signal) and see how the layer answers.
// The entries have fixed signatures; table() starts as real(), and
// restore() puts the real calls back.
#pragma once
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>

namespace platform::sys {

struct Table {
  int (*open)(const char* path, int flags, mode_t mode);             // open(2)
  int (*close)(int fd);                                              // close(2)
  ssize_t (*pread)(int fd, void* buf, size_t n, off_t at);           // pread(2)
  ssize_t (*pwrite)(int fd, const void* buf, size_t n, off_t at);    // pwrite(2)
  ssize_t (*write)(int fd, const void* buf, size_t n);               // write(2), for device sinks
  int (*fstat)(int fd, struct stat* st);                             // fstat(2)
  int (*stat)(const char* path, struct stat* st);                    // stat(2)
  int (*ftruncate)(int fd, off_t length);                            // ftruncate(2)
  int (*unlink)(const char* path);                                   // unlink(2)
  int (*rename)(const char* from, const char* to);                   // rename(2)
  int (*lock)(int fd, int cmd, struct flock* fl);                    // fcntl(2) F_OFD_SETLK, F_OFD_SETLKW, F_OFD_GETLK
  int (*flock)(int fd, int op);                                      // flock(2)
  int (*fsync)(int fd);                                              // fsync(2)
  // rename(2) that fails with EEXIST instead of replacing an existing target
  // (renameat2 with RENAME_NOREPLACE; where the file system cannot do that,
  // EINVAL, and the caller falls back to its own check and a plain rename).
  int (*rename_noreplace)(const char* from, const char* to);
  off_t (*lseek)(int fd, off_t at, int whence);                      // lseek(2)
};

// The calls in use; tests may change single entries.
Table& table();
// The operating system's own calls.
const Table& real();
// table() := real().
void restore();

}  // namespace platform::sys
