#include "platform/printer.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <cctype>
#include <cerrno>
#include <cstdlib>

#include "platform/dosfile.hpp"
#include "platform/install.hpp"
#include "platform/spawn.hpp"
#include "platform/syscalls.hpp"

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
  pid_t pid = spawn::start(argv, {fd, installation().workdir / "printer.log"});
  return pid > 0 && spawn::wait(pid) == 0;
}

std::vector<std::string> split_command(std::string_view s, std::string_view setting) {
  auto words = spawn::split_words(s);
  if (!words) throw InstallError("printer setting '" + std::string(setting) + "': a quote is not closed");
  return *words;
}

Sink sink_or_none(int port) {
  try {
    return sink(port);
  } catch (const InstallError&) {
    return {};
  }
}

std::string trimmed(std::string v) {
  while (!v.empty() && std::isspace(static_cast<unsigned char>(v.back()))) v.pop_back();
  size_t b = 0;
  while (b < v.size() && std::isspace(static_cast<unsigned char>(v[b]))) ++b;
  return v.erase(0, b);
}

std::string lower(std::string v) {
  for (auto& c : v) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return v;
}

std::string mode_key(int port) { return "printer.lpt" + std::to_string(port) + ".mode"; }
// The port's mode setting in lower case: "", "text" or "raw" when valid.
std::string mode_setting(int port) { return lower(trimmed(installation().get(mode_key(port)))); }

// --- text mode ------------------------------------------------------------------

constexpr int kNoFolding = 255;

// The escape letters of the dot-matrix codes that take one parameter byte;
// that byte passes as it stands even when it is a CR, an LF or a form feed.
constexpr std::string_view kEscWithParameter = "-+3ACJ";

// What a text port has seen of the current line.
struct LineState {
  int column = 0;         // bytes printed since the line began
  bool cr_sent = false;   // the last byte was a CR, sent as CR LF: an LF now is its own
  int esc = 0;            // 1: an ESC was the last byte; 2: its parameter byte comes next
};

std::array<LineState, kPorts + 1> g_line{};
std::array<int, kPorts + 1> g_width{kNoFolding, kNoFolding, kNoFolding, kNoFolding};

// The bytes that reach the sink of a text port for `bytes`, from the line
// state `st`, which moves on. An escape sequence is never cut by the line
// width: its letters count, and the CR LF goes before the first printed byte
// after it.
std::string to_text(std::string_view bytes, int width, LineState& st) {
  std::string out;
  out.reserve(bytes.size() + bytes.size() / 64 + 8);
  for (char ch : bytes) {
    const auto b = static_cast<unsigned char>(ch);
    const bool after_cr = st.cr_sent;
    st.cr_sent = false;
    if (st.esc > 0) {
      st.esc = st.esc == 1 && kEscWithParameter.find(ch) != std::string_view::npos ? 2 : 0;
      if (b >= 32) ++st.column;
      out += ch;
      continue;
    }
    switch (b) {
      case '\r':
        out += "\r\n";
        st.column = 0;
        st.cr_sent = true;
        break;
      case '\n':
        if (!after_cr) out += ch;
        st.column = 0;
        break;
      case '\f':
        out += ch;
        st.column = 0;
        break;
      case 27:
        out += ch;
        st.esc = 1;
        break;
      default:
        if (b >= 32) {
          if (width < kNoFolding && st.column >= width) {
            out += "\r\n";
            st.column = 0;
          }
          ++st.column;
        }
        out += ch;
        break;
    }
  }
  return out;
}

}  // namespace

Sink parse_sink(std::string_view setting, const std::filesystem::path& root) {
  Sink s;
  std::string v = trimmed(std::string(setting));
  if (v.empty()) return s;
  size_t colon = v.find(':');
  std::string kind = lower(colon == std::string::npos ? v : v.substr(0, colon));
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
  Sink s = parse_sink(inst.get("printer.lpt" + std::to_string(port)), inst.root);
  const std::string mode = mode_setting(port);
  if (mode != "" && mode != "text" && mode != "raw")
    throw InstallError("printer setting '" + mode_key(port) + "': 'text' or 'raw' expected");
  s.raw = mode == "raw";
  return s;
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
      if (!spawn::runnable(s.argv[0])) return unavailable();
      int fd = queue_file(port);
      if (fd < 0) return -1;
      int dup = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
      return dup;
    }
  }
  return unavailable();
}

int write_port(dospath::Device d, int fd, std::string_view bytes, bool raw) {
  const int port = port_of(d);
  if (raw || port == 0 || mode_setting(port) == "raw")
    return dosfile::write_device(fd, bytes);
  LineState st = g_line[static_cast<size_t>(port)];
  const std::string out = to_text(bytes, g_width[static_cast<size_t>(port)], st);
  const int e = dosfile::write_device(fd, out);
  if (e == 0) g_line[static_cast<size_t>(port)] = st;
  return e;
}

void install() {
  dosfile::set_device_opener(open_port);
  dosfile::set_device_writer(write_port);
}

void set_device_width(int port, int width) {
  if (port < 1 || port > kPorts) return;
  g_width[static_cast<size_t>(port)] = width < 1 || width > kNoFolding ? kNoFolding : width;
}

void reset_device_text() {
  g_width.fill(kNoFolding);
  g_line.fill(LineState{});
}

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
  reset_device_text();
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
      return spawn::runnable(s.argv[0]) && ::access(installation().workdir.c_str(), W_OK) == 0;
  }
  return false;
}

}  // namespace platform::printer
