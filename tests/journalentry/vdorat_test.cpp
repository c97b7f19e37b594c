// The compressed copy of a firm archive (VDORAT) and the enlargement of
// 80-byte journals (VDOINC) on firm 1 of a scratch demo installation.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "journalentry/vdoinc.hpp"
#include "journalentry/vdorat.hpp"
#include "library/core/basic.hpp"
#include "library/core/state.hpp"
#include "library/screen/wtked100.hpp"
#include "platform/bios.hpp"
#include "platform/dosfile.hpp"
#include "platform/dospath.hpp"
#include "platform/headless.hpp"
#include "platform/syscalls.hpp"
#include "suite/standins.hpp"
#include "tests/journalentry/firm1.hpp"
#include "tests/support/fixture.hpp"
#include "tests/support/programs.hpp"

namespace vardo {
namespace {

namespace dosfile = platform::dosfile;
using test::screen_text;

// Ends with a backslash so that a file name can be appended as it stands.
const char* const kFolder = "C:RSE00001\\";

// Each test reads the firm's files before a run, works out from those bytes what the run should
// leave, and compares whole files afterwards.
class CompressedCopy : public test::Firm1Test {
 protected:  std::string file(const std::string& dos) { return test::slurp(platform::dospath::resolve(dos).path); }
  // Closes channels 1 and 2 before the bytes are replaced, so that neither still works on the old
  // contents. They stay closed afterwards.
  void put(const std::string& dos, const std::string& bytes) {
    dosfile::close(1);
    dosfile::close(2);
    test::put_file(platform::dospath::resolve(dos).path, bytes);
  }
  bool exists(const std::string& dos) { return platform::dospath::file_exists(dos); }
  // VDORAT on firm 1's current year.
  int rat(int mode, const std::string& name = "") {
    // Sets all the inputs on each call, so that no case depends on what an earlier run left in the
    // block. With an empty name the output is called after WMASK and WFIELD: 000001 and 26 give
    // RA000001.26T.
    LibraryBlock& L = lib();
    L.WPATH = kFolder;
    L.WFIELD = "26";
    L.WMASK = "000001";
    L.WKEY = name;
    L.P4.clear();
    L.WMODE = mode;
    VDORAT();
    return state().SE;
  }
  // The records of a file that the copy keeps.
  static std::string kept(const std::string& bytes, const std::string& kinds) {
    // Byte 0 of a record is its kind and bytes 2 to 7 are the firm number. Matching records keep
    // their file order.
    std::string out;
    for (const std::string& r : test::records(bytes, 128))
      if (r[0] != '\0' && kinds.find(r[0]) != std::string::npos &&
          r.substr(2, 6) == "000001")
        out += r;
    return out;
  }
};

TEST_F(CompressedCopy, ArchiveThenJournalWithoutZeroRecords) {
  // Both files are read before the zero records are added, so the expected output holds none of
  // them.
  const std::string archive = file("C:RSE00001\\ARCOG"), journal = file("C:RSE00001\\INCOG1");
  // Zero records at the archive's end are dropped without an anomaly.
  put("C:RSE00001\\ARCOG", archive + std::string(3 * 128, '\0'));
  EXPECT_EQ(rat(0), 0) << screen_text(1);
  const std::string out = file("RA000001.26T");
  // The two parts keep different kinds: A, C and D from the archive, then E, F and H from the
  // journal.
  EXPECT_EQ(out, kept(archive, "ACD") + kept(journal, "EFH"));
  EXPECT_FALSE(dosfile::is_open(1) || dosfile::is_open(2) || dosfile::is_open(4));
  EXPECT_EQ(file("C:RSE00001\\ARCOG").size(), archive.size() + 3 * 128) << "the firm's files are only read";
}

TEST_F(CompressedCopy, AForeignRecordIsAGraveAnomaly) {
  std::string archive = file("C:RSE00001\\ARCOG");
  // Index 9 is the tenth record, bytes 1152 to 1279. Six characters replace six, so the file keeps
  // its length and only the firm number is wrong.
  std::string foreign = archive.substr(9 * 128, 128);
  foreign.replace(2, 6, "000002");
  archive.replace(9 * 128, 128, foreign);
  put("C:RSE00001\\ARCOG", archive);
  struct Case {
    const char* what;
    int mode;
    std::string name, keys;
    int se;
    bool output;
  };
  const Case cases[] = {
      {"strict", 2, "", "Enter", 108, false},
      {"not strict, no name: told and waited for", 0, "", "Enter", 108, false},
      // The notice box takes a key at its buttons, then one of its list.
      {"strict with a name: message 2637", 2, "RACOPY.TMP", "Enter Enter", 108, false},
      {"not strict with a name, accepted", 0, "RACOPY.TMP", "Enter Enter", 0, true},
      {"not strict with a name, refused with Esc", 0, "RACOPY.TMP", "Esc Esc", 108, false},
  };
  for (const Case& c : cases) {
    keys(c.keys);
    EXPECT_EQ(rat(c.mode, c.name), c.se) << c.what << " " << screen_text(1);
    const std::string out = c.name.empty() ? "RA000001.26T" : c.name;
    EXPECT_EQ(exists(out), c.output) << c.what;
    if (c.output) {
      // Compares only the front of the output, as long as the archive. The foreign record must be
      // there too, although kept() would drop it.
      EXPECT_EQ(file(out).substr(0, archive.size()), archive) << "a raw copy of every record";
      // Removed because the Esc case uses the same name and must find no output.
      dosfile::kill(out);
    }
  }
  // Run once more without a name: the last case was given one, and this message is checked for the
  // unnamed form.
  keys("Enter");
  rat(0);
  EXPECT_EQ(screen_text(1, 33, 40), "*Archivio con grave anomalia. Err=2-10");
}

TEST_F(CompressedCopy, AnotherFirmOrYearInTheHeader) {
  // Fills the block by hand, because rat() fixes the folder and the year. Both runs end with SE
  // 99, so the message tells a wrong year from a folder without the firm.
  LibraryBlock& L = lib();
  L.WPATH = kFolder;
  L.WFIELD = "25";
  L.WMASK = "000001";
  L.WKEY = "";
  L.P4.clear();
  L.WMODE = 2;
  keys("Enter");
  VDORAT();
  EXPECT_EQ(state().SE, 99);
  EXPECT_EQ(screen_text(1, 33, 48), "*Anno d'esercizio non corrispondente in archivio");
  L.WPATH = "C:ALTRO\\";
  L.WFIELD = "26";
  L.WMODE = 0;
  keys("Enter");
  VDORAT();
  EXPECT_EQ(state().SE, 99);
  EXPECT_EQ(screen_text(1, 33, 46), "*Preparazione archivio compresso non riuscita");
  EXPECT_FALSE(exists("RA000001.26T"));
}

TEST_F(CompressedCopy, ClosingMarksOnTheHeaderRecordsOnly) {
  const std::string archive = file("C:RSE00001\\ARCOG");
  EXPECT_EQ(rat(-2), 0);
  const std::vector<std::string> out = test::records(file("RA000001.26T"), 128);
  // The negative modes put out three records and no journal. Offsets below count from 0, so 99 is
  // column 100.
  ASSERT_EQ(out.size(), 3u);
  EXPECT_EQ(out[0].substr(99, 12), "999999      ");
  EXPECT_EQ(out[1].substr(111, 1), "0");
  EXPECT_EQ(out[1].substr(118, 1), "+");
  // The archive's third record starts at byte 2 * 128 = 256. Its two-byte number at offset 15
  // comes out one higher in the copy.
  EXPECT_EQ(cvi(out[2].substr(15, 2)), cvi(archive.substr(256 + 15, 2)) + 1);
  EXPECT_EQ(out[2].substr(96, 2), "  ");
  EXPECT_EQ(out[0].substr(0, 99), archive.substr(0, 99));
  EXPECT_EQ(rat(-3), 0);
  EXPECT_EQ(test::records(file("RA000001.26T"), 128)[1].substr(118, 1), "-");
}

// The journal cut to its first 80 columns, as the older layout kept it.
std::string eighty(const std::string& journal) {
  std::string out;
  // Zero records are left out, so every 80 bytes of the result are one real record: ten records
  // give 800 bytes.
  for (const std::string& r : test::records(journal, 128))
    if (r.find_first_not_of('\0') != std::string::npos) out += r.substr(0, 80);
  return out;
}

TEST_F(CompressedCopy, AnEightyByteJournalIsEnlargedFirst) {
  const std::string journal = file("C:RSE00001\\INCOG1");
  const std::string old = eighty(journal);
  put("C:RSE00001\\INCOG1", old);
  EXPECT_EQ(rat(0), 0) << screen_text(1);
  const std::string now = file("C:RSE00001\\INCOG1");
  ASSERT_EQ(now.size(), old.size() / 80 * 128);
  // The 48 added columns are blanks, not zero bytes: 80 + 48 = 128.
  for (size_t i = 0; i < old.size() / 80; ++i)
    EXPECT_EQ(now.substr(i * 128, 128), old.substr(i * 80, 80) + std::string(48, ' '));
  EXPECT_FALSE(exists("C:RSE00001\\INCOG128"));
  EXPECT_EQ(file("RA000001.26T").size() % 128, 0u);
}

TEST_F(CompressedCopy, AnEnlargedJournalIsRecognisedAndLeftAlone) {
  // Channel 1 holds the journal in this fixture and is closed before VDOINC works on that file.
  dosfile::close(1);
  const std::string journal = file("C:RSE00001\\INCOG1");
  std::string spec = "RSE00001\\INCOG1.";
  keys("Enter");
  VDOINC(spec);
  EXPECT_EQ(state().SE, 98) << screen_text(1);
  EXPECT_EQ(file("C:RSE00001\\INCOG1"), journal);
}

TEST_F(CompressedCopy, AYearLimitSkipsItsJournalsAndNothingElseIsDeleted) {
  dosfile::close(1);
  dosfile::close(2);
  const std::string old = eighty(file("C:RSE00001\\INCOG1"));
  // All four start with the same 80-byte records, so their size afterwards tells which were
  // enlarged.
  for (const char* ext : {"60", "94", "95", "03"}) test::put_file(host(std::string(kFolder) + "INCOG1." + ext), old);
  for (const char* ext : {"ANN", "COL", "IND", "BAK"}) test::put_file(host(std::string(kFolder) + "INCOG1." + ext), "x");
  const std::string archive = file("C:RSE00001\\ARCOG");
  // The limit itself is included: 95 is enlarged while 60 and 94 are not. 03 is enlarged too,
  // since a year below 51 counts as later than 99.
  std::string spec = "#95";
  keys("");
  VDOINC(spec);
  EXPECT_EQ(file("C:RSE00001\\INCOG1.60").size(), old.size()) << "between 51 and 94: skipped";
  EXPECT_EQ(file("C:RSE00001\\INCOG1.94").size(), old.size());
  EXPECT_EQ(file("C:RSE00001\\INCOG1.95").size(), old.size() / 80 * 128);
  EXPECT_EQ(file("C:RSE00001\\INCOG1.03").size(), old.size() / 80 * 128);
  for (const char* ext : {"ANN", "COL", "IND", "BAK"}) EXPECT_TRUE(exists(std::string(kFolder) + "INCOG1." + ext)) << ext;
  EXPECT_EQ(file("C:RSE00001\\ARCOG"), archive) << "no archive of those years: the current one keeps its stamp";
  EXPECT_EQ(state().MSGCOL, 33) << "put back";
}

// Stands in for a full disk; VDOINC reports it as error 61.
ssize_t failing_pwrite(int, const void*, size_t, off_t) {
  errno = ENOSPC;
  return -1;
}
// Answers as the system does when a file would move to another file system; VDOINC reports it as
// error 57.
int cross_rename(const char*, const char*) {
  errno = EXDEV;
  return -1;
}

TEST_F(CompressedCopy, AnInterruptedCopyOrAFailedReplaceKeepsTheOldJournal) {
  dosfile::close(1);
  dosfile::close(2);
  const std::string old = eighty(file("C:RSE00001\\INCOG1"));
  test::put_file(host("C:RSE00001\\INCOG1"), old);
  struct Case {
    const char* what;
    // A plain function pointer is enough, because the lambdas below capture nothing.
    void (*fault)();
    std::string message;
  };
  const Case cases[] = {
      {"a write that fails", [] { platform::sys::table().pwrite = failing_pwrite; },
       "*Ampliam.archivi Errore n.9-61 RSE00001\\INCOG1"},
      {"a rename across file systems", [] { platform::sys::table().rename = cross_rename; },
       "*Ampliam.archivi Errore n.9-57 RSE00001\\INCOG1"},
  };
  for (const Case& c : cases) {
    keys("Enter");
    std::string spec = "RSE00001\\INCOG1.";
    // The fault is in force only around VDOINC. It is lifted before the checks, and before the
    // next case, use the file calls again.
    c.fault();
    VDOINC(spec);
    platform::sys::restore();
    EXPECT_EQ(screen_text(1, 31, 50), c.message) << c.what;
    // Whether the copy or the final rename fails, the 80-byte journal must still be there byte for
    // byte, with no half-made INCOG128 beside it.
    EXPECT_EQ(file("C:RSE00001\\INCOG1"), old) << c.what;
    EXPECT_FALSE(exists("C:RSE00001\\INCOG128")) << c.what;
  }
}

}  // namespace
}  // namespace vardo
