// The terminal back end on a pseudo-terminal: it takes the terminal over and
// puts it back on every way out.
#include "platform/terminal.hpp"

#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <cstring>

#include "platform/screen.hpp"

namespace platform {
namespace {

enum class End { Shutdown, Term, Abort, HandOver };

struct Outcome {
  int status = 0;       // as waitpid gives it
  std::string output;   // every byte the back end sent
  termios after{};      // the terminal's modes once the child is gone
};

// Runs a back end in a child process whose controlling terminal is a new
// pseudo-terminal in the usual cooked modes.
Outcome run_on_pty(const char* locale, End end, termios& before) {
  int master = -1, slave = -1;
  winsize ws{};
  ws.ws_row = 25;
  ws.ws_col = 80;
  if (openpty(&master, &slave, nullptr, nullptr, &ws) != 0) return {};
  tcgetattr(slave, &before);
  pid_t pid = fork();
  if (pid == 0) {
    rlimit none{0, 0};
    setrlimit(RLIMIT_CORE, &none);
    ::close(master);
    setsid();
    ioctl(slave, TIOCSCTTY, 0);
    dup2(slave, 0);
    dup2(slave, 1);
    setenv("TERM", "xterm-256color", 1);
    setenv("LC_ALL", locale, 1);
    std::string error;
    auto b = make_terminal_backend(error);
    if (!b) _exit(3);
    Screen s;
    s.clear(0x1F);
    s.put_text(1, 1, "pronto", 0x1E);
    b->flush(s);
    if (end == End::Term) raise(SIGTERM);
    if (end == End::Abort) abort();
    if (end == End::HandOver) {
      // What a program in the foreground finds, then the suite's screen again.
      b->hand_over();
      termios t{};
      tcgetattr(0, &t);
      const char* seen = (t.c_lflag & ICANON) ? "<cooked>" : "<raw>";
      [[maybe_unused]] ssize_t w = ::write(1, seen, std::strlen(seen));
      b->take_back();
    }
    b->shutdown();
    _exit(0);
  }
  Outcome o;
  char buf[4096];
  for (;;) {
    pollfd p{master, POLLIN, 0};
    if (::poll(&p, 1, 50) > 0) {
      ssize_t n = ::read(master, buf, sizeof buf);
      if (n > 0) o.output.append(buf, static_cast<size_t>(n));
    }
    if (waitpid(pid, &o.status, WNOHANG) == pid) break;
  }
  for (pollfd p{master, POLLIN, 0}; ::poll(&p, 1, 0) > 0;) {
    ssize_t n = ::read(master, buf, sizeof buf);
    if (n <= 0) break;
    o.output.append(buf, static_cast<size_t>(n));
  }
  tcgetattr(slave, &o.after);
  ::close(slave);
  ::close(master);
  return o;
}

TEST(TerminalBackend, PutsTheTerminalBackOnEveryWayOut) {
  struct Case {
    const char* what;
    End end;
    int signal;  // 0: a normal exit
  };
  const Case cases[] = {
      {"shutdown", End::Shutdown, 0},
      {"SIGTERM", End::Term, SIGTERM},
      {"abort", End::Abort, SIGABRT},
  };
  for (const auto& c : cases) {
    termios before{};
    Outcome o = run_on_pty("C.UTF-8", c.end, before);
    if (c.signal) {
      ASSERT_TRUE(WIFSIGNALED(o.status)) << c.what;
      EXPECT_EQ(WTERMSIG(o.status), c.signal) << c.what;
    } else {
      ASSERT_TRUE(WIFEXITED(o.status)) << c.what;
      EXPECT_EQ(WEXITSTATUS(o.status), 0) << c.what;
    }
    // It took the terminal over and drew...
    EXPECT_NE(o.output.find("\x1b[?1049h"), std::string::npos) << c.what;
    EXPECT_NE(o.output.find("pronto"), std::string::npos) << c.what;
    // ...and gave it back: the user's screen, wrap, a cursor, the modes.
    size_t back = o.output.rfind("\x1b[?1049l");
    ASSERT_NE(back, std::string::npos) << c.what;
    EXPECT_GT(back, o.output.find("pronto")) << c.what;
    EXPECT_NE(o.output.find("\x1b[?7h", o.output.find("pronto")), std::string::npos) << c.what;
    EXPECT_EQ(o.after.c_lflag, before.c_lflag) << c.what;
    EXPECT_EQ(o.after.c_iflag, before.c_iflag) << c.what;
  }
}

TEST(TerminalBackend, LendsTheTerminalAndRedrawsOnItsReturn) {
  termios before{};
  Outcome o = run_on_pty("C.UTF-8", End::HandOver, before);
  ASSERT_TRUE(WIFEXITED(o.status));
  const size_t lent = o.output.find("<cooked>");
  ASSERT_NE(lent, std::string::npos) << o.output;
  // Given back with the user's screen before the program ran...
  const size_t given = o.output.rfind("\x1b[?1049l", lent);
  ASSERT_NE(given, std::string::npos);
  EXPECT_GT(given, o.output.find("pronto"));
  // ...taken back afterwards, every cell drawn again.
  const size_t again = o.output.find("\x1b[?1049h", lent);
  ASSERT_NE(again, std::string::npos);
  EXPECT_NE(o.output.find("pronto", again), std::string::npos);
  EXPECT_EQ(o.after.c_lflag, before.c_lflag);
}

TEST(TerminalBackend, RefusesALocaleThatIsNotUtf8) {
  termios before{};
  Outcome o = run_on_pty("C", End::Shutdown, before);
  ASSERT_TRUE(WIFEXITED(o.status));
  EXPECT_EQ(WEXITSTATUS(o.status), 3);
  EXPECT_EQ(o.output, "");
  EXPECT_EQ(o.after.c_lflag, before.c_lflag);
}

}  // namespace
}  // namespace platform
