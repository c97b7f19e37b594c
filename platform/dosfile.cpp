// Sections: failures; system calls with their retries; locks (the gate, the
// sharing bytes, brief locks around each transfer); the channel table;
// transfers; reading ahead; opening; closing; whole-file locks; records;
// bytes; text; kill, rename and replace.
#include "platform/dosfile.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cassert>
#include <cerrno>
#include <algorithm>
#include <cstring>
#include <ctime>
#include <map>

#include "platform/lockmap.hpp"
#include "platform/process.hpp"
#include "platform/runerror.hpp"
#include "platform/syscalls.hpp"

namespace platform::dosfile {
namespace {

namespace lm = lockmap;

// --- failures ---------------------------------------------------------------------

Failure g_last;
DeviceOpener g_device_opener;
DeviceWriter g_device_writer;

[[noreturn]] void fail(int code, const char* call, const std::string& op, const std::string& dos, int e = 0) {
  g_last = Failure{call, dos, e, code};
  throw RuntimeError(code, op, dos, e);
}

// A failed system call: its errno through the one table of run-time numbers.
[[noreturn]] void fail_errno(const char* call, const std::string& op, const std::string& dos, int e,
                             bool missing_dir = false) {
  fail(errno_to_runtime(e, missing_dir), call, op, dos, e);
}

// --- system calls with their retries -------------------------------------------------

sys::Table& S() { return sys::table(); }

// A call that returns -1 with errno, tried again while a signal interrupts it.
template <class Call>
auto again(Call call) {
  for (;;) {
    auto rc = call();
    if (rc != -1 || errno != EINTR) return rc;
  }
}

int open_fd(const std::string& path, int flags) {
  for (;;) {
    int fd = S().open(path.c_str(), flags | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EINTR) return fd;
  }
}

void close_fd(int fd) {
  if (fd >= 0) S().close(fd);  // EINTR on close: the descriptor is gone either way on Linux
}

void pause_briefly() {
  timespec t{0, 1000000};  // 1 ms
  nanosleep(&t, nullptr);
}

// --- locks ----------------------------------------------------------------------------

int set_lock(int fd, int cmd, short type, off_t start, off_t len) {
  struct flock fl {};
  fl.l_type = type;
  fl.l_whence = SEEK_SET;
  fl.l_start = start;
  fl.l_len = len;
  for (;;) {
    int rc = S().lock(fd, cmd, &fl);
    if (rc == 0 || errno != EINTR) return rc;
  }
}

// Whether a channel other than `fd`'s holds a lock on any byte of the range.
// A query that fails is an error (never "nobody holds it"): `dos` names the file.
bool held_by_other(int fd, off_t start, off_t len, const std::string& dos, struct flock* found = nullptr) {
  struct flock fl {};
  fl.l_type = F_WRLCK;
  fl.l_whence = SEEK_SET;
  fl.l_start = start;
  fl.l_len = len;
  if (again([&] { return S().lock(fd, F_OFD_GETLK, &fl); }) != 0) fail_errno("lock", "test the locks of", dos, errno);
  if (found) *found = fl;
  return fl.l_type != F_UNLCK;
}

bool is_whole_file_lock(const struct flock& fl) {
  return fl.l_type != F_UNLCK && fl.l_start == lm::kWholeStart && fl.l_len == lm::kWholeLength;
}

// Attempts for a lock that only brief locks of other channels stand against
// (they are held for one transfer): about two seconds.
constexpr int kBriefAttempts = 2000;

// The gate: held for the moment an opener tests the sharing bytes and sets its
// own, or a delete, rename or replace tests them and acts. Only a descriptor
// open for writing can take it; a reader of a file it may not write sets its
// bytes first and tests after, which is just as safe without the gate.
class Gate {
 public:
  Gate(int fd, const std::string& dos) : fd_(fd) {
    for (int i = 0; i < kBriefAttempts; ++i) {
      if (set_lock(fd, F_OFD_SETLK, F_WRLCK, lm::kGate, 1) == 0) {
        held_ = true;
        return;
      }
      if (errno == EBADF) return;
      if (errno != EAGAIN && errno != EACCES) fail_errno("lock", "take the sharing gate of", dos, errno);
      pause_briefly();
    }
    fail(rterr::kPermissionDenied, "lock", "take the sharing gate of", dos, EAGAIN);
  }
  ~Gate() {
    if (held_) set_lock(fd_, F_OFD_SETLK, F_UNLCK, lm::kGate, 1);
  }
  Gate(const Gate&) = delete;
  Gate& operator=(const Gate&) = delete;

 private:
  int fd_;
  bool held_ = false;
};

bool reads(Access a) { return a != Access::Write; }
bool writes(Access a) { return a != Access::Read; }
bool denies_read(Share s) { return s == Share::DenyRead || s == Share::DenyReadWrite; }
bool denies_write(Share s) { return s == Share::DenyWrite || s == Share::DenyReadWrite; }

// Sets the channel's sharing bytes and tests them against every other
// channel's; true when they agree. On false the caller closes the descriptor,
// which drops what was set.
bool take_sharing(int fd, Access a, Share s, const std::string& dos) {
  const std::pair<bool, off_t> mine[] = {
      {reads(a), lm::kHasRead},
      {writes(a), lm::kHasWrite},
      {denies_read(s), lm::kDeniesRead},
      {denies_write(s), lm::kDeniesWrite},
  };
  for (auto [on, at] : mine) {
    if (!on) continue;
    if (set_lock(fd, F_OFD_SETLK, F_RDLCK, at, 1) != 0) {
      // Nobody write-locks these bytes: any refusal is a sharing conflict.
      if (errno == EAGAIN || errno == EACCES) return false;
      fail_errno("lock", "open", dos, errno);
    }
  }
  if (reads(a) && held_by_other(fd, lm::kDeniesRead, 1, dos)) return false;
  if (writes(a) && held_by_other(fd, lm::kDeniesWrite, 1, dos)) return false;
  if (denies_read(s) && held_by_other(fd, lm::kHasRead, 1, dos)) return false;
  if (denies_write(s) && held_by_other(fd, lm::kHasWrite, 1, dos)) return false;
  return true;
}

// Whether any other channel has the file open (it holds a has-read or has-write byte).
bool open_elsewhere(int fd, const std::string& dos) { return held_by_other(fd, lm::kHasRead, 2, dos); }

// --- the channel table -------------------------------------------------------------------

struct Channel {
  int fd = -1;                 // -1 for NUL
  Mode mode = Mode::Random;
  Access access = Access::ReadWrite;
  Share share = Share::DenyNone;
  int reclen = 128;            // record length (Random) or buffer size
  std::string dos;             // the DOS form of the name
  dospath::Device device = dospath::Device::None;
  dev_t dev = 0;
  ino_t ino = 0;
  bool whole = false;          // holds the whole-file lock
  off_t pos = 0;               // Input: next byte to read into the buffer; Output/Append: next byte to write
  std::string buf;             // Input: bytes read and not yet taken
  size_t bpos = 0;             // Input: next byte of buf to take
  bool ended = false;          // Input: the end of the text (end of file or CHR(26)) is in buf
  // Random: the records read ahead (see "reading ahead").
  std::string ahead;           // the bytes read ahead; empty when none
  off_t ahead_at = 0;          // the file offset of ahead[0]
  unsigned long ahead_view = 0;  // g_view when they were read
  size_t ahead_next = 0;       // the size of the next block (grows while the reads stay in order)
  off_t read_end = 0;          // just past the last record read: a GET here reads on in order
};

std::map<int, Channel> g_channels;

Channel& channel(int ch, const char* op) {
  auto it = g_channels.find(ch);
  if (it == g_channels.end()) fail(rterr::kBadFileNumber, "", op, "#" + std::to_string(ch));
  return it->second;
}

bool needs_brief(const Channel& c) { return c.device == dospath::Device::None && !c.whole && c.share != Share::DenyReadWrite; }

// A brief lock on the bytes one transfer moves, so that a record is read or
// written whole while another process writes or reads it, and so that another
// channel's whole-file lock refuses the transfer (70). Not taken by an
// exclusive channel (nobody else has the file). Precondition of take(): the
// channel does not hold the whole-file lock (the locks would merge and the
// unlock would drop part of it).
class Brief {
 public:
  Brief() = default;
  Brief(const Brief&) = delete;
  Brief& operator=(const Brief&) = delete;
  ~Brief() {
    if (fd_ >= 0) set_lock(fd_, F_OFD_SETLK, F_UNLCK, start_, len_);
  }
  void take(const Channel& c, short type, off_t start, off_t len, const std::string& op) {
    for (int i = 0; i < kBriefAttempts; ++i) {
      if (try_take(c, type, start, len, op)) return;
      struct flock other {};
      if (held_by_other(c.fd, start, len, c.dos, &other) && is_whole_file_lock(other))
        fail(rterr::kPermissionDenied, "lock", op, c.dos, EAGAIN);
      pause_briefly();
    }
    fail(rterr::kPermissionDenied, "lock", op, c.dos, EAGAIN);
  }
  // One attempt: false when another channel holds a lock on part of the range.
  bool try_take(const Channel& c, short type, off_t start, off_t len, const std::string& op) {
    assert(!c.whole && "a brief lock over the channel's own whole-file lock would merge with it");
    if (len <= 0) return true;
    if (set_lock(c.fd, F_OFD_SETLK, type, start, len) == 0) {
      fd_ = c.fd;
      start_ = start;
      len_ = len;
      return true;
    }
    if (errno != EAGAIN && errno != EACCES) fail_errno("lock", op, c.dos, errno);
    return false;
  }

 private:
  int fd_ = -1;
  off_t start_ = 0, len_ = 0;
};

// The channel of this process that has this file open, if any (other than `except`).
const Channel* own_holder(dev_t dev, ino_t ino, int except = 0) {
  for (auto& [n, c] : g_channels)
    if (n != except && c.device == dospath::Device::None && c.dev == dev && c.ino == ino) return &c;
  return nullptr;
}

// --- transfers ------------------------------------------------------------------------------

void read_at(Channel& c, char* data, size_t n, off_t at, size_t& got, const std::string& op) {
  got = 0;
  while (got < n) {
    ssize_t r = S().pread(c.fd, data + got, n - got, at + static_cast<off_t>(got));
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) fail_errno("pread", op, c.dos, errno);
    if (r == 0) break;
    got += static_cast<size_t>(r);
  }
}

// read_at under a brief read lock of the range, where the channel needs one.
void read_locked(Channel& c, char* data, size_t n, off_t at, size_t& got, const std::string& op) {
  Brief brief;
  if (needs_brief(c)) brief.take(c, F_RDLCK, at, static_cast<off_t>(n), op);
  read_at(c, data, n, at, got, op);
}

void write_at(Channel& c, const char* data, size_t n, off_t at, const std::string& op) {
  size_t done = 0;
  while (done < n) {
    ssize_t w = S().pwrite(c.fd, data + done, n - done, at + static_cast<off_t>(done));
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) fail_errno("pwrite", op, c.dos, w < 0 ? errno : ENOSPC);
    done += static_cast<size_t>(w);
  }
}

off_t size_of(Channel& c, const std::string& op) {
  struct stat st {};
  if (again([&] { return S().fstat(c.fd, &st); }) != 0) fail_errno("fstat", op, c.dos, errno);
  return st.st_size;
}

// --- reading ahead ---------------------------------------------------------------------------
//
// A Random channel that reads its records in order reads a block of the
// following records at once, under one brief read lock over the whole block,
// and serves the next GETs from it: one lock, one pread and one unlock a block
// instead of a record. A block holds the file as it was when it was read, so:
//  - this process's writes, through any of its channels, are copied into every
//    block of the same file as they are made (patch_read_ahead);
//  - a lock or unlock, an open or close and a wait for input (sync_view) make
//    every block stale: after any of them another process's writes are seen;
//  - a GET of a record at or before the last one the channel read goes to the
//    file, and so does one the block does not hold whole (a record past the
//    end of the file when the block was read);
//  - a block is read only when the brief lock over all of it is granted at
//    once; when another channel holds a lock anywhere in it, the record is read
//    alone as before (waiting out a brief lock, refused with 70 by a whole-file
//    lock).

// Advanced by every event after which another process's writes must be seen;
// a block read under an older value is stale.
unsigned long g_view = 1;

constexpr size_t kFirstBlock = 4096;    // bytes of the first block of a run of reads in order
constexpr size_t kLargestBlock = 65536; // the block doubles up to this

void drop_read_ahead(Channel& c) {
  c.ahead.clear();
  c.ahead_next = 0;
}

// Copies bytes just written at `at` through a channel on (dev, ino) into every
// block read ahead from that file.
void patch_read_ahead(dev_t dev, ino_t ino, const char* data, size_t n, off_t at) {
  for (auto& [ch, c] : g_channels) {
    if (c.ahead.empty() || c.device != dospath::Device::None || c.dev != dev || c.ino != ino) continue;
    const off_t b = std::max(at, c.ahead_at);
    const off_t e = std::min(at + static_cast<off_t>(n), c.ahead_at + static_cast<off_t>(c.ahead.size()));
    if (b < e) std::memcpy(c.ahead.data() + (b - c.ahead_at), data + (b - at), static_cast<size_t>(e - b));
  }
}

// Drops every block read ahead from the file on (dev, ino): after a failed
// write or a cut, whose bytes the blocks cannot follow.
void drop_read_ahead(dev_t dev, ino_t ino) {
  for (auto& [ch, c] : g_channels)
    if (c.device == dospath::Device::None && c.dev == dev && c.ino == ino) drop_read_ahead(c);
}

// The record of n bytes at `at` from the channel's block, when it holds it
// whole, is fresh and the read goes on in order.
bool from_read_ahead(Channel& c, char* data, size_t n, off_t at) {
  if (c.ahead.empty() || c.ahead_view != g_view || at < c.read_end || at < c.ahead_at ||
      at + static_cast<off_t>(n) > c.ahead_at + static_cast<off_t>(c.ahead.size()))
    return false;
  std::memcpy(data, c.ahead.data() + (at - c.ahead_at), n);
  c.read_end = at + static_cast<off_t>(n);
  return true;
}

// Reads a block from `at` (the record of n bytes there and the ones after it)
// and copies the record into `data`; false, with nothing read, when another
// channel holds a lock on part of the block.
bool read_block(Channel& c, char* data, size_t n, off_t at, const std::string& op) {
  size_t want = std::clamp(c.ahead_next, kFirstBlock, kLargestBlock);
  want = std::max(n, want / n * n);
  Brief brief;
  if (needs_brief(c) && !brief.try_take(c, F_RDLCK, at, static_cast<off_t>(want), op)) {
    drop_read_ahead(c);
    return false;
  }
  c.ahead.resize(want);
  size_t got = 0;
  try {
    read_at(c, c.ahead.data(), want, at, got, op);
  } catch (...) {
    drop_read_ahead(c);
    throw;
  }
  c.ahead.resize(got);  // never bytes past what the file held
  c.ahead_at = at;
  c.ahead_view = g_view;
  c.ahead_next = want * 2;
  std::memcpy(data, c.ahead.data(), std::min(got, n));  // a short record reads as CHR(0) after its end
  c.read_end = at + static_cast<off_t>(n);
  return true;
}

// Writes n bytes at `at`, whole or not at all: a write that fails part way is
// undone (the file cut back to its old length, or the old bytes put back).
void write_whole(Channel& c, const char* data, size_t n, off_t at, const std::string& op) {
  if (c.device != dospath::Device::None) {
    if (c.fd < 0) return;  // NUL
    std::string_view bytes(data, n);
    int e = g_device_writer ? g_device_writer(c.device, c.fd, bytes, c.mode == Mode::Binary)
                            : write_device(c.fd, bytes);
    if (e != 0) fail_errno("write", op, c.dos, e);
    return;
  }
  Brief brief;
  if (needs_brief(c)) brief.take(c, F_WRLCK, at, static_cast<off_t>(n), op);
  off_t old_size = size_of(c, op);
  std::string old;
  if (at < old_size) {
    size_t keep = static_cast<size_t>(std::min<off_t>(static_cast<off_t>(n), old_size - at));
    old.resize(keep);
    size_t got = 0;
    read_at(c, old.data(), keep, at, got, op);
    old.resize(got);
  }
  try {
    write_at(c, data, n, at, op);
  } catch (const RuntimeError&) {
    drop_read_ahead(c.dev, c.ino);
    Failure saved = g_last;
    if (!old.empty()) {
      size_t done = 0;
      while (done < old.size()) {
        ssize_t w = S().pwrite(c.fd, old.data() + done, old.size() - done, at + static_cast<off_t>(done));
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) break;
        done += static_cast<size_t>(w);
      }
    }
    if (at + static_cast<off_t>(n) > old_size) again([&] { return S().ftruncate(c.fd, old_size); });
    g_last = saved;
    throw;
  }
  patch_read_ahead(c.dev, c.ino, data, n, at);
}

// Input: reads the next buffer of text; sets `ended` at the end or at CHR(26).
void fill(Channel& c) {
  if (c.ended) return;
  if (c.bpos > 0) {
    c.buf.erase(0, c.bpos);
    c.bpos = 0;
  }
  if (c.fd < 0) {
    c.ended = true;
    return;
  }
  size_t chunk = static_cast<size_t>(std::max(c.reclen, 512));
  size_t have = c.buf.size();
  c.buf.resize(have + chunk);
  size_t got = 0;
  read_locked(c, c.buf.data() + have, chunk, c.pos, got, "read a line of");
  c.buf.resize(have + got);
  c.pos += static_cast<off_t>(got);
  if (auto z = c.buf.find('\x1a', have); z != std::string::npos) {
    c.buf.resize(z);
    c.ended = true;
  } else if (got == 0) {
    c.ended = true;
  }
}

// --- opening ----------------------------------------------------------------------------------

void open_device(int ch, const dospath::Resolved& r, const Kind& k, int reclen) {
  Channel c;
  c.mode = k.mode;
  c.access = k.access;
  c.share = k.share;
  c.reclen = reclen;
  c.dos = r.dos;
  c.device = r.device;
  if (r.device != dospath::Device::NUL) {
    if (k.mode == Mode::Input) fail(rterr::kBadFileMode, "", "read from the device", r.dos);
    if (!g_device_opener) fail(rterr::kDeviceUnavailable, "", "open the device", r.dos);
    int fd = g_device_opener(r.device);
    if (fd < 0) fail_errno("open", "open the device", r.dos, errno);
    c.fd = fd;
  }
  c.ended = k.mode == Mode::Input;
  g_channels[ch] = std::move(c);
}

}  // namespace

Kind open_kind(int kind) {
  switch (kind) {
    case 1: return {Mode::Random, Access::ReadWrite, Share::DenyNone};
    case 2: return {Mode::Random, Access::ReadWrite, Share::DenyReadWrite};
    case 3: return {Mode::Random, Access::ReadWrite, Share::DenyWrite};
    case 4: return {Mode::Random, Access::ReadWrite, Share::DenyRead};
    case 5: return {Mode::Input, Access::Read, Share::DenyNone};
    case 6: return {Mode::Output, Access::Write, Share::DenyNone};
    case 7: return {Mode::Binary, Access::ReadWrite, Share::DenyNone};
    case 8: return {Mode::Binary, Access::ReadWrite, Share::DenyReadWrite};
    case 9: return {Mode::Binary, Access::ReadWrite, Share::DenyWrite};
    default: fail(rterr::kBadFileMode, "", "open with kind " + std::to_string(kind), "");
  }
}

void open(int ch, std::string_view dos_name, Mode m, int reclen) {
  Access a = m == Mode::Input ? Access::Read
             : (m == Mode::Output || m == Mode::Append) ? Access::Write
                                                          : Access::ReadWrite;
  open(ch, dos_name, m, reclen, a, Share::DenyNone);
}

void open(int ch, std::string_view dos_name, const Kind& k, int reclen) {
  open(ch, dos_name, k.mode, reclen, k.access, k.share);
}

void open(int ch, std::string_view dos_name, Mode m, int reclen, Access a, Share s) {
  sync_view();
  std::string given(dos_name);
  if (ch < 1 || ch > kMaxChannel) fail(rterr::kBadFileNumber, "", "open", given);
  if (g_channels.count(ch)) fail(rterr::kFileAlreadyOpen, "", "open", given);
  if (reclen < 1 || reclen > 32767) fail(rterr::kBadRecordNumber, "", "open", given);
  auto r = dospath::resolve(dos_name);
  if (r.device != dospath::Device::None) return open_device(ch, r, {m, a, s}, reclen);
  const std::string path = r.path.string();

  // Every descriptor is opened for reading and writing where it can be, so that
  // it can take the gate and a whole-file lock; what the channel may do is `a`.
  const bool creates = m != Mode::Input;
  int flags = O_RDWR | (creates ? O_CREAT : 0);
  for (int attempt = 0;; ++attempt) {
    int fd = open_fd(path, flags);
    if (fd < 0 && !writes(a) && (errno == EACCES || errno == EROFS)) fd = open_fd(path, O_RDONLY);
    if (fd < 0) {
      int e = errno;
      std::error_code ec;
      bool dir_missing = e == ENOENT && !std::filesystem::is_directory(r.path.parent_path(), ec);
      fail_errno("open", "open", r.dos, e, dir_missing);
    }
    struct stat st {};
    if (again([&] { return S().fstat(fd, &st); }) != 0) {
      int e = errno;
      close_fd(fd);
      fail_errno("fstat", "open", r.dos, e);
    }
    if (S_ISDIR(st.st_mode)) {
      close_fd(fd);
      fail(rterr::kPathFileAccess, "", "open", r.dos, EISDIR);
    }
    // The read-only attribute is the owner's write bit, whoever opens the file.
    if (writes(a) && !(st.st_mode & S_IWUSR)) {
      close_fd(fd);
      fail(rterr::kPathFileAccess, "", "open", r.dos, EACCES);
    }
    bool same = false;
    try {
      Gate gate(fd, r.dos);
      if (!take_sharing(fd, a, s, r.dos)) fail(rterr::kPermissionDenied, "lock", "open", r.dos, EAGAIN);
      // The path may have been deleted or replaced between the open and the
      // locks: then this descriptor holds a file nobody else will find.
      struct stat now {};
      same = again([&] { return S().stat(path.c_str(), &now); }) == 0 && now.st_dev == st.st_dev && now.st_ino == st.st_ino;
      if (same && m == Mode::Output) {
        // Emptying: refused while another channel has the file; done under the gate.
        if (own_holder(st.st_dev, st.st_ino)) fail(rterr::kFileAlreadyOpen, "", "empty", r.dos);
        if (open_elsewhere(fd, r.dos)) fail(rterr::kPermissionDenied, "lock", "empty", r.dos, EAGAIN);
        if (again([&] { return S().ftruncate(fd, 0); }) != 0) fail_errno("ftruncate", "empty", r.dos, errno);
      }
    } catch (...) {
      close_fd(fd);
      throw;
    }
    if (!same) {
      close_fd(fd);
      if (attempt < 4) continue;
      fail(rterr::kPermissionDenied, "stat", "open", r.dos, ESTALE);
    }
    Channel c;
    c.fd = fd;
    c.mode = m;
    c.access = a;
    c.share = s;
    c.reclen = reclen;
    c.dos = r.dos;
    c.dev = st.st_dev;
    c.ino = st.st_ino;
    if (m == Mode::Append) {
      try {
        off_t end = size_of(c, "append to");
        // Appending continues the text before its end-of-file mark.
        if (end > 0) {
          char last = 0;
          size_t got = 0;
          read_at(c, &last, 1, end - 1, got, "append to");
          if (got == 1 && last == '\x1a') {
            if (again([&] { return S().ftruncate(fd, end - 1); }) != 0) fail_errno("ftruncate", "append to", r.dos, errno);
            --end;
          }
        }
        c.pos = end;
      } catch (...) {
        close_fd(fd);
        throw;
      }
    }
    g_channels[ch] = std::move(c);
    return;
  }
}

// --- closing -----------------------------------------------------------------------------------

void close(int ch) {
  sync_view();
  auto it = g_channels.find(ch);
  if (it == g_channels.end()) return;
  Channel& c = it->second;
  if ((c.mode == Mode::Output || c.mode == Mode::Append) && c.device == dospath::Device::None) {
    char z = '\x1a';
    try {
      write_whole(c, &z, 1, c.pos, "close");
    } catch (...) {
      close_fd(c.fd);
      g_channels.erase(it);
      throw;
    }
  }
  close_fd(c.fd);
  g_channels.erase(it);
}

void close_all() {
  while (!g_channels.empty()) close(g_channels.begin()->first);
}

void close_all_except(std::initializer_list<int> keep) {
  for (auto it = g_channels.begin(); it != g_channels.end();) {
    int ch = it->first;
    ++it;
    bool kept = false;
    for (int k : keep) kept = kept || k == ch;
    if (!kept) close(ch);
  }
}

bool is_open(int ch) { return g_channels.count(ch) != 0; }
Mode mode(int ch) { return channel(ch, "use").mode; }
int reclen(int ch) { return channel(ch, "use").reclen; }
std::string name(int ch) { return channel(ch, "use").dos; }

int freefile() {
  for (int ch = 1; ch <= kMaxChannel; ++ch)
    if (!g_channels.count(ch)) return ch;
  fail(rterr::kTooManyFiles, "", "find a free channel", "");
}

// --- whole-file locks ----------------------------------------------------------------------------

void lock(int ch) {
  sync_view();
  Channel& c = channel(ch, "lock");
  if (c.device != dospath::Device::None) return;
  if (c.whole) fail(rterr::kPermissionDenied, "", "lock", c.dos);
  for (int i = 0; i < kBriefAttempts; ++i) {
    if (set_lock(c.fd, F_OFD_SETLK, F_WRLCK, lm::kWholeStart, lm::kWholeLength) == 0) {
      c.whole = true;
      return;
    }
    if (errno == EBADF) fail(rterr::kPermissionDenied, "lock", "lock", c.dos, EBADF);
    if (errno != EAGAIN && errno != EACCES) fail_errno("lock", "lock", c.dos, errno);
    struct flock other {};
    // Another channel's whole-file lock refuses at once; a brief lock is waited for.
    if (held_by_other(c.fd, lm::kWholeStart, lm::kWholeLength, c.dos, &other) && is_whole_file_lock(other))
      fail(rterr::kPermissionDenied, "lock", "lock", c.dos, EAGAIN);
    pause_briefly();
  }
  fail(rterr::kPermissionDenied, "lock", "lock", c.dos, EAGAIN);
}

void unlock(int ch) {
  sync_view();
  Channel& c = channel(ch, "unlock");
  if (c.device != dospath::Device::None) return;
  if (!c.whole) fail(rterr::kPermissionDenied, "", "unlock", c.dos);
  if (set_lock(c.fd, F_OFD_SETLK, F_UNLCK, lm::kWholeStart, lm::kWholeLength) != 0)
    fail_errno("lock", "unlock", c.dos, errno);
  c.whole = false;
}

bool locked(int ch) { return channel(ch, "use").whole; }

void sync_view() { ++g_view; }

// --- records ---------------------------------------------------------------------------------------

void get(int ch, long rec, std::string& buf) {
  Channel& c = channel(ch, "read");
  if (c.mode != Mode::Random) fail(rterr::kBadFileMode, "", "read a record of", c.dos);
  auto op = [rec] { return "read record " + std::to_string(rec) + " of"; };
  if (rec < 1) fail(rterr::kBadRecordNumber, "", op(), c.dos);
  const size_t n = static_cast<size_t>(c.reclen);
  buf.assign(n, '\0');
  if (c.fd < 0) return;
  const off_t at = static_cast<off_t>(rec - 1) * c.reclen;
  if (from_read_ahead(c, buf.data(), n, at)) return;
  // A read that goes on in order reads a block ahead; any other one reads its
  // record alone, as does one whose block another channel holds a lock in.
  const bool in_order = at == c.read_end && c.device == dospath::Device::None;
  if (in_order && read_block(c, buf.data(), n, at, op())) return;
  drop_read_ahead(c);
  c.read_end = at + static_cast<off_t>(n);
  size_t got = 0;
  read_locked(c, buf.data(), n, at, got, op());
}

void put(int ch, long rec, std::string_view buf) {
  Channel& c = channel(ch, "write");
  if (c.mode != Mode::Random) fail(rterr::kBadFileMode, "", "write a record of", c.dos);
  const std::string op = "write record " + std::to_string(rec) + " of";
  if (rec < 1) fail(rterr::kBadRecordNumber, "", op, c.dos);
  std::string r(buf.substr(0, static_cast<size_t>(c.reclen)));
  r.resize(static_cast<size_t>(c.reclen), ' ');
  write_whole(c, r.data(), r.size(), static_cast<off_t>(rec - 1) * c.reclen, op);
}

long lof(int ch) {
  Channel& c = channel(ch, "measure");
  if (c.fd < 0 || c.device != dospath::Device::None) return 0;
  return static_cast<long>(size_of(c, "measure"));
}

long records(int ch) { return lof(ch) / reclen(ch); }

long long file_time(int ch) {
  Channel& c = channel(ch, "date");
  if (c.fd < 0 || c.device != dospath::Device::None) return 0;
  struct stat st {};
  if (S().fstat(c.fd, &st) != 0) fail_errno("fstat", "date", c.dos, errno);
  return static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
}

// --- bytes -------------------------------------------------------------------------------------------

void get_bytes(int ch, long pos, std::string& buf) {
  Channel& c = channel(ch, "read");
  if (c.mode != Mode::Binary) fail(rterr::kBadFileMode, "", "read bytes of", c.dos);
  const std::string op = "read byte " + std::to_string(pos) + " of";
  if (pos < 1) fail(rterr::kBadRecordNumber, "", op, c.dos);
  std::fill(buf.begin(), buf.end(), '\0');
  if (c.fd < 0 || buf.empty()) return;
  size_t got = 0;
  read_locked(c, buf.data(), buf.size(), static_cast<off_t>(pos - 1), got, op);
}

void put_bytes(int ch, long pos, std::string_view data) {
  Channel& c = channel(ch, "write");
  if (c.mode != Mode::Binary) fail(rterr::kBadFileMode, "", "write bytes of", c.dos);
  const std::string op = "write byte " + std::to_string(pos) + " of";
  if (pos < 1) fail(rterr::kBadRecordNumber, "", op, c.dos);
  if (data.empty()) return;
  write_whole(c, data.data(), data.size(), static_cast<off_t>(pos - 1), op);
}

// --- text ---------------------------------------------------------------------------------------------

bool eof(int ch) {
  Channel& c = channel(ch, "read");
  if (c.mode != Mode::Input) return true;
  if (c.bpos >= c.buf.size()) fill(c);
  return c.bpos >= c.buf.size() && c.ended;
}

std::string line_input(int ch) {
  Channel& c = channel(ch, "read");
  if (c.mode != Mode::Input) fail(rterr::kBadFileMode, "", "read a line of", c.dos);
  if (eof(ch)) fail(rterr::kInputPastEnd, "", "read a line of", c.dos);
  std::string line;
  for (;;) {
    if (c.bpos >= c.buf.size()) {
      fill(c);
      if (c.bpos >= c.buf.size()) return line;  // the text ends without a line end
    }
    size_t e = c.buf.find_first_of("\r\n", c.bpos);
    if (e == std::string::npos) {
      line.append(c.buf, c.bpos, std::string::npos);
      c.bpos = c.buf.size();
      continue;
    }
    line.append(c.buf, c.bpos, e - c.bpos);
    c.bpos = e + 1;
    if (c.buf[e] == '\r') {
      if (c.bpos >= c.buf.size()) fill(c);
      if (c.bpos < c.buf.size() && c.buf[c.bpos] == '\n') ++c.bpos;
    }
    return line;
  }
}

void print(int ch, std::string_view text) {
  Channel& c = channel(ch, "write");
  if (c.mode != Mode::Output && c.mode != Mode::Append) fail(rterr::kBadFileMode, "", "write to", c.dos);
  if (text.empty()) return;
  write_whole(c, text.data(), text.size(), c.pos, "write to");
  c.pos += static_cast<off_t>(text.size());
}

void print_to(std::string_view dos_name, std::string_view text) {
  const int ch = freefile();
  open(ch, dos_name, Mode::Output);
  try {
    print(ch, text);
  } catch (...) {
    close(ch);
    throw;
  }
  close(ch);
}

void print_line(int ch, std::string_view text) {
  std::string s(text);
  s += "\r\n";
  print(ch, s);
}

// --- kill, rename and replace -------------------------------------------------------------------------

namespace {

// Runs `act` on an existing file once nobody holds it, under the file's gate
// so that no opener slips in between the test and the act.
template <class Act>
void when_free(const dospath::Resolved& r, const char* what, Act act) {
  const std::string path = r.path.string();
  struct stat st {};
  if (again([&] { return S().stat(path.c_str(), &st); }) != 0) fail_errno("stat", what, r.dos, errno);
  if (S_ISDIR(st.st_mode)) fail(rterr::kPathFileAccess, "", what, r.dos, EISDIR);
  if (own_holder(st.st_dev, st.st_ino)) fail(rterr::kFileAlreadyOpen, "", what, r.dos);
  if (!(st.st_mode & S_IWUSR)) fail(rterr::kPathFileAccess, "", what, r.dos, EACCES);
  int fd = open_fd(path, O_RDWR);
  if (fd < 0) fail_errno("open", what, r.dos, errno);
  try {
    Gate gate(fd, r.dos);
    if (open_elsewhere(fd, r.dos)) fail(rterr::kPermissionDenied, "lock", what, r.dos, EAGAIN);
    act();
  } catch (...) {
    close_fd(fd);
    throw;
  }
  close_fd(fd);
}

// Serialises the writers that replace files of one folder: a lock on the
// folder, which is never renamed.
class FolderLock {
 public:
  FolderLock(const std::filesystem::path& dir, const std::string& dos) {
    fd_ = open_fd(dir.string(), O_RDONLY | O_DIRECTORY);
    if (fd_ < 0) fail_errno("open", "replace", dos, errno, errno == ENOENT);
    int rc;
    do rc = S().flock(fd_, LOCK_EX);
    while (rc != 0 && errno == EINTR);
    if (rc != 0) {
      int e = errno;
      close_fd(fd_);
      fail_errno("flock", "replace", dos, e);
    }
  }
  ~FolderLock() { close_fd(fd_); }
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

 private:
  int fd_ = -1;
};

}  // namespace

void kill(std::string_view dos_pattern) {
  auto files = dospath::find_files(dos_pattern);
  if (files.empty()) fail(rterr::kFileNotFound, "", "delete", std::string(dos_pattern));
  for (const auto& f : files) {
    when_free(f, "delete", [&] {
      if (again([&] { return S().unlink(f.path.c_str()); }) != 0) fail_errno("unlink", "delete", f.dos, errno);
    });
  }
}

// The two names of a rename, after the checks both kinds of rename make:
// files (not devices) on one drive, the source an existing file.
static std::pair<dospath::Resolved, dospath::Resolved> rename_names(std::string_view from, std::string_view to) {
  auto a = dospath::resolve(from);
  auto b = dospath::resolve(to);
  if (a.device != dospath::Device::None || b.device != dospath::Device::None)
    fail(rterr::kBadFileName, "", "rename", a.dos);
  if (a.drive != b.drive) fail(74, "", "rename across drives", a.dos);
  std::error_code ec;
  if (!std::filesystem::is_regular_file(a.path, ec)) fail(rterr::kFileNotFound, "", "rename", a.dos);
  return {a, b};
}

void rename(std::string_view from, std::string_view to) {
  auto [a, b] = rename_names(from, to);
  std::error_code ec;
  if (std::filesystem::exists(b.path, ec)) fail(rterr::kFileExists, "", "rename to", b.dos);
  when_free(a, "rename", [&] {
    // The target's absence is checked again by the rename itself, so that a
    // file another workstation makes meanwhile is never replaced.
    if (again([&] { return S().rename_noreplace(a.path.c_str(), b.path.c_str()); }) == 0) return;
    if (errno == EEXIST) fail(rterr::kFileExists, "", "rename to", b.dos);
    if (errno != EINVAL && errno != ENOSYS) fail_errno("rename", "rename", a.dos, errno);
    if (again([&] { return S().rename(a.path.c_str(), b.path.c_str()); }) != 0)
      fail_errno("rename", "rename", a.dos, errno);
  });
}

namespace {

// Makes the renames in a folder durable: after a power loss the folder holds
// the old file or the new one. A file system that cannot sync a folder
// (EINVAL) has nothing more to give.
void sync_folder(const std::filesystem::path& dir, const std::string& dos) {
  int fd = open_fd(dir.string(), O_RDONLY | O_DIRECTORY);
  if (fd < 0) fail_errno("open", "sync the folder of", dos, errno);
  int rc = again([&] { return S().fsync(fd); });
  int e = errno;
  close_fd(fd);
  if (rc != 0 && e != EINVAL) fail_errno("fsync", "sync the folder of", dos, e);
}

// The temporary of a replace: ".~" + the file's name + "." + the host and
// process that write it.
std::string temporary_of(const std::filesystem::path& file) {
  return (file.parent_path() / (".~" + file.filename().string() + "." + process::tag())).string();
}

// Removes the temporaries of `file` whose writer, a process of this host, no
// longer runs (it was killed during a replace). Those of live processes and of
// other hosts stay. Called under the folder's writers' lock.
void drop_stale_temporaries(const std::filesystem::path& file) {
  const std::string prefix = ".~" + file.filename().string() + ".";
  std::error_code ec;
  for (std::filesystem::directory_iterator it(file.parent_path(), ec), end; !ec && it != end; it.increment(ec)) {
    const std::string n = it->path().filename().string();
    if (n.size() > prefix.size() && n.compare(0, prefix.size(), prefix) == 0 &&
        process::gone(std::string_view(n).substr(prefix.size())))
      again([&] { return S().unlink(it->path().c_str()); });
  }
}

}  // namespace

void rename_over(std::string_view from, std::string_view to) {
  auto [a, b] = rename_names(from, to);
  std::error_code ec;
  auto put_in_place = [&] {
    if (again([&] { return S().rename(a.path.c_str(), b.path.c_str()); }) != 0)
      fail_errno("rename", "rename", a.dos, errno);
  };
  when_free(a, "rename", [&] {
    if (std::filesystem::exists(b.path, ec))
      when_free(b, "rename over", put_in_place);
    else
      put_in_place();
  });
  sync_folder(b.path.parent_path(), b.dos);
}

void replace(std::string_view dos_name, std::string_view bytes) {
  auto r = dospath::resolve(dos_name);
  if (r.device != dospath::Device::None) fail(rterr::kBadFileName, "", "replace", r.dos);
  FolderLock folder(r.path.parent_path(), r.dos);
  drop_stale_temporaries(r.path);
  const std::string path = r.path.string();
  const std::string temp = temporary_of(r.path);
  int fd = open_fd(temp, O_RDWR | O_CREAT | O_TRUNC | O_EXCL);
  if (fd < 0 && errno == EEXIST) {
    again([&] { return S().unlink(temp.c_str()); });  // left by a writer of this process id that died
    fd = open_fd(temp, O_RDWR | O_CREAT | O_TRUNC | O_EXCL);
  }
  if (fd < 0) fail_errno("open", "replace", r.dos, errno);
  auto drop_temp = [&] {
    close_fd(fd);
    again([&] { return S().unlink(temp.c_str()); });
  };
  try {
    size_t done = 0;
    while (done < bytes.size()) {
      ssize_t w = S().pwrite(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
      if (w < 0 && errno == EINTR) continue;
      if (w <= 0) fail_errno("pwrite", "replace", r.dos, w < 0 ? errno : ENOSPC);
      done += static_cast<size_t>(w);
    }
    if (again([&] { return S().fsync(fd); }) != 0) fail_errno("fsync", "replace", r.dos, errno);
    auto put_in_place = [&] {
      if (again([&] { return S().rename(temp.c_str(), path.c_str()); }) != 0)
        fail_errno("rename", "replace", r.dos, errno);
    };
    std::error_code ec;
    if (std::filesystem::exists(r.path, ec))
      when_free(r, "replace", put_in_place);
    else
      put_in_place();
  } catch (...) {
    drop_temp();
    throw;
  }
  close_fd(fd);
  sync_folder(r.path.parent_path(), r.dos);
}

void set_device_opener(DeviceOpener opener) { g_device_opener = std::move(opener); }
void set_device_writer(DeviceWriter writer) { g_device_writer = std::move(writer); }

int write_device(int fd, std::string_view bytes) {
  struct stat st {};
  const bool file = again([&] { return S().fstat(fd, &st); }) == 0 && S_ISREG(st.st_mode);
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t w = S().write(fd, bytes.data() + done, bytes.size() - done);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) {
      int e = w < 0 ? errno : EIO;
      if (file && done > 0) again([&] { return S().ftruncate(fd, st.st_size); });
      return e;
    }
    done += static_cast<size_t>(w);
  }
  return 0;
}

const Failure& last_failure() { return g_last; }

}  // namespace platform::dosfile
