/*
 * Steps WTKED609 through text files opened in binary mode on channel 3, checking both the line
 * returned and the byte position left in `pos`. A negative position binds the channel; after that,
 * zero continues from where the last call stopped and a positive position counts from that byte.
 * The routine keeps its place between calls, so the order of calls within a test matters.
 */
#include "library/screen/wtked609.hpp"

#include <gtest/gtest.h>

#include "library/core/basic.hpp"
#include "platform/dosfile.hpp"
#include "tests/support/fixture.hpp"

namespace vardo {
namespace {

namespace dosfile = platform::dosfile;

class LineReader : public test::SuiteTest {
 protected:
  // Writes the lines through a sequential output channel (CR LF each, CHR(26)
  // at the close) and opens the file for binary access on channel 3.
  void make(const std::vector<std::string>& lines, const std::string& tail = "") {
    dosfile::open(2, kName, dosfile::Mode::Output);
    for (const auto& l : lines) dosfile::print_line(2, l);
    if (!tail.empty()) dosfile::print(2, tail);
    dosfile::close(2);
    dosfile::open(3, kName, dosfile::Mode::Binary);
  }
  // One call; returns the line and leaves the position in `pos`.
  std::string call(int n, double& pos, std::string line = "x") {
    WTKED609(n, pos, line);
    return line;
  }
  static constexpr const char* kName = "C:\\VARDO\\LINES.TXT";
};

TEST_F(LineReader, ReadsForwardAndBackByPosition) {
  make({"uno", "due\ftre", "", "quattro"});
  // uno\r\n = 1-5, due\ftre\r\n = 6-14, \r\n = 15-16, quattro\r\n = 17-25, CHR(26) = 26
  double pos = -1;
  EXPECT_EQ(call(3, pos, ""), "");  // bound, nothing read
  EXPECT_EQ(pos, 1);
  // The form feed counts in the positions but is dropped from the line. After a move back or a
  // zero move, the next 1 returns the same line again: 15, 15, then 17. From 6, a count of 3 takes
  // 6, 15 and 17. Going too far stops at byte 1 or at the CHR(26) on 26.
  struct Step {
    int n;
    double pos;  // in
    const char* line;
    double out;
  } steps[] = {
      {1, 0, "uno", 1},        {1, 0, "duetre", 6},  {1, 0, "", 15},      {1, 0, "quattro", 17},
      {1, 0, "\x1A", 26},      {1, 0, "\x1A", 26},   {-1, 0, "\x1A", 26}, {-2, 0, "", 15},
      {0, 0, "", 15},          {1, 0, "", 15},       {1, 0, "quattro", 17},
      {2, 1, "duetre", 6},     {-5, 0, "uno", 1},    {0, 17, "quattro", 17},
      {3, 6, "quattro", 17},   {1, 200, "\x1A", 26},
  };
  for (const auto& st : steps) {
    SCOPED_TRACE(std::to_string(st.n) + " at " + std::to_string(st.pos));
    pos = st.pos;
    EXPECT_EQ(call(st.n, pos), st.line);
    EXPECT_EQ(pos, st.out);
  }
  // Binding with a line asks for the line at the position.
  pos = -6;
  EXPECT_EQ(call(3, pos, "x"), "duetre");
  // A bare reposition.
  pos = 15;
  EXPECT_EQ(call(0, pos, ""), "");
  EXPECT_EQ(pos, 15);
  pos = 0;
  EXPECT_EQ(call(1, pos), "");
}

TEST_F(LineReader, EmptyFileAndALastLineWithoutItsEnd) {
  make({});
  double pos = -1;
  call(3, pos, "");
  pos = 0;
  EXPECT_EQ(call(1, pos), "\x1A");
  dosfile::close(3);
  dosfile::kill(kName);
  dosfile::open(3, kName, dosfile::Mode::Binary);
  // Written as raw bytes, so neither CR LF nor CHR(26) ends the file: "last" starts at 4 and the
  // end is reported at 7, the file's length.
  dosfile::put_bytes(3, 1, "a\r\nlast");
  pos = -1;
  call(3, pos, "");
  pos = 0;
  EXPECT_EQ(call(2, pos), "last");
  EXPECT_EQ(pos, 4);
  pos = 0;
  EXPECT_EQ(call(1, pos), "\x1A");
  EXPECT_EQ(pos, 7);
  pos = 0;
  EXPECT_EQ(call(-1, pos), "last");
}

TEST_F(LineReader, LinesOfAnyLengthInFilesOfAnySize) {
  const std::string long_line = string_of(10000, 'L') + "end";
  std::vector<std::string> lines;
  for (int i = 0; i < 30000; ++i) lines.push_back(i == 20000 ? long_line : "riga " + std::to_string(i) + string_of(40, '.'));
  make(lines);
  ASSERT_GT(dosfile::lof(3), 1000000);
  double pos = -1;
  call(3, pos, "");
  pos = 0;
  EXPECT_EQ(call(20001, pos), long_line);
  const double at = pos;
  // The 20000 lines before it take 47 characters each plus 88890 digits in all, so the long line
  // starts at 1028891.
  EXPECT_GT(at, 999999);
  pos = 0;
  EXPECT_EQ(call(1, pos), "riga 20001" + string_of(40, '.'));
  pos = 0;
  // Two lines back from 20001 crosses the long line at 20000.
  EXPECT_EQ(call(-2, pos), "riga 19999" + string_of(40, '.'));
  pos = 0;
  EXPECT_EQ(call(1, pos), "riga 19999" + string_of(40, '.'));
  pos = 0;
  EXPECT_EQ(call(1, pos), long_line);
  EXPECT_EQ(pos, at);
  // From the end backwards.
  pos = -(dosfile::lof(3) + 1);
  call(3, pos, "");
  pos = 0;
  EXPECT_EQ(call(-1, pos), "\x1A");
  pos = 0;
  EXPECT_EQ(call(-1, pos), "riga 29999" + string_of(40, '.'));
}

}  // namespace
}  // namespace vardo
