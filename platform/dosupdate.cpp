/*
 * Serialises the writers of a shared file through locks on a companion file, and lines processes
 * up for a lock by order of arrival. A change runs lock, read, callback, replace, and the lock
 * goes only when the replace has ended. In the queue a place is a byte of the companion, locked
 * while the place is held; waiting means asking which lower bytes are still locked. These locks
 * belong to the open descriptor, not to the process, so two objects in one process exclude each
 * other too.
 */
#include "platform/dosupdate.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <ctime>

#include "platform/dosfile.hpp"
#include "platform/dospath.hpp"
#include "platform/runerror.hpp"
#include "platform/syscalls.hpp"

namespace platform::dosupdate {
namespace {

sys::Table& S() { return sys::table(); }

void pause_briefly() {
  timespec t{0, 10 * 1000000};  // 10 ms
  nanosleep(&t, nullptr);
}

// Close-on-exec matters for the locks: a child program that inherited the descriptor would share
// its lock and keep it after this process closed its own copy.
int open_fd(const std::string& path, int flags) {
  for (;;) {
    int fd = S().open(path.c_str(), flags | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EINTR) return fd;
  }
}

[[noreturn]] void fail(const std::string& op, const std::string& dos, int e) {
  throw RuntimeError(errno_to_runtime(e, e == ENOENT), op, dos, e);
}

// The writers' lock: a write lock on the first byte of the companion file,
// held by its own descriptor until the destructor closes it.
class WriterLock {
 public:
  explicit WriterLock(std::string_view companion) {
    dospath::Resolved r = dospath::resolve(companion);
    if (r.device != dospath::Device::None) throw RuntimeError(rterr::kBadFileName, "lock", r.dos);
    fd_ = open_fd(r.path.string(), O_RDWR | O_CREAT);
    if (fd_ < 0) fail("open the lock file", r.dos, errno);
    // Zeroed so that l_pid is 0, which the F_OFD commands demand.
    struct flock fl {};
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = 0;
    fl.l_len = 1;
    // F_OFD_SETLK returns at once when refused, which lets the wait have an end: 500 pauses of 10
    // ms make five seconds.
    for (int attempt = 0;; ++attempt) {
      if (S().lock(fd_, F_OFD_SETLK, &fl) == 0) return;
      int e = errno;
      if (e == EINTR) continue;
      if ((e != EAGAIN && e != EACCES) || attempt >= 500) {
        // The destructor does not run when the constructor throws, so the descriptor is closed by
        // hand; e was saved first, as closing may change errno.
        close_fd();
        if (e == EAGAIN || e == EACCES) throw RuntimeError(rterr::kPermissionDenied, "lock", r.dos, e);
        fail("lock", r.dos, e);
      }
      pause_briefly();
    }
  }
  ~WriterLock() { close_fd(); }
  WriterLock(const WriterLock&) = delete;
  WriterLock& operator=(const WriterLock&) = delete;

 private:
  void close_fd() {
    if (fd_ >= 0) S().close(fd_);  // closing drops the lock
    fd_ = -1;
  }
  int fd_ = -1;
};

// The whole content of the file; false when there is none.
bool read_all(const dospath::Resolved& r, std::string& out) {
  out.clear();
  int fd = open_fd(r.path.string(), O_RDONLY);
  if (fd < 0) {
    if (errno == ENOENT) return false;
    fail("open", r.dos, errno);
  }
  struct stat st {};
  int rc;
  do rc = S().fstat(fd, &st);
  while (rc != 0 && errno == EINTR);
  if (rc != 0) {
    int e = errno;
    S().close(fd);
    fail("read", r.dos, e);
  }
  out.resize(static_cast<size_t>(st.st_size));
  size_t got = 0;
  while (got < out.size()) {
    ssize_t n = S().pread(fd, out.data() + got, out.size() - got, static_cast<off_t>(got));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      int e = errno;
      S().close(fd);
      fail("read", r.dos, e);
    }
    // The file is shorter than fstat() said; the buffer is then cut to what came.
    if (n == 0) break;
    got += static_cast<size_t>(n);
  }
  out.resize(got);
  S().close(fd);
  return true;
}

}  // namespace

void update(std::string_view dos_name, std::string_view companion, const Change& change) {
  dospath::Resolved r = dospath::resolve(dos_name);
  if (r.device != dospath::Device::None) throw RuntimeError(rterr::kBadFileName, "update", r.dos);
  // Taken before the read: a change that another writer made between read and lock would be
  // overwritten. A callback that calls update() on the same companion waits for its own caller's
  // lock and fails with 70.
  WriterLock lock(companion);
  std::string current;
  bool exists = read_all(r, current);
  const std::string next = change(current, exists);
  // The same content is offered at each try, since the lock still keeps the other writers out: at
  // most 201 tries with 200 pauses of 10 ms.
  for (int attempt = 0;; ++attempt) {
    try {
      dosfile::replace(dos_name, next);
      return;
    } catch (const RuntimeError& e) {
      // A reader holds the file for the moment of one read.
      if (e.code != rterr::kPermissionDenied || attempt >= 200) throw;
    }
    pause_briefly();
  }
}

void under_lock(std::string_view companion, const std::function<void()>& work) {
  WriterLock lock(companion);
  work();
}

void put_in_place(std::string_view temp, std::string_view dos_name) {
  for (int attempt = 0;; ++attempt) {
    try {
      dosfile::rename_over(temp, dos_name);
      return;
    } catch (const RuntimeError& e) {
      // A reader holds the file for the moment of one read.
      if (e.code != rterr::kPermissionDenied || attempt >= 200) throw;
    }
    pause_briefly();
  }
}

// --- the queue ------------------------------------------------------------------------

Turn::Turn(std::string_view companion) {
  dospath::Resolved r = dospath::resolve(companion);
  if (r.device != dospath::Device::None) throw RuntimeError(rterr::kBadFileName, "queue", r.dos);
  dos_ = r.dos;
  fd_ = open_fd(r.path.string(), O_RDWR | O_CREAT | O_APPEND);
  if (fd_ < 0) fail("open the queue file", dos_, errno);
  for (;;) {
    // The byte appended is this place; its offset comes back through the
    // descriptor's own position, whatever others append meanwhile.
    const char b = 0;
    ssize_t w = S().write(fd_, &b, 1);
    if (w < 0 && errno == EINTR) continue;
    int e = w < 0 ? errno : ENOSPC;
    off_t end = w == 1 ? S().lseek(fd_, 0, SEEK_CUR) : -1;
    if (w == 1 && end < 0) e = errno;
    if (end < 1) {
      S().close(fd_);
      fd_ = -1;
      fail("join the queue of", dos_, e);
    }
    // The position after the append is one past the new byte: with 4 bytes in the file, the byte
    // lands at offset 4, the position is 5 and the ticket 4.
    ticket_ = end - 1;
    struct flock fl {};
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = ticket_;
    fl.l_len = 1;
    int rc;
    do rc = S().lock(fd_, F_OFD_SETLK, &fl);
    while (rc != 0 && errno == EINTR);
    if (rc == 0) return;
    if (errno != EAGAIN && errno != EACCES) {
      int le = errno;
      S().close(fd_);
      fd_ = -1;
      fail("lock", dos_, le);
    }
    // Nobody else locks a byte that was just appended; take the next one.
  }
}

Turn::~Turn() {
  if (fd_ >= 0) S().close(fd_);  // closing leaves the queue
}

bool Turn::wait(double patience) {
  using clock = std::chrono::steady_clock;
  // The lowest place ahead that is still held, -1 when none.
  auto head = [&]() -> off_t {
    off_t below = ticket_, found = -1;
    // GETLK names some lock in the range, not surely the lowest, so the search goes on below it.
    // With ticket 7 and locks on 3 and 5 it may find 5, then 3, then nothing, and 3 is the head.
    // At 0 it must stop, since a length of 0 means up to the end of the file.
    while (below > 0) {
      struct flock fl {};
      fl.l_type = F_WRLCK;
      fl.l_whence = SEEK_SET;
      fl.l_start = 0;
      fl.l_len = below;
      int rc;
      do rc = S().lock(fd_, F_OFD_GETLK, &fl);
      while (rc != 0 && errno == EINTR);
      if (rc != 0) fail("lock", dos_, errno);
      if (fl.l_type == F_UNLCK) break;
      found = fl.l_start;
      below = fl.l_start;
    }
    return found;
  };
  off_t seen = head();
  auto since = clock::now();
  while (seen >= 0) {
    pause_briefly();
    off_t now = head();
    // The patience starts afresh when the head moves: with patience 5, ten places that take 3
    // seconds each are waited out, though that makes 30.
    if (now != seen) {
      seen = now;
      since = clock::now();
    } else if (std::chrono::duration<double>(clock::now() - since).count() > patience) {
      return false;
    }
  }
  return true;
}

}  // namespace platform::dosupdate
