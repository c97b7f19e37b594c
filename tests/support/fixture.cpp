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
#include "library/resets.hpp"
#include "library/state.hpp"
#include "platform/bios.hpp"
#include "platform/console.hpp"
#include "platform/dosfile.hpp"
#include "platform/dospath.hpp"
#include "platform/install.hpp"
#include "platform/mouse.hpp"
#include "platform/screen.hpp"

extern char** environ;

namespace vardo::test {
namespace fs = std::filesystem;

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
  static std::atomic<int> counter{0};
  root_ = fs::temp_directory_path() /
          ("vardo-test-" + std::to_string(getpid()) + "-" + std::to_string(counter++));
  fs::remove_all(root_);
  demo::build_installation(VARDO_DEMO_SOURCES, root_);
  platform::load_installation(root_ / "vardo.conf");
}

void SuiteTest::TearDown() {
  reset_all();
  std::error_code ec;
  fs::remove_all(root_, ec);
}

platform::HeadlessBackend& SuiteTest::script(const std::string& text) {
  platform::bios::set_simulated_clock(2026, 12, 21, 9 * 3600);
  auto b = std::make_unique<platform::HeadlessBackend>(platform::parse_script(text));
  auto* raw = b.get();
  platform::set_backend(std::move(b));
  return *raw;
}

fs::path SuiteTest::host(const std::string& dos) const { return platform::dospath::resolve(dos).path; }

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
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
  }
  posix_spawn_file_actions_destroy(&fa);
  close(out_fd);
  close(err_fd);
  auto slurp = [](const char* n) {
    std::ifstream in(n, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  };
  r.out = slurp(out_name);
  r.err = slurp(err_name);
  unlink(out_name);
  unlink(err_name);
  return r;
}

std::string tree_digest(const fs::path& dir) {
  std::vector<std::string> entries;
  for (auto& e : fs::recursive_directory_iterator(dir)) {
    std::string rel = fs::relative(e.path(), dir).string();
    if (e.is_regular_file()) {
      std::ifstream in(e.path(), std::ios::binary);
      std::stringstream ss;
      ss << in.rdbuf();
      std::string data = ss.str();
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

}  // namespace vardo::test
