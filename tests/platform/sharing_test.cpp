// Sharing between channels and between processes: open kinds against each
// other, whole-file locks, refusals to delete, empty, rename or replace a held
// file, whole records across processes, and faults of the system calls.
#include <gtest/gtest.h>

#include <cerrno>
#include <fstream>

#include "platform/dosfile.hpp"
#include "platform/dospath.hpp"
#include "platform/runerror.hpp"
#include "platform/syscalls.hpp"
#include "tests/platform/peer.hpp"
#include "tests/support/fixture.hpp"

namespace platform {
namespace {

class Sharing : public vardo::test::SuiteTest {
 protected:
  void TearDown() override {
    sys::restore();
    SuiteTest::TearDown();
  }
};

using vardo::test::error_of;

const char* kFile = "C:\\VARDO\\SHARED.DAT";

// Row: the kind that holds the file; column: the kind that opens it next.
// "." opens, "7" is refused with 70, "E" is an output open that would empty
// the held file (refused: 55 when the holder is a channel of this process,
// 70 when it is another process's).
const char* const kOutcome[9] = {
    //   123456789
    ".777.E.77",  // 1 random, deny none
    "777777777",  // 2 random, exclusive
    "7777.7777",  // 3 random, deny write
    "77777E777",  // 4 random, deny read
    ".7.7.E.7.",  // 5 input, deny none
    ".77..E.77",  // 6 output, deny none
    ".777.E.77",  // 7 binary, deny none
    "777777777",  // 8 binary, exclusive
    "7777.7777",  // 9 binary, deny write
};

int expected(int holder, int opener, int emptying) {
  char c = kOutcome[holder - 1][opener - 1];
  return c == '.' ? 0 : c == '7' ? 70 : emptying;
}

TEST_F(Sharing, EveryPairOfOpenKindsInOneProcess) {
  for (int h = 1; h <= 9; ++h) {
    for (int o = 1; o <= 9; ++o) {
      SCOPED_TRACE("holder kind " + std::to_string(h) + ", opener kind " + std::to_string(o));
      dosfile::open(1, kFile, dosfile::open_kind(h), 128);
      EXPECT_EQ(error_of([&] { dosfile::open(2, kFile, dosfile::open_kind(o), 128); }), expected(h, o, 55));
      dosfile::close_all();
    }
  }
}

TEST_F(Sharing, EveryPairOfOpenKindsAcrossTwoProcesses) {
  vardo::test::Peer peer;
  for (int h = 1; h <= 9; ++h) {
    ASSERT_EQ(peer.ask("open " + std::to_string(h) + " 1 " + kFile), "ok");
    for (int o = 1; o <= 9; ++o) {
      SCOPED_TRACE("holder kind " + std::to_string(h) + ", opener kind " + std::to_string(o));
      EXPECT_EQ(error_of([&] { dosfile::open(2, kFile, dosfile::open_kind(o), 128); }), expected(h, o, 70));
      dosfile::close_all();
    }
    ASSERT_EQ(peer.ask("close 1"), "ok");
  }
}

TEST_F(Sharing, ADenyWriteHolderLetsAReaderReadAndRefusesWriters) {
  vardo::test::Peer peer;
  ASSERT_EQ(peer.ask(std::string("open 3 1 ") + kFile), "ok");
  ASSERT_EQ(peer.ask("put 1 1 LETTO"), "ok");
  dosfile::open(2, kFile, dosfile::open_kind(5), 128);
  EXPECT_EQ(dosfile::line_input(2).substr(0, 10), "LETTOLETTO");
  for (int k = 1; k <= 4; ++k) EXPECT_EQ(error_of([&] { dosfile::open(3, kFile, dosfile::open_kind(k), 128); }), 70);
}

TEST_F(Sharing, AWholeFileLockBlocksTheOtherProcessesReadsAndWrites) {
  vardo::test::Peer peer;
  dosfile::open(1, kFile, dosfile::open_kind(1), 128);
  dosfile::put(1, 1, std::string(128, 'X'));
  ASSERT_EQ(peer.ask(std::string("open 1 1 ") + kFile), "ok");
  dosfile::lock(1);
  EXPECT_EQ(peer.ask("get 1 1"), "err 70");
  EXPECT_EQ(peer.ask("put 1 2 Y"), "err 70");
  EXPECT_EQ(peer.ask("lock 1"), "err 70");
  std::string rec;
  dosfile::get(1, 1, rec);  // the holder itself reads and writes
  dosfile::put(1, 2, std::string(128, 'Z'));
  // Another channel of the same process is refused like another process.
  dosfile::open(2, kFile, dosfile::open_kind(1), 128);
  EXPECT_EQ(error_of([&] { dosfile::get(2, 1, rec); }), 70);
  dosfile::unlock(1);
  EXPECT_EQ(peer.ask("get 1 2"), "ok " + std::string(128, 'Z'));
  EXPECT_EQ(peer.ask("put 1 3 Y"), "ok");
  EXPECT_EQ(error_of([] { dosfile::unlock(1); }), 70);
}

TEST_F(Sharing, DeletingEmptyingRenamingAndReplacingAHeldFileAreRefused) {
  struct Case {
    const char* what;
    std::function<void()> act;   // in this process
    std::string peer_command;    // the same in the other process
  };
  const std::string other = "C:\\VARDO\\OTHER.DAT";
  const std::vector<Case> cases = {
      {"delete", [] { dosfile::kill(kFile); }, std::string("kill ") + kFile},
      {"delete by pattern", [] { dosfile::kill("C:\\VARDO\\SHARED.*"); }, "kill C:\\VARDO\\SHARED.*"},
      {"empty", [] { dosfile::open(3, kFile, dosfile::Mode::Output); }, std::string("empty ") + kFile},
      {"rename", [&] { dosfile::rename(kFile, other); }, std::string("rename ") + kFile + " " + other},
      {"replace", [] { dosfile::replace(kFile, "NEW"); }, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    dosfile::open(1, kFile, dosfile::open_kind(1), 128);  // held by a channel of this process
    dosfile::put(1, 1, "HELD");
    EXPECT_EQ(error_of(c.act), 55);
    dosfile::close_all();
    {
      vardo::test::Peer peer;
      ASSERT_EQ(peer.ask(std::string("open 1 1 ") + kFile), "ok");  // held by the other process
      EXPECT_EQ(error_of(c.act), 70);
      ASSERT_EQ(peer.ask("close 1"), "ok");
      if (!c.peer_command.empty()) {
        dosfile::open(1, kFile, dosfile::open_kind(5), 128);  // and the other way round
        EXPECT_EQ(peer.ask(c.peer_command), "err 70");
        dosfile::close_all();
      }
    }
    std::ifstream in(host(kFile), std::ios::binary);
    std::string all((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(all.substr(0, 4), "HELD");
    EXPECT_FALSE(dospath::file_exists(other));
  }
  // Once nobody holds it, each goes through.
  dosfile::replace(kFile, "NEW");
  std::ifstream in(host(kFile), std::ios::binary);
  EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), {}), "NEW");
  in.close();
  dosfile::rename(kFile, other);
  EXPECT_EQ(error_of([&] { dosfile::rename(kFile, other); }), 53);
  dosfile::kill(other);
  EXPECT_FALSE(dospath::file_exists(other));
  EXPECT_EQ(error_of([&] { dosfile::kill(other); }), 53);
}

TEST_F(Sharing, ARecordWrittenByOneProcessIsReadWholeByTheOther) {
  vardo::test::Peer peer;
  dosfile::open(1, kFile, dosfile::open_kind(1), 128);
  ASSERT_EQ(peer.ask(std::string("open 1 1 ") + kFile), "ok");
  peer.send("flip 1 5 4000");
  int reads = 0, torn = 0;
  std::string rec;
  while (!peer.answered() || reads < 100) {
    dosfile::get(1, 5, rec);
    ++reads;
    bool whole = rec == std::string(128, 'A') || rec == std::string(128, 'B') || rec == std::string(128, '\0');
    if (!whole) ++torn;
    if (reads > 2000000) break;
  }
  EXPECT_EQ(peer.reply(), "ok");
  EXPECT_EQ(torn, 0);
  dosfile::get(1, 5, rec);
  EXPECT_EQ(rec, std::string(128, 'B'));
}

TEST_F(Sharing, AFailedWriteLeavesTheFileAsItWas) {
  dosfile::open(1, kFile, dosfile::open_kind(2), 16);
  dosfile::put(1, 1, "FIRST RECORD....");
  // The disk fills up half way through each write.
  static int calls;
  calls = 0;
  sys::table().pwrite = [](int fd, const void* buf, size_t n, off_t at) -> ssize_t {
    if (++calls % 2 == 1) return sys::real().pwrite(fd, buf, n > 1 ? n / 2 : n, at);
    errno = ENOSPC;
    return -1;
  };
  EXPECT_EQ(error_of([] { dosfile::put(1, 2, "SECOND RECORD..."); }), 61);
  EXPECT_EQ(dosfile::last_failure().call, "pwrite");
  EXPECT_EQ(dosfile::last_failure().sys_errno, ENOSPC);
  EXPECT_EQ(dosfile::lof(1), 16);
  EXPECT_EQ(error_of([] { dosfile::put(1, 1, "CHANGED RECORD.."); }), 61);
  sys::restore();
  std::string rec;
  dosfile::get(1, 1, rec);
  EXPECT_EQ(rec, "FIRST RECORD....");
  EXPECT_EQ(dosfile::lof(1), 16);
}

TEST_F(Sharing, AnInterruptedOpenIsRetried) {
  static int interrupts;
  interrupts = 3;
  sys::table().open = [](const char* path, int flags, mode_t m) -> int {
    if (interrupts > 0) {
      --interrupts;
      errno = EINTR;
      return -1;
    }
    EXPECT_TRUE(flags & O_CLOEXEC);
    return sys::real().open(path, flags, m);
  };
  dosfile::open(1, kFile, dosfile::open_kind(1), 128);
  EXPECT_EQ(interrupts, 0);
  EXPECT_TRUE(dosfile::is_open(1));
}

TEST_F(Sharing, AnOutputOpenEmptiesOnlyAfterTheSharingCheck) {
  dosfile::open(1, kFile, dosfile::open_kind(3), 128);  // denies writing
  dosfile::put(1, 1, "KEEP");
  EXPECT_EQ(error_of([] { dosfile::open(2, kFile, dosfile::open_kind(6), 128); }), 70);
  EXPECT_EQ(dosfile::lof(1), 128);
}

// Another workstation makes the target between the existence check and the
// rename: the rename refuses it and the other file stays as it was.
TEST_F(Sharing, ARenameNeverReplacesATargetMadeMeanwhile) {
  static std::string target;
  target = dospath::resolve("C:\\VARDO\\LATE.DAT").path.string();
  dosfile::open(1, kFile, dosfile::open_kind(1), 128);
  dosfile::put(1, 1, "MINE");
  dosfile::close_all();
  sys::table().rename_noreplace = [](const char* from, const char* to) -> int {
    std::ofstream(target, std::ios::binary) << "THEIRS";
    return sys::real().rename_noreplace(from, to);
  };
  EXPECT_EQ(error_of([] { dosfile::rename(kFile, "C:\\VARDO\\LATE.DAT"); }), 58);
  sys::restore();
  std::ifstream in(target, std::ios::binary);
  std::string got((std::istreambuf_iterator<char>(in)), {});
  EXPECT_EQ(got, "THEIRS");
  EXPECT_TRUE(dospath::file_exists(kFile));
}

}  // namespace
}  // namespace platform
