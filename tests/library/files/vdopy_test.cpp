// Copying files: names and switches, blocks, verification, failed copies and
// the messages, a copy onto its own source.
#include "library/files/vdopy.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <vector>

#include "library/core/basic.hpp"
#include "library/core/resets.hpp"
#include "library/core/state.hpp"
#include "platform/dosshell.hpp"
#include "platform/install.hpp"
#include "platform/screen.hpp"
#include "platform/syscalls.hpp"
#include "tests/support/fixture.hpp"

namespace vardo {
namespace {

namespace fs = std::filesystem;

// Fault injection on the writes and reads of the file layer.
struct Faults {
  // Counts down by one for each write spoiled, so 3 spoils three writes in a row and the fourth
  // goes through unchanged.
  int corrupt_writes = 0;      // the next writes have their first byte changed
  int write_errno = 0;         // writes fail with this errno
  int read_errno = 0;          // reads fail with this errno once armed
  // Lets a test set read_errno in advance: a read fails only when this is true and read_errno is
  // not 0.
  bool arm_reads = false;
  std::vector<size_t> writes;  // the length of every write
};
// Global because the hooks below are installed as plain functions in the table and have no object
// to keep state in.
Faults g_faults;

ssize_t faulty_pwrite(int fd, const void* buf, size_t n, off_t at) {
  // Logged before a fault is applied, so failed and spoiled attempts count as well as good ones.
  g_faults.writes.push_back(n);
  if (g_faults.write_errno) {
    errno = g_faults.write_errno;
    return -1;
  }
  if (g_faults.corrupt_writes > 0 && n > 0) {
    --g_faults.corrupt_writes;
    // The caller's buffer is const and must stay intact: only the bytes on disk go wrong, so a
    // comparison with what was read back finds the difference. XOR with 0x55 changes whatever byte
    // it meets, 'A' (0x41) becoming 0x14.
    std::string bad(static_cast<const char*>(buf), n);
    bad[0] = static_cast<char>(bad[0] ^ 0x55);
    return platform::sys::real().pwrite(fd, bad.data(), n, at);
  }
  // real() is the call behind the table; going through table() here would come back to this
  // function.
  return platform::sys::real().pwrite(fd, buf, n, at);
}

ssize_t faulty_pread(int fd, void* buf, size_t n, off_t at) {
  if (g_faults.arm_reads && g_faults.read_errno) {
    errno = g_faults.read_errno;
    return -1;
  }
  return platform::sys::real().pread(fd, buf, n, at);
}

class Copy : public test::SuiteTest {
 protected:
  void SetUp() override {
    SuiteTest::SetUp();
    script("").idle_limit = 1e9;  // simulated clock; the 3-second waits cost nothing
    // The faults outlive a test, so they are cleared before the hooks that consult them go in.
    g_faults = {};
    platform::sys::table().pwrite = faulty_pwrite;
    platform::sys::table().pread = faulty_pread;
    // Where VDOPY puts its message; message() reads the same place, so the two must be changed
    // together.
    state().MSGROW = 1;
    state().MSGCOL = 33;
  }
  void TearDown() override {
    // The table is shared by the whole process: without this the hooks would stay in place for
    // later tests.
    platform::sys::restore();
    SuiteTest::TearDown();
  }
  void make(const std::string& dos, const std::string& text) { test::put_file(host(dos), text); }
  std::string slurp(const std::string& dos) { return test::slurp(host(dos)); }
  bool exists(const std::string& dos) { return fs::is_regular_file(host(dos)); }
  int copy(std::string a, std::string b) {
    // Starts the log afresh, so that writes holds the blocks of this call alone. The faults
    // themselves are left as the test set them.
    g_faults.writes.clear();
    VDOPY(a, b);
    return state().SE;
  }
  // The message line from column 33, trailing blanks removed.
  std::string message() { return rtrim(test::screen_cells(1, 33, 48)); }
  // The period of 23 shares no factor with the block sizes, so neighbouring blocks differ: byte
  // 1024 is 'A' + 12 = 'M', not 'A'. A block repeated or put in the wrong place therefore shows in
  // a comparison.
  static std::string bytes(size_t n) {
    std::string s(n, '\0');
    for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>('A' + i % 23);
    return s;
  }
};

TEST_F(Copy, NamesSwitchesAndWhereTheCopyGoes) {
  const std::string data = bytes(300);
  make("C:\\VARDO\\DATI.DAT", data);
  fs::create_directories(host("C:\\VARDO\\SUB"));
  // A target ending in a backslash takes the source's name; another is the file name itself.
  // Switches are accepted after either name and in either case, and a redirection to nul, spaces
  // included, silences the message.
  struct Case {
    const char* source;
    const char* target;
    const char* made;  // the file that holds the copy
    bool message;
  } cases[] = {
      {"C:\\VARDO\\DATI.DAT", "C:\\", "C:\\DATI.DAT", true},
      {"C:\\VARDO\\DATI.DAT", "C:\\COPIA", "C:\\COPIA.", true},
      {"C:\\VARDO\\DATI.DAT", "C:\\VARDO\\SUB\\", "C:\\VARDO\\SUB\\DATI.DAT", true},
      {"C:\\VARDO\\DATI.DAT   /v", "C:\\VARDO\\COPIA.DAT", "C:\\VARDO\\COPIA.DAT", true},
      {"C:\\VARDO\\DATI.DAT", "C:\\VARDO\\QUIET.DAT /V >  nul", "C:\\VARDO\\QUIET.DAT", false},
  };
  for (const auto& c : cases) {
    // A blank screen for each case: otherwise the quiet copy would be judged by the message of the
    // one before.
    platform::screen() = platform::Screen{};
    EXPECT_EQ(copy(c.source, c.target), 0) << c.target;
    EXPECT_EQ(slurp(c.made), data) << c.target;
    EXPECT_EQ(message(), c.message ? "        1 file copiato" : "") << c.target;
    fs::remove(host(c.made));
  }
  EXPECT_EQ(slurp("C:\\VARDO\\DATI.DAT"), data);
  EXPECT_EQ(lib().WFG, 0);
}

TEST_F(Copy, BlocksOfTheSizeInUse) {
  // The order of the cases matters, as a block size once set carries over: the third case sets
  // 1024, and the next two still split 2500 into 1024 + 1024 + 452.
  struct Case {
    size_t size;
    int wmode;                       // set before the call
    std::vector<size_t> writes;
  } cases[] = {
      {8193, 0, {8192, 1}},
      {1, 0, {1}},
      {2500, 1024, {1024, 1024, 452}},
      {2500, 0, {1024, 1024, 452}},  // the size set stays for the run
      {2500, 900, {1024, 1024, 452}},  // 1023 and below set nothing
  };
  for (const auto& c : cases) {
    make("C:\\VARDO\\SRC.DAT", bytes(c.size));
    lib().WMODE = c.wmode;
    EXPECT_EQ(copy("C:\\VARDO\\SRC.DAT", "C:\\VARDO\\DST.DAT"), 0);
    EXPECT_EQ(g_faults.writes, c.writes) << c.size << " " << c.wmode;
    // DST.DAT is not removed between cases, so the 1-byte copy over the earlier 8193 bytes also
    // shows that no old tail remains.
    EXPECT_EQ(slurp("C:\\VARDO\\DST.DAT"), bytes(c.size));
    // A value that sets the size is used up and comes back as 0; a smaller one is left as it was.
    EXPECT_EQ(lib().WMODE, c.wmode > 1023 ? 0 : c.wmode);
  }
  reset_modules();  // a new program run: 8192 again
  EXPECT_EQ(copy("C:\\VARDO\\SRC.DAT", "C:\\VARDO\\DST.DAT"), 0);
  // SRC.DAT is still the 2500 bytes of the last case, which fit into one block of 8192.
  EXPECT_EQ(g_faults.writes, std::vector<size_t>{2500});
}

TEST_F(Copy, VerificationWritesABlockAgainUntilItReadsBackTheSame) {
  const std::string data = bytes(10000);
  make("C:\\VARDO\\SRC.DAT", data);
  // The spoiled writes fall on the first block, since each repeat uses up one. With 3 the fourth
  // attempt is good and three corrections are reported; with 4 no good attempt is left, the status
  // is 57 and the target is deleted.
  struct Case {
    int bad_writes;
    bool verify;
    int se;
    const char* message;
    bool copy_whole;
  } cases[] = {
      {0, true, 0, "        1 file copiato", true},
      {1, true, 0, "     1 file copiato 1errori corretti", true},
      {3, true, 0, "     1 file copiato 3errori corretti", true},
      {1, false, 0, "        1 file copiato", false},  // without /V nobody looks
      // Four differences on one block: the copy is not good, and not called so.
      {4, true, 57, "*Errore di lettura su disco", false},
  };
  for (const auto& c : cases) {
    platform::screen() = platform::Screen{};
    fs::remove(host("C:\\VARDO\\DST.DAT"));
    g_faults.corrupt_writes = c.bad_writes;
    EXPECT_EQ(copy("C:\\VARDO\\SRC.DAT", c.verify ? "C:\\VARDO\\DST.DAT/V" : "C:\\VARDO\\DST.DAT"), c.se)
        << c.bad_writes;
    EXPECT_EQ(message(), c.message) << c.bad_writes;
    if (c.se == 0) {
      // Compared as a truth value because the unverified case expects a damaged copy that is still
      // reported as a success.
      EXPECT_EQ(slurp("C:\\VARDO\\DST.DAT") == data, c.copy_whole) << c.bad_writes;
    } else {
      EXPECT_FALSE(exists("C:\\VARDO\\DST.DAT"));
    }
  }
}

TEST_F(Copy, AFailedCopyDeletesOnlyATargetItMadeAndSaysWhy) {
  auto& inst = platform::installation();
  fs::create_directories(root_ / "A");
  // Drive A becomes a folder of the test's own root. The messages say "dischetto" or "disco"
  // according to the drive that failed: the source's for a read, the target's for a write.
  inst.drives['A'] = root_ / "A";
  make("A:\\DATI.DAT", bytes(5000));
  make("C:\\VARDO\\DATI.DAT", bytes(5000));
  make("C:\\VARDO\\EMPTY.DAT", "");
  // An empty source counts as missing, with 108 like a file that does not exist. Errors without a
  // text of their own show their number, as 76 and 64 do.
  struct Case {
    const char* source;
    const char* target;
    int write_errno, read_errno;
    int se;
    const char* message;
  } cases[] = {
      {"C:\\VARDO\\DATI.DAT", "C:\\VARDO\\OUT.DAT", ENOSPC, 0, 61, "*Spazio su disco insufficiente"},
      {"C:\\VARDO\\DATI.DAT", "A:\\OUT.DAT", ENOSPC, 0, 61, "*Spazio su dischetto insufficiente"},
      {"A:\\DATI.DAT", "C:\\VARDO\\OUT.DAT", 0, EIO, 57, "*Errore di lettura del dischetto"},
      {"C:\\VARDO\\DATI.DAT", "A:\\OUT.DAT", EIO, 0, 57, "*Errore di scrittura su dischetto"},
      {"C:\\VARDO\\DATI.DAT", "C:\\VARDO\\OUT.DAT", 0, EIO, 57, "*Errore di lettura su disco"},
      {"C:\\VARDO\\NONE.DAT", "C:\\VARDO\\OUT.DAT", 0, 0, 108, "*File Input C:\\VARDO\\NONE.DAT non trovato"},
      {"C:\\VARDO\\EMPTY.DAT", "C:\\VARDO\\OUT.DAT", 0, 0, 108, "*File Input C:\\VARDO\\EMPTY.DAT non trovato"},
      {"C:\\VARDO\\DATI.DAT", "C:\\NOWHERE\\OUT.DAT", 0, 0, 76, "*Copia non riuscita: errore 76"},
      {"C:\\VARDO\\DATI.DAT", "C:\\VARDO\\BAD|NAME", 0, 0, 64, "*Copia non riuscita: errore 64"},
  };
  for (const auto& c : cases) {
    platform::screen() = platform::Screen{};
    // Made again for each case, since a failed copy to this name takes the older file with it.
    make("C:\\VARDO\\OUT.DAT", "an older file of the target's name");
    fs::remove(host("A:\\OUT.DAT"));
    // The opens neither read nor write: the first read or write of the copy fails.
    g_faults.write_errno = c.write_errno;
    g_faults.read_errno = c.read_errno;
    g_faults.arm_reads = true;
    std::string a = c.source, b = c.target;
    // The colour asked for the message. The checks below expect it with the bright bit added, 4 +
    // 8 = 12, and WFG back at 0 even though the copy failed.
    lib().WFG = 4;
    VDOPY(a, b);
    g_faults = {};
    EXPECT_EQ(state().SE, c.se) << c.source << " -> " << c.target;
    EXPECT_EQ(message(), c.message) << c.source << " -> " << c.target;
    EXPECT_EQ(platform::screen().get(1, 33).attr & 0x0F, 12) << c.target;  // colour 4 made bright
    EXPECT_EQ(lib().WFG, 0);
    // A target that the copy made is gone; the older file is kept when the
    // copy never got to make it.
    const bool made = c.se == 61 || c.se == 57;
    EXPECT_FALSE(exists("A:\\OUT.DAT")) << c.target;
    EXPECT_EQ(exists("C:\\VARDO\\OUT.DAT"), !(made && std::string(c.target) == "C:\\VARDO\\OUT.DAT"))
        << c.source << " -> " << c.target;
    if (!made) {
      EXPECT_EQ(slurp("C:\\VARDO\\OUT.DAT"), "an older file of the target's name") << c.target;
    }
  }
  EXPECT_EQ(slurp("C:\\VARDO\\DATI.DAT"), bytes(5000));
}

TEST_F(Copy, ATargetThatCannotBeOpenedIsNeitherOverwrittenNorDeleted) {
  make("C:\\VARDO\\DATI.DAT", bytes(100));
  make("C:\\VARDO\\RO.DAT", "read only");
  // The attribute makes the open of the target fail with 75, before a byte is written.
  platform::dosshell::run("ATTRIB +R C:\\VARDO\\RO.DAT");
  EXPECT_EQ(copy("C:\\VARDO\\DATI.DAT", "C:\\VARDO\\RO.DAT"), 75);
  EXPECT_EQ(message(), "*Copia non riuscita: errore 75");
  EXPECT_EQ(slurp("C:\\VARDO\\RO.DAT"), "read only");
}

TEST_F(Copy, ACopyOntoItsOwnSourceIsRefusedAndDeletesNothing) {
  const std::string data = bytes(4000);
  make("C:\\VARDO\\DATI.DAT", data);
  // Four spellings of the source: identical, in lower case with a switch, as its folder, and
  // relative to the drive's current folder. The last also shows that >NUL does not silence a
  // refusal.
  for (const char* target : {"C:\\VARDO\\DATI.DAT", "c:\\vardo\\dati.dat /V", "C:\\VARDO\\", "C:DATI.DAT >NUL"}) {
    platform::screen() = platform::Screen{};
    EXPECT_EQ(copy("C:\\VARDO\\DATI.DAT", target), 70) << target;
    EXPECT_EQ(message(), "*Copia non riuscita: errore 70") << target;
    EXPECT_EQ(slurp("C:\\VARDO\\DATI.DAT"), data) << target;
  }
  // copy() empties the log at each call, so this speaks for the last target; the content check in
  // the loop covers each of them.
  EXPECT_TRUE(g_faults.writes.empty());
}

}  // namespace
}  // namespace vardo
