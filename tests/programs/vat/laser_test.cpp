// The form-overlay printer and its handle routines, byte for byte into a
// port's file sink, and the laser form job over them: overlays and soft
// fonts are small readable files the tests write into VARDOLAS\.
//
// The golden files in golden/laser/ were made with
//   VARDO_GOLDEN=rewrite build/default/tests/test_programs --gtest_filter='Laser.*'
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "library/core/basic.hpp"
#include "platform/dospath.hpp"
#include "platform/install.hpp"
#include "platform/syscalls.hpp"
#include "programs/vat/laser.hpp"
#include "programs/vat/wtklaser.hpp"
#include "tests/support/fixture.hpp"
#include "tests/support/golden.hpp"

namespace vardo {
namespace {

namespace fs = std::filesystem;
using std::string;

fs::path golden(const string& name) { return fs::path(__FILE__).parent_path() / "golden" / "laser" / name; }

// Write calls of the port sinks fail with `g_errno` once `g_budget` bytes went out.
long g_budget = -1;
int g_errno = 0;
ssize_t failing_write(int fd, const void* buf, size_t n) {
  if (g_budget >= 0) {
    if (g_budget == 0) {
      errno = g_errno;
      return -1;
    }
    n = std::min<size_t>(n, static_cast<size_t>(g_budget));
    g_budget -= static_cast<long>(n);
  }
  return platform::sys::real().write(fd, buf, n);
}

class Laser : public test::SuiteTest {
 protected:
  void SetUp() override {
    SuiteTest::SetUp();
    script("");
    g_budget = -1;
    // The demo has every overlay of the form table; the tests' own show
    // just their names.
    for (const char* n : {"IVA15_1", "IVA15_2", "IVA15_3", "IVA15_4", "IVA15_5", "IVA15_6", "IVA15_7", "IVA15_8",
                          "IVA15_9", "IVA15_A", "IVA15_B", "IVA15_C", "IVA15FR", "IVA11CD", "F2412_1", "F2412_2",
                          "F2412_3", "F23E", "F23E_1", "F23E_2", "RIMBI_1", "RIMBI_2", "RIMBI_3"}) {
      EXPECT_TRUE(fs::exists(host("C:\\VARDO\\VARDOLAS\\" + string(n) + ".PCL"))) << n;
      overlay(n);
    }
    test::put_file(host("C:\\VARDO\\VARDOLAS\\SFP01300.SFP"), "<font 1300>");
    test::put_file(host("C:\\VARDO\\VARDOLAS\\SFP01200.SFP"), "<font 1200>");
  }
  void TearDown() override {
    platform::sys::restore();
    SuiteTest::TearDown();
  }
  void overlay(const string& name) {
    test::put_file(host("C:\\VARDO\\VARDOLAS\\" + name + ".PCL"), "\x1b&f1S[" + name + "]\x1b&f0S");
  }
  // A print file of `pages` pages of `lines` lines each, a form feed ending each page.
  void print_file(int pages, int lines = 2, const string& name = "STAMPA.PRN") {
    string t;
    for (int p = 1; p <= pages; ++p)
      for (int l = 1; l <= lines; ++l)
        t += "pagina " + std::to_string(p) + " riga " + std::to_string(l) + (l == lines ? "\f" : "") + "\r\n";
    test::put_file(host("C:\\VARDO\\" + name), t);
  }
  string sink(int port = 2) { return test::slurp(root_ / "output" / ("LPT" + std::to_string(port) + ".PRN")); }
  // Names the overlay folder without sending anything (the model is unknown).
  void folder() { LASER("-", "#VARDOLAS\\", "LPT2"); }
  static int count(const string& s, const string& what) {
    int n = 0;
    for (size_t at = s.find(what); at != string::npos; at = s.find(what, at + 1)) ++n;
    return n;
  }
};

const string kSetup = "\x1b" "E\x1b&l26A\x1b&a0P\x1b&l0E\x1b&a0L\x1b&k12H\x1b&l8C\x1b*t300R\x1b&l0L";

TEST_F(Laser, CallsAgainstTheirGoldenBytes) {
  struct Case {
    const char* name;
    string model, file;
    int pages, lines;  // the print file made for a print call
    string golden;     // "" nothing reaches the sink
    int printed;
  };
  const Case cases[] = {
      {"setup with two fonts", "IVA20", "@VARDOLAS\\", 0, 0, "setup-fonts.prn", 0},
      {"setup without fonts", "IVA20", "#VARDOLAS\\", 0, 0, "setup-nofonts.prn", 0},
      {"three modules", "IVA6003", "STAMPA.PRN", 2, 2, "iva60-03.prn", 2},
      {"one module", "IVA6001", "STAMPA.PRN", 2, 2, "iva6001.prn", 2},
      {"thirteen pages", "IVA20", "STAMPA.PRN", 13, 1, "iva20-13.prn", 13},
      {"a page over 90 lines", "IVA68", "STAMPA.PRN", 1, 95, "iva68-95.prn", 2},
      {"one overlay page", "IVA22", "STAMPA.PRN", 2, 1, "iva22.prn", 2},
      {"an unknown model", "IVA99", "STAMPA.PRN", 1, 1, "", 0},
      {"a model text of 3", "IVA", "@VARDOLAS\\", 0, 0, "", 0},
      {"the empty model", "-", "", 0, 0, "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(root_ / "output" / "LPT2.PRN");
    folder();
    if (c.pages) print_file(c.pages, c.lines);
    const LaserResult r = LASER(c.model, c.file, "LPT2");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.pages, c.printed);
    if (c.golden.empty())
      EXPECT_EQ(sink(), "");
    else
      test::expect_golden(golden(c.golden), sink());
  }
}

TEST_F(Laser, PagesAndSetupInShape) {
  // The set-up twice around the fonts in name order, each with its ID.
  LASER("IVA20", "@VARDOLAS\\", "LPT2");
  EXPECT_EQ(sink(), kSetup + "\x1b*c1200D<font 1200>\x1b*c1300D<font 1300>" + kSetup);
  EXPECT_EQ(test::screen_text(1, 27), "Caricamento font laser n. 2");
  // Each page of "IVA60" + "03" over its three overlays, with font, cursor and text length.
  fs::remove(root_ / "output" / "LPT2.PRN");
  print_file(1, 1);
  LASER("IVA6003", "STAMPA.PRN", "LPT2");
  const string page = "\x1b(1200X\x1b&a72h120.24V\x1b&l70F" "pagina 1 riga 1\f\r\n";
  EXPECT_EQ(sink(), "\x1b&f1S[F2412_1]\x1b&f0S" + page + "\x1b&f1S[F2412_2]\x1b&f0S" + page +
                        "\x1b&f1S[F2412_3]\x1b&f0S" + page);
  // An empty file argument is a setup with fonts that keeps the folder.
  fs::remove(root_ / "output" / "LPT2.PRN");
  LASER("IVA20", "", "LPT2");
  EXPECT_EQ(count(sink(), "<font 1200>"), 1);
  // An empty folder is the registry program's laser folder, which has no fonts here.
  fs::remove(root_ / "output" / "LPT2.PRN");
  LASER("IVA20", "@", "LPT2");
  EXPECT_EQ(sink(), kSetup + kSetup);
}

TEST_F(Laser, MissingOrEmptyFilesSendNothingOfTheirOwn) {
  fs::remove(host("C:\\VARDO\\VARDOLAS\\F2412_2.PCL"));
  test::put_file(host("C:\\VARDO\\VARDOLAS\\F2412_3.PCL"), "");
  test::put_file(host("C:\\VARDO\\VARDOLAS\\SFP01300.SFP"), "");
  LASER("IVA20", "@VARDOLAS\\", "LPT2");
  EXPECT_EQ(sink(), kSetup + "\x1b*c1200D<font 1200>\x1b*c1300D" + kSetup);
  fs::remove(root_ / "output" / "LPT2.PRN");
  print_file(1, 1);
  const LaserResult r = LASER("IVA6003", "STAMPA.PRN", "LPT2");
  EXPECT_EQ(r.status, 0);
  const string page = "\x1b(1200X\x1b&a72h120.24V\x1b&l70F" "pagina 1 riga 1\f\r\n";
  // Module 2 has no overlay file: the page still prints over nothing, as does module 3's empty one.
  EXPECT_EQ(sink(), "\x1b&f1S[F2412_1]\x1b&f0S" + page + page + page);
  // A print file that does not exist prints nothing.
  fs::remove(root_ / "output" / "LPT2.PRN");
  EXPECT_EQ(LASER("IVA6001", "NONCE.PRN", "LPT2").pages, 0);
  EXPECT_EQ(sink(), "");
}

TEST_F(Laser, HandleRoutines) {
  int h = 0, written = 0, status = 0;
  // A port: raw bytes, CR and LF as they are.
  HANDLEOPEN("LPT2", h);
  ASSERT_GE(h, 5);
  HANDLEWRITE(h, "a\rb\n", written, status);
  EXPECT_EQ(written, 4);
  EXPECT_EQ(status, 0);
  HANDLECLOSE(h);
  EXPECT_EQ(sink(), "a\rb\n");
  // A port without a printer, a missing file.
  platform::installation().values.erase("printer.lpt3");
  HANDLEOPEN("LPT3", h);
  EXPECT_EQ(h, -1);
  HANDLEWRITE(h, "x", written, status);
  EXPECT_EQ(status, 6);
  EXPECT_EQ(written, 0);
  HANDLEOPEN("NONCE.TXT", h);
  EXPECT_EQ(h, -1);
  // An existing file is written from its start, write after write.
  test::put_file(host("C:\\VARDO\\UNO.TXT"), "......");
  HANDLEOPEN("UNO.TXT", h);
  HANDLEWRITE(h, "ab", written, status);
  HANDLEWRITE(h, "cd", written, status);
  HANDLECLOSE(h);
  EXPECT_EQ(test::slurp(host("C:\\VARDO\\UNO.TXT")), "abcd..");
  // The standard handles are not closed.
  int std_handle = 1;
  HANDLECLOSE(std_handle);
  // Statuses of the device faults.
  struct Row {
    int err, status;
  };
  for (const Row& r : {Row{ENOSPC, -1}, Row{EIO, 29}, Row{EACCES, 5}}) {
    SCOPED_TRACE(r.err);
    HANDLEOPEN("LPT2", h);
    g_budget = 0;
    g_errno = r.err;
    platform::sys::table().write = failing_write;
    HANDLEWRITE(h, "x", written, status);
    platform::sys::restore();
    g_budget = -1;
    EXPECT_EQ(status, r.status);
    EXPECT_EQ(written, 0);
    HANDLECLOSE(h);
  }
  EXPECT_EQ(handle_status(68), 21);  // a printer not ready
  EXPECT_EQ(handle_status(999), 31); // anything else: general failure
}

TEST_F(Laser, ASinkFailingMidPageKeepsTheFirstStatus) {
  folder();
  print_file(3, 2);
  // Page 1 goes out whole; page 2 fails in its lines.
  const string one = test::slurp(host("C:\\VARDO\\VARDOLAS\\F2412_1.PCL")) + "\x1b(1200X\x1b&a72h120.24V\x1b&l70F" +
                     "pagina 1 riga 1\r\npagina 1 riga 2\f\r\n";
  g_budget = static_cast<long>(one.size()) + 40;
  g_errno = EIO;
  platform::sys::table().write = failing_write;
  const LaserResult r = LASER("IVA6001", "STAMPA.PRN", "LPT2");
  platform::sys::restore();
  EXPECT_EQ(r.status, 29);
  EXPECT_EQ(r.pages, 1);
  EXPECT_EQ(sink().substr(0, one.size()), one);
}

// --- the laser form job -----------------------------------------------------------------------

class LaserJob : public Laser {
 protected:
  string state_file() { return test::slurp(host("VARDOUPP.TMP")); }
  bool job(const string& model, int port, const string& file = "STAMPA.PRN") {
    string m = model, f = file;
    int p = port;
    return WTKLASER(m, f, p);
  }
};

TEST_F(LaserJob, JobStates) {
  const string closing = "\x1b*c0F\x1b" "E\r\n";
  struct Case {
    const char* name;
    int port;
    string state;  // VARDOUPP.TMP's line; "none" no file
    bool fonts, closes;
    string state_after;
  };
  const string head = pad("Modulo=1 Port=2", 38);
  const Case cases[] = {
      {"single", 2, "none", true, true, "none"},
      {"mass, no state file", -2, "none", true, false, "none"},
      {"mass, first job", -2, head + " 0", true, false, head + "-1"},
      {"mass, a later job", -2, head + "-1", false, false, head + "-1"},
      {"mass, last job", -2, head + "-2", false, true, head + "-2"},
      // "L" reads as state 0 too: the only job of its run loads the fonts.
      {"mass, last by letter", -2, head + "L ", true, true, head + "-1"},
      {"a state file too short", -2, "Modulo=1 Port=2", true, false, "Modulo=1 Port=2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(root_ / "output" / "LPT2.PRN");
    fs::remove(host("VARDOUPP.TMP"));
    if (c.state != "none") test::put_file(host("VARDOUPP.TMP"), c.state);
    print_file(1, 1);
    EXPECT_TRUE(job("IVA6001", c.port));
    const string out = sink();
    EXPECT_EQ(count(out, "<font 1200>"), c.fonts ? 1 : 0);
    EXPECT_EQ(count(out, kSetup), 2);
    EXPECT_EQ(count(out, "[F2412_1]"), 1);
    EXPECT_EQ(out.size() >= closing.size() && out.substr(out.size() - closing.size()) == closing, c.closes);
    EXPECT_FALSE(fs::exists(host("C:\\VARDO\\STAMPA.PRN")));
    EXPECT_EQ(fs::exists(host("VARDOUPP.TMP")) ? state_file() : "none", c.state_after);
  }
  // The state file lies in the workstation's work folder.
  EXPECT_EQ(host("VARDOUPP.TMP").parent_path(), platform::dospath::workdir());
}

TEST_F(LaserJob, FailuresKeepTheFile) {
  const string head = pad("Modulo=1 Port=2", 38);
  // A port digit outside 1-3 sends nothing anywhere and is not ready.
  for (int port : {4, -10, 0}) {
    SCOPED_TRACE(port);
    print_file(1, 1);
    EXPECT_FALSE(job("IVA6001", port));
    EXPECT_TRUE(fs::exists(host("C:\\VARDO\\STAMPA.PRN")));
    EXPECT_FALSE(fs::exists(host("LPT0")));
  }
  EXPECT_EQ(sink(1) + sink(2) + sink(3), "");
  // A sink that cannot be opened: the file stays, the fonts are still to load.
  test::put_file(host("VARDOUPP.TMP"), head + " 0");
  platform::installation().values["printer.lpt2"] = "file:nonce/LPT2.PRN";
  EXPECT_FALSE(job("IVA6001", -2));
  EXPECT_TRUE(fs::exists(host("C:\\VARDO\\STAMPA.PRN")));
  EXPECT_EQ(state_file(), head + " 0");
  // A sink failing in the middle of a page.
  platform::installation().values["printer.lpt2"] = "file:output/LPT2.PRN";
  g_budget = static_cast<long>(2 * kSetup.size()) + 2 * 19 + 30;
  g_errno = EIO;
  platform::sys::table().write = failing_write;
  EXPECT_FALSE(job("IVA6001", 2));
  platform::sys::restore();
  EXPECT_TRUE(fs::exists(host("C:\\VARDO\\STAMPA.PRN")));
  // A print queue that refuses the job.
  platform::installation().values["printer.lpt3"] = "queue:false";
  print_file(1, 1);
  EXPECT_FALSE(job("IVA6001", 3));
  EXPECT_TRUE(fs::exists(host("C:\\VARDO\\STAMPA.PRN")));
  platform::installation().values["printer.lpt3"] = "queue:true";
  EXPECT_TRUE(job("IVA6001", 3));
  EXPECT_FALSE(fs::exists(host("C:\\VARDO\\STAMPA.PRN")));
  // The empty model of a periodic run: nothing reaches the sink, the job
  // state stays, and with no file nothing is deleted.
  fs::remove(root_ / "output" / "LPT2.PRN");
  EXPECT_TRUE(job("-", -2, ""));
  EXPECT_EQ(sink(), "");
  EXPECT_EQ(state_file(), head + " 0");
}

}  // namespace
}  // namespace vardo
