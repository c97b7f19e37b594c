// The spool stem from the report table and the next spool file name.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <set>
#include <sstream>

#include "platform/bios.hpp"
#include "platform/keyboard.hpp"

#include "library/core/basic.hpp"
#include "library/core/state.hpp"
#include "library/print/wtked029.hpp"
#include "library/print/wtked030.hpp"
#include "platform/dosfile.hpp"
#include "platform/dospath.hpp"
#include "tests/support/fixture.hpp"

namespace vardo {
namespace {

namespace fs = std::filesystem;
namespace dosfile = platform::dosfile;
using std::string;

using test::put_file;
using test::slurp;

// A report-table line: the spooler mark in column 43, the print name in
// 44-54, the print code in 55-58, padded to 220 characters.
string table_line(char mark, const string& name, const string& code) {
  string l = pad("Menu text", 42) + mark + pad(name, 11) + code;
  // The line end comes after the padding, so each record takes 222 bytes in the file.
  return pad(l, 220) + "\r\n";
}

// Gives each test a location in CA and a report table on disk. WTKED030 turns a print code into a
// stem with these. WTKED029 also needs a marker record in VARDO.UNI, which is not written here, so
// tests of the next name call marker() themselves.
class SpoolNameTest : public test::SuiteTest {
 protected:
  void SetUp() override {
    SuiteTest::SetUp();
    script("");
    // CA is 160 characters long: "$0001," fills columns 81 to 86 of the second half, so the folder
    // begins at column 87.
    state().CA = string(80, ' ') + pad("$0001,C:\\SPOOL\\", 80);
    // The fixture report table, until the print manager's own exists.
    put_file(host("C:\\VARDO\\VARDOLST"),
             table_line(' ', "BILANCIO", "2801") + table_line('\xfa', "BIL.VERIF.", "2801") +
                 table_line(' ', "PARTITARIO", "3201") + table_line(' ', "", "3301") +
                 table_line(' ', "FINE", "3999") + table_line(' ', "DOPO", "3401"));
  }
  // The record is exactly 80 characters without a line end, and marker_record() is compared with
  // that full width.
  void marker(const string& record) { put_file(host("C:\\VARDO\\VARDO.UNI"), pad(record, 80)); }
  string marker_record() { return slurp(host("C:\\VARDO\\VARDO.UNI")); }
};

// WFIELD carries the print code in and the stem out, always at the table's width of 11 when one is
// found. Dots are dropped: "BIL.VERIF." gives "BILVERIF" and three blanks.
TEST_F(SpoolNameTest, StemComesFromTheReportTable) {
  struct Case {
    string code;
    int wmode;
    bool spool_record;
    string stem;
    int se;
  } cases[] = {
      {"2801", 0, true, "BILANCIO   ", 0},   // the first line of the print
      {"2801", -1, true, "BILVERIF   ", 0},  // a mass print takes the marked line
      {"3201", 0, true, "PARSITARIO ", 0},  // PART... becomes PARS... outside a mass print
      {"3201", -1, false, "", 120},          // a mass print without a marked line
      {"3301", 0, true, "", 120},            // no name
      {"3401", 0, true, "", 120},            // after the end of the table
      {"2801", 0, false, "BILANCIO   ", 121},
  };
  for (const auto& c : cases) {
    // Only columns 81 to 85 change and CA lives on between cases, so the mark is set both ways.
    // Without $0001 a stem that was found stays in WFIELD and the status is 121, but a failed
    // table search still reports 120.
    if (!c.spool_record) mid_assign(state().CA, 81, "$0009");
    if (c.spool_record) mid_assign(state().CA, 81, "$0001");
    lib().WFIELD = c.code;
    lib().WMODE = c.wmode;
    WTKED030();
    EXPECT_EQ(lib().WFIELD, c.stem) << c.code << " " << c.wmode;
    EXPECT_EQ(state().SE, c.se) << c.code << " " << c.wmode;
  }
}

TEST_F(SpoolNameTest, NextNameFromTheMarkerRecord) {
  auto spool = [&](const string& n) { return host("C:\\SPOOL\\" + n); };
  // WTKED029 answers 27 for an empty spool folder, so some file must be there before a name can be
  // taken.
  put_file(spool("SPOOLER.ID"), "x");
  struct Case {
    const char* what;
    string record;
    std::vector<string> waiting;  // files still in the spool folder
    std::vector<string> local;    // undelivered files of this workstation
    string name;
  } cases[] = {
      {"next sequence", "C:\\SPOOL\\_0101041.001", {}, {}, "_0101042.001"},
      {"the last name's stem does not matter", "C:\\SPOOL\\_2801417.002", {}, {}, "_0101418.001"},
      {"999 is followed by 001", "C:\\SPOOL\\_0101999.001", {}, {}, "_0101001.001"},
      {"waiting names are passed over", "C:\\SPOOL\\_0101998.001",
       {"_0101999.001", "_0101001.001"}, {"_0101002.001"}, "_0101003.001"},
      {"a folder alone starts after 010", "C:\\SPOOL\\", {}, {}, "_0101011.001"},
  };
  for (const auto& c : cases) {
    for (auto& n : c.waiting) put_file(spool(n), "waiting");
    for (auto& n : c.local) put_file(platform::dospath::workdir() / n, "local");
    marker(c.record);
    // The request supplies the stem _0101 and the marker supplies the number. A record ending in
    // _2801417.002 therefore gives _0101418.001: 417 plus one, with the extension back at 001.
    lib().WFIELD = "_0101001.001";
    lib().WMODE = 0;
    WTKED029();
    EXPECT_EQ(state().SE, 0) << c.what;
    EXPECT_EQ(lib().WFIELD, c.name) << c.what;
    EXPECT_EQ(lib().WKEY, "C:\\SPOOL\\") << c.what;
    // A record that is only a folder gets a 12-character dummy name numbered 010. The next line
    // can then cut 12 characters in every case and put the new name in their place.
    string rec = c.record.back() == '\\' ? c.record + "_XXXX010.001" : c.record;
    EXPECT_EQ(marker_record(), pad(left(rec, static_cast<long>(rec.size()) - 12) + c.name, 80)) << c.what;
    for (auto& n : c.waiting) EXPECT_EQ(slurp(spool(n)), "waiting") << c.what;
    // The files go before the next case, which would otherwise pass over their names too.
    for (auto& n : c.waiting) fs::remove(spool(n));
    for (auto& n : c.local) fs::remove(platform::dospath::workdir() / n);
  }
}

TEST_F(SpoolNameTest, MassPrintContinuesItsLocalFile) {
  put_file(host("C:\\SPOOL\\SPOOLER.ID"), "x");
  marker("C:\\SPOOL\\_0101041.001");
  // Among the local files with the requested stem, 007 is the highest number, and its extension
  // 002 is kept. _0201009.001 has a higher number but another stem.
  for (const char* n : {"_0101005.001", "_0101007.002", "_0101000.001", "_0201009.001"})
    put_file(platform::dospath::workdir() / n, "pages");
  put_file(host("C:\\VARDO\\_0101008.001"), "another workstation's");  // not this workstation's work file
  lib().WFIELD = "_0101001.001";
  lib().WMODE = -1;
  WTKED029();
  EXPECT_EQ(state().SE, 0);
  EXPECT_EQ(lib().WFIELD, "_0101007.002");
  EXPECT_EQ(marker_record(), pad("C:\\SPOOL\\_0101041.001", 80));  // not advanced
}

TEST_F(SpoolNameTest, BadMarkersAndNamesGiveTheirStatus) {
  put_file(host("C:\\SPOOL\\SPOOLER.ID"), "x");
  struct Case {
    const char* what;
    string record;  // "" = no marker file
    string requested;
    int se;
  } cases[] = {
      {"no marker", "", "_0101001.001", 27},
      {"name too short", "C:\\SPOOL\\_0101041.001", "_010100.001", 110},
      {"name without _", "C:\\SPOOL\\_0101041.001", "X0101001.001", 111},
      {"empty record", " ", "_0101001.001", 27},
      {"record too short", "C:_0101.001", "_0101001.001", 112},
      {"no _ at the name", "C:\\SPOOL\\X0101041.001", "_0101001.001", 113},
      {"a second _", "C:\\SPOOL\\_01_1041.001", "_0101001.001", 114},
      {"no \\ before the name", "C:\\SPOOLX_0101041.001", "_0101001.001", 115},
      {"empty spool folder", "C:\\EMPTYSP\\_0101041.001", "_0101001.001", 27},
      {"missing spool folder", "C:\\NOSPOOL\\_0101041.001", "_0101001.001", 27},
      {"folder and name too long", "C:\\SPOOL\\" + string(52, 'A') + "\\_0101041.001", "_0101001.001", 117},
  };
  fs::create_directories(host("C:\\EMPTYSP"));
  // The folder takes 62 characters with its last backslash and the name 12. That makes 74, one
  // more than the 73 that CA has for the location.
  fs::create_directories(host("C:\\SPOOL\\" + string(52, 'A')));
  // With a file inside, the folder cannot be refused with 27 for being empty.
  put_file(host("C:\\SPOOL\\" + string(52, 'A') + "\\X"), "x");
  for (const auto& c : cases) {
    fs::remove(host("C:\\VARDO\\VARDO.UNI"));
    // The empty string already means no file, so the case of an empty record uses one blank,
    // padded to 80.
    if (!c.record.empty()) marker(c.record);
    lib().WFIELD = c.requested;
    lib().WMODE = 0;
    WTKED029();
    EXPECT_EQ(state().SE, c.se) << c.what;
    // A refusal must not use up a number, so the record is compared with what was written; the
    // case with 117 is left out of this check.
    if (!c.record.empty() && c.se != 117) {
      EXPECT_EQ(marker_record(), pad(c.record, 80)) << c.what;
    }
  }
}

TEST_F(SpoolNameTest, MarkerHeldByAnotherWorkstationIsWaitedForThenRefused) {
  put_file(host("C:\\SPOOL\\SPOOLER.ID"), "x");
  marker("C:\\SPOOL\\_0101041.001");
  dosfile::open(20, "VARDO.UNI", dosfile::Mode::Binary);
  // This lock, held on channel 20 of the same process, plays the other workstation.
  dosfile::lock(20);
  lib().WFIELD = "_0101001.001";
  // A key typed ahead neither shortens the ten waits nor is lost.
  platform::bios::set_simulated_clock(2026, 12, 21, 9 * 3600);
  platform::keyboard::push({'x', 0x2D, 0});
  WTKED029();
  EXPECT_EQ(state().SE, 27);
  // The waits run on the simulated clock, which was set to 9:00 above.
  EXPECT_GE(platform::bios::now().seconds - 9 * 3600, 9.0);
  EXPECT_EQ(platform::keyboard::take()->ch, 'x');
  dosfile::unlock(20);
  dosfile::close(20);
  EXPECT_EQ(marker_record(), pad("C:\\SPOOL\\_0101041.001", 80));
  // WFIELD is not set again, so this also shows that the refused call left the requested stem in
  // it.
  WTKED029();
  EXPECT_EQ(lib().WFIELD, "_0101042.001");
}

// Workstations printing back to back: each takes names one after another
// while the others do the same. None is refused and no name is taken twice.
TEST_F(SpoolNameTest, WorkstationsTakingNamesAtOnceAreNeverRefused) {
  put_file(host("C:\\SPOOL\\SPOOLER.ID"), "x");
  marker("C:\\SPOOL\\_0101041.001");
  // The marker check at the end builds the number without leading zeros, so 41 plus all takes must
  // stay between 100 and 999; here it is 121.
  constexpr int kProcesses = 8, kTakes = 10;
  int answers[2];
  ASSERT_EQ(pipe(answers), 0);
  std::vector<pid_t> children;
  for (int p = 0; p < kProcesses; ++p) {
    // Each child has its own copy of lib() and state(); the processes meet only in the files and
    // the pipe.
    pid_t child = fork();
    if (child == 0) {
      ::close(answers[0]);
      std::string out;
      for (int t = 0; t < kTakes; ++t) {
        lib().WFIELD = "_0101001.001";
        lib().WMODE = 0;
        WTKED029();
        // A successful line has 15 bytes, so ten takes come to 150.
        out += std::to_string(state().SE) + " " + lib().WFIELD + "\n";
      }
      // One write, well under the pipe's atomic size.
      _exit(::write(answers[1], out.data(), out.size()) == static_cast<ssize_t>(out.size()) ? 0 : 1);
    }
    children.push_back(child);
  }
  ::close(answers[1]);
  std::string all;
  char buf[4096];
  // The read returns 0 only when every write end is closed, which is why the parent closed its own
  // first.
  for (ssize_t n; (n = ::read(answers[0], buf, sizeof buf)) > 0;) all.append(buf, static_cast<size_t>(n));
  ::close(answers[0]);
  for (pid_t c : children) {
    int st = 0;
    waitpid(c, &st, 0);
    EXPECT_TRUE(WIFEXITED(st) && WEXITSTATUS(st) == 0);
  }
  std::set<std::string> names;
  int refused = 0, lines = 0;
  std::istringstream in(all);
  for (std::string se, name; in >> se >> name;) {
    ++lines;
    if (se != "0") ++refused;
    // The set drops duplicates, so a name taken twice leaves fewer than 80 entries.
    names.insert(name);
  }
  EXPECT_EQ(lines, kProcesses * kTakes);
  EXPECT_EQ(refused, 0);
  EXPECT_EQ(static_cast<int>(names.size()), kProcesses * kTakes) << "every name taken once";
  EXPECT_EQ(marker_record(), pad("C:\\SPOOL\\_0101" + std::to_string(41 + kProcesses * kTakes) + ".001", 80));
}

}  // namespace
}  // namespace vardo
