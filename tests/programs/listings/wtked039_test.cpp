// The sectioned text reader and the print-control markers: sections found
// and ended, page breaks and page numbers, markers, Esc, a missing file, and
// one section in each of two program runs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "library/core/resets.hpp"
#include "library/core/state.hpp"
#include "platform/dosfile.hpp"
#include "platform/keyboard.hpp"
#include "programs/listings/wtked008.hpp"
#include "programs/listings/wtked039.hpp"
#include "tests/support/fixture.hpp"

namespace vardo {
namespace {

using std::string;
using std::vector;

class ReaderTest : public test::SuiteTest {
 protected:
  void SetUp() override {
    SuiteTest::SetUp();
    test::reset_all();
    script("");
  }
  // Every line of section n of `text` as the reader hands them back, with
  // the section number after the last call.
  vector<string> read(int n, const string& text) {
    test::put_file(host("C:\\VARDO\\TESTO"), text);
    vector<string> lines;
    string file = "C:\\VARDO\\TESTO";
    int section = n;
    for (int calls = 0; calls < 100; ++calls) {
      WTKED039(section, file);
      lines.push_back(lib().WLINE);
      if (section == 0) break;
    }
    EXPECT_EQ(section, 0);
    return lines;
  }
};

TEST_F(ReaderTest, SectionsLinesAndMarkers) {
  const string six(70, ' ');
  struct Case {
    const char* what;
    int section;
    string text;
    vector<string> lines;
  } cases[] = {
      {"a section not in the file", 4, "@1\r\nuno\r\n@2\r\ndue\r\n", {""}},
      {"the next section ends it", 1, "@1\r\nuno\r\ndue\r\n@2\r\ntre\r\n", {"uno", "due", ""}},
      {"the section by its number's value", 2, "@1\r\nuno\r\n@02\r\ndue\r\n", {"due"}},
      {"a last line ending in @", 1, "@1\r\nuno\r\nfine@\r\naltro\r\n", {"uno", "fine"}},
      {"the end of the file ends it", 1, "@1\r\nuno\r\nultima", {"uno", "ultima"}},
      {"a page break", 1, "@1\r\nuno\r\n.\r\ndue\r\n", {"uno", "\x0c", "due"}},
      {"page numbers", 1,
       "@1\r\n12\r\n  12  \r\n 7 \r\n012\r\n1234\r\n" + six + "  3\r\n" + six + "012\r\n",
       {"12\x0c", "  12  ", " 7 \x0c", "012", "1234", six + "  3\x0c", six + "012"}},
      {"markers in mode 1", 1, "@1\r\n\xa9parola\xaa\r\na\x98" "b\xa8" "c\r\n",
       {" \x1b" "Eparola \x1b" "F", "a \x0c" "b \x1c" "c"}},
      {"a line past 255 characters", 1, "@1\r\n" + string(300, 'x') + "\r\n", {string(300, 'x')}},
      {"an empty section at the end", 1, "@1", {""}},
  };
  for (const auto& c : cases) {
    test::reset_all();
    script("");
    EXPECT_EQ(read(c.section, c.text), c.lines) << c.what;
    EXPECT_EQ(state().SE, 0) << c.what;
  }
}

TEST_F(ReaderTest, MissingFileEscAndTwoRuns) {
  // A file that cannot be opened: nothing, SE as it was.
  state().SE = 101;
  string file = "C:\\VARDO\\NONCE";
  int section = 3;
  WTKED039(section, file);
  EXPECT_EQ(section, 0);
  EXPECT_EQ(lib().WLINE, "");
  EXPECT_EQ(state().SE, 101);

  // One section a run: a second call in the same run gives nothing more.
  const string text = "@1\r\nuno\r\n@2\r\ndue\r\n";
  test::reset_all();
  script("");
  EXPECT_EQ(read(1, text), vector<string>({"uno", ""}));
  EXPECT_EQ(read(2, text), vector<string>({""}));
  // The next program run reads another section; the file is closed after it.
  reset_modules();
  EXPECT_EQ(read(2, text), vector<string>({"due"}));
  for (int ch = 3; ch <= 20; ++ch) EXPECT_FALSE(platform::dosfile::is_open(ch)) << ch;

  // Esc waiting: section 0, SE 103, the file closed.
  reset_modules();
  test::put_file(host("C:\\VARDO\\TESTO"), text);
  file = "C:\\VARDO\\TESTO";
  section = 1;
  platform::keyboard::push({27, 1, 0});
  WTKED039(section, file);
  EXPECT_EQ(section, 0);
  EXPECT_EQ(state().SE, 103);
  for (int ch = 3; ch <= 20; ++ch) EXPECT_FALSE(platform::dosfile::is_open(ch)) << ch;
}

TEST(Wtked008, MarkersByMode) {
  struct Case {
    int mode;
    string in, out;
  } cases[] = {
      {0, "a\x98" "b\xa9" "c\xaa", "a b c "},
      {1, "a\x98" "b\xa8" "c\xa9\xaa", "a \x0c" "b \x1c" "c \x1b" "E \x1b" "F"},
      {2, "a\x98" "b\xa9" "c\xaa", "a\x0c" "b\xa9" "c\xaa"},
      {1, "\x97\xab plain", "\x97\xab plain"},
  };
  for (auto c : cases) {
    WTKED008(c.mode, c.in);
    EXPECT_EQ(c.in, c.out) << c.mode;
  }
}

}  // namespace
}  // namespace vardo
