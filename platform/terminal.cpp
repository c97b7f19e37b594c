// The terminal back end. Sections: the state shared with the signal handlers
// and the handlers; the tty reader; the back end (start, drawing, input,
// suspend and resize, shutdown); the factory.
//
// The terminal is in raw mode (no echo, no line editing, no flow control; the
// interrupt, quit and suspend characters still raise their signals) from the
// start of the back end to its shutdown. Every way out puts it back: shutdown()
// at the normal end and from the destructor (exit() and errors that unwind),
// and a handler on each fatal signal that writes a precomputed reset string,
// restores the saved modes with tcsetattr, puts back the handler it replaced
// and raises the signal again. SIGTSTP restores the terminal before the stop;
// SIGCONT and SIGWINCH only note what happened and wake the input wait, and
// the back end redraws from there.
#include "platform/terminal.hpp"

#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <clocale>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "platform/bios.hpp"
#include "platform/install.hpp"
#include "platform/mouse.hpp"
#include "platform/termcaps.hpp"
#include "platform/termdecode.hpp"
#include "platform/termdraw.hpp"

namespace platform {
namespace {

// --- shared with the signal handlers --------------------------------------
// Written only while the handlers are not installed, except the flags.

constexpr int kHandled[] = {SIGHUP,  SIGINT,  SIGQUIT, SIGTERM, SIGILL,  SIGABRT,  SIGBUS,
                            SIGFPE,  SIGSEGV, SIGXCPU, SIGXFSZ, SIGTSTP, SIGCONT, SIGWINCH};

struct SignalShared {
  int in = -1, out = -1;            // the terminal
  termios saved{};                  // its modes before the back end
  char reset[512] = {};             // bytes that put the terminal back
  size_t reset_len = 0;
  int wake[2] = {-1, -1};           // self-pipe: a handler writes, the input wait reads
  struct sigaction old[NSIG] = {};  // the handlers replaced
  bool installed[NSIG] = {};
  volatile sig_atomic_t raw = 0;      // raw mode and the display's state in force
  volatile sig_atomic_t resumed = 0;  // SIGCONT since the back end last looked
  volatile sig_atomic_t resized = 0;  // SIGWINCH since the back end last looked
};
SignalShared g_sig;
bool g_started = false;  // one terminal back end at a time

void write_all_raw(int fd, const char* p, size_t n) {
  while (n > 0) {
    ssize_t w = ::write(fd, p, n);
    if (w < 0) {
      if (errno == EINTR) continue;
      return;
    }
    p += w;
    n -= static_cast<size_t>(w);
  }
}

// Async-signal-safe: write, tcsetattr.
void restore_terminal_from_handler() {
  if (!g_sig.raw) return;
  g_sig.raw = 0;
  write_all_raw(g_sig.out, g_sig.reset, g_sig.reset_len);
  tcsetattr(g_sig.in, TCSANOW, &g_sig.saved);
}

void wake_up() {
  if (g_sig.wake[1] < 0) return;
  char c = 1;
  [[maybe_unused]] ssize_t w = ::write(g_sig.wake[1], &c, 1);
}

void on_fatal(int sig) {
  int saved_errno = errno;
  restore_terminal_from_handler();
  sigaction(sig, &g_sig.old[sig], nullptr);
  g_sig.installed[sig] = false;
  errno = saved_errno;
  raise(sig);  // delivered with the old handling once this handler returns
}

void on_tstp(int) {
  int saved_errno = errno;
  restore_terminal_from_handler();
  struct sigaction dfl = {}, ours = {};
  dfl.sa_handler = SIG_DFL;
  sigemptyset(&dfl.sa_mask);
  sigaction(SIGTSTP, &dfl, &ours);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGTSTP);
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
  raise(SIGTSTP);  // stops here until SIGCONT
  sigprocmask(SIG_BLOCK, &set, nullptr);
  sigaction(SIGTSTP, &ours, nullptr);
  errno = saved_errno;
}

void on_cont(int) {
  int saved_errno = errno;
  g_sig.resumed = 1;
  wake_up();
  errno = saved_errno;
}

void on_winch(int) {
  int saved_errno = errno;
  g_sig.resized = 1;
  wake_up();
  errno = saved_errno;
}

void install_handlers() {
  for (int sig : kHandled) {
    struct sigaction sa = {};
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    if (sig == SIGTSTP) sa.sa_handler = on_tstp;
    else if (sig == SIGCONT) sa.sa_handler = on_cont;
    else if (sig == SIGWINCH) sa.sa_handler = on_winch;
    else sa.sa_handler = on_fatal;
    struct sigaction old = {};
    if (sigaction(sig, nullptr, &old) != 0) continue;
    // A signal that the caller ignores (a run without job control, nohup)
    // stays ignored.
    if (old.sa_handler == SIG_IGN && sig != SIGCONT && sig != SIGWINCH) continue;
    g_sig.old[sig] = old;
    if (sigaction(sig, &sa, nullptr) == 0) g_sig.installed[sig] = true;
  }
}

void remove_handlers() {
  for (int sig : kHandled) {
    if (!g_sig.installed[sig]) continue;
    sigaction(sig, &g_sig.old[sig], nullptr);
    g_sig.installed[sig] = false;
  }
}

double seconds_since(std::chrono::steady_clock::time_point t) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count();
}

// --- the tty reader ---------------------------------------------------------

class TtyReader : public ByteReader {
 public:
  explicit TtyReader(int fd) : fd_(fd) {}

 protected:
  int fetch(double wait) override {
    if (pos_ < len_) return buf_[pos_++];
    auto start = std::chrono::steady_clock::now();
    for (;;) {
      double left = wait - seconds_since(start);
      pollfd p{fd_, POLLIN, 0};
      int n = ::poll(&p, 1, left > 0 ? static_cast<int>(left * 1000 + 0.999) : 0);
      if (n < 0 && errno == EINTR) {
        if (left > 0) continue;
        return -1;
      }
      if (n <= 0) return -1;
      ssize_t r = ::read(fd_, buf_, sizeof buf_);
      if (r > 0) {
        len_ = static_cast<size_t>(r);
        pos_ = 1;
        return buf_[0];
      }
      if (r < 0 && (errno == EINTR || errno == EAGAIN)) {
        if (left > 0) continue;
        return -1;
      }
      throw RunEnded("the terminal went away", 1);
    }
  }

 private:
  int fd_;
  unsigned char buf_[4096];
  size_t pos_ = 0, len_ = 0;
};

// --- the back end -----------------------------------------------------------

// Draws at most this often while the program only peeks; a wait draws at once.
constexpr double kMinDrawInterval = 1.0 / 50;
// Bells closer together than this ring once.
constexpr double kBellInterval = 0.2;

class TerminalBackend : public Backend {
 public:
  TerminalBackend(const TermDescription& d, double esc_timeout)
      : display_(d.caps), decoder_(esc_timeout), reader_(g_sig.in) {
    for (const auto& k : d.keys) decoder_.add_sequence(k.bytes, k.name, k.mods);
  }
  ~TerminalBackend() override { shutdown(); }

  // Raw mode, handlers, the display's state. False when the terminal refuses.
  bool start(std::string& error) {
    if (tcgetattr(g_sig.in, &g_sig.saved) != 0) {
      error = std::string("cannot read the terminal's modes: ") + std::strerror(errno);
      return false;
    }
    const std::string& reset = display_.reset_bytes();
    if (reset.size() > sizeof g_sig.reset) {
      error = "the terminal's reset sequence is too long";
      return false;
    }
    std::memcpy(g_sig.reset, reset.data(), reset.size());
    g_sig.reset_len = reset.size();
    if (pipe2(g_sig.wake, O_CLOEXEC | O_NONBLOCK) != 0) {
      error = std::string("cannot make a pipe: ") + std::strerror(errno);
      return false;
    }
    install_handlers();
    live_ = true;
    if (!enter()) {
      error = std::string("cannot set the terminal's modes: ") + std::strerror(errno);
      shutdown();  // takes the handlers away again
      return false;
    }
    check_size();
    return true;
  }

  void flush(const Screen& s) override {
    screen_ = &s;
    if (!ready()) return;
    sync_mouse();
    if (!display_.changed(s)) return;
    if (seconds_since(last_draw_) < kMinDrawInterval) {
      pending_ = true;
      return;
    }
    draw();
  }

  void poll(double timeout, std::vector<InputEvent>& out) override {
    auto start = std::chrono::steady_clock::now();
    for (;;) {
      service();
      if (pending_ && timeout > 0 && ready()) draw();
      double left = timeout - seconds_since(start);
      pollfd p[2] = {{g_sig.wake[0], POLLIN, 0}, {g_sig.in, POLLIN, 0}};
      // While the terminal is too small or away, input waits in the tty.
      nfds_t n = ready() ? 2 : 1;
      int r = ::poll(p, n, left > 0 ? static_cast<int>(left * 1000 + 0.999) : 0);
      if (r < 0 && errno != EINTR) throw RunEnded(std::string("cannot wait for the terminal: ") + std::strerror(errno), 1);
      if (r > 0 && (p[0].revents & POLLIN)) {
        char buf[64];
        while (::read(g_sig.wake[0], buf, sizeof buf) > 0) {
        }
      }
      if (r > 0 && n == 2 && (p[1].revents & (POLLIN | POLLHUP | POLLERR))) {
        decoder_.decode(reader_, out);
        if (!out.empty()) return;
      }
      if (timeout - seconds_since(start) <= 0) {
        service();
        return;
      }
    }
  }

  void beep() override {
    if (!ready() || seconds_since(last_bell_) < kBellInterval) return;
    last_bell_ = std::chrono::steady_clock::now();
    send("\a");
  }

  void mouse_visible(bool) override {
    if (ready()) sync_mouse();
  }

  void hand_over() override {
    if (!live_ || !g_sig.raw) return;
    restore_terminal_from_main();
  }

  void take_back() override {
    if (!live_ || g_sig.raw) return;
    if (!enter()) return;
    check_size();
    if (ready() && screen_) draw();
  }

  void shutdown() override {
    if (!live_) return;
    live_ = false;
    restore_terminal_from_main();
    remove_handlers();
    for (int& fd : g_sig.wake) {
      if (fd >= 0) ::close(fd);
      fd = -1;
    }
    g_started = false;
  }

 private:
  // Drawing and reading go on only while the terminal is ours and big enough.
  bool ready() const { return live_ && g_sig.raw && !small_; }

  // Raw mode and the display's state (again after a stop).
  bool enter() {
    termios raw = g_sig.saved;
    raw.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF);
    raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | IEXTEN);
    raw.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
    raw.c_cflag |= CS8;
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    if (tcsetattr(g_sig.in, TCSADRAIN, &raw) != 0) return false;
    g_sig.raw = 1;
    mouse_ = -1;
    display_.invalidate();
    send(display_.start_bytes());
    return true;
  }

  // What the signals asked for: raw mode again after a stop, a redraw after
  // a resize.
  void service() {
    if (!live_) return;
    if (g_sig.resumed) {
      g_sig.resumed = 0;
      decoder_.release_buttons();
      // In the background the terminal belongs to the shell: wait for the
      // SIGCONT that brings the suite back to the foreground.
      if (tcgetpgrp(g_sig.in) == getpgrp()) {
        enter();
        check_size();
      } else if (g_sig.raw) {
        restore_terminal_from_main();
      }
    }
    if (g_sig.resized) {
      g_sig.resized = 0;
      if (g_sig.raw) {
        display_.invalidate();
        check_size();
      }
    }
    if (ready()) {
      sync_mouse();
      // A full repaint after a resize or a resume does not wait for the program.
      if (screen_ && !display_.valid()) draw();
    }
  }

  // The handlers' restore, with the signals that touch the terminal masked.
  static void restore_terminal_from_main() {
    sigset_t set, old;
    sigemptyset(&set);
    for (int sig : kHandled) sigaddset(&set, sig);
    sigprocmask(SIG_BLOCK, &set, &old);
    restore_terminal_from_handler();
    sigprocmask(SIG_SETMASK, &old, nullptr);
  }

  void check_size() {
    winsize ws{};
    if (ioctl(g_sig.out, TIOCGWINSZ, &ws) != 0 || ws.ws_col == 0 || ws.ws_row == 0) {
      small_ = false;  // a terminal that does not tell its size is taken as big enough
      return;
    }
    bool was_small = small_;
    small_ = ws.ws_col < Screen::kCols || ws.ws_row < Screen::kRows;
    if (small_) {
      // No clicks either while nothing shows where they would land.
      std::string out = mouse_report_bytes(MouseReport::Off);
      mouse_ = static_cast<int>(MouseReport::Off);
      display_.too_small(ws.ws_col, ws.ws_row, out);
      send(out);
      decoder_.release_buttons();
    } else if (was_small) {
      display_.invalidate();
    }
  }

  void draw() {
    pending_ = false;
    if (!screen_) return;
    std::string out;
    display_.draw(*screen_, out);
    last_draw_ = std::chrono::steady_clock::now();
    send(out);
  }

  // Mouse reporting: presses and releases while a driver is present (the
  // driver keeps the buttons with its pointer hidden too, and a release missed
  // would leave a button held); every motion too while the pointer is shown.
  void sync_mouse() {
    int want = static_cast<int>(!mouse::present()  ? MouseReport::Off
                                : mouse::visible() ? MouseReport::Motion
                                                   : MouseReport::Buttons);
    if (want == mouse_) return;
    mouse_ = want;
    send(mouse_report_bytes(static_cast<MouseReport>(want)));
  }

  // Sends bytes while the terminal is ours; what a stop cuts short is dropped
  // (the display repaints everything after it).
  void send(std::string_view bytes) {
    const char* p = bytes.data();
    size_t n = bytes.size();
    while (n > 0) {
      if (!g_sig.raw) {
        display_.invalidate();
        return;
      }
      ssize_t w = ::write(g_sig.out, p, n);
      if (w < 0) {
        if (errno == EINTR) continue;
        if (errno == EAGAIN) {  // a descriptor left non-blocking by someone else
          pollfd p{g_sig.out, POLLOUT, 0};
          ::poll(&p, 1, 100);
          continue;
        }
        throw RunEnded(std::string("cannot write to the terminal: ") + std::strerror(errno), 1);
      }
      p += w;
      n -= static_cast<size_t>(w);
    }
  }

  TermDisplay display_;
  TermDecoder decoder_;
  TtyReader reader_;
  const Screen* screen_ = nullptr;
  bool live_ = false;     // started and not shut down
  bool small_ = false;    // the terminal is smaller than the screen: a notice shows
  bool pending_ = false;  // a change waits for the next draw
  int mouse_ = -1;        // MouseReport sent last; -1 none
  std::chrono::steady_clock::time_point last_draw_{}, last_bell_{};
};

// The locale variable that decides LC_CTYPE, and its value ("" when none is set).
std::pair<const char*, std::string> ctype_variable() {
  for (const char* v : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* s = std::getenv(v);
    if (s && *s) return {v, s};
  }
  return {"LANG", ""};
}

bool utf8_locale(std::string& error) {
  // Only asked, never kept: the suite's own text handling stays in the C locale.
  std::string old = std::setlocale(LC_CTYPE, nullptr);
  const char* set = std::setlocale(LC_CTYPE, "");
  std::string codeset = set ? nl_langinfo(CODESET) : "";
  std::setlocale(LC_CTYPE, old.c_str());
  if (codeset == "UTF-8") return true;
  auto [var, value] = ctype_variable();
  if (!set && !value.empty()) {
    // Set, but this machine has no such locale.
    error = std::string(var) + "=" + value + ": " + value +
            " is not installed here: see locale-gen(8), or use C.UTF-8";
    return false;
  }
  error = "the terminal's locale is not UTF-8 (character set \"" + (codeset.empty() ? "unknown" : codeset) +
          "\"" + (value.empty() ? ", no LANG set" : ", " + std::string(var) + "=" + value) +
          "): set LANG or LC_ALL to a UTF-8 locale, such as C.UTF-8 or it_IT.UTF-8";
  return false;
}

}  // namespace

bool esc_timeout_setting(double& seconds, std::string& error) {
  std::string v = installation().get("terminal.esctimeout", "30");
  char* end = nullptr;
  long ms = std::strtol(v.c_str(), &end, 10);
  if (v.empty() || *end || ms < 1 || ms > 2000) {
    error = "terminal.esctimeout = " + v + ": milliseconds from 1 to 2000 expected";
    return false;
  }
  seconds = static_cast<double>(ms) / 1000.0;
  return true;
}

std::unique_ptr<Backend> make_terminal_backend(std::string& error) {
  // The locale first: its message is the more useful one when both fail.
  if (!utf8_locale(error)) return nullptr;
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
    error = "standard input and output are not a terminal (use --headless with a key script)";
    return nullptr;
  }
  double esc = 0;
  if (!esc_timeout_setting(esc, error)) return nullptr;
  auto desc = read_term_description(STDOUT_FILENO, error);
  if (!desc) return nullptr;
  if (g_started) {
    error = "the terminal is already in use by this process";
    return nullptr;
  }
  g_sig.in = STDIN_FILENO;
  g_sig.out = STDOUT_FILENO;
  auto b = std::make_unique<TerminalBackend>(*desc, esc);
  if (!b->start(error)) return nullptr;
  g_started = true;
  if (desc->caps.colors < 8) {
    screen().video_mode = 7;
    screen().monochrome = true;
    bios::set_monochrome(true);
  }
  return b;
}

}  // namespace platform
