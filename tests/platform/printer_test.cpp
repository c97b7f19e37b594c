#include "platform/printer.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>

#include "platform/dosfile.hpp"
#include "platform/install.hpp"
#include "platform/runerror.hpp"
#include "platform/syscalls.hpp"
#include "tests/support/fixture.hpp"

namespace platform {
namespace {

namespace fs = std::filesystem;


using vardo::test::error_of;
using vardo::test::slurp;

class PrinterTest : public vardo::test::SuiteTest {
 protected:
  void SetUp() override {
    SuiteTest::SetUp();
    printer::install();
  }
  void TearDown() override {
    sys::restore();
    printer::reset();
    SuiteTest::TearDown();
  }
  void set_port(int port, const std::string& value) {
    installation().values["printer.lpt" + std::to_string(port)] = value;
  }
  // OPEN name FOR OUTPUT AS #ch: PRINT #ch, text; CLOSE #ch.
  static void print_to(const std::string& name, const std::string& text) {
    dosfile::open(7, name, dosfile::Mode::Output);
    dosfile::print(7, text);
    dosfile::close(7);
  }
};

TEST(PrinterSettings, SinksAreReadFromTheirSetting) {
  struct Case {
    const char* setting;
    printer::Sink::Kind kind;
    std::string path;
    std::vector<std::string> argv;
  } cases[] = {
      {"file:output/LPT1.PRN", printer::Sink::Kind::File, "/inst/output/LPT1.PRN", {}},
      {"  FILE: /var/spool/x.prn ", printer::Sink::Kind::File, "/var/spool/x.prn", {}},
      {"device:/dev/usb/lp0", printer::Sink::Kind::Device, "/dev/usb/lp0", {}},
      {"queue:lp -d OFFICE -o raw", printer::Sink::Kind::Queue, "", {"lp", "-d", "OFFICE", "-o", "raw"}},
      {"queue: lp  -d \"Sala riunioni\" -t \"a\"b", printer::Sink::Kind::Queue, "",
       {"lp", "-d", "Sala riunioni", "-t", "ab"}},
      {"", printer::Sink::Kind::None, "", {}},
  };
  for (const auto& c : cases) {
    auto s = printer::parse_sink(c.setting, "/inst");
    EXPECT_EQ(s.kind, c.kind) << c.setting;
    EXPECT_EQ(s.path.string(), c.path) << c.setting;
    EXPECT_EQ(s.argv, c.argv) << c.setting;
  }
  for (const char* bad : {"lp -d X", "file:", "queue:", "queue:lp \"open", "pipe:lp"})
    EXPECT_THROW(printer::parse_sink(bad, "/inst"), InstallError) << bad;
}

TEST_F(PrinterTest, PortFileCollectsTheRawStreamOfEveryChannel) {
  fs::path out = root_ / "output" / "LPT1.PRN";
  const std::string bytes("\x1b" "E\r\nriga\x1a\0\x0c", 10);
  print_to("LPT1:", bytes);
  print_to("C:\\VARDO\\PRN", "seconda");  // PRN is LPT1, in any folder
  // No line-end translation and no end-of-file mark.
  EXPECT_EQ(slurp(out), bytes + "seconda");
  EXPECT_TRUE(printer::ready(1));
  EXPECT_TRUE(printer::end_job(1));
}

TEST_F(PrinterTest, PortsThatCannotPrintAreUnavailable) {
  set_port(1, "file:" + (root_ / "missing" / "LPT1.PRN").string());
  set_port(2, "device:" + (root_ / "no-such-device").string());
  set_port(3, "queue:no-such-print-command-here -d X");
  for (int port = 1; port <= 3; ++port) {
    std::string name = "LPT" + std::to_string(port) + ":";
    EXPECT_EQ(error_of([&] { dosfile::open(7, name, dosfile::Mode::Output); }), rterr::kDeviceUnavailable) << name;
    EXPECT_FALSE(printer::ready(port)) << name;
    EXPECT_FALSE(dosfile::is_open(7));
  }
  installation().values.erase("printer.lpt2");
  EXPECT_EQ(error_of([] { dosfile::open(7, "LPT2:", dosfile::Mode::Output); }), rterr::kDeviceUnavailable);
  EXPECT_FALSE(printer::ready(2));
}

TEST_F(PrinterTest, QueueGetsTheWholeJobWhenItEnds) {
  fs::path got = root_ / "output" / "queue job.prn";
  set_port(2, "queue:dd \"of=" + got.string() + "\" status=none");
  EXPECT_TRUE(printer::ready(2));
  // The print manager's first start and the printing program: two channels, one job.
  print_to("LPT2:", "\x1b%-12345X");
  dosfile::open(10, "LPT2:", dosfile::Mode::Output);
  dosfile::print(10, "pagina\r\n\x0c");
  EXPECT_FALSE(fs::exists(got));  // nothing is sent before the job ends
  EXPECT_TRUE(printer::end_job(2));
  EXPECT_EQ(slurp(got), "\x1b%-12345Xpagina\r\n\x0c");

  // The next job starts empty; an empty job sends nothing.
  fs::remove(got);
  dosfile::print(10, "2");
  dosfile::close(10);
  EXPECT_TRUE(printer::end_job(2));
  EXPECT_EQ(slurp(got), "2");
  fs::remove(got);
  EXPECT_TRUE(printer::end_job(2));
  EXPECT_FALSE(fs::exists(got));
}

TEST_F(PrinterTest, QueueThatRefusesTheJobIsReported) {
  set_port(3, "queue:false");
  print_to("LPT3:", "riga\r\n");
  EXPECT_FALSE(printer::end_job(3));
  EXPECT_TRUE(printer::end_job(3));  // the refused job is not sent again
}

// A disk that fills up in the middle of a write: the first call writes part
// of the bytes, the next fails with ENOSPC.
ssize_t half_then_full(int fd, const void* buf, size_t n) {
  static int calls = 0;
  if (calls++ % 2 == 0) return sys::real().write(fd, buf, n / 2);
  errno = ENOSPC;
  return -1;
}

TEST_F(PrinterTest, FailedWriteLeavesThePortFileAsItWas) {
  fs::path out = root_ / "output" / "LPT1.PRN";
  dosfile::open(10, "LPT1:", dosfile::Mode::Output);
  dosfile::print(10, "prima\r\n");
  sys::table().write = half_then_full;
  EXPECT_EQ(error_of([] { dosfile::print(10, "seconda riga\r\n"); }), rterr::kDiskFull);
  EXPECT_EQ(slurp(out), "prima\r\n");
  sys::restore();
  dosfile::print(10, "seconda riga\r\n");  // the driver's retry: the line is there once
  dosfile::close(10);
  EXPECT_EQ(slurp(out), "prima\r\nseconda riga\r\n");
}

TEST_F(PrinterTest, DevicesAreWrittenDirectly) {
  set_port(2, "device:/dev/full");
  set_port(3, "device:/dev/null");
  dosfile::open(7, "LPT2:", dosfile::Mode::Output);
  EXPECT_EQ(error_of([] { dosfile::print(7, "x"); }), rterr::kDiskFull);
  dosfile::close(7);
  print_to("LPT3:", "x");
  EXPECT_TRUE(printer::ready(3));
}

}  // namespace
}  // namespace platform
