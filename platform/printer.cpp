#include "platform/printer.hpp"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <map>

#include "platform/install.hpp"
#include "platform/runerror.hpp"

extern char** environ;

namespace platform::printer {
namespace {

struct Job {
  int port = 0;
  Sink sink;
  int fd = -1;
  int column = 0;             // characters since the last line end (WIDTH folding)
  std::string pending;        // device: the bytes given to the write that stopped half-way
  size_t pending_sent = 0;    // how many of them the device took
};

std::map<int, Job> g_jobs;
int g_next = 1;
std::array<int, kPorts + 1> g_width = {255, 255, 255, 255};

std::string port_name(int port) { return "LPT" + std::to_string(port) + ":"; }

[[noreturn]] void fail(int code, const std::string& op, int port, int e = 0) {
  throw RuntimeError(code, op, port_name(port), e);
}

int sys_open(const char* path, int flags, mode_t mode = 0666) {
  for (;;) {
    int fd = ::open(path, flags | O_CLOEXEC, mode);
    if (fd >= 0 || errno != EINTR) return fd;
  }
}

// Writes all of `data` at the end of a file, or puts the file back as it was.
void append_whole(Job& j, std::string_view data) {
  struct stat st {};
  if (::fstat(j.fd, &st) != 0) fail(errno_to_runtime(errno), "measure the job of", j.port, errno);
  off_t at = st.st_size;
  size_t done = 0;
  while (done < data.size()) {
    ssize_t w = ::pwrite(j.fd, data.data() + done, data.size() - done, at + static_cast<off_t>(done));
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) {
      int e = w < 0 ? errno : ENOSPC;
      while (::ftruncate(j.fd, at) != 0 && errno == EINTR) {
      }
      fail(errno_to_runtime(e), "write to", j.port, e);
    }
    done += static_cast<size_t>(w);
  }
}

// Writes to a device; on a failure the part already taken is remembered, so
// that the same bytes given again only send the rest.
void device_write(Job& j, std::string_view data) {
  size_t done = 0;
  if (!j.pending.empty()) {
    if (data == j.pending) done = j.pending_sent;
    j.pending.clear();
    j.pending_sent = 0;
  }
  while (done < data.size()) {
    ssize_t w = ::write(j.fd, data.data() + done, data.size() - done);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) {
      int e = w < 0 ? errno : EIO;
      if (done > 0) {
        j.pending.assign(data);
        j.pending_sent = done;
      }
      fail(rterr::kDeviceIO, "write to", j.port, e);
    }
    done += static_cast<size_t>(w);
  }
}

// The unnamed file that collects a queue job, in the work folder.
int open_job_file(int port) {
  std::filesystem::path dir = installation().workdir;
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  int fd = sys_open(dir.c_str(), O_TMPFILE | O_RDWR, 0600);
  if (fd >= 0) return fd;
  std::string templ = (dir / "lptjobXXXXXX").string();
  fd = ::mkostemp(templ.data(), O_CLOEXEC);
  if (fd < 0) fail(errno_to_runtime(errno), "collect a job for", port, errno);
  ::unlink(templ.c_str());
  return fd;
}

// Whether `prog` names a program that can be run (searched on PATH without a "/").
bool runnable(const std::string& prog) {
  if (prog.empty()) return false;
  auto ok = [](const std::string& p) {
    struct stat st {};
    return ::stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(p.c_str(), X_OK) == 0;
  };
  if (prog.find('/') != std::string::npos) return ok(prog);
  const char* path = std::getenv("PATH");
  std::string p = path ? path : "/usr/bin:/bin";
  size_t b = 0;
  for (;;) {
    size_t e = p.find(':', b);
    std::string dir = p.substr(b, e == std::string::npos ? std::string::npos : e - b);
    if (ok((dir.empty() ? std::string(".") : dir) + "/" + prog)) return true;
    if (e == std::string::npos) return false;
    b = e + 1;
  }
}

// Runs the queue command with the job on its standard input; true when it
// accepted the job (started and exited with status 0).
bool hand_over(const Job& j) {
  if (::lseek(j.fd, 0, SEEK_SET) != 0) return false;
  std::filesystem::path log = installation().workdir / "printer.log";
  posix_spawn_file_actions_t fa;
  posix_spawnattr_t attr;
  posix_spawn_file_actions_init(&fa);
  posix_spawnattr_init(&attr);
  posix_spawn_file_actions_adddup2(&fa, j.fd, 0);
  posix_spawn_file_actions_addopen(&fa, 1, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
  posix_spawn_file_actions_adddup2(&fa, 1, 2);
  posix_spawn_file_actions_addclosefrom_np(&fa, 3);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSID);
  std::vector<char*> args;
  for (const auto& a : j.sink.argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = 0;
  int rc = ::posix_spawnp(&pid, args[0], &fa, &attr, args.data(), environ);
  posix_spawn_file_actions_destroy(&fa);
  posix_spawnattr_destroy(&attr);
  if (rc != 0) return false;
  int st = 0;
  while (::waitpid(pid, &st, 0) < 0) {
    if (errno != EINTR) return false;
  }
  return WIFEXITED(st) && WEXITSTATUS(st) == 0;
}

std::vector<std::string> split_command(std::string_view s, std::string_view setting) {
  std::vector<std::string> out;
  size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
    if (i >= s.size()) break;
    std::string word;
    while (i < s.size() && s[i] != ' ' && s[i] != '\t') {
      if (s[i] == '"') {
        size_t e = s.find('"', i + 1);
        if (e == std::string_view::npos)
          throw InstallError("printer setting '" + std::string(setting) + "': a quote is not closed");
        word.append(s.substr(i + 1, e - i - 1));
        i = e + 1;
      } else {
        word += s[i++];
      }
    }
    out.push_back(std::move(word));
  }
  return out;
}

Job& job(int handle, const char* op) {
  auto it = g_jobs.find(handle);
  if (it == g_jobs.end()) throw RuntimeError(rterr::kBadFileNumber, op, "LPT");
  return it->second;
}

// The bytes with CR LF put in where a line would pass the port's width.
std::string fold(Job& j, std::string_view data) {
  int w = width(j.port);
  std::string out;
  if (w >= 255) {
    for (char c : data) j.column = (c == '\r' || c == '\n') ? 0 : j.column + 1;
    return std::string(data);
  }
  for (char c : data) {
    if (c == '\r' || c == '\n') {
      j.column = 0;
    } else {
      if (j.column >= w) {
        out += "\r\n";
        j.column = 0;
      }
      ++j.column;
    }
    out += c;
  }
  return out;
}

}  // namespace

Sink parse_sink(std::string_view setting, const std::filesystem::path& root) {
  Sink s;
  std::string v(setting);
  while (!v.empty() && std::isspace(static_cast<unsigned char>(v.back()))) v.pop_back();
  size_t b = 0;
  while (b < v.size() && std::isspace(static_cast<unsigned char>(v[b]))) ++b;
  v.erase(0, b);
  if (v.empty()) return s;
  size_t colon = v.find(':');
  std::string kind = colon == std::string::npos ? v : v.substr(0, colon);
  for (auto& c : kind) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  std::string rest = colon == std::string::npos ? std::string() : v.substr(colon + 1);
  while (!rest.empty() && std::isspace(static_cast<unsigned char>(rest.front()))) rest.erase(0, 1);
  if (kind == "file" || kind == "device") {
    if (rest.empty()) throw InstallError("printer setting '" + v + "': a path is expected after '" + kind + ":'");
    std::filesystem::path p(rest);
    s.kind = kind == "file" ? Sink::Kind::File : Sink::Kind::Device;
    s.path = p.is_absolute() || s.kind == Sink::Kind::Device ? p : root / p;
    return s;
  }
  if (kind == "queue") {
    s.argv = split_command(rest, v);
    if (s.argv.empty()) throw InstallError("printer setting '" + v + "': a command is expected after 'queue:'");
    s.kind = Sink::Kind::Queue;
    return s;
  }
  throw InstallError("printer setting '" + v + "': 'file:', 'device:' or 'queue:' expected");
}

Sink sink(int port) {
  if (port < 1 || port > kPorts) return {};
  const Installation& inst = installation();
  return parse_sink(inst.get("printer.lpt" + std::to_string(port)), inst.root);
}

int port_of(std::string_view name) {
  std::string u(name);
  for (auto& c : u) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (!u.empty() && u.back() == ':') u.pop_back();
  if (u == "PRN") return 1;
  if (u.size() == 4 && u.compare(0, 3, "LPT") == 0 && u[3] >= '1' && u[3] <= '9') return u[3] - '0';
  return 0;
}

int open(int port) {
  if (port < 1 || port > 9) throw RuntimeError(rterr::kBadFileName, "open", "LPT" + std::to_string(port));
  if (port > kPorts) fail(rterr::kDeviceUnavailable, "open", port);
  Job j;
  j.port = port;
  try {
    j.sink = sink(port);
  } catch (const InstallError&) {
    fail(rterr::kDeviceUnavailable, "open", port);
  }
  switch (j.sink.kind) {
    case Sink::Kind::None:
      fail(rterr::kDeviceUnavailable, "open", port);
    case Sink::Kind::File: {
      j.fd = sys_open(j.sink.path.c_str(), O_WRONLY | O_CREAT);
      if (j.fd < 0) {
        int e = errno;
        fail(e == ENOSPC ? rterr::kDiskFull : rterr::kDeviceUnavailable, "open", port, e);
      }
      break;
    }
    case Sink::Kind::Device: {
      j.fd = sys_open(j.sink.path.c_str(), O_WRONLY | O_NOCTTY);
      if (j.fd < 0) fail(rterr::kDeviceUnavailable, "open", port, errno);
      if (::isatty(j.fd)) {
        termios t {};
        if (::tcgetattr(j.fd, &t) == 0) {
          ::cfmakeraw(&t);
          ::tcsetattr(j.fd, TCSANOW, &t);
        }
      }
      break;
    }
    case Sink::Kind::Queue:
      if (!runnable(j.sink.argv[0])) fail(rterr::kDeviceUnavailable, "open", port);
      j.fd = open_job_file(port);
      break;
  }
  int h = g_next++;
  g_jobs[h] = std::move(j);
  return h;
}

void write(int handle, std::string_view bytes) {
  Job& j = job(handle, "write to");
  if (bytes.empty()) return;
  int column = j.column;
  std::string data = fold(j, bytes);
  try {
    if (j.sink.kind == Sink::Kind::Device)
      device_write(j, data);
    else
      append_whole(j, data);
  } catch (...) {
    j.column = column;
    throw;
  }
}

void close(int handle) {
  auto it = g_jobs.find(handle);
  if (it == g_jobs.end()) return;
  Job j = std::move(it->second);
  g_jobs.erase(it);
  bool refused = false;
  if (j.sink.kind == Sink::Kind::Queue) {
    struct stat st {};
    if (::fstat(j.fd, &st) == 0 && st.st_size > 0) refused = !hand_over(j);
  }
  ::close(j.fd);
  if (refused) fail(rterr::kDeviceIO, "hand the job to the print queue of", j.port);
}

int port_of_job(int handle) {
  auto it = g_jobs.find(handle);
  return it == g_jobs.end() ? 0 : it->second.port;
}

void close_all() {
  while (!g_jobs.empty()) {
    try {
      close(g_jobs.begin()->first);
    } catch (const RuntimeError&) {
    }
  }
}

bool ready(int port) {
  Sink s;
  try {
    s = sink(port);
  } catch (const InstallError&) {
    return false;
  }
  switch (s.kind) {
    case Sink::Kind::None:
      return false;
    case Sink::Kind::File: {
      std::error_code ec;
      if (std::filesystem::exists(s.path, ec)) return ::access(s.path.c_str(), W_OK) == 0;
      std::filesystem::path dir = s.path.parent_path();
      return std::filesystem::is_directory(dir, ec) && ::access(dir.c_str(), W_OK) == 0;
    }
    case Sink::Kind::Device: {
      int fd = sys_open(s.path.c_str(), O_WRONLY | O_NOCTTY | O_NONBLOCK);
      if (fd < 0) return false;
      ::close(fd);
      return true;
    }
    case Sink::Kind::Queue:
      return runnable(s.argv[0]) && ::access(installation().workdir.c_str(), W_OK) == 0;
  }
  return false;
}

void set_width(int port, int w) {
  if (port >= 1 && port <= kPorts) g_width[static_cast<size_t>(port)] = w < 1 ? 1 : w;
}

int width(int port) { return port >= 1 && port <= kPorts ? g_width[static_cast<size_t>(port)] : 255; }

}  // namespace platform::printer
