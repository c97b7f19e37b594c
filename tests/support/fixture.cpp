/*
 * Gives the tests a scratch installation, the emulated machine's state at a program start, and
 * small helpers for files, screen and errors. SetUp resets the shared state, builds the demo under
 * a new temporary folder and loads its configuration; TearDown resets again and deletes the
 * folder. The emulated devices and the library state are global to the process, so cases sharing a
 * process rely on these resets to stay independent.
 */
#include "tests/support/fixture.hpp"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <sstream>

#include "demo/builder/demobuild.hpp"
#include "library/core/basic.hpp"
#include "library/core/resets.hpp"
#include "library/core/state.hpp"
#include "platform/bios.hpp"
#include "platform/codepage.hpp"
#include "platform/console.hpp"
#include "platform/dosfile.hpp"
#include "platform/dospath.hpp"
#include "platform/install.hpp"
#include "platform/mouse.hpp"
#include "platform/runerror.hpp"
#include "platform/screen.hpp"

extern char** environ;

namespace vardo::test {
namespace fs = std::filesystem;

// The mouse is marked present after its own reset, so that the reset cannot undo it.
void reset_all() {
  platform::dosfile::close_all();
  platform::set_backend(nullptr);
  platform::reset_console();
  platform::bios::reset();
  platform::mouse::reset();
  platform::mouse::set_present(true);
  platform::screen() = platform::Screen{};
  reset_state();
  reset_library_block();
  reset_modules();
}

void SuiteTest::SetUp() {
  reset_all();
  // A case that sets up again (one installation per row of a table) leaves
  // nothing of the previous one behind.
  if (!root_.empty()) {
    // With an error code passed, a failed removal does not throw and the set-up goes on.
    std::error_code ec;
    fs::remove_all(root_, ec);
  }
  // The process id separates test programs running side by side, and the counter separates set-ups
  // within one: process 4242 uses vardo-test-4242-0, then vardo-test-4242-1.
  static std::atomic<int> counter{0};
  root_ = fs::temp_directory_path() /
          ("vardo-test-" + std::to_string(getpid()) + "-" + std::to_string(counter++));
  // A process id can come round again, so a folder left by an earlier run may bear this name.
  fs::remove_all(root_);
  demo::build_installation(VARDO_DEMO_SOURCES, root_);
  platform::load_installation(root_ / "vardo.conf");
  // No test starts the user's own text editor on the terminal: a stand-in
  // that leaves the notes as they are (tests of the notes set their own).
  platform::installation().values["office.editor"] = "true {file}";
}

// The reset comes first so that channels are closed before their files are deleted.
void SuiteTest::TearDown() {
  reset_all();
  std::error_code ec;
  fs::remove_all(root_, ec);
}

// The returned reference is good only while this back end stays installed; reset_all() replaces it
// with none. The time is given in seconds from midnight, 9 * 3600 = 32400.
platform::HeadlessBackend& SuiteTest::script(const std::string& text) {
  platform::bios::set_simulated_clock(2026, 12, 21, 9 * 3600);
  auto b = std::make_unique<platform::HeadlessBackend>(platform::parse_script(text));
  auto* raw = b.get();
  platform::set_backend(std::move(b));
  return *raw;
}

fs::path SuiteTest::host(const std::string& dos) const { return platform::dospath::resolve(dos).path; }

// The first argument must be the program's path, since posix_spawn does not search PATH. Output
// goes to temporary files, so a child that prints a lot cannot block on a full pipe.
RunResult run_command(const std::vector<std::string>& argv) {
  RunResult r;
  char out_name[] = "/tmp/vardo-out-XXXXXX";
  char err_name[] = "/tmp/vardo-err-XXXXXX";
  int out_fd = mkstemp(out_name), err_fd = mkstemp(err_name);
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&fa, out_fd, 1);
  posix_spawn_file_actions_adddup2(&fa, err_fd, 2);
  std::vector<char*> args;
  for (auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawn(&pid, args[0], &fa, nullptr, args.data(), environ) == 0) {
    int st = 0;
    waitpid(pid, &st, 0);
    // A child killed by signal 9 gives 137; a failed spawn leaves the status at -1.
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
  }
  posix_spawn_file_actions_destroy(&fa);
  close(out_fd);
  close(err_fd);
  r.out = slurp(out_name);
  r.err = slurp(err_name);
  unlink(out_name);
  unlink(err_name);
  return r;
}

// Directory iteration has no fixed order, so the entries are sorted to make equal trees give equal
// text.
std::string tree_digest(const fs::path& dir) {
  std::vector<std::string> entries;
  for (auto& e : fs::recursive_directory_iterator(dir)) {
    std::string rel = fs::relative(e.path(), dir).string();
    if (e.is_regular_file()) {
      std::string data = slurp(e.path());
      entries.push_back(rel + ":" + std::to_string(std::hash<std::string>{}(data)));
    } else {
      entries.push_back(rel + "/");
    }
  }
  std::sort(entries.begin(), entries.end());
  std::string all;
  for (auto& e : entries) all += e + "\n";
  return all;
}

std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

void put_file(const fs::path& p, const std::string& bytes) {
  std::error_code ec;
  if (p.has_parent_path()) fs::create_directories(p.parent_path(), ec);
  std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
}

// `len` must be above 0, as it is also the step of the loop. With 250 bytes and a length of 100,
// two records come back.
std::vector<std::string> records(const std::string& bytes, size_t len) {
  std::vector<std::string> out;
  for (size_t i = 0; i + len <= bytes.size(); i += len) out.push_back(bytes.substr(i, len));
  return out;
}

std::string screen_cells(int row, int col, int len) {
  std::string s;
  // Columns count from 1: from column 78 a length of 10 yields three cells.
  for (int c = col; c < col + len && c <= platform::Screen::kCols; ++c) s += static_cast<char>(platform::screen().get(row, c).ch);
  return s;
}

std::string screen_text(int row, int col, int len) {
  return rtrim(platform::codepage::cp437_to_utf8(screen_cells(row, col, len)));
}

// Exceptions of other types pass through to the caller.
int error_of(const std::function<void()>& f) {
  try {
    f();
  } catch (const platform::RuntimeError& e) {
    return e.code;
  }
  return 0;
}

}  // namespace vardo::test
