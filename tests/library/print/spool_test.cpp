// The spool files: the one-record file access, the spool writer's header,
// page markers and parts, and the delivery into the spool folder.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "library/core/basic.hpp"
#include "library/core/state.hpp"
#include "library/print/wtked028.hpp"
#include "library/print/wtked035.hpp"
#include "library/print/wtked145.hpp"
#include "platform/bios.hpp"
#include "platform/dosfile.hpp"
#include "platform/dospath.hpp"
#include "platform/screen.hpp"
#include "platform/syscalls.hpp"
#include "tests/platform/peer.hpp"
#include "tests/support/fixture.hpp"

namespace vardo {
namespace {

namespace fs = std::filesystem;
namespace dosfile = platform::dosfile;
using std::string;

using test::put_file;
using test::slurp;

class SpoolTest : public test::SuiteTest {
 protected:
  void SetUp() override {
    SuiteTest::SetUp();
    platform::bios::set_simulated_clock(2026, 12, 21, 9 * 3600 + 5 * 60);
    state().CA = string(80, ' ') + pad("$0001,C:\\SPOOL\\", 80);
  }
  fs::path suite_file(const string& name) const { return host("C:\\VARDO\\" + name); }
  // Spool files before their delivery are in the workstation's work folder.
  fs::path local(const string& name) const { return platform::dospath::workdir() / name; }
  fs::path spool(const string& name) const { return host("C:\\SPOOL\\" + name); }
  // Starts writing spool file `name` on channel 10 as the report start does.
  void start(const string& name, const string& pagelen = "066") {
    state().CA.replace(86, 73, pad("C:\\SPOOL\\" + name, 73));
    dosfile::open(10, name, dosfile::Mode::Output);
    lib().WSKEY = "C:\\SPOOL\\" + name;
    string empty;
    WTKED145(empty);
    print(spool_header("0101", "042", pagelen));
  }
  // A line through the spool writer and onto channel 10, as the driver sends it.
  void print(string line) {
    WTKED145(line);
    dosfile::print(10, line);
  }
};

TEST_F(SpoolTest, OneRecordFileInEveryMode) {
  auto f = suite_file("ONE.TMP");
  struct Case {
    const char* what;
    string before;  // "" = no file
    int mode;
    string data;
    int mode_after;
    string data_after;
    bool exists_after;
    string content_after;
  } cases[] = {
      {"write", "", 1, "Port=0 abc", 1, "Port=0 abc", true, "Port=0 abc"},
      {"a shorter record leaves nothing behind", "Port=0 abcdefghij", 1, "Port=2", 1, "Port=2", true, "Port=2"},
      {"an empty record is 20 asterisks", "", 1, "", 1, "", true, string(20, '*')},
      {"read, control characters as blanks", "ab\r\ncd", 2, string(8, ' '), 2, "ab  cd  ", true, "ab\r\ncd"},
      {"read the whole file", "abc", 2, "", 2, "abc", true, "abc"},
      {"read a missing file", "", 2, "xyz", 2, "", false, ""},
      {"an empty file is deleted", "\x01", 2, "xyz", 2, "", true, "\x01"},
      {"equal record deletes", "Port=0", 3, "Port=0", 0, "Port=0", false, ""},
      {"different record stays", "Port=0", 3, "Port=2", 3, "Port=2", true, "Port=0"},
      {"delete", "abc", 0, "", 0, "", false, ""},
      {"negative does nothing", "abc", -1, "", -1, "", true, "abc"},
  };
  for (const auto& c : cases) {
    fs::remove(f);
    if (!c.before.empty()) put_file(f, c.before == "\x01" ? string() : c.before);
    int mode = c.mode;
    string data = c.data;
    WTKED028(mode, "ONE.TMP", data);
    if (string(c.what) == "an empty file is deleted") {
      EXPECT_EQ(mode, 0) << c.what;
      EXPECT_FALSE(fs::exists(f)) << c.what;
      EXPECT_EQ(data, "") << c.what;
      continue;
    }
    EXPECT_EQ(mode, c.mode_after) << c.what;
    EXPECT_EQ(data, c.data_after) << c.what;
    EXPECT_EQ(fs::exists(f), c.exists_after) << c.what;
    if (c.exists_after) {
      EXPECT_EQ(slurp(f), c.content_after) << c.what;
    }
  }
  // A name without extension deletes every extension.
  put_file(suite_file("REP.A"), "1");
  put_file(suite_file("REP.B"), "2");
  int mode = 0;
  string data;
  WTKED028(mode, "REP", data);
  EXPECT_FALSE(fs::exists(suite_file("REP.A")));
  EXPECT_FALSE(fs::exists(suite_file("REP.B")));
}

TEST_F(SpoolTest, HeaderAndPageMarkersByteForByte) {
  start("_0101042.001");
  // A page of 40 lines in a 66-line report.
  for (int i = 0; i < 39; ++i) print("riga " + std::to_string(i) + "\r\n");
  print("\x0f" "condensata\x12\x1b" "E!\r\n\x0c");
  print("ultima\r");
  dosfile::close(10);
  string got = slurp(local("_0101042.001"));
  string l1 = pad("@S&SSH IM lp1    FN01  01 9 31.12.2015-00:00 NONE", 125);
  mid_assign(l1, 78, "STANDARD");
  mid_assign(l1, 94, "0101042.202612210905");
  mid_assign(l1, 121, "    2");  // the page count follows the pages
  string want = l1 + "\n@T #000001_066\n";
  for (int i = 0; i < 39; ++i) want += "riga " + std::to_string(i) + "\n";
  want += "condensata!\n" + string(26, '\n') + "@T #000002_066\n" + "ultima\n" + "\x1a";
  EXPECT_EQ(got.size(), want.size());
  EXPECT_EQ(got, want);
}

TEST_F(SpoolTest, ShortPagesCarryThePrintCodeAndTheirLength) {
  start("_0101042.001", "072");
  print("a\r\x0c");
  dosfile::close(10);
  string got = slurp(local("_0101042.001"));
  EXPECT_EQ(mid(got, 18, 4), "0101");
  EXPECT_EQ(mid(got, 127, 15), "@T #000001_072\n");
  EXPECT_EQ(mid(got, 142, 2 + 71 + 15), "a\n" + string(71, '\n') + "@T #000002_072\n");
}

TEST_F(SpoolTest, PageLimitStartsTheNextPartAndDeliversTheFull) {
  start("_0101042.001");
  for (int page = 1; page <= 201; ++page) print("pagina " + std::to_string(page) + "\r\x0c");
  print("fine\r");
  dosfile::close(10);
  // The first part went to the spool folder with 200 pages, under its own name.
  EXPECT_FALSE(fs::exists(local("_0101042.001")));
  string first = slurp(spool("_0101042.001"));
  EXPECT_EQ(mid(first, 121, 5), "  200");
  EXPECT_NE(first.find("@T #000200_066\npagina 200\n"), string::npos);
  EXPECT_EQ(first.find("pagina 201"), string::npos);
  // The second part begins with the same first line and page 1.
  string second = slurp(local("_0101042.002"));
  EXPECT_EQ(left(second, 120), left(first, 120));
  EXPECT_EQ(mid(second, 121, 6), "    2\n");  // pages 201 and 202
  EXPECT_EQ(mid(second, 127, 26), "@T #000001_066\npagina 201\n");
  EXPECT_NE(second.find("@T #000002_066\nfine\n"), string::npos);
  EXPECT_EQ(mid(state().CA, 87, 73), pad("C:\\SPOOL\\_0101042.002", 73));
}

TEST_F(SpoolTest, DeliveryCopiesIntoPlaceAndDeletesOnlyAfterACopy) {
  struct Case {
    const char* what;
    string name;       // the previous spool file, in the current folder
    int masscnt;
    bool waiting;      // a file of that name is still waiting in the spool folder
    string folder;     // the spool folder of the location
    int se;
    string delivered;  // name in the spool folder ("" = nothing delivered)
    bool local_kept;
    bool recorded;     // CA 87-159 names the new file
  } cases[] = {
      {"delivered", "_0101042.001", 0, false, "C:\\SPOOL\\", 0, "_0101042.001", false, true},
      {"PARS goes as PART", "_PARS042.001", 0, false, "C:\\SPOOL\\", 0, "_PART042.001", false, true},
      {"a stopped mass print discards", "_0101042.001", -1, false, "C:\\SPOOL\\", 0, "", false, true},
      {"a waiting file is never replaced", "_0101042.001", 0, true, "C:\\SPOOL\\", 58, "", true, false},
      {"a folder without room", "_0101042.001", 0, false, "C:\\NOSPOOL\\", 108, "", true, false},
  };
  for (const auto& c : cases) {
    for (auto& e : fs::directory_iterator(host("C:\\SPOOL")))
      if (e.path().filename().string()[0] == '_') fs::remove(e.path());
    put_file(local(c.name), "spool data");
    if (c.waiting) put_file(spool(c.name), "waiting");
    state().MASSCNT = c.masscnt;
    state().SE = 7;
    state().CA.replace(86, 73, pad(c.folder + c.name, 73));
    dosfile::open(10, c.name, dosfile::Mode::Append);
    lib().WFIELD = "_0101043.001";
    WTKED035();
    EXPECT_EQ(state().SE, c.se == 0 ? 7 : c.se) << c.what;
    // The channel was closed for the copy: the text file's end mark came with it.
    if (!c.delivered.empty()) {
      EXPECT_EQ(slurp(spool(c.delivered)), "spool data\x1a") << c.what;
    }
    if (c.waiting) {
      EXPECT_EQ(slurp(spool(c.name)), "waiting") << c.what;
    }
    EXPECT_EQ(fs::exists(local(c.name)), c.local_kept) << c.what;
    EXPECT_EQ(mid(state().CA, 87, 73) == pad(c.folder + "_0101043.001", 73), c.recorded) << c.what;
    for (auto& e : fs::directory_iterator(host("C:\\SPOOL")))
      EXPECT_NE(e.path().filename().string()[0], '~') << c.what << ": no temporary file is left";
    dosfile::close_all();
    fs::remove(local(c.name));
  }
}

// A disk that is full for the delivery's temporary copy ("~0101042.001").
ssize_t full_for_temporaries(int fd, const void* buf, size_t n, off_t at) {
  char link[4096];
  ssize_t len = readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), link, sizeof link - 1);
  if (len > 0 && fs::path(string(link, static_cast<size_t>(len))).filename() == "~0101042.001") {
    errno = ENOSPC;
    return -1;
  }
  return platform::sys::real().pwrite(fd, buf, n, at);
}

TEST_F(SpoolTest, ACopyThatFailsKeepsTheLocalFileAndSaysWhy) {
  script("");
  put_file(local("_0101042.001"), "spool data");
  state().CA.replace(86, 73, pad("C:\\SPOOL\\_0101042.001", 73));
  state().SE = 7;
  lib().WFIELD = "_0101043.001";
  lib().WMODE = -1;  // a mass print's flag, for the spool writer of the new file
  platform::sys::table().pwrite = full_for_temporaries;
  WTKED035();
  platform::sys::restore();
  EXPECT_EQ(state().SE, 61);
  EXPECT_NE(platform::screen().text_utf8().find("*Spazio su disco insufficiente"), string::npos);
  EXPECT_EQ(slurp(local("_0101042.001")), "spool data");
  EXPECT_EQ(mid(state().CA, 87, 73), pad("C:\\SPOOL\\_0101042.001", 73));
  EXPECT_EQ(lib().WMODE, -1);
  for (auto& e : fs::directory_iterator(host("C:\\SPOOL")))
    EXPECT_NE(e.path().filename().string()[0], '~') << "no temporary file is left";
}

// Another workstation's probe of the spool folder, held open at this moment.
TEST_F(SpoolTest, AnotherWorkstationsProbeIsNoRefusal) {
  test::Peer peer;
  put_file(spool("~.TMP"), "");
  ASSERT_EQ(peer.ask("open 1 1 C:\\SPOOL\\~.TMP"), "ok");
  put_file(local("_0101042.001"), "spool data");
  state().CA.replace(86, 73, pad("C:\\SPOOL\\_0101042.001", 73));
  state().SE = 7;
  lib().WFIELD = "_0101043.001";
  WTKED035();
  EXPECT_EQ(state().SE, 7);
  EXPECT_EQ(slurp(spool("_0101042.001")), "spool data");
  EXPECT_EQ(peer.ask("close 1"), "ok");
  fs::remove(spool("~.TMP"));
  fs::remove(spool("_0101042.001"));
  for (auto& e : fs::directory_iterator(host("C:\\SPOOL")))
    EXPECT_NE(e.path().filename().string()[0], '~') << "the probe is gone";
}

TEST_F(SpoolTest, FilesLeftBehindAreDeliveredOrRemovedAndTheDeliverySaysSo) {
  script("");
  struct File {
    const char* name;
    string bytes;
    bool waiting;          // the same name waits in the spool folder with these bytes
    const char* delivered; // "" = not delivered by this call
    bool kept;             // stays in the work folder
  };
  const File files[] = {
      {"_0101040.001", "a killed print's pages", false, "_0101040.001", false},
      {"_PARS039.002", "a killed print's second part", false, "_PART039.002", false},
      {"_0101041.001", "", false, "", false},                             // no page: removed
      {"_0101038.000", "delivered before", false, "", false},             // its delete had failed
      {"_0101037.001", "delivered, then killed", true, "", false},        // waiting with the same bytes
      {"_0101042.001", "the previous file", false, "_0101042.001", false},  // named by CA
      {"_0101043.001", "the new file", false, "", true},                  // WFIELD
  };
  for (const File& f : files) {
    put_file(local(f.name), f.bytes);
    if (f.waiting) put_file(spool(f.name), f.bytes);
  }
  state().CA.replace(86, 73, pad("C:\\SPOOL\\_0101042.001", 73));
  state().SE = 7;
  lib().WFIELD = "_0101043.001";
  WTKED035();
  EXPECT_EQ(state().SE, 7);
  for (const File& f : files) {
    EXPECT_EQ(fs::exists(local(f.name)), f.kept) << f.name;
    if (*f.delivered) {
      EXPECT_EQ(slurp(spool(f.delivered)), f.bytes) << f.name;
    } else if (!f.waiting) {
      EXPECT_FALSE(fs::exists(spool(f.name))) << f.name;
    }
  }
  EXPECT_NE(platform::screen().text_utf8().find("Stampe interrotte: 2 allo spooler, 2 eliminate"),
            string::npos);
  for (auto& e : fs::directory_iterator(host("C:\\SPOOL")))
    if (e.path().filename().string()[0] == '_') fs::remove(e.path());
  fs::remove(local("_0101043.001"));
}

// The local file's delete fails after a good copy.
int failing_unlink_of_local(const char* path) {
  if (fs::path(path).filename() == "_0101042.001" && fs::path(path).parent_path() == platform::dospath::workdir()) {
    errno = EIO;
    return -1;
  }
  return platform::sys::real().unlink(path);
}

TEST_F(SpoolTest, ADeliveredFileWhoseDeleteFailedIsRemovedNextTimeNeverDeliveredAgain) {
  script("");
  put_file(local("_0101042.001"), "spool data");
  state().CA.replace(86, 73, pad("C:\\SPOOL\\_0101042.001", 73));
  lib().WFIELD = "_0101043.001";
  platform::sys::table().unlink = failing_unlink_of_local;
  WTKED035();
  platform::sys::restore();
  EXPECT_EQ(slurp(spool("_0101042.001")), "spool data");
  fs::remove(spool("_0101042.001"));  // the spooler collects it
  // The next delivery, of another file.
  lib().WFIELD = "_0101044.001";
  WTKED035();
  EXPECT_FALSE(fs::exists(local("_0101042.001")));
  EXPECT_FALSE(fs::exists(local("_0101042.000")));
  EXPECT_FALSE(fs::exists(spool("_0101042.001"))) << "never delivered twice";
}

// The delivery's temporary copy is made, then its open fails.
int failing_fstat_of_temporary(int fd, struct stat* st) {
  char link[4096];
  ssize_t len = readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), link, sizeof link - 1);
  if (len > 0 && fs::path(string(link, static_cast<size_t>(len))).filename() == "~0101042.001") {
    errno = EIO;
    return -1;
  }
  return platform::sys::real().fstat(fd, st);
}

TEST_F(SpoolTest, ACopyWhoseTargetOpenFailsLeavesNoTemporary) {
  script("");
  put_file(local("_0101042.001"), "spool data");
  state().CA.replace(86, 73, pad("C:\\SPOOL\\_0101042.001", 73));
  lib().WFIELD = "_0101043.001";
  platform::sys::table().fstat = failing_fstat_of_temporary;
  WTKED035();
  platform::sys::restore();
  EXPECT_NE(state().SE, 0);
  EXPECT_EQ(slurp(local("_0101042.001")), "spool data");
  for (auto& e : fs::directory_iterator(host("C:\\SPOOL")))
    EXPECT_NE(e.path().filename().string()[0], '~') << "no temporary file is left";
}

TEST_F(SpoolTest, APartWhoseDeliveryFailsIsNamedAndTheReportEndsRefused) {
  script("");
  put_file(spool("_0101042.001"), "another file of that name is waiting");
  start("_0101042.001");
  state().SE = 101;  // printing
  for (int page = 1; page <= 201; ++page) print("pagina " + std::to_string(page) + "\r\x0c");
  // The full part stays; the new part is named where the next delivery looks.
  EXPECT_EQ(state().SE, 101);
  EXPECT_TRUE(fs::exists(local("_0101042.001")));
  EXPECT_EQ(mid(state().CA, 87, 73), pad("C:\\SPOOL\\_0101042.002", 73));
  print("fine\r");
  // The waiting file goes; the end of the report delivers both parts, and is a refused print.
  fs::remove(spool("_0101042.001"));
  state().SE = 104;
  lib().WFIELD = "";
  WTKED035();
  EXPECT_EQ(state().SE, 58);
  EXPECT_EQ(mid(slurp(spool("_0101042.001")), 121, 5), "  200");
  EXPECT_NE(slurp(spool("_0101042.002")).find("pagina 201"), string::npos);
  EXPECT_FALSE(fs::exists(local("_0101042.001")));
  EXPECT_FALSE(fs::exists(local("_0101042.002")));
  // The next report is not refused for it.
  put_file(local("_0101043.001"), "next");
  state().CA.replace(86, 73, pad("C:\\SPOOL\\_0101043.001", 73));
  lib().WFIELD = "_0101044.001";
  WTKED035();
  lib().WFIELD = "";
  state().SE = 104;
  WTKED035();
  EXPECT_EQ(state().SE, 104);
  for (auto& e : fs::directory_iterator(host("C:\\SPOOL")))
    if (e.path().filename().string()[0] == '_') fs::remove(e.path());
}

TEST_F(SpoolTest, WithoutALocationInTheParametersTheFirstLineOfTheMarkerIsTheLocation) {
  put_file(host("C:\\VARDO\\VARDO.UNI"), "C:\\SPOOL\\_0101042.001\r\nseconda riga\r\n");
  put_file(local("_0101042.001"), "spool data");
  state().CA.replace(86, 73, string(73, ' '));
  state().SE = 7;
  lib().WFIELD = "_0101043.001";
  WTKED035();
  EXPECT_EQ(state().SE, 7);
  EXPECT_EQ(slurp(spool("_0101042.001")), "spool data");
  EXPECT_EQ(mid(state().CA, 87, 73), pad("C:\\SPOOL\\_0101043.001", 73));
  fs::remove(spool("_0101042.001"));
  fs::remove(host("C:\\VARDO\\VARDO.UNI"));
}

}  // namespace
}  // namespace vardo
