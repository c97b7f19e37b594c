#include "platform/dosfile.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <map>

#include "platform/dospath.hpp"
#include "platform/runerror.hpp"

namespace platform::dosfile {
namespace {

struct Channel {
  int fd = -1;
  Mode mode = Mode::Random;
  int reclen = 128;
  std::string dos;
  std::string text;  // Input: the file's text up to CHR(26)
  size_t pos = 0;    // Input: read position in `text`
};

std::map<int, Channel> g_channels;

Channel& channel(int ch, const char* op) {
  auto it = g_channels.find(ch);
  if (it == g_channels.end()) throw RuntimeError(rterr::kBadFileNumber, op, "#" + std::to_string(ch));
  return it->second;
}

int sys_open(const std::string& path, int flags) {
  for (;;) {
    int fd = ::open(path.c_str(), flags | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EINTR) return fd;
  }
}

void write_all(Channel& c, const char* data, size_t n, off_t at, const char* op) {
  size_t done = 0;
  while (done < n) {
    ssize_t w = at >= 0 ? ::pwrite(c.fd, data + done, n - done, at + static_cast<off_t>(done))
                        : ::write(c.fd, data + done, n - done);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) throw RuntimeError(errno_to_runtime(w < 0 ? errno : ENOSPC), op, c.dos, w < 0 ? errno : ENOSPC);
    done += static_cast<size_t>(w);
  }
}

}  // namespace

void open(int ch, std::string_view dos_name, Mode m, int reclen) {
  if (ch < 1 || ch > kMaxChannel) throw RuntimeError(rterr::kBadFileNumber, "open", std::string(dos_name));
  if (g_channels.count(ch)) throw RuntimeError(rterr::kFileAlreadyOpen, "open", std::string(dos_name));
  if (m == Mode::Random && (reclen < 1 || reclen > 32767))
    throw RuntimeError(rterr::kBadRecordNumber, "open", std::string(dos_name));
  auto r = dospath::resolve(dos_name);
  if (r.device != dospath::Device::None)
    throw RuntimeError(rterr::kBadFileMode, "open a device as a file", r.dos);
  int flags = 0;
  switch (m) {
    case Mode::Random: flags = O_RDWR | O_CREAT; break;
    case Mode::Input: flags = O_RDONLY; break;
    case Mode::Output: flags = O_WRONLY | O_CREAT | O_TRUNC; break;
    case Mode::Append: flags = O_RDWR | O_CREAT; break;
  }
  int fd = sys_open(r.path.string(), flags);
  if (fd < 0) {
    int e = errno;
    std::error_code ec;
    bool dir_missing = e == ENOENT && !std::filesystem::is_directory(r.path.parent_path(), ec);
    throw RuntimeError(errno_to_runtime(e, dir_missing), "open", r.dos, e);
  }
  Channel c;
  c.fd = fd;
  c.mode = m;
  c.reclen = reclen;
  c.dos = r.dos;
  if (m == Mode::Input) {
    char buf[65536];
    for (;;) {
      ssize_t n = ::read(fd, buf, sizeof buf);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        int e = errno;
        ::close(fd);
        throw RuntimeError(errno_to_runtime(e), "read", r.dos, e);
      }
      if (n == 0) break;
      c.text.append(buf, static_cast<size_t>(n));
    }
    if (auto z = c.text.find('\x1a'); z != std::string::npos) c.text.resize(z);
  } else if (m == Mode::Append) {
    off_t end = ::lseek(fd, 0, SEEK_END);
    // Appending continues the text before its end-of-file mark.
    if (end > 0) {
      char last = 0;
      if (::pread(fd, &last, 1, end - 1) == 1 && last == '\x1a') {
        if (::ftruncate(fd, end - 1) != 0) {
          int e = errno;
          ::close(fd);
          throw RuntimeError(errno_to_runtime(e), "append to", r.dos, e);
        }
        ::lseek(fd, 0, SEEK_END);
      }
    }
  }
  g_channels[ch] = std::move(c);
}

void close(int ch) {
  auto it = g_channels.find(ch);
  if (it == g_channels.end()) return;
  Channel& c = it->second;
  if (c.mode == Mode::Output || c.mode == Mode::Append) {
    char z = '\x1a';
    try {
      write_all(c, &z, 1, -1, "close");
    } catch (...) {
      ::close(c.fd);
      g_channels.erase(it);
      throw;
    }
  }
  ::close(c.fd);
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
  throw RuntimeError(rterr::kTooManyFiles, "find a free channel");
}

void get(int ch, long rec, std::string& buf) {
  Channel& c = channel(ch, "read");
  if (c.mode != Mode::Random) throw RuntimeError(rterr::kBadFileMode, "read a record of", c.dos);
  if (rec < 1) throw RuntimeError(rterr::kBadRecordNumber, "read record " + std::to_string(rec) + " of", c.dos);
  buf.assign(static_cast<size_t>(c.reclen), '\0');
  off_t at = static_cast<off_t>(rec - 1) * c.reclen;
  size_t done = 0;
  while (done < buf.size()) {
    ssize_t n = ::pread(c.fd, buf.data() + done, buf.size() - done, at + static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throw RuntimeError(errno_to_runtime(errno), "read record " + std::to_string(rec) + " of", c.dos, errno);
    if (n == 0) break;
    done += static_cast<size_t>(n);
  }
}

void put(int ch, long rec, std::string_view buf) {
  Channel& c = channel(ch, "write");
  if (c.mode != Mode::Random) throw RuntimeError(rterr::kBadFileMode, "write a record of", c.dos);
  if (rec < 1) throw RuntimeError(rterr::kBadRecordNumber, "write record " + std::to_string(rec) + " of", c.dos);
  std::string r(buf.substr(0, static_cast<size_t>(c.reclen)));
  r.resize(static_cast<size_t>(c.reclen), ' ');
  write_all(c, r.data(), r.size(), static_cast<off_t>(rec - 1) * c.reclen,
            ("write record " + std::to_string(rec) + " of").c_str());
}

long lof(int ch) {
  Channel& c = channel(ch, "measure");
  struct stat st {};
  if (::fstat(c.fd, &st) != 0) throw RuntimeError(errno_to_runtime(errno), "measure", c.dos, errno);
  return static_cast<long>(st.st_size);
}

long records(int ch) { return lof(ch) / reclen(ch); }

bool eof(int ch) {
  Channel& c = channel(ch, "read");
  if (c.mode != Mode::Input) return true;
  return c.pos >= c.text.size();
}

std::string line_input(int ch) {
  Channel& c = channel(ch, "read");
  if (c.mode != Mode::Input) throw RuntimeError(rterr::kBadFileMode, "read a line of", c.dos);
  if (c.pos >= c.text.size()) throw RuntimeError(rterr::kInputPastEnd, "read a line of", c.dos);
  size_t e = c.text.find_first_of("\r\n", c.pos);
  std::string line = c.text.substr(c.pos, e == std::string::npos ? std::string::npos : e - c.pos);
  if (e == std::string::npos) {
    c.pos = c.text.size();
  } else {
    c.pos = e + 1;
    if (c.text[e] == '\r' && c.pos < c.text.size() && c.text[c.pos] == '\n') ++c.pos;
  }
  return line;
}

void print(int ch, std::string_view text) {
  Channel& c = channel(ch, "write");
  if (c.mode != Mode::Output && c.mode != Mode::Append) throw RuntimeError(rterr::kBadFileMode, "write to", c.dos);
  write_all(c, text.data(), text.size(), -1, "write to");
}

void print_line(int ch, std::string_view text) {
  std::string s(text);
  s += "\r\n";
  print(ch, s);
}

}  // namespace platform::dosfile
