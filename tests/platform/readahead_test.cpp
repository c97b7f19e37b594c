// Reading records in order through a block read ahead: what another process
// and this one see, refusals by locks, and records at and past the end.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <functional>

#include "platform/console.hpp"
#include "platform/dosfile.hpp"
#include "platform/lockmap.hpp"
#include "platform/runerror.hpp"
#include "tests/platform/peer.hpp"
#include "tests/support/fixture.hpp"

namespace platform {
namespace {

class ReadAhead : public vardo::test::SuiteTest {};

using vardo::test::error_of;

const char* kFile = "C:\\VARDO\\JOURNAL.DAT";
constexpr int kLen = 128;

std::string rec_of(char c) { return std::string(kLen, c); }

std::string get(int ch, long rec) {
  std::string r;
  dosfile::get(ch, rec, r);
  return r;
}

// Records 1..n of one letter each, "A" onwards, through a channel of this process.
void write_records(int ch, int n) {
  for (int r = 1; r <= n; ++r) dosfile::put(ch, r, rec_of(static_cast<char>('A' + r - 1)));
}

TEST_F(ReadAhead, AnotherProcessesWritesShowAfterEachSyncEvent) {
  struct Case {
    const char* what;
    std::function<void()> event;
    long next;  // the record read next, in order from there up to 5
  };
  const std::vector<Case> cases = {
      {"a wait for input", [] { wait_input(0.05); }, 3},
      {"a lock and unlock of another channel", [] {
         dosfile::lock(3);
         dosfile::unlock(3);
       }, 3},
      {"an open and close of another file", [] {
         dosfile::open(4, "C:\\VARDO\\OTHER.DAT", dosfile::Mode::Random, kLen);
         dosfile::close(4);
       }, 3},
      {"the sync call", [] { dosfile::sync_view(); }, 3},
      {"a read of a record already read past", [] {}, 1},
  };
  script("");
  vardo::test::Peer peer;
  ASSERT_EQ(peer.ask(std::string("open 1 1 ") + kFile), "ok");
  dosfile::open(1, kFile, dosfile::open_kind(1), kLen);
  dosfile::open(3, "C:\\VARDO\\LOCKS.DAT", dosfile::open_kind(1), kLen);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    write_records(1, 20);
    dosfile::sync_view();
    EXPECT_EQ(get(1, 1), rec_of('A'));
    EXPECT_EQ(get(1, 2), rec_of('B'));
    ASSERT_EQ(peer.ask("put 1 5 N"), "ok");
    EXPECT_EQ(get(1, 3), rec_of('C'));  // the block read with record 1 still serves
    c.event();
    for (long r = c.next; r < 5; ++r) get(1, r);
    EXPECT_EQ(get(1, 5), rec_of('N'));
  }
}

TEST_F(ReadAhead, ThisProcessesWritesThroughAnyChannelShowAtOnce) {
  dosfile::open(1, kFile, dosfile::open_kind(1), kLen);
  dosfile::open(2, kFile, dosfile::open_kind(1), kLen);
  write_records(1, 20);
  EXPECT_EQ(get(1, 1), rec_of('A'));
  dosfile::put(2, 3, rec_of('x'));
  dosfile::put(1, 4, rec_of('y'));
  EXPECT_EQ(get(1, 2), rec_of('B'));
  EXPECT_EQ(get(1, 3), rec_of('x'));
  EXPECT_EQ(get(1, 4), rec_of('y'));
  // A write past the end: the gap reads as CHR(0), the new record as written.
  dosfile::put(2, 25, rec_of('z'));
  EXPECT_EQ(dosfile::lof(1), 25L * kLen);
  for (long r = 5; r <= 20; ++r) EXPECT_EQ(get(1, r), rec_of(static_cast<char>('A' + r - 1)));
  for (long r = 21; r <= 24; ++r) EXPECT_EQ(get(1, r), std::string(kLen, '\0'));
  EXPECT_EQ(get(1, 25), rec_of('z'));
  EXPECT_EQ(get(1, 26), std::string(kLen, '\0'));
  // Binary bytes written over a record show in the next read of it.
  dosfile::close(2);
  dosfile::open(2, kFile, dosfile::open_kind(7), kLen);
  EXPECT_EQ(get(1, 1), rec_of('A'));
  dosfile::put_bytes(2, kLen + 1, "QQ");
  EXPECT_EQ(get(1, 2), "QQ" + rec_of('B').substr(2));
}

TEST_F(ReadAhead, AWholeFileLockOfAnotherChannelRefusesTheRead) {
  vardo::test::Peer peer;
  ASSERT_EQ(peer.ask(std::string("open 1 1 ") + kFile), "ok");
  dosfile::open(1, kFile, dosfile::open_kind(1), kLen);
  dosfile::open(2, kFile, dosfile::open_kind(1), kLen);
  write_records(1, 20);
  ASSERT_EQ(peer.ask("lock 1"), "ok");
  EXPECT_EQ(error_of([] { get(1, 1); }), 70);
  ASSERT_EQ(peer.ask("unlock 1"), "ok");
  EXPECT_EQ(get(1, 1), rec_of('A'));
  // Locked by the other process after the block was read: refused once this
  // process looks at the file again.
  ASSERT_EQ(peer.ask("lock 1"), "ok");
  dosfile::sync_view();
  EXPECT_EQ(error_of([] { get(1, 2); }), 70);
  ASSERT_EQ(peer.ask("unlock 1"), "ok");
  EXPECT_EQ(get(1, 2), rec_of('B'));
  // Locked by another channel of this process: refused at once.
  dosfile::lock(2);
  EXPECT_EQ(error_of([] { get(1, 3); }), 70);
  EXPECT_EQ(get(2, 3), rec_of('C'));  // the holder reads on
  EXPECT_EQ(get(2, 4), rec_of('D'));
  dosfile::unlock(2);
  EXPECT_EQ(get(1, 3), rec_of('C'));
}

// Another channel holds a lock on one record in the middle of the block: the
// records before it are read one by one at once, the record itself once the
// lock has gone.
TEST_F(ReadAhead, ALockInTheMiddleOfTheBlockLeavesTheOtherRecordsReadable) {
  dosfile::open(1, kFile, dosfile::open_kind(1), kLen);
  write_records(1, 20);
  int fd = ::open(host(kFile).c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  struct flock fl {};
  fl.l_type = F_WRLCK;
  fl.l_whence = SEEK_SET;
  fl.l_start = 9 * kLen;
  fl.l_len = kLen;
  ASSERT_EQ(::fcntl(fd, F_OFD_SETLK, &fl), 0);
  auto t0 = std::chrono::steady_clock::now();
  for (long r = 1; r <= 9; ++r) EXPECT_EQ(get(1, r), rec_of(static_cast<char>('A' + r - 1)));
  EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(1));
  fl.l_type = F_UNLCK;
  ASSERT_EQ(::fcntl(fd, F_OFD_SETLK, &fl), 0);
  ::close(fd);
  for (long r = 10; r <= 20; ++r) EXPECT_EQ(get(1, r), rec_of(static_cast<char>('A' + r - 1)));
}

TEST_F(ReadAhead, RecordsReadInOrderAreNeverTornByAnotherProcessesWrites) {
  vardo::test::Peer peer;
  dosfile::open(1, kFile, dosfile::open_kind(1), kLen);
  write_records(1, 8);
  ASSERT_EQ(peer.ask(std::string("open 1 1 ") + kFile), "ok");
  peer.send("flip 1 5 4000");
  int passes = 0, torn = 0;
  while (!peer.answered() || passes < 20) {
    for (long r = 1; r <= 8; ++r) {
      std::string rec = get(1, r);
      if (r == 5 && rec != rec_of('A') && rec != rec_of('B') && rec != rec_of('E')) ++torn;
    }
    if (++passes > 200000) break;
  }
  EXPECT_EQ(peer.reply(), "ok");
  EXPECT_EQ(torn, 0);
  EXPECT_EQ(get(1, 1), rec_of('A'));  // from the start again: a fresh block
  for (long r = 2; r <= 4; ++r) get(1, r);
  EXPECT_EQ(get(1, 5), rec_of('B'));
}

// A file of two records and a half, and then cut to one record by a writer
// outside the channels: no record is read past the end of the file as it is
// when read, the torn tail reads as CHR(0) after its bytes.
TEST_F(ReadAhead, RecordsAtAndPastTheEndOfAShortOrCutFile) {
  vardo::test::put_file(host(kFile), rec_of('A') + rec_of('B') + std::string(kLen / 2, 'C'));
  dosfile::open(1, kFile, dosfile::open_kind(1), kLen);
  EXPECT_EQ(get(1, 1), rec_of('A'));
  EXPECT_EQ(get(1, 2), rec_of('B'));
  EXPECT_EQ(get(1, 3), std::string(kLen / 2, 'C') + std::string(kLen / 2, '\0'));
  EXPECT_EQ(get(1, 4), std::string(kLen, '\0'));
  EXPECT_EQ(dosfile::records(1), 2);
  EXPECT_EQ(error_of([] { get(1, 0); }), rterr::kBadRecordNumber);

  EXPECT_EQ(get(1, 1), rec_of('A'));
  ASSERT_EQ(::truncate(host(kFile).c_str(), kLen), 0);
  EXPECT_EQ(dosfile::lof(1), kLen);
  dosfile::sync_view();
  EXPECT_EQ(get(1, 2), std::string(kLen, '\0'));
  EXPECT_EQ(get(1, 3), std::string(kLen, '\0'));
  EXPECT_EQ(get(1, 1), rec_of('A'));
  EXPECT_EQ(get(1, 2), std::string(kLen, '\0'));
  // Written again through the channel: shows at once.
  dosfile::put(1, 2, rec_of('D'));
  EXPECT_EQ(get(1, 2), rec_of('D'));
}

}  // namespace
}  // namespace platform
