/*
 * Prints to the LPT ports as a program does, through the open, print and close of dosfile, and
 * compares the bytes that arrive at the port's sink: a file, a device or the input of a command.
 * On the way a text port completes line ends and folds long lines, while a raw port or a binary
 * channel passes bytes unchanged. File output can be read while the channel is still open, but a
 * queue port holds everything back until end_job. Settings are changed in the installation's
 * values after printer::install(), so a test sets its port before opening it. Failing disks are
 * imitated by swapping the write entry of the system call table.
 */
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
    // Goes first, so that the resets below and the next test run on the real calls even when a
    // test ended early with its failing write still in place.
    sys::restore();
    printer::reset();
    SuiteTest::TearDown();
  }
  // Only the stored value changes; nothing is reinstalled. The tests therefore also rely on a port
  // taking up its setting after install().
  void set_port(int port, const std::string& value) {
    installation().values["printer.lpt" + std::to_string(port)] = value;
  }
  // OPEN name FOR OUTPUT AS #ch: PRINT #ch, text; CLOSE #ch.
  static void print_to(const std::string& name, const std::string& text) {
    // Each call opens and closes channel 7 anew, so two calls in a row show what a port carries
    // from one channel to the next. Channel 7 must be free beforehand.
    dosfile::open(7, name, dosfile::Mode::Output);
    dosfile::print(7, text);
    dosfile::close(7);
  }
};

// Needs no fixture: parse_sink works from the setting and the base folder it is given, without
// looking at the disk, so the paths and commands here need not exist.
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
    // Only a relative path is put under the base: output/LPT1.PRN becomes /inst/output/LPT1.PRN,
    // while /var/spool/x.prn stays. Quotes group blanks into one argument and join with the text
    // they touch, so "a"b gives ab.
    auto s = printer::parse_sink(c.setting, "/inst");
    EXPECT_EQ(s.kind, c.kind) << c.setting;
    EXPECT_EQ(s.path.string(), c.path) << c.setting;
    EXPECT_EQ(s.argv, c.argv) << c.setting;
  }
  // An empty setting means no printer, but a kind with nothing after it is an error, as are a
  // missing or unknown kind and a quote left open.
  for (const char* bad : {"lp -d X", "file:", "queue:", "queue:lp \"open", "pipe:lp"})
    EXPECT_THROW(printer::parse_sink(bad, "/inst"), InstallError) << bad;
}

TEST_F(PrinterTest, PortFileCollectsTheStreamOfEveryChannel) {
  fs::path out = root_ / "output" / "LPT1.PRN";
  // The explicit length keeps the NUL from ending the string early. The literal is split after
  // \x1b because E is a hex digit and would be read as part of the escape.
  const std::string bytes("\x1b" "E\r\nriga\x1a\0\x0c", 10);
  print_to("LPT1:", bytes);
  print_to("C:\\VARDO\\PRN", "seconda");  // PRN is LPT1, in any folder
  // A CR LF pair stays one pair, every other byte passes, no end-of-file mark.
  EXPECT_EQ(slurp(out), bytes + "seconda");
  EXPECT_TRUE(printer::ready(1));
  EXPECT_TRUE(printer::end_job(1));
}

TEST_F(PrinterTest, PortsThatCannotPrintAreUnavailable) {
  // One unusable sink of each kind: a file in a missing folder, a missing device and a command
  // that cannot be found. Each must fail at the open, before the program has printed anything, and
  // leave the channel closed.
  set_port(1, "file:" + (root_ / "missing" / "LPT1.PRN").string());
  set_port(2, "device:" + (root_ / "no-such-device").string());
  set_port(3, "queue:no-such-print-command-here -d X");
  for (int port = 1; port <= 3; ++port) {
    std::string name = "LPT" + std::to_string(port) + ":";
    EXPECT_EQ(error_of([&] { dosfile::open(7, name, dosfile::Mode::Output); }), rterr::kDeviceUnavailable) << name;
    EXPECT_FALSE(printer::ready(port)) << name;
    EXPECT_FALSE(dosfile::is_open(7));
  }
  // A port with no setting at all fails the same way as one whose sink is unusable.
  installation().values.erase("printer.lpt2");
  EXPECT_EQ(error_of([] { dosfile::open(7, "LPT2:", dosfile::Mode::Output); }), rterr::kDeviceUnavailable);
  EXPECT_FALSE(printer::ready(2));
}

TEST_F(PrinterTest, QueueGetsTheWholeJobWhenItEnds) {
  fs::path got = root_ / "output" / "queue job.prn";
  // dd copies its standard input to the file, so the file shows exactly what the command was
  // handed. The quotes are needed because the file name contains a blank.
  set_port(2, "queue:dd \"of=" + got.string() + "\" status=none");
  EXPECT_TRUE(printer::ready(2));
  // The print manager's first start and the printing program: two channels, one job.
  print_to("LPT2:", "\x1b%-12345X");
  dosfile::open(10, "LPT2:", dosfile::Mode::Output);
  dosfile::print(10, "pagina\r\n\x0c");
  EXPECT_FALSE(fs::exists(got));  // nothing is sent before the job ends
  // end_job closes the job, not the channel: channel 10 is still open here, and what it prints
  // next belongs to the following job.
  EXPECT_TRUE(printer::end_job(2));
  EXPECT_EQ(slurp(got), "\x1b%-12345Xpagina\r\n\x0c");

  // The next job starts empty; an empty job sends nothing.
  fs::remove(got);
  dosfile::print(10, "2");
  dosfile::close(10);
  EXPECT_TRUE(printer::end_job(2));
  EXPECT_EQ(slurp(got), "2");
  // With the file removed, even a dd started on empty input would create it again, so its absence
  // below proves that no command ran.
  fs::remove(got);
  EXPECT_TRUE(printer::end_job(2));
  EXPECT_FALSE(fs::exists(got));
}

TEST_F(PrinterTest, QueueThatRefusesTheJobIsReported) {
  // The command false exits with a failure status, which end_job has to pass on as a refused job.
  set_port(3, "queue:false");
  print_to("LPT3:", "riga\r\n");
  EXPECT_FALSE(printer::end_job(3));
  EXPECT_TRUE(printer::end_job(3));  // the refused job is not sent again
}

// A disk that fills up in the middle of a write: the first call writes part
// of the bytes, the next fails with ENOSPC.
ssize_t half_then_full(int fd, const void* buf, size_t n) {
  // The count runs on across tests and is not reset: even calls write half, odd calls fail. A test
  // that made an odd number of calls would leave the next one starting with the failure.
  static int calls = 0;
  if (calls++ % 2 == 0) return sys::real().write(fd, buf, n / 2);
  errno = ENOSPC;
  return -1;
}

TEST_F(PrinterTest, FailedWriteLeavesThePortFileAsItWas) {
  fs::path out = root_ / "output" / "LPT1.PRN";
  dosfile::open(10, "LPT1:", dosfile::Mode::Output);
  dosfile::print(10, "prima\r\n");
  // Swapped in only after the first line is written, so there is earlier content that the failed
  // write must not harm. The half that did reach the disk has to be cut off again, or the retry
  // would print it twice.
  sys::table().write = half_then_full;
  EXPECT_EQ(error_of([] { dosfile::print(10, "seconda riga\r\n"); }), rterr::kDiskFull);
  EXPECT_EQ(slurp(out), "prima\r\n");
  sys::restore();
  dosfile::print(10, "seconda riga\r\n");  // the driver's retry: the line is there once
  dosfile::close(10);
  EXPECT_EQ(slurp(out), "prima\r\nseconda riga\r\n");
}

// What a port's sink gets for the writes of one channel, after the width.
struct TextCase {
  const char* what;
  // Each entry is a separate print on the same open channel, so a CR or a column reached in one
  // must be remembered for the next.
  std::vector<std::string> writes;
  // Text and RawPort both print on an output channel and differ only in the port's mode setting;
  // BinaryChannel leaves the setting alone and writes through a binary open.
  enum { Text, BinaryChannel, RawPort } mode;
  // 255 means no folding, and a value outside 1 to 255 counts as 255.
  int width;
  std::string want;
};

// The letters run on without regard to line ends, so a byte lost or doubled at a fold shifts all
// that follow and shows in the comparison. A shorter result is always the beginning of a longer
// one.
std::string chars(size_t n) {
  std::string s;
  for (size_t i = 0; i < n; ++i) s += static_cast<char>('a' + i % 26);
  return s;
}

TEST_F(PrinterTest, TextPortsAdvanceAtEachCrAndFoldAtTheirWidth) {
  const std::string E = "\x1b";
  const std::string l131 = chars(131), l132 = chars(132), l133 = chars(133), l300 = chars(300);
  // A fold is made only when a further character arrives, not when the line becomes full: at width
  // 132, 132 characters and a CR give one line, while 133 give a full line and a line of one. A CR
  // gets its LF at once, so an LF that follows must not add a second, even when it opens the next
  // write.
  const TextCase cases[] = {
      {"bare CR", {"riga\r"}, TextCase::Text, 255, "riga\r\n"},
      {"CR LF stays one pair", {"riga\r\n"}, TextCase::Text, 255, "riga\r\n"},
      {"CR LF across two writes", {"riga\r", "\naltra\r"}, TextCase::Text, 255, "riga\r\naltra\r\n"},
      {"LF alone", {"riga\n"}, TextCase::Text, 255, "riga\n"},
      {"CR CR", {"a\r\rb"}, TextCase::Text, 255, "a\r\n\r\nb"},
      {"CR CR LF", {"a\r\r\n"}, TextCase::Text, 255, "a\r\n\r\n"},
      {"leading and trailing CR runs", {"\r\r riga\r\r\r"}, TextCase::Text, 255,
       "\r\n\r\n riga\r\n\r\n\r\n"},
      {"form feeds with CR", {"\x0c\rriga\r\x0c"}, TextCase::Text, 255, "\x0c\r\nriga\r\n\x0c"},
      {"bold on and off", {E + "Egrassetto" + E + "F\r"}, TextCase::Text, 255, E + "Egrassetto" + E + "F\r\n"},
      {"CHR(255) is printed", {"a\xff" "b\r"}, TextCase::Text, 255, "a\xff" "b\r\n"},
      {"an escape's parameter byte stays", {E + "3\r" "x\r"}, TextCase::Text, 255, E + "3\r" "x\r\n"},
      {"width 255 never folds", {l300 + "\r"}, TextCase::Text, 255, l300 + "\r\n"},
      {"131 of 132", {l131 + "\r"}, TextCase::Text, 132, l131 + "\r\n"},
      {"132 of 132", {l132 + "\r"}, TextCase::Text, 132, l132 + "\r\n"},
      {"133 of 132", {l133 + "\r"}, TextCase::Text, 132, l132 + "\r\n" + l133.substr(132) + "\r\n"},
      {"300 of 132", {l300 + "\r"}, TextCase::Text, 132,
       l300.substr(0, 132) + "\r\n" + l300.substr(132, 132) + "\r\n" + l300.substr(264) + "\r\n"},
      {"the column carries across writes", {"12345", "67890", "ab\r"}, TextCase::Text, 10, "1234567890\r\nab\r\n"},
      {"LF and FF start a new line", {"123456\n7890ab\x0c" "cdefghijkl"}, TextCase::Text, 10,
       "123456\n7890ab\x0c" "cdefghijkl"},
      {"escape letters count but are never cut", {"123456789" + E + "Eab\r"}, TextCase::Text, 10,
       "123456789" + E + "E\r\nab\r\n"},
      {"width 0 counts as 255", {l300}, TextCase::Text, 0, l300},
      {"a negative width counts as 255", {l300}, TextCase::Text, -1, l300},
      {"width 256 counts as 255", {l300}, TextCase::Text, 256, l300},
      {"a binary channel is raw", {"a\rb\r", l300}, TextCase::BinaryChannel, 132, "a\rb\r" + l300},
      {"a port marked raw", {"a\rb\r", l300}, TextCase::RawPort, 132, "a\rb\r" + l300},
  };
  fs::path out = root_ / "output" / "LPT1.PRN";
  for (const auto& c : cases) {
    // A port file is appended to, so the output of the case before has to go first.
    fs::remove(out);
    // This also drops the width, so set_device_width must come after it.
    printer::reset_device_text();
    if (c.mode == TextCase::RawPort)
      installation().values["printer.lpt1.mode"] = " RAW ";
    else
      installation().values.erase("printer.lpt1.mode");
    printer::set_device_width(1, c.width);
    if (c.mode == TextCase::BinaryChannel) {
      // Every put_bytes names position 1, yet the expected text is the writes one after another: a
      // port has no position to go back to.
      dosfile::open(7, "LPT1:", dosfile::Mode::Binary);
      for (const auto& w : c.writes) dosfile::put_bytes(7, 1, w);
    } else {
      dosfile::open(7, "LPT1:", dosfile::Mode::Output);
      for (const auto& w : c.writes) dosfile::print(7, w);
    }
    dosfile::close(7);
    EXPECT_EQ(slurp(out), c.want) << c.what;
  }
}

TEST_F(PrinterTest, EachProgramStartsWithoutAWidth) {
  fs::path out = root_ / "output" / "LPT2.PRN";
  const std::string line = chars(140) + "\r";
  printer::set_device_width(2, 132);
  print_to("LPT2:", line);
  EXPECT_EQ(slurp(out), chars(132) + "\r\n" + chars(140).substr(132) + "\r\n");
  // The same 140 characters, folded after 132 a moment ago, now pass whole because the width is
  // gone.
  printer::reset_device_text();  // the next program's start (a module reset of the library)
  print_to("LPT2:", line);
  printer::set_device_width(2, 40);
  print_to("LPT2:", line);
  // Three runs in one file: 132 + 8 characters at width 132, 140 unfolded after the reset, then 40
  // + 40 + 40 + 20 at width 40.
  EXPECT_EQ(slurp(out), chars(132) + "\r\n" + chars(140).substr(132) + "\r\n" + chars(140) + "\r\n" +
                            chars(40) + "\r\n" + chars(80).substr(40) + "\r\n" + chars(120).substr(80) + "\r\n" +
                            chars(140).substr(120) + "\r\n");
  // Each port has its own width.
  EXPECT_EQ(slurp(root_ / "output" / "LPT1.PRN"), "");
  print_to("LPT1:", line);
  EXPECT_EQ(slurp(root_ / "output" / "LPT1.PRN"), line + "\n");
}

TEST_F(PrinterTest, LongAndControlOnlyLinesAreWrittenWhole) {
  fs::path out = root_ / "output" / "LPT1.PRN";
  std::string controls;
  // CR, LF and ESC are left out because the text handling acts on them. The other 29 control
  // bytes, NUL and 0x1A among them, must arrive unchanged and with no line end added.
  for (int b = 0; b < 32; ++b)
    if (b != '\r' && b != '\n' && b != 27) controls += static_cast<char>(b);
  print_to("LPT1:", controls);
  EXPECT_EQ(slurp(out), controls);

  fs::remove(out);
  printer::set_device_width(1, 132);
  const std::string big = chars(50000);
  print_to("LPT1:", big + "\r");
  std::string got = slurp(out), want;
  // 50000 characters make 378 full lines of 132 and a last one of 104, whose line end comes from
  // the CR instead of a fold.
  for (size_t i = 0; i < big.size(); i += 132) want += big.substr(i, 132) + "\r\n";
  EXPECT_EQ(got, want);
}

TEST_F(PrinterTest, AnUndoneWriteLeavesTheLineAsItWas) {
  // A write that fails part way is cut back, and the port's column with it:
  // the retry of the same bytes folds where the first try would have.
  fs::path out = root_ / "output" / "LPT1.PRN";
  // With the column put back to 0, the retry's 8 characters and "90" fill the line and "ab" folds.
  // Had the failed try left the column at 8, the retry itself would fold after "12".
  printer::set_device_width(1, 10);
  dosfile::open(10, "LPT1:", dosfile::Mode::Output);
  dosfile::print(10, "prima\r");
  sys::table().write = half_then_full;
  EXPECT_EQ(error_of([] { dosfile::print(10, "12345678"); }), rterr::kDiskFull);
  EXPECT_EQ(slurp(out), "prima\r\n");
  sys::restore();
  dosfile::print(10, "12345678");
  dosfile::print(10, "90ab\r");
  dosfile::close(10);
  EXPECT_EQ(slurp(out), "prima\r\n1234567890\r\nab\r\n");
}

TEST_F(PrinterTest, AModeOtherThanTextOrRawLeavesThePortWithoutAPrinter) {
  installation().values["printer.lpt1.mode"] = "cooked";
  // The sink itself reports the bad setting as an installation error, but ready and open turn it
  // into an ordinary answer, so a program sees an unavailable device instead of an unknown
  // exception.
  EXPECT_THROW(printer::sink(1), InstallError);
  EXPECT_FALSE(printer::ready(1));
  EXPECT_EQ(error_of([] { dosfile::open(7, "LPT1:", dosfile::Mode::Output); }), rterr::kDeviceUnavailable);
  installation().values["printer.lpt1.mode"] = "Text";
  EXPECT_FALSE(printer::sink(1).raw);
  installation().values["printer.lpt1.mode"] = "raw";
  EXPECT_TRUE(printer::sink(1).raw);
}

TEST_F(PrinterTest, DevicesAreWrittenDirectly) {
  // On Linux /dev/full can be opened but refuses every write with ENOSPC, so the error appears at
  // the print and not at the open.
  set_port(2, "device:/dev/full");
  set_port(3, "device:/dev/null");
  dosfile::open(7, "LPT2:", dosfile::Mode::Output);
  EXPECT_EQ(error_of([] { dosfile::print(7, "x"); }), rterr::kDiskFull);
  // The failed print leaves the channel open, and print_to below needs channel 7 again.
  dosfile::close(7);
  print_to("LPT3:", "x");
  EXPECT_TRUE(printer::ready(3));
}

}  // namespace
}  // namespace platform
