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

#include "platform/dosfile.hpp"
#include "platform/install.hpp"
#include "platform/syscalls.hpp"

extern char** environ;

namespace platform::printer {
namespace {

sys::Table& S() { return sys::table(); }

// The job a queue port is collecting: an unnamed file of the work folder,
// opened for appending, whose descriptor is duplicated for every channel.
std::array<int, kPorts + 1> g_queue_fd = {-1, -1, -1, -1};

int sys_open(const char* path, int flags, mode_t mode = 0666) {
  for (;;) {
    int fd = S().open(path, flags | O_CLOEXEC, mode);
    if (fd >= 0 || errno != EINTR) return fd;
  }
}

int unavailable() {
  errno = ENXIO;
  return -1;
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

int queue_file(int port) {
  int& fd = g_queue_fd[static_cast<size_t>(port)];
  if (fd >= 0) return fd;
  std::filesystem::path dir = installation().workdir;
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  fd = sys_open(dir.c_str(), O_TMPFILE | O_RDWR | O_APPEND, 0600);
  if (fd < 0) {
    std::string templ = (dir / "lptjobXXXXXX").string();
    fd = ::mkostemp(templ.data(), O_CLOEXEC | O_APPEND);
    if (fd >= 0) S().unlink(templ.c_str());
  }
  return fd;
}

// Runs the queue command with the job on its standard input; true when it
// accepted the job (it started and exited with status 0).
bool hand_over(int fd, const std::vector<std::string>& argv) {
  if (::lseek(fd, 0, SEEK_SET) != 0) return false;
  std::filesystem::path log = installation().workdir / "printer.log";
  posix_spawn_file_actions_t fa;
  posix_spawnattr_t attr;
  posix_spawn_file_actions_init(&fa);
  posix_spawnattr_init(&attr);
  posix_spawn_file_actions_adddup2(&fa, fd, 0);
  posix_spawn_file_actions_addopen(&fa, 1, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
  posix_spawn_file_actions_adddup2(&fa, 1, 2);
  posix_spawn_file_actions_addclosefrom_np(&fa, 3);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSID);
  std::vector<char*> args;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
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

Sink sink_or_none(int port) {
  try {
    return sink(port);
  } catch (const InstallError&) {
    return {};
  }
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

int port_of(dospath::Device d) {
  switch (d) {
    case dospath::Device::LPT1:
    case dospath::Device::PRN: return 1;
    case dospath::Device::LPT2: return 2;
    case dospath::Device::LPT3: return 3;
    default: return 0;
  }
}

int open_port(dospath::Device d) {
  int port = port_of(d);
  if (port == 0) return unavailable();
  Sink s = sink_or_none(port);
  switch (s.kind) {
    case Sink::Kind::None:
      return unavailable();
    case Sink::Kind::File: {
      int fd = sys_open(s.path.c_str(), O_WRONLY | O_APPEND | O_CREAT);
      if (fd < 0 && errno != ENOSPC && errno != EDQUOT) return unavailable();
      return fd;
    }
    case Sink::Kind::Device: {
      int fd = sys_open(s.path.c_str(), O_WRONLY | O_NOCTTY);
      if (fd < 0) return unavailable();
      if (::isatty(fd)) {
        termios t {};
        if (::tcgetattr(fd, &t) == 0) {
          ::cfmakeraw(&t);
          ::tcsetattr(fd, TCSANOW, &t);
        }
      }
      return fd;
    }
    case Sink::Kind::Queue: {
      if (!runnable(s.argv[0])) return unavailable();
      int fd = queue_file(port);
      if (fd < 0) return -1;
      int dup = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
      return dup;
    }
  }
  return unavailable();
}

void install() { dosfile::set_device_opener(open_port); }

bool end_job(int port) {
  if (port < 1 || port > kPorts) return true;
  int fd = g_queue_fd[static_cast<size_t>(port)];
  if (fd < 0) return true;
  struct stat st {};
  if (S().fstat(fd, &st) != 0) return false;
  if (st.st_size == 0) return true;
  Sink s = sink_or_none(port);
  bool ok = s.kind == Sink::Kind::Queue && hand_over(fd, s.argv);
  // Handed over or refused, the job is done with: the next one starts empty.
  S().ftruncate(fd, 0);
  return ok;
}

void reset() {
  for (auto& fd : g_queue_fd) {
    if (fd >= 0) S().close(fd);
    fd = -1;
  }
}

bool ready(int port) {
  Sink s = sink_or_none(port);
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
      S().close(fd);
      return true;
    }
    case Sink::Kind::Queue:
      return runnable(s.argv[0]) && ::access(installation().workdir.c_str(), W_OK) == 0;
  }
  return false;
}

}  // namespace platform::printer
