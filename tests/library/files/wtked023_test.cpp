// The parameter file: read, change, write back and read again; where it lies;
// two processes writing; failed writes; damaged files.
#include "library/files/wtked023.hpp"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "library/core/basic.hpp"
#include "library/core/state.hpp"
#include "library/files/wtked027.hpp"
#include "library/files/wtked123.hpp"
#include "platform/dosdir.hpp"
#include "platform/dospath.hpp"
#include "platform/dosshell.hpp"
#include "platform/install.hpp"
#include "platform/syscalls.hpp"
#include "tests/support/fixture.hpp"

namespace vardo {
namespace {

namespace fs = std::filesystem;

ssize_t full_disk(int, const void*, size_t, off_t) {
  errno = ENOSPC;
  return -1;
}

class ParameterFile : public test::SuiteTest {
 protected:
  void SetUp() override {
    SuiteTest::SetUp();
    script("");
  }
  void TearDown() override {
    platform::sys::restore();
    SuiteTest::TearDown();
  }
  std::string slurp(const std::string& dos) { return test::slurp(host(dos)); }
  void put_file(const std::string& dos, const std::string& bytes) { test::put_file(host(dos), bytes); }
  // Record k (from 1) of a file's bytes.
  static std::string rec(const std::string& bytes, long k) { return mid(bytes, (k - 1) * 80 + 1, 80); }
  int call(int mode, std::string& par) {
    lib().WMODE = mode;
    WTKED023(par);
    return state().SE;
  }
  int call(int mode) { return call(mode, state().CA); }
  static long records_of(const std::string& ca) { return (static_cast<long>(ca.size()) + 79) / 80; }
  static void set(std::string& ca, long at, const std::string& text, long len) { mid_assign(ca, at, pad(text, len)); }
  const std::string par = "C:\\VARDOPAR";
};

TEST_F(ParameterFile, ReadChangeWriteBackAndReadAgain) {
  const std::string original = slurp(par);
  ASSERT_EQ(original.size(), 14u * 80);
  auto& ca = state().CA;
  // An empty CA takes record 1 from the file too.
  EXPECT_EQ(call(-1), 0);
  EXPECT_EQ(ca, rtrim(original));
  EXPECT_EQ(mid(ca, 81, 6), "$0001,");
  EXPECT_EQ(mid(ca, 161, 6), "$0002,");
  EXPECT_EQ(mid(ca, 228, 7), "1936.27");
  EXPECT_EQ(mid(ca, 33, 1), "A");
  EXPECT_EQ(rtrim(mid(ca, 967, 61)), "C:\\LOCALE\\");

  // A change of record 5 is written back; every other record stays.
  set(ca, 327, "C:\\VARDO\\ALTRO.CSV", 61);
  mid_assign(ca, 1, "+");
  EXPECT_EQ(call(0), 0);
  const std::string written = slurp(par);
  ASSERT_EQ(written.size(), original.size());
  for (long k = 1; k <= 14; ++k) {
    if (k == 5)
      EXPECT_EQ(rec(written, 5), pad("$0004,C:\\VARDO\\ALTRO.CSV", 80));
    else
      EXPECT_EQ(rec(written, k), rec(original, k)) << k;
  }
  // Reading never replaces record 1: the display letter changed in memory stays.
  mid_assign(ca, 33, "M");
  set(ca, 327, "", 61);
  EXPECT_EQ(call(-1), 0);
  EXPECT_EQ(mid(ca, 33, 1), "M");
  EXPECT_EQ(rtrim(mid(ca, 327, 61)), "C:\\VARDO\\ALTRO.CSV");
  EXPECT_EQ(ca.size(), rtrim(written).size());
  // No temporary file is left beside it; the writers' lock file is.
  std::set<std::string> names;
  for (auto& e : fs::directory_iterator(root_ / "C"))
    if (e.is_regular_file()) names.insert(e.path().filename().string());
  EXPECT_EQ(names, (std::set<std::string>{"VARDOPAR", "VARDOPAR.LCK"}));
}

TEST_F(ParameterFile, FullAndHeadWritesOfTheirRecords) {
  fs::remove(host(par));
  // A full write of 170 characters into a new file: three records, the third padded.
  std::string small = pad("+ GENERALE", 80) + pad("$0001,C:\\SPOOL\\", 80) + "$0002,X";
  std::string copy = small;
  EXPECT_EQ(call(0, copy), 0);
  EXPECT_EQ(slurp(par), pad(small, 240));
  std::string back = left(small, 80);
  EXPECT_EQ(call(-1, back), 0);
  EXPECT_EQ(back, small);

  // A head write rewrites record 1 and the settings records after it, not the
  // print parameter record of record 4 nor what follows.
  std::string ca = pad("+", 80) + pad("$0001,", 80) + pad("$0002,", 80) + pad("$2101,PARAMETRI", 80) +
                   pad("$0003,NOT A SETTINGS RECORD HERE", 80);
  EXPECT_EQ(call(0, ca), 0);
  std::string loaded = left(ca, 80);
  EXPECT_EQ(call(-1, loaded), 0);
  set(loaded, 87, "C:\\ALTRO\\", 73);
  set(loaded, 247, "$2101,CAMBIATO", 80);
  set(loaded, 327, "$0003,CAMBIATO", 80);
  mid_assign(loaded, 1, "*");
  EXPECT_EQ(call(1, loaded), 0);
  const std::string now = slurp(par);
  EXPECT_EQ(rec(now, 1), pad("*", 80));
  EXPECT_EQ(rec(now, 2), pad("$0001,C:\\ALTRO\\", 80));
  EXPECT_EQ(rec(now, 4), pad("$2101,PARAMETRI", 80));
  EXPECT_EQ(rec(now, 5), pad("$0003,NOT A SETTINGS RECORD HERE", 80));
}

TEST_F(ParameterFile, AMissingFileIsLeftEmptyExceptByAFullWrite) {
  struct Case {
    int mode;
    int se;
    size_t size_after;
  } cases[] = {{-1, 101, 0}, {1, 101, 0}, {2, 101, 0}, {0, 0, 1120}};
  for (const auto& c : cases) {
    fs::remove(host(par));
    state().CA = rtrim(pad("+", 80) + std::string(960, ' ') + "$0013,LAST");
    const std::string before = state().CA;
    EXPECT_EQ(call(c.mode), c.se) << c.mode;
    EXPECT_EQ(state().CA, before) << c.mode;
    EXPECT_EQ(fs::file_size(host(par)), c.size_after) << c.mode;
  }
}

TEST_F(ParameterFile, WhereTheFileLiesLocalFolderSecondCopyAndCommonProfile) {
  const std::string original = slurp(par);
  auto& ca = state().CA;
  ASSERT_EQ(call(-1), 0);
  const std::string loaded = ca;
  struct Case {
    const char* name;
    const char* local;        // CA 967-1027
    const char* local_file;   // a VARDOPAR put there first ("" none)
    bool second_copy;         // a VARDOPAR in the current folder C:\VARDO
    int mode;
    bool journal_entry;       // WTKED123
    const char* written;      // the file that gets the change
  } cases[] = {
      {"root", "C:\\LOCALE\\", "", false, 1, false, "C:\\VARDOPAR"},
      {"local folder", "C:\\LOCALE\\", "C:\\LOCALE\\VARDOPAR", false, 1, false, "C:\\LOCALE\\VARDOPAR"},
      {"local folder, no final \\", "C:\\LOCALE", "C:\\LOCALE\\VARDOPAR", false, 1, false, "C:\\VARDOPAR"},
      {"local folder DOS never allowed", "C:\\LO|CALE\\", "", false, 1, false, "C:\\VARDOPAR"},
      {"common profile", "", "C:\\USERS\\PUBLIC\\VARDOPAR", false, 3, false, "C:\\USERS\\PUBLIC\\VARDOPAR"},
      {"common profile, journal entry", "", "C:\\USERS\\PUBLIC\\VARDOPAR", false, 3, true, "C:\\VARDOPAR"},
      {"common profile, mode 2", "", "C:\\USERS\\PUBLIC\\VARDOPAR", false, 2, false, "C:\\VARDOPAR"},
  };
  for (const auto& c : cases) {
    put_file(par, original);
    for (const char* f : {"C:\\LOCALE\\VARDOPAR", "C:\\USERS\\PUBLIC\\VARDOPAR", "C:\\VARDO\\VARDOPAR"})
      fs::remove(host(f));
    if (*c.local_file) put_file(c.local_file, original);
    // Read first where the file is found, then change record 2.
    ca = loaded;
    set(ca, 967, c.local, 61);
    ASSERT_EQ(call(-1), 0) << c.name;
    set(ca, 967, c.local, 61);
    set(ca, 87, "C:\\SPOOL2\\", 73);
    lib().WMODE = c.mode;
    if (c.journal_entry)
      WTKED123(ca);
    else
      WTKED023(ca);
    EXPECT_EQ(state().SE, 0) << c.name;
    EXPECT_EQ(lib().WMODE, c.mode == 3 ? 2 : c.mode) << c.name;
    EXPECT_EQ(rec(slurp(c.written), 2), pad("$0001,C:\\SPOOL2\\", 80)) << c.name;
    for (const char* other : {"C:\\VARDOPAR", "C:\\LOCALE\\VARDOPAR", "C:\\USERS\\PUBLIC\\VARDOPAR"}) {
      if (std::string(other) != c.written && fs::exists(host(other))) {
        EXPECT_EQ(slurp(other), original) << c.name << ": " << other;
      }
    }
  }

  // Mode 2 writes the head into the second copy of the current folder, in place.
  put_file(par, original);
  std::string copy_bytes = original + pad("$2101,COPIA LOCALE", 80);
  put_file("C:\\VARDO\\VARDOPAR", copy_bytes);
  ca = loaded;
  set(ca, 87, "C:\\SPOOL3\\", 73);
  lib().WMODE = 2;
  WTKED023(ca);
  EXPECT_EQ(state().SE, 0);
  EXPECT_EQ(lib().WKEY, "C:");
  const std::string second = slurp("C:\\VARDO\\VARDOPAR");
  EXPECT_EQ(rec(second, 2), pad("$0001,C:\\SPOOL3\\", 80));
  EXPECT_EQ(rec(second, 15), pad("$2101,COPIA LOCALE", 80));
  EXPECT_EQ(rec(slurp(par), 2), pad("$0001,C:\\SPOOL3\\", 80));
  // Mode 1 leaves the copy alone.
  set(ca, 87, "C:\\SPOOL4\\", 73);
  EXPECT_EQ(call(1), 0);
  EXPECT_EQ(rec(slurp("C:\\VARDO\\VARDOPAR"), 2), pad("$0001,C:\\SPOOL3\\", 80));
}

TEST_F(ParameterFile, WithoutDriveCTheCurrentDriveHoldsIt) {
  auto& inst = platform::installation();
  WTKED027();
  EXPECT_EQ(lib().WFIELD, "C:\\");
  EXPECT_EQ(lib().WKEY, "");
  fs::create_directories(root_ / "D");
  inst.drives['D'] = root_ / "D";
  inst.drives.erase('C');
  platform::dospath::set_current_drive('D');
  put_file("D:\\VARDOPAR", std::string(160, 'x'));
  WTKED027();
  EXPECT_EQ(lib().WFIELD, "D:");
  EXPECT_EQ(lib().WKEY, "D:");
  EXPECT_EQ(platform::dospath::current_drive(), 'D');
}

TEST_F(ParameterFile, TwoProcessesChangingDifferentRecordsBothKeepTheirChange) {
  auto& ca = state().CA;
  ASSERT_EQ(call(-1), 0);
  // The other workstation reads, changes record 6 and writes while this one
  // still holds what it read.
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    std::string mine;
    lib().WMODE = -1;
    WTKED023(mine);
    int se = state().SE;
    set(mine, 407, "ALTRA POSTAZIONE", 61);
    lib().WMODE = 0;
    WTKED023(mine);
    _exit(se == 0 && state().SE == 0 ? 0 : 1);
  }
  int st = 0;
  waitpid(pid, &st, 0);
  ASSERT_TRUE(WIFEXITED(st) && WEXITSTATUS(st) == 0);
  set(ca, 247, "C:\\UFFICIO\\", 61);
  EXPECT_EQ(call(0), 0);
  std::string now = slurp(par);
  EXPECT_EQ(rec(now, 4), pad("$0003,C:\\UFFICIO\\", 80));
  EXPECT_EQ(rec(now, 6), pad("$0005,ALTRA POSTAZIONE", 80));

  // Both at once, many times over: each keeps its own record's last value.
  const int rounds = 25;
  pid = fork();
  ASSERT_GE(pid, 0);
  const bool child = pid == 0;
  const long at = child ? 567 : 487;  // records 8 and 7
  int failures = 0;
  for (int i = 1; i <= rounds; ++i) {
    std::string mine;
    lib().WMODE = -1;
    WTKED023(mine);
    failures += state().SE != 0;
    set(mine, at, (child ? "B" : "A") + std::to_string(i), 61);
    lib().WMODE = 0;
    WTKED023(mine);
    failures += state().SE != 0;
  }
  if (child) _exit(failures == 0 ? 0 : 1);
  waitpid(pid, &st, 0);
  EXPECT_TRUE(WIFEXITED(st) && WEXITSTATUS(st) == 0);
  EXPECT_EQ(failures, 0);
  now = slurp(par);
  EXPECT_EQ(now.size(), 14u * 80);
  EXPECT_EQ(rec(now, 7), pad("$0006,A" + std::to_string(rounds), 80));
  EXPECT_EQ(rec(now, 8), pad("$0007,B" + std::to_string(rounds), 80));
  EXPECT_EQ(rec(now, 4), pad("$0003,C:\\UFFICIO\\", 80));
  EXPECT_EQ(rec(now, 6), pad("$0005,ALTRA POSTAZIONE", 80));
}

// Runs `work` in a second process (another workstation with its own CA and
// snapshot) and waits for it; true when it succeeded.
template <class Work>
bool other_workstation(Work work) {
  pid_t pid = fork();
  if (pid < 0) return false;
  if (pid == 0) _exit(work() ? 0 : 1);
  int st = 0;
  waitpid(pid, &st, 0);
  return WIFEXITED(st) && WEXITSTATUS(st) == 0;
}

TEST_F(ParameterFile, AReReadKeepsRecord1OfAnotherWorkstation) {
  auto& ca = state().CA;
  ASSERT_EQ(call(-1), 0);
  // The other workstation changes record 1 and writes it.
  ASSERT_TRUE(other_workstation([&] {
    std::string mine;
    lib().WMODE = -1;
    WTKED023(mine);
    mid_assign(mine, 35, "Q");
    lib().WMODE = 0;
    WTKED023(mine);
    return state().SE == 0;
  }));
  const std::string theirs = rec(slurp(par), 1);
  ASSERT_EQ(mid(theirs, 35, 1), "Q");
  // This one re-reads (keeping its own record 1), changes only record 5 and writes.
  EXPECT_EQ(call(-1), 0);
  EXPECT_NE(mid(ca, 35, 1), "Q");
  set(ca, 327, "C:\\VARDO\\ALTRO.CSV", 61);
  EXPECT_EQ(call(0), 0);
  EXPECT_EQ(rec(slurp(par), 1), theirs);
  EXPECT_EQ(rec(slurp(par), 5), pad("$0004,C:\\VARDO\\ALTRO.CSV", 80));
  // A change of record 1 made in memory before a re-read still goes out.
  mid_assign(ca, 33, "M");
  EXPECT_EQ(call(-1), 0);
  EXPECT_EQ(call(0), 0);
  EXPECT_EQ(mid(rec(slurp(par), 1), 33, 1), "M");
}

TEST_F(ParameterFile, TwoWorkstationsAddingARecordAtOnceBothKeepTheirs) {
  const std::string original = slurp(par);
  const std::string blank(80, ' ');
  struct Case {
    const char* name;
    std::string file;    // the file both read
    long slot;           // the slot both fill as new
    long records;        // records of each new print record
    long theirs_at, mine_at;
  } cases[] = {
      {"append past the end", original, 15, 1, 15, 16},
      {"first blank slot", original + blank + pad("$2001,ALTRO", 80), 15, 1, 15, 17},
      {"four blank slots, records of two", original + blank + blank + blank + blank + pad("$2001,ALTRO", 80), 15, 2,
       15, 17},
  };
  for (const auto& c : cases) {
    put_file(par, c.file);
    auto& ca = state().CA;
    ca = "";
    ASSERT_EQ(call(-1), 0) << c.name;
    // The new print record of `code` in `ca` at `slot`, `records` records long.
    auto add = [&](std::string& to, const std::string& code) {
      to = pad(to, std::max<long>(records_of(to), c.slot + c.records - 1) * 80);
      for (long i = 0; i < c.records; ++i)
        mid_assign(to, (c.slot + i - 1) * 80 + 1, pad((i == 0 ? "$" + code + "," : "") + code + "-" + std::to_string(i), 80));
    };
    ASSERT_TRUE(other_workstation([&] {
      std::string mine;
      lib().WMODE = -1;
      WTKED023(mine);
      add(mine, "2101");
      lib().WMODE = 0;
      WTKED023(mine);
      return state().SE == 0;
    })) << c.name;
    add(ca, "3101");
    EXPECT_EQ(call(0), 0) << c.name;
    const std::string now = slurp(par);
    for (long i = 0; i < c.records; ++i) {
      const std::string theirs = pad((i == 0 ? "$2101," : "") + std::string("2101-") + std::to_string(i), 80);
      const std::string mine = pad((i == 0 ? "$3101," : "") + std::string("3101-") + std::to_string(i), 80);
      EXPECT_EQ(rec(now, c.theirs_at + i), theirs) << c.name << " " << i;
      EXPECT_EQ(rec(now, c.mine_at + i), mine) << c.name << " " << i;
      // CA says where each went.
      EXPECT_EQ(mid(ca, (c.theirs_at + i - 1) * 80 + 1, 80), theirs) << c.name << " " << i;
      EXPECT_EQ(mid(ca, (c.mine_at + i - 1) * 80 + 1, 80), mine) << c.name << " " << i;
    }
    EXPECT_EQ(left(now, 14 * 80), original) << c.name;
    // A later write from this CA changes nothing more.
    EXPECT_EQ(call(0), 0) << c.name;
    EXPECT_EQ(slurp(par), now) << c.name;
  }
}

TEST_F(ParameterFile, AFullWriteEndsTheFileWhereCAEnds) {
  const std::string original = slurp(par);
  auto& ca = state().CA;
  ASSERT_EQ(call(-1), 0);
  // 170 characters over the 14 records read: three records, read back as written.
  ca = left(ca, 170);
  mid_assign(ca, 170, "X");
  const std::string small = ca;
  EXPECT_EQ(call(0), 0);
  EXPECT_EQ(slurp(par), pad(small, 240));
  std::string back = left(small, 80);
  EXPECT_EQ(call(-1, back), 0);
  EXPECT_EQ(back, small);

  // A record that another workstation added past this one's end meanwhile stays;
  // those this one read and dropped before it turn blank.
  put_file(par, original);
  ca = "";
  ASSERT_EQ(call(-1), 0);
  ASSERT_TRUE(other_workstation([&] {
    std::string mine;
    lib().WMODE = -1;
    WTKED023(mine);
    mine = pad(mine, 15 * 80) + "$2101,NUOVO";
    lib().WMODE = 0;
    WTKED023(mine);
    return state().SE == 0;
  }));
  ca = left(ca, 12 * 80);
  EXPECT_EQ(call(0), 0);
  const std::string now = slurp(par);
  ASSERT_EQ(now.size(), 16u * 80);
  EXPECT_EQ(left(now, 12 * 80), left(original, 12 * 80));
  EXPECT_EQ(rec(now, 13), std::string(80, ' '));
  EXPECT_EQ(rec(now, 14), std::string(80, ' '));
  EXPECT_EQ(rec(now, 16), pad("$2101,NUOVO", 80));
}

TEST_F(ParameterFile, AFailedWriteLeavesTheOldFileWhole) {
  const std::string original = slurp(par);
  auto& ca = state().CA;
  ASSERT_EQ(call(-1), 0);
  const std::string loaded = ca;
  set(ca, 167, "C:\\VARDO\\NUOVO.TXT", 61);
  platform::sys::table().pwrite = full_disk;
  EXPECT_EQ(call(0), 61);
  platform::sys::restore();
  EXPECT_EQ(slurp(par), original);
  for (auto& e : fs::directory_iterator(root_ / "C"))
    EXPECT_EQ(e.path().filename().string().find(".~"), std::string::npos) << e.path();
  // A read-only parameter file is not replaced.
  platform::dosshell::run("ATTRIB +R C:\\VARDOPAR");
  EXPECT_EQ(call(1), 75);
  EXPECT_EQ(slurp(par), original);
  platform::dosshell::run("ATTRIB -R C:\\VARDOPAR");
  // The change is still in memory and goes out with the next write.
  EXPECT_EQ(call(1), 0);
  EXPECT_EQ(rec(slurp(par), 3), rec(original, 3).replace(6, 61, pad("C:\\VARDO\\NUOVO.TXT", 61)));
}

TEST_F(ParameterFile, ADamagedFileIsReadAsFarAsItGoesOrRefused) {
  const std::string original = slurp(par);
  struct Case {
    const char* name;
    std::string bytes;
    int se;
    long records;  // in CA after the read (0: CA unchanged)
  } cases[] = {
      {"empty", "", 62, 0},
      {"one record", left(original, 80), 62, 0},
      {"a record and a bit", left(original, 119), 62, 0},
      {"two records", left(original, 160), 0, 2},
      {"30 bytes of a record more", original + "$2101,PARZIALE..............", 0, 14},
      {"40 bytes of a record more", original + pad("$2101,PARZIALE", 40), 0, 15},
  };
  for (const auto& c : cases) {
    put_file(par, c.bytes);
    std::string ca = pad("*DAMAGED TEST", 80) + pad("$0001,IN MEMORIA", 80);
    const std::string before = ca;
    EXPECT_EQ(call(-1, ca), c.se) << c.name;
    if (c.records == 0) {
      EXPECT_EQ(ca, before) << c.name;
    } else {
      EXPECT_EQ(left(ca, 80), left(before, 80)) << c.name;
      EXPECT_EQ(records_of(ca), c.records) << c.name;
    }
    EXPECT_EQ(slurp(par), c.bytes) << c.name;  // a read writes nothing
  }
  // The partial record counts with its missing bytes as blanks.
  put_file(par, original + pad("$2101,PARZIALE", 40));
  std::string ca = left(original, 80);
  EXPECT_EQ(call(-1, ca), 0);
  EXPECT_EQ(mid(ca, 14 * 80 + 1, 80), "$2101,PARZIALE");
  // A write over a damaged file puts CA's records in and keeps the rest.
  put_file(par, left(original, 80));
  ca = original;
  EXPECT_EQ(call(0, ca), 0);
  EXPECT_EQ(slurp(par), original);
}

}  // namespace
}  // namespace vardo
