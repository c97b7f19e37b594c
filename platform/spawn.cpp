/*
 * Starts programs from argument vectors and collects their exit status. start() returns a pid that
 * the caller hands to wait() or wait_for(), and both translate the result through status_of(). A
 * pid is good for one successful wait, since that reaps the child. runnable() and split_words()
 * are independent helpers that start nothing.
 */
#include "platform/spawn.hpp"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <thread>

extern char** environ;

namespace platform::spawn {
namespace {

// Exit code 3 stays 3 and death by SIGKILL (9) becomes 137, which a program exiting with 137 would
// also give.
int status_of(int st) {
  if (WIFEXITED(st)) return WEXITSTATUS(st);
  if (WIFSIGNALED(st)) return 128 + WTERMSIG(st);
  return -1;
}

}  // namespace

bool runnable(const std::string& prog) {
  if (prog.empty()) return false;
  auto ok = [](const std::string& p) {
    struct stat st {};
    // The regular-file test is needed because access() with X_OK also succeeds on folders that can
    // be searched.
    return ::stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(p.c_str(), X_OK) == 0;
  };
  if (prog.find('/') != std::string::npos) return ok(prog);
  const char* path = std::getenv("PATH");
  std::string p = path ? path : "/usr/bin:/bin";
  size_t b = 0;
  for (;;) {
    size_t e = p.find(':', b);
    std::string dir = p.substr(b, e == std::string::npos ? std::string::npos : e - b);
    // An empty PATH entry, as in "/bin::/usr/bin", means the current folder.
    if (ok((dir.empty() ? std::string(".") : dir) + "/" + prog)) return true;
    if (e == std::string::npos) return false;
    b = e + 1;
  }
}

std::optional<std::vector<std::string>> split_words(std::string_view s) {
  std::vector<std::string> out;
  size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
    if (i >= s.size()) break;
    std::string word;
    while (i < s.size() && s[i] != ' ' && s[i] != '\t') {
      // Quotes may open in mid-word: a"b c"d is the single word "ab cd", and a bare "" yields an
      // empty word rather than none.
      if (s[i] == '"') {
        size_t e = s.find('"', i + 1);
        if (e == std::string_view::npos) return std::nullopt;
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

pid_t start(const std::vector<std::string>& argv, const Options& opt) {
  if (argv.empty() || argv[0].empty()) {
    errno = ENOENT;
    return -1;
  }
  posix_spawn_file_actions_t fa;
  posix_spawnattr_t attr;
  posix_spawn_file_actions_init(&fa);
  posix_spawnattr_init(&attr);
  if (opt.foreground) {
    // The terminal's signals reach the child as they reach the suite; what
    // the suite ignores or blocks the child gets back at its defaults.
    sigset_t all, none;
    sigfillset(&all);
    sigemptyset(&none);
    posix_spawnattr_setsigdefault(&attr, &all);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
  } else {
    if (opt.stdin_fd >= 0)
      posix_spawn_file_actions_adddup2(&fa, opt.stdin_fd, 0);
    else
      posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
    if (opt.log.empty())
      posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
    else
      posix_spawn_file_actions_addopen(&fa, 1, opt.log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    // File actions run in the order they were added, so descriptor 1 is already the log here and 2
    // shares its open file and offset.
    posix_spawn_file_actions_adddup2(&fa, 1, 2);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSID);
  }
  // This has to come after the dup2 of stdin_fd, which may itself be 3 or higher and must still be
  // open then.
  posix_spawn_file_actions_addclosefrom_np(&fa, 3);
  std::vector<char*> args;
  // The pointers refer to argv's own strings, which outlive the call; the cast only satisfies the
  // C signature.
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = 0;
  int rc = ::posix_spawnp(&pid, args[0], &fa, &attr, args.data(), environ);
  posix_spawn_file_actions_destroy(&fa);
  posix_spawnattr_destroy(&attr);
  if (rc != 0) {
    // posix_spawnp returns its error instead of setting errno. Storing it after the destroy calls
    // keeps them from overwriting it.
    errno = rc;
    return -1;
  }
  return pid;
}

int wait(pid_t pid) {
  // waitpid() reads 0 and negative values as process groups or any child, so they are refused
  // here.
  if (pid <= 0) return -1;
  int st = 0;
  while (::waitpid(pid, &st, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  return status_of(st);
}

std::optional<int> wait_for(pid_t pid, double seconds) {
  if (pid <= 0) return -1;
  using clock = std::chrono::steady_clock;
  const auto end = clock::now() + std::chrono::duration_cast<clock::duration>(std::chrono::duration<double>(seconds));
  auto pause = std::chrono::milliseconds(2);
  for (;;) {
    int st = 0;
    pid_t r = ::waitpid(pid, &st, WNOHANG);
    // With WNOHANG a running child gives 0. This check precedes the deadline test, so even zero
    // seconds polls once.
    if (r == pid) return status_of(st);
    if (r < 0 && errno != EINTR) return -1;
    if (clock::now() >= end) break;
    std::this_thread::sleep_for(pause);
    // The pauses run 2, 4, 8, 16, 32 and then 64 ms, so a short program is noticed quickly and the
    // deadline may be overrun by about one pause.
    if (pause < std::chrono::milliseconds(50)) pause *= 2;
  }
  // The child leads its own session, so its group is its own and its helpers'.
  ::kill(-pid, SIGKILL);
  // SIGKILL does not reap, so this wait removes the zombie. Its status is dropped, even if the
  // child ended just before the signal.
  wait(pid);
  return std::nullopt;
}

}  // namespace platform::spawn
