// What a killed process or a failing system call leaves behind in the file
// layer: the temporaries of a replace, interrupted calls, a lock query that
// fails, the folder synced after a replacing rename, and the queue of the
// processes that take one lock in turn.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "platform/dosfile.hpp"
#include "platform/dosupdate.hpp"
#include "platform/process.hpp"
#include "platform/runerror.hpp"
#include "platform/syscalls.hpp"
#include "tests/support/fixture.hpp"

namespace platform {
namespace {

namespace fs = std::filesystem;
using vardo::test::error_of;
using vardo::test::put_file;
using vardo::test::slurp;

class Leftovers : public vardo::test::SuiteTest {
 protected:
  void TearDown() override {
    sys::restore();
    vardo::test::SuiteTest::TearDown();
  }
};

// The id of a process that has ended (and been reaped).
pid_t dead_pid() {
  pid_t p = fork();
  if (p == 0) _exit(0);
  int st = 0;
  waitpid(p, &st, 0);
  return p;
}

std::string host_of_tag() {
  std::string t = process::tag();
  return t.substr(0, t.rfind('.'));
}

TEST_F(Leftovers, AReplaceRemovesTheTemporariesOfDeadWritersOfThisHostOnly) {
  const fs::path dir = host("C:\\VARDO\\VARDOPAR").parent_path();
  const std::string h = host_of_tag();
  const std::string dead = ".~VARDOPAR." + h + "." + std::to_string(dead_pid());
  const std::string live = ".~VARDOPAR." + h + "." + std::to_string(getppid());
  const std::string other_host = ".~VARDOPAR.ANOTHER-HOST." + std::to_string(dead_pid());
  const std::string other_file = ".~VARDOPAR.LCK." + h + "." + std::to_string(dead_pid());
  for (const auto& n : {dead, live, other_host, other_file}) put_file(dir / n, "half a file");
  dosfile::replace("C:\\VARDO\\VARDOPAR", "NEW");
  EXPECT_EQ(slurp(dir / "VARDOPAR"), "NEW");
  EXPECT_FALSE(fs::exists(dir / dead)) << "a dead writer's temporary goes";
  EXPECT_TRUE(fs::exists(dir / live)) << "a live writer's stays";
  EXPECT_TRUE(fs::exists(dir / other_host)) << "another host's stays";
  EXPECT_TRUE(fs::exists(dir / other_file)) << "another file's stays";
  for (const auto& n : {live, other_host, other_file}) fs::remove(dir / n);
  EXPECT_TRUE(process::gone(h + "." + std::to_string(dead_pid())));
  EXPECT_FALSE(process::gone(process::tag()));
  EXPECT_FALSE(process::gone("ANOTHER-HOST.1"));
  EXPECT_FALSE(process::gone(h + ".x1"));
}

// One interruption of each call, then the real call.
struct Interrupt {
  static inline int left = 0;  // interruptions still to give
  static bool take() {
    if (left <= 0) return false;
    --left;
    errno = EINTR;
    return true;
  }
  static int fstat(int fd, struct stat* st) { return take() ? -1 : sys::real().fstat(fd, st); }
  static int stat(const char* p, struct stat* st) { return take() ? -1 : sys::real().stat(p, st); }
  static int fsync(int fd) { return take() ? -1 : sys::real().fsync(fd); }
  static int rename(const char* a, const char* b) { return take() ? -1 : sys::real().rename(a, b); }
  static int rename_noreplace(const char* a, const char* b) { return take() ? -1 : sys::real().rename_noreplace(a, b); }
  static int ftruncate(int fd, off_t n) { return take() ? -1 : sys::real().ftruncate(fd, n); }
  static int unlink(const char* p) { return take() ? -1 : sys::real().unlink(p); }
  static int lock(int fd, int cmd, struct flock* fl) { return take() ? -1 : sys::real().lock(fd, cmd, fl); }
};

TEST_F(Leftovers, EverySystemCallOfTheFileLayerIsTriedAgainWhenASignalInterruptsIt) {
  const char* kFile = "C:\\VARDO\\EINTR.DAT";
  const char* kCopy = "C:\\VARDO\\EINTR.NEW";
  struct Case {
    const char* call;
    std::function<void()> install;
    std::function<void()> work;
  };
  auto write_and_read = [&] {
    dosfile::open(1, kFile, dosfile::Mode::Random, 4);
    dosfile::put(1, 1, "ABCD");
    std::string r;
    dosfile::get(1, 1, r);
    EXPECT_EQ(r, "ABCD");
    EXPECT_EQ(dosfile::lof(1), 4);
    dosfile::close(1);
  };
  auto empty = [&] { dosfile::print_to(kFile, "TEXT"); };
  const Case cases[] = {
      {"fstat", [] { sys::table().fstat = Interrupt::fstat; }, write_and_read},
      {"stat", [] { sys::table().stat = Interrupt::stat; }, write_and_read},
      {"lock", [] { sys::table().lock = Interrupt::lock; }, write_and_read},
      {"ftruncate", [] { sys::table().ftruncate = Interrupt::ftruncate; }, empty},
      {"fsync", [] { sys::table().fsync = Interrupt::fsync; }, [&] { dosfile::replace(kFile, "NEW"); }},
      {"rename", [] { sys::table().rename = Interrupt::rename; }, [&] { dosfile::replace(kFile, "NEW"); }},
      {"rename over", [] { sys::table().rename = Interrupt::rename; },
       [&] {
         put_file(host(kCopy), "COPY");
         dosfile::rename_over(kCopy, kFile);
       }},
      {"rename without replacing", [] { sys::table().rename_noreplace = Interrupt::rename_noreplace; },
       [&] {
         put_file(host(kCopy), "COPY");
         fs::remove(host(kFile));
         dosfile::rename(kCopy, kFile);
       }},
      {"unlink", [] { sys::table().unlink = Interrupt::unlink; }, [&] { dosfile::kill(kFile); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.call);
    put_file(host(kFile), "OLD!");
    for (int n = 1; n <= 3; ++n) {
      sys::restore();
      c.install();
      Interrupt::left = n;
      EXPECT_EQ(error_of(c.work), 0) << n << " interruptions";
      EXPECT_EQ(Interrupt::left, 0) << "the call was made";
      sys::restore();
      dosfile::close_all();
      if (!fs::exists(host(kFile))) put_file(host(kFile), "OLD!");
    }
  }
}

int failing_query(int fd, int cmd, struct flock* fl) {
  if (cmd == F_OFD_GETLK) {
    errno = EIO;
    return -1;
  }
  return sys::real().lock(fd, cmd, fl);
}

TEST_F(Leftovers, ALockQueryThatFailsIsAnErrorNeverNobodyHoldsTheFile) {
  const char* kFile = "C:\\VARDO\\QUERY.DAT";
  put_file(host(kFile), "DATA");
  sys::table().lock = failing_query;
  // The sharing test of an open, and the test of a delete, ask who holds the file.
  EXPECT_EQ(error_of([&] { dosfile::open(1, kFile, dosfile::open_kind(2), 128); }), rterr::kDeviceIO);
  EXPECT_FALSE(dosfile::is_open(1));
  EXPECT_EQ(error_of([&] { dosfile::kill(kFile); }), rterr::kDeviceIO);
  EXPECT_TRUE(fs::exists(host(kFile)));
  sys::restore();
}

// Which descriptors were synced: files and folders.
struct Synced {
  static inline int files = 0, folders = 0;
  static int fsync(int fd) {
    struct stat st {};
    if (sys::real().fstat(fd, &st) == 0) (S_ISDIR(st.st_mode) ? folders : files) += 1;
    return sys::real().fsync(fd);
  }
  static int failing(int fd) {
    struct stat st {};
    if (sys::real().fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
      errno = EIO;
      return -1;
    }
    return sys::real().fsync(fd);
  }
};

TEST_F(Leftovers, TheFolderIsSyncedAfterEveryRenameThatReplacesAFile) {
  const char* kFile = "C:\\VARDO\\SYNCED.DAT";
  const char* kCopy = "C:\\VARDO\\SYNCED.NEW";
  sys::table().fsync = Synced::fsync;
  dosfile::replace(kFile, "ONE");
  EXPECT_EQ(Synced::files, 1);
  EXPECT_EQ(Synced::folders, 1);
  put_file(host(kCopy), "TWO");
  dosfile::rename_over(kCopy, kFile);
  EXPECT_EQ(Synced::folders, 2);
  EXPECT_EQ(slurp(host(kFile)), "TWO");
  // A folder that cannot be synced is a failure: the new file may not survive a power loss.
  sys::table().fsync = Synced::failing;
  EXPECT_EQ(error_of([&] { dosfile::replace(kFile, "THREE"); }), rterr::kDeviceIO);
  sys::restore();
}

TEST_F(Leftovers, TheQueueGoesInTheOrderItWasJoinedAndGivesUpOnlyOnAStuckHead) {
  const char* kQueue = "C:\\VARDO\\TEST.UNQ";
  auto first = std::make_unique<dosupdate::Turn>(kQueue);
  EXPECT_TRUE(first->wait(0.1)) << "nobody ahead";
  auto second = std::make_unique<dosupdate::Turn>(kQueue);
  auto third = std::make_unique<dosupdate::Turn>(kQueue);
  // The first keeps its place: those behind it wait, and give up once it has
  // not moved for their patience.
  EXPECT_FALSE(second->wait(0.2));
  EXPECT_FALSE(third->wait(0.2));
  // The first leaves: the second goes, the third still waits for the second.
  first.reset();
  EXPECT_TRUE(second->wait(0.2));
  EXPECT_FALSE(third->wait(0.2));
  // A place whose process dies leaves with it.
  int joined[2];
  ASSERT_EQ(pipe(joined), 0);
  pid_t child = fork();
  if (child == 0) {
    second.reset();  // the child's copies of the parent's places
    third.reset();
    dosupdate::Turn mine(kQueue);
    if (write(joined[1], "j", 1) != 1) _exit(1);
    pause();
    _exit(0);
  }
  char j = 0;
  ASSERT_EQ(read(joined[0], &j, 1), 1);
  close(joined[0]);
  close(joined[1]);
  second.reset();
  // The third is ahead of the child's place.
  EXPECT_TRUE(third->wait(0.2));
  third.reset();
  dosupdate::Turn last(kQueue);
  EXPECT_FALSE(last.wait(0.2)) << "the child holds its place";
  kill(child, SIGKILL);
  int st = 0;
  waitpid(child, &st, 0);
  EXPECT_TRUE(last.wait(0.2)) << "the killed child's place went with it";
}

}  // namespace
}  // namespace platform
