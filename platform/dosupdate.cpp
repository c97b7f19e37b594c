#include "platform/dosupdate.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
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
    struct flock fl {};
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = 0;
    fl.l_len = 1;
    for (int attempt = 0;; ++attempt) {
      if (S().lock(fd_, F_OFD_SETLK, &fl) == 0) return;
      int e = errno;
      if (e == EINTR) continue;
      if ((e != EAGAIN && e != EACCES) || attempt >= 500) {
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
  if (S().fstat(fd, &st) != 0) {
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
  WriterLock lock(companion);
  std::string current;
  bool exists = read_all(r, current);
  const std::string next = change(current, exists);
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

}  // namespace platform::dosupdate
