#include "platform/printer.hpp"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <functional>
#include <fstream>
#include <sstream>

#include "platform/install.hpp"
#include "platform/runerror.hpp"
#include "tests/support/fixture.hpp"

namespace platform {
namespace {

namespace fs = std::filesystem;

std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

class PrinterTest : public vardo::test::SuiteTest {
 protected:
  void TearDown() override {
    printer::close_all();
    for (int p = 1; p <= printer::kPorts; ++p) printer::set_width(p, 255);
    SuiteTest::TearDown();
  }
  void set_port(int port, const std::string& value) {
    installation().values["printer.lpt" + std::to_string(port)] = value;
  }
  int code_of(const std::function<void()>& f) {
    try {
      f();
    } catch (const RuntimeError& e) {
      return e.code;
    }
    return 0;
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

TEST(PrinterSettings, DeviceNamesGiveTheirPort) {
  struct Case {
    const char* name;
    int port;
  } cases[] = {{"LPT1:", 1}, {"lpt2", 2}, {"LPT3:", 3}, {"PRN", 1}, {"prn:", 1},
               {"LPT9:", 9}, {"LPT0:", 0}, {"LPT10", 0}, {"COM1:", 0}, {"LPT1.TXT", 0}};
  for (const auto& c : cases) EXPECT_EQ(printer::port_of(c.name), c.port) << c.name;
}

TEST_F(PrinterTest, FileSinkCollectsTheRawStreamOfEveryJob) {
  fs::path out = root_ / "output" / "LPT1.PRN";
  std::string bytes = std::string("\x1b" "E\r\nriga\x1a\0\x0c", 10);
  int a = printer::open(1);
  printer::write(a, bytes);
  printer::close(a);
  int b = printer::open(1);
  printer::write(b, "seconda");
  printer::close(b);
  EXPECT_EQ(slurp(out), bytes + "seconda");
  EXPECT_TRUE(printer::ready(1));
}

TEST_F(PrinterTest, PortsThatCannotPrintGiveDeviceUnavailable) {
  set_port(2, "device:" + (root_ / "no-such-device").string());
  set_port(3, "queue:no-such-print-command-here -d X");
  installation().values.erase("printer.lpt1");
  struct Case {
    int port;
  } cases[] = {{1}, {2}, {3}, {4}, {9}};
  for (const auto& c : cases) {
    EXPECT_EQ(code_of([&] { printer::open(c.port); }), rterr::kDeviceUnavailable) << c.port;
    EXPECT_FALSE(printer::ready(c.port)) << c.port;
  }
  // A file sink whose folder is missing cannot be written.
  set_port(1, "file:" + (root_ / "missing" / "LPT1.PRN").string());
  EXPECT_FALSE(printer::ready(1));
  EXPECT_EQ(code_of([] { printer::open(1); }), rterr::kDeviceUnavailable);
}

TEST_F(PrinterTest, QueueGetsTheWholeJobWhenItEnds) {
  fs::path got = root_ / "output" / "queue job.prn";
  set_port(2, "queue:dd \"of=" + got.string() + "\" status=none");
  EXPECT_TRUE(printer::ready(2));
  int j = printer::open(2);
  printer::write(j, "\x1b%-12345X");
  printer::write(j, "pagina\r\n\x0c");
  EXPECT_FALSE(fs::exists(got));  // nothing is sent before the job ends
  printer::close(j);
  EXPECT_EQ(slurp(got), "\x1b%-12345Xpagina\r\n\x0c");

  // An empty job (the open-and-close test of a port) sends nothing.
  fs::remove(got);
  printer::close(printer::open(2));
  EXPECT_FALSE(fs::exists(got));
}

TEST_F(PrinterTest, QueueThatRefusesTheJobIsAnError) {
  set_port(3, "queue:false");
  int j = printer::open(3);
  printer::write(j, "riga\r\n");
  EXPECT_EQ(code_of([&] { printer::close(j); }), rterr::kDeviceIO);
  EXPECT_EQ(printer::port_of_job(j), 0);  // released all the same
}

TEST_F(PrinterTest, FailedWriteLeavesTheFileAsItWas) {
  fs::path out = root_ / "output" / "LPT1.PRN";
  int j = printer::open(1);
  printer::write(j, std::string(90, 'a'));
  // The file may not grow past 100 bytes: the next write is cut half-way.
  std::signal(SIGXFSZ, SIG_IGN);
  rlimit old {};
  getrlimit(RLIMIT_FSIZE, &old);
  rlimit lim = old;
  lim.rlim_cur = 100;
  setrlimit(RLIMIT_FSIZE, &lim);
  int code = code_of([&] { printer::write(j, std::string(20, 'b')); });
  setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, SIG_DFL);
  EXPECT_NE(code, 0);
  EXPECT_EQ(slurp(out), std::string(90, 'a'));
  // The retry of the same line after the failure appends it once.
  printer::write(j, std::string(20, 'b'));
  printer::close(j);
  EXPECT_EQ(slurp(out), std::string(90, 'a') + std::string(20, 'b'));
}

TEST_F(PrinterTest, FullDeviceIsAnErrorAndNullDeviceTakesEverything) {
  set_port(2, "device:/dev/full");
  set_port(3, "device:/dev/null");
  int full = printer::open(2);
  EXPECT_EQ(code_of([&] { printer::write(full, "x"); }), rterr::kDeviceIO);
  int null = printer::open(3);
  printer::write(null, "x");
  EXPECT_TRUE(printer::ready(3));
}

TEST_F(PrinterTest, WidthFoldsLongLinesLikeTheRunTime) {
  fs::path out = root_ / "output" / "LPT1.PRN";
  printer::set_width(1, 4);
  int j = printer::open(1);
  printer::write(j, "abcdefghij\r\nxy");
  printer::write(j, "zw!");
  printer::close(j);
  EXPECT_EQ(slurp(out), "abcd\r\nefgh\r\nij\r\nxyzw\r\n!");
}

}  // namespace
}  // namespace platform
