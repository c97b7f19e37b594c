// A bounded stress check of the shared files: several processes changing one
// replaced file at once, writers killed in the middle of a replace, and every
// system call of a replace failing in turn. Prints its figures.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <iostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/dosfile.hpp"
#include "platform/dosupdate.hpp"
#include "platform/runerror.hpp"
#include "platform/syscalls.hpp"
#include "tests/support/fixture.hpp"

namespace platform {
namespace {

namespace fs = std::filesystem;
using vardo::test::put_file;
using vardo::test::slurp;

// Three tests hammer one shared file through dosupdate::update and dosfile::replace, then read it
// back from its host path and look for leftover temporaries. The first two run real writers in
// forked processes, so what they share is the file itself and not memory. The third stays in one
// process and swaps the entries of the sys table for those of Sweep, whose static counters choose
// the call that fails. That table outlives a single test, so it has to be restored before other
// code relies on it.
class Stress : public vardo::test::SuiteTest {
 protected:
  void TearDown() override {
    // Done before the base class cleans up, so that its own file work cannot run into a failing
    // entry left installed.
    sys::restore();
    vardo::test::SuiteTest::TearDown();
  }
  // The temporaries beside a file.
  int temporaries(const fs::path& file) const {
    int n = 0;
    // A temporary is known by its prefix alone: for X.DAT, a name starting with ".~X.DAT.",
    // whatever follows the last dot.
    for (auto& e : fs::directory_iterator(file.parent_path()))
      if (e.path().filename().string().rfind(".~" + file.filename().string() + ".", 0) == 0) ++n;
    return n;
  }
};

const char* kShared = "C:\\VARDO\\SHARED.DAT";
const char* kLock = "C:\\VARDO\\SHARED.LCK";

TEST_F(Stress, ProcessesChangingOneFileLoseNothing) {
  constexpr int kProcesses = 6, kChanges = 60;
  put_file(host(kShared), "");
  std::vector<pid_t> children;
  for (int p = 0; p < kProcesses; ++p) {
    pid_t c = fork();
    if (c == 0) {
      int failures = 0;
      for (int i = 0; i < kChanges; ++i) {
        try {
          // Each change appends a line no other change writes, such as "3.17" for process 3,
          // change 17. An update working from stale contents would drop another process's line.
          dosupdate::update(kShared, kLock, [&](const std::string& cur, bool) {
            return cur + std::to_string(p) + "." + std::to_string(i) + "\n";
          });
        } catch (const RuntimeError&) {
          ++failures;
        }
      }
      // Leaves without running the parent's test code or flushing its copied output buffers. At
      // most 60 failures fit in the 8 bits of an exit status.
      _exit(failures);
    }
    children.push_back(c);
  }
  int failed = 0;
  for (pid_t c : children) {
    int st = 0;
    waitpid(c, &st, 0);
    // A child that died counts 1000, more than the 360 that failed updates could add up to
    // together.
    failed += WIFEXITED(st) ? WEXITSTATUS(st) : 1000;
  }
  // The processes interleave in no fixed order, so distinct lines are counted: 6 x 60 = 360.
  std::set<std::string> lines;
  std::istringstream in(slurp(host(kShared)));
  for (std::string l; std::getline(in, l);) lines.insert(l);
  EXPECT_EQ(failed, 0);
  EXPECT_EQ(static_cast<int>(lines.size()), kProcesses * kChanges) << "every change kept";
  EXPECT_EQ(temporaries(host(kShared)), 0);
  std::cout << "[stress] " << kProcesses << " processes x " << kChanges << " changes: " << lines.size()
            << " kept, " << failed << " failed\n";
}

TEST_F(Stress, WritersKilledDuringAReplaceLeaveTheFileWholeAndNoTemporaries) {
  constexpr int kKills = 80;
  constexpr size_t kSize = 256 * 1024;
  put_file(host(kShared), std::string(kSize, 'a'));
  int torn = 0;
  for (int k = 0; k < kKills; ++k) {
    pid_t c = fork();
    if (c == 0) {
      // Runs until killed. Each version is one letter repeated, so a mix of two versions shows up
      // as two different letters.
      for (char ch = 'b';; ch = ch == 'z' ? 'b' : static_cast<char>(ch + 1)) dosfile::replace(kShared, std::string(kSize, ch));
    }
    // Spreads the kills over 200 to 3199 microseconds: k = 0 waits 200, k = 1 waits 2119, k = 2
    // waits 1038.
    usleep(static_cast<useconds_t>(200 + (k * 7919) % 3000));
    kill(c, SIGKILL);
    int st = 0;
    // Once the child is reaped no writer is left, so the file read next can no longer change.
    waitpid(c, &st, 0);
    std::string now = slurp(host(kShared));
    if (now.size() != kSize || now.find_first_not_of(now[0]) != std::string::npos) ++torn;
  }
  // Only reported, since a killed writer may leave its temporary; the check for none comes after
  // the next replace.
  const int left = temporaries(host(kShared));
  dosfile::replace(kShared, "AFTER");
  EXPECT_EQ(torn, 0);
  EXPECT_EQ(temporaries(host(kShared)), 0) << "the next replace removes what the killed writers left";
  EXPECT_EQ(slurp(host(kShared)), "AFTER");
  std::cout << "[stress] " << kKills << " writers killed during a replace: " << torn << " torn, " << left
            << " temporaries left, 0 after the next replace\n";
}

// The n-th call of one entry of the table fails.
struct Sweep {
  static inline int entry = 0, nth = 0, calls = 0, err = EIO;
  // Equality makes a single call fail, so a retry of it goes through. The wrappers test `entry`
  // first, so calls of other entries are not counted.
  static bool hit() { return ++calls == nth; }
  // Other calls go to sys::real(), because going through the table would lead back here.
  static int open(const char* p, int f, mode_t m) { return entry == 0 && hit() ? (errno = err, -1) : sys::real().open(p, f, m); }
  static ssize_t pread(int fd, void* b, size_t n, off_t at) { return entry == 1 && hit() ? (errno = err, -1) : sys::real().pread(fd, b, n, at); }
  static ssize_t pwrite(int fd, const void* b, size_t n, off_t at) { return entry == 2 && hit() ? (errno = err, -1) : sys::real().pwrite(fd, b, n, at); }
  static int fstat(int fd, struct stat* s) { return entry == 3 && hit() ? (errno = err, -1) : sys::real().fstat(fd, s); }
  static int stat(const char* p, struct stat* s) { return entry == 4 && hit() ? (errno = err, -1) : sys::real().stat(p, s); }
  static int unlink(const char* p) { return entry == 5 && hit() ? (errno = err, -1) : sys::real().unlink(p); }
  static int rename(const char* a, const char* b) { return entry == 6 && hit() ? (errno = err, -1) : sys::real().rename(a, b); }
  static int lock(int fd, int c, struct flock* f) { return entry == 7 && hit() ? (errno = err, -1) : sys::real().lock(fd, c, f); }
  static int flock(int fd, int op) { return entry == 8 && hit() ? (errno = err, -1) : sys::real().flock(fd, op); }
  static int fsync(int fd) { return entry == 9 && hit() ? (errno = err, -1) : sys::real().fsync(fd); }
  static int ftruncate(int fd, off_t n) { return entry == 10 && hit() ? (errno = err, -1) : sys::real().ftruncate(fd, n); }
  static void install() {
    auto& t = sys::table();
    t.open = open;
    t.pread = pread;
    t.pwrite = pwrite;
    t.fstat = fstat;
    t.stat = stat;
    t.unlink = unlink;
    t.rename = rename;
    t.lock = lock;
    t.flock = flock;
    t.fsync = fsync;
    t.ftruncate = ftruncate;
  }
};

TEST_F(Stress, EveryCallOfAnUpdateFailingInTurnLeavesTheOldFileOrTheNew) {
  // In the order of the entry numbers tested in Sweep's wrappers; a new entry needs the same place
  // in both.
  const char* names[] = {"open", "pread", "pwrite", "fstat", "stat", "unlink", "rename", "lock", "flock", "fsync", "ftruncate"};
  int runs = 0, failures = 0, bad = 0;
  for (int entry = 0; entry < 11; ++entry) {
    for (int err : {EIO, ENOSPC, EINTR}) {
      // Has no upper bound: if an update makes three such calls, runs 1 to 3 each fail one and run
      // 4 ends the loop.
      for (int nth = 1;; ++nth) {
        // Written before the failing entries are installed, so that each run starts from "OLD".
        put_file(host(kShared), "OLD");
        Sweep::entry = entry;
        Sweep::nth = nth;
        Sweep::calls = 0;
        Sweep::err = err;
        Sweep::install();
        bool failed = false;
        try {
          dosupdate::update(kShared, kLock, [](const std::string& cur, bool) { return cur + "+NEW"; });
        } catch (const RuntimeError&) {
          failed = true;
        }
        const bool reached = Sweep::calls >= nth;
        // The real calls come back before close_all and the checks, which must not meet the
        // planned failure.
        sys::restore();
        dosfile::close_all();
        ++runs;
        failures += failed;
        const std::string now = slurp(host(kShared));
        // A failure after the rename (the folder's sync) leaves the new file;
        // an interrupted call is tried again and never fails.
        const bool wrong = (now != "OLD" && now != "OLD+NEW") || (!failed && now != "OLD+NEW") ||
                           (err == EINTR && failed) || temporaries(host(kShared)) != 0;
        if (wrong) {
          ++bad;
          ADD_FAILURE() << names[entry] << " call " << nth << " errno " << err << ": " << now;
        }
        // Tested after the checks, so the last run of each pair, in which nothing was made to
        // fail, must also produce "OLD+NEW".
        if (!reached) break;
      }
    }
  }
  EXPECT_EQ(bad, 0);
  std::cout << "[stress] failing-call sweep of an update: " << runs << " runs over 11 calls x 3 errors, " << failures
            << " failed as errors, " << bad << " left a wrong file or a temporary\n";
}

}  // namespace
}  // namespace platform
