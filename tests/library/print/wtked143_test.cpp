/*
 * Checks how a filter rewrites one print line in place. The filter remembers its mode between
 * calls, so a case first sends a control line, if it has one, and then the line under test. The
 * result also depends on whether channel 10 already holds output.
 */
#include "library/print/wtked143.hpp"

#include <gtest/gtest.h>

#include "platform/dosfile.hpp"
#include "tests/support/fixture.hpp"

namespace vardo {
namespace {

using std::string;
namespace dosfile = platform::dosfile;

string control(char k) { return string("\x87\x87\x0c") + k + "\x87\x87"; }

class Wtked143Test : public test::SuiteTest {};

TEST_F(Wtked143Test, EachModeReworksPageBreaksLineEndsAndEscapes) {
  const string rule(80, '\xc4');
  // The length is explicit because a plain "\0\0" would give an empty string.
  const string nul2("\0\0", 2);
  struct Case {
    const char* what;
    string mode;      // control line sent first ("" = preview)
    bool written;     // channel 10 already holds something
    // Literals are split where a hex escape meets a letter such as "a", which would otherwise
    // extend the escape. In the escapes case ESC "3" takes its value byte 1 along, while \x7f
    // comes out as ESC.
    string in, want;
  } cases[] = {
      {"preview, first line", "", false, "riga\r", "\r\nriga\r\n"},
      {"preview, page break drawn as a rule", "", true, "\x0cTitolo\r", "\r\n" + rule + "\r\n\r\nTitolo\r\n"},
      {"preview keeps the end mark", "", true, "fine\r\x0c" + nul2, "fine\r\n\r\n" + rule + "\r\n\r\n" + nul2},
      {"text, blanks before the line end cut", control('\x1c'), true, "abc   \r", "abc\r\n"},
      {"text, page break kept as a form feed", control('\x1c'), true, "\x0c" "abc\r", "\r\n\x0c\r\n\r\nabc\r\n"},
      {"text, last line ends at its page break", control('\x1c'), true, "fine\r\x0c" + nul2, "fine\r\n\r\n\x0c"},
      {"sheet keeps the blanks", control('\x1d'), true, "a  \r", "a  \r\n"},
      {"sheet without a page break loses the mark", control('\x1e'), true, "fine\r" + nul2, "fine\r\n"},
      {"word processor keeps form feeds, adds nothing", control('\x1b'), false, "\x0c" "abc  \r", "\x0c" "abc  \r\n"},
      {"escapes go with their value bytes", control('\x1b'), true,
       "\x1b" "EX\x1b" "3\x01Y\x1b" "C" + string(1, '\0') + "BZ\x0f\x12W\x7f" "E", "XYBZW\x1b" "E"},
      {"end-of-export mark goes back to preview", control('\x1c'), true, "\x87\x87\x87\x87", "\x87\x87\x87\x87"},
  };
  for (const auto& c : cases) {
    test::reset_all();
    // With nothing written, preview puts an extra line end in front: "riga\r" becomes
    // "\r\nriga\r\n".
    if (c.written) {
      dosfile::open(10, "C:\\VARDO\\OUT.TXT", dosfile::Mode::Output);
      dosfile::print(10, "x");
    }
    if (!c.mode.empty()) {
      string m = c.mode;
      WTKED143(m);
      EXPECT_EQ(m, c.mode) << c.what << ": control lines pass unchanged";
    }
    string line = c.in;
    WTKED143(line);
    EXPECT_EQ(line, c.want) << c.what;
    dosfile::close_all();
  }
  // After the end-of-export mark the filter is in preview mode again.
  string line = "\x0c";
  // No reset precedes this call, so the end-of-export case must stay last in the table.
  WTKED143(line);
  EXPECT_EQ(line, "\r\n\r\n" + rule + "\r\n\r\n");
}

}  // namespace
}  // namespace vardo
