/*
 * Keeps a constant table of the real calls and a changeable copy that table() hands out by
 * reference. A changed entry affects the whole process until restore() copies the constant back.
 */
#include "platform/syscalls.hpp"

#include <fcntl.h>

#include <cstdio>
#include <sys/file.h>
#include <unistd.h>

namespace platform::sys {
namespace {

// open and fcntl are variadic, so they need wrappers to match the table's fixed signatures.
int sys_open(const char* path, int flags, mode_t mode) { return ::open(path, flags, mode); }
int sys_lock(int fd, int cmd, struct flock* fl) { return ::fcntl(fd, cmd, fl); }
int sys_rename_noreplace(const char* from, const char* to) {
  return ::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE);
}

// The entries are positional and must follow the member order of Table; swapping two with the same
// signature, such as rename and rename_noreplace, would still compile.
const Table kReal = {
    sys_open, ::close, ::pread, ::pwrite, ::write, ::fstat, ::stat, ::ftruncate, ::unlink, ::rename, sys_lock, ::flock, ::fsync,
    sys_rename_noreplace, ::lseek,
};

Table g_table = kReal;

}  // namespace

Table& table() { return g_table; }
const Table& real() { return kReal; }
void restore() { g_table = kReal; }

}  // namespace platform::sys
