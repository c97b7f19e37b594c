// Outside programs started without a shell: what the child inherits, and the
// time-bounded wait.
#include "platform/spawn.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <sstream>

#include "tests/support/fixture.hpp"

namespace platform {
namespace {

namespace fs = std::filesystem;

using vardo::test::slurp;

class Spawn : public ::testing::Test {
 protected:
  void SetUp() override {
    char templ[] = "/tmp/vardo-spawn-XXXXXX";
    dir_ = ::mkdtemp(templ);
    log_ = dir_ / "log";
  }
  void TearDown() override { fs::remove_all(dir_); }
  int run(const std::vector<std::string>& argv) { return spawn::wait(spawn::start(argv, {-1, log_})); }
  fs::path dir_, log_;
};

TEST(SpawnWords, BlanksSeparateQuotesGroup) {
  EXPECT_EQ(*spawn::split_words("lp -d  \"Office Laser\" -o raw"),
            (std::vector<std::string>{"lp", "-d", "Office Laser", "-o", "raw"}));
  EXPECT_EQ(*spawn::split_words("a\"b c\"d\te"), (std::vector<std::string>{"ab cd", "e"}));
  EXPECT_TRUE(spawn::split_words("  ")->empty());
  EXPECT_FALSE(spawn::split_words("lp \"open"));
}

TEST_F(Spawn, ChildGetsNullInputTheLogAndNoInheritedDescriptors) {
  // A descriptor without close-on-exec, as a careless open would leave it.
  int fd = ::open(log_.c_str(), O_WRONLY | O_CREAT, 0644);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::dup2(fd, 9), 9);
  ::close(fd);
  EXPECT_EQ(run({"readlink", "/proc/self/fd/0"}), 0);
  EXPECT_NE(run({"readlink", "/proc/self/fd/9"}), 0);
  ::close(9);
  EXPECT_EQ(run({"printf", "%s|", "a b", "$HOME", "*"}), 0);
  const std::string log = slurp(log_);
  EXPECT_NE(log.find("/dev/null\n"), std::string::npos) << log;
  // Words reach the program as they are: nothing expanded.
  EXPECT_NE(log.find("a b|$HOME|*|"), std::string::npos) << log;
}

TEST_F(Spawn, ChildLeadsASessionOfItsOwn) {
  pid_t pid = spawn::start({"cat", "/proc/self/stat"}, {-1, log_});
  ASSERT_GT(pid, 0);
  ASSERT_EQ(spawn::wait(pid), 0);
  // Fields after the command name: state, parent, group, session.
  std::istringstream in(slurp(log_).substr(slurp(log_).rfind(')') + 2));
  std::string state;
  long ppid = 0, pgrp = 0, session = 0;
  in >> state >> ppid >> pgrp >> session;
  EXPECT_EQ(session, pid);
  EXPECT_EQ(pgrp, pid);
}

TEST_F(Spawn, ForegroundChildStaysOnTheSuitesTerminal) {
  // The child's standard output is the suite's own: here a file put in its place.
  int out = ::open(log_.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
  ASSERT_GE(out, 0);
  ::fflush(stdout);
  const int saved = ::dup(1);
  ASSERT_EQ(::dup2(out, 1), 1);
  ASSERT_EQ(::dup2(out, 9), 9);
  ::close(out);
  spawn::Options opt;
  opt.foreground = true;
  const int stat = spawn::wait(spawn::start({"cat", "/proc/self/stat"}, opt));
  const int fd9 = spawn::wait(spawn::start({"readlink", "/proc/self/fd/9"}, opt));
  ::dup2(saved, 1);
  ::close(saved);
  ::close(9);
  ASSERT_EQ(stat, 0);
  EXPECT_NE(fd9, 0);  // descriptors 3 and up are still closed
  const std::string log = slurp(log_);
  std::istringstream in(log.substr(log.rfind(')') + 2));
  std::string state;
  long ppid = 0, pgrp = 0, session = 0;
  in >> state >> ppid >> pgrp >> session;
  EXPECT_EQ(session, ::getsid(0));
  EXPECT_EQ(pgrp, ::getpgrp());
}

TEST_F(Spawn, MissingProgramsAndTheTimeBound) {
  EXPECT_EQ(spawn::start({"/nonexistent/program"}), -1);
  EXPECT_EQ(spawn::start({}), -1);
  EXPECT_FALSE(spawn::runnable("/nonexistent/program"));
  EXPECT_TRUE(spawn::runnable("sleep"));
  EXPECT_EQ(spawn::wait(-1), -1);
  EXPECT_EQ(spawn::wait_for(spawn::start({"false"}), 30), 1);
  // A program that outlives the bound is killed with its session and reaped.
  pid_t pid = spawn::start({"sleep", "60"});
  ASSERT_GT(pid, 0);
  EXPECT_FALSE(spawn::wait_for(pid, 0.2).has_value());
  EXPECT_EQ(::kill(pid, 0), -1);
}

}  // namespace
}  // namespace platform
