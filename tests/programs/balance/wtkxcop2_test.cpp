// The checked copy: XCOPY through the command interpreter, LFILE's sizes from
// a DIR listing, and the statuses of WTKXCOP2 for each way a copy can go.
#include <gtest/gtest.h>

#include <filesystem>

#include "library/core/state.hpp"
#include "platform/dosdir.hpp"
#include "platform/dosfile.hpp"
#include "platform/dospath.hpp"
#include "platform/dosshell.hpp"
#include "programs/balance/lfile.hpp"
#include "programs/balance/wtkxcop2.hpp"
#include "tests/support/fixture.hpp"

namespace vardo::balance {
namespace {

namespace fs = std::filesystem;
using test::put_file;
using test::slurp;

class CheckedCopy : public test::SuiteTest {
 protected:
  void SetUp() override {
    SuiteTest::SetUp();
    script("");
    state().MSGROW = 1;
    state().MSGCOL = 33;
    platform::dosdir::mkdir("C:\\CP");
  }
  fs::path work(const char* name) { return platform::dospath::workdir() / name; }
  void answers(const char* text) {
    fs::remove(work("XCOMSG"));
    if (text) put_file(work("XCOMSG"), text);
  }
  std::string first_line(const char* name) {
    std::string t = slurp(work(name));
    return t.substr(0, t.find('\r'));
  }
};

TEST_F(CheckedCopy, XcopyAnswersFromTheFileAndCountsTheCopies) {
  put_file(host("C:\\CP\\SRC.TXT"), "abcdef");
  struct Case {
    const char* answers;  // XCOMSG's content, nullptr for no file
    const char* line;
    const char* made;     // the file that must hold the copy ("" none)
    const char* first;    // the start of the output
  } cases[] = {
      {"F\r\n", "XCOPY C:\\CP\\SRC.TXT C:\\CP\\ONE.TXT/Q/Y <XCOMSG>NULMSG", "C:\\CP\\ONE.TXT", "Nel percorso"},
      {"D\r\n", "XCOPY C:\\CP\\SRC.TXT C:\\CP\\SUB/Q/Y <XCOMSG>NULMSG", "C:\\CP\\SUB\\SRC.TXT", "Nel percorso"},
      {nullptr, "XCOPY C:\\CP\\SRC.TXT C:\\CP\\TWO.TXT/Q/Y <XCOMSG>NULMSG", "", "Nel percorso"},
      // An existing target is a file: no question, replaced under /Y.
      {"", "XCOPY C:\\CP\\SRC.TXT C:\\CP\\ONE.TXT/Q/Y <XCOMSG>NULMSG", "C:\\CP\\ONE.TXT", "1 File copiati"},
      // A folder ending in "\" keeps the name.
      {"", "XCOPY C:\\CP\\SRC.TXT C:\\CP\\SUB\\ /Q/Y <XCOMSG>NULMSG", "C:\\CP\\SUB\\SRC.TXT", "1 File copiati"},
      // Without /Y an existing file is replaced only on "S".
      {"N\r\n", "XCOPY C:\\CP\\SRC.TXT C:\\CP\\ONE.TXT/Q <XCOMSG>NULMSG", "", "Sovrascrivere"},
      {"", "XCOPY C:\\CP\\NONE.TXT C:\\CP\\X.TXT/Q/Y <XCOMSG>NULMSG", "", "File non trovato - C:\\CP\\NONE.TXT"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    answers(c.answers);
    if (*c.made && std::string(c.first) == "Nel percorso") fs::remove(host(c.made));
    platform::dosshell::run(c.line);
    EXPECT_EQ(first_line("NULMSG").substr(0, std::string(c.first).size()), c.first);
    if (*c.made) {
      EXPECT_EQ(slurp(host(c.made)), "abcdef");
    }
  }
  EXPECT_FALSE(fs::exists(host("C:\\CP\\TWO.TXT")));
  // "<" stays refused for any other command.
  EXPECT_EQ(platform::dosshell::run("DIR C:\\CP <XCOMSG >DIRMSG"), 1);
}

TEST_F(CheckedCopy, LfileSumsTheSizesOfTheListing) {
  put_file(host("C:\\CP\\A.DAT"), std::string(1234, 'x'));
  put_file(host("C:\\CP\\AB.DAT"), std::string(10, 'x'));
  put_file(host("C:\\CP\\A"), std::string(7, 'x'));
  struct Case {
    const char* path;
    double size;
    int se;
  } cases[] = {
      {"C:\\CP\\A.DAT", 1234, 0},
      {"C:\\CP\\A*.DAT", 1244, 0},
      {"C:\\CP\\A", 7, 0},
      {"C:\\CP\\*.*", 1251, 0},
      {"C:\\CP\\NONE.DAT", 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    double size = -1;
    LFILE(c.path, size);
    EXPECT_EQ(size, c.size);
    EXPECT_EQ(state().SE, c.se);
  }
  double size = 0;
  LFILE("C:\\CP\\A.DAT", size);
  std::string listing = slurp(work("DATMSG"));
  EXPECT_NE(listing.find("A        DAT        1234 "), std::string::npos) << listing;
}

TEST(ListedSize, ColumnsOfTheListing) {
  const std::vector<std::string> lines = {
      " Directory di C:\\CP",
      "VARDOTCE        12345 27/12/26  09:50",
      "VARDOTCE TXT       99 27/12/26  09:50",
      "VARDOTCX        77777 27/12/26  09:50",
      "VARDOTCE        55555 27-12-26  09:50",
      "VARDOTCE         4444 27.12.26  09:50",
      "        1 file          12345 byte",
  };
  EXPECT_EQ(listed_size(lines, "VARDOTCE"), 12345 + 4444);
  EXPECT_EQ(listed_size(lines, "VARDOTCE.TXT"), 99);
  EXPECT_EQ(listed_size(lines, "VARDOTC*.*"), 12345 + 99 + 77777 + 4444);
  // Dates written with "-": nothing is found.
  EXPECT_EQ(listed_size({"VARDOTCE        55555 27-12-26  09:50"}, "VARDOTCE"), 0);
}

TEST_F(CheckedCopy, Wtkxcop2Statuses) {
  put_file(host("C:\\CP\\SRC.TXT"), "abcdef");
  put_file(host("C:\\CP\\EMPTY.TXT"), "");
  put_file(host("C:\\CP\\OLD.TXT"), "a much longer old text");
  platform::dosdir::mkdir("C:\\CP\\DIR");
  struct Case {
    const char* src;
    const char* dst;
    int se;
    const char* copy;     // where the copy must be ("" none)
    const char* message;  // the start of the message line ("" blank)
  } cases[] = {
      {"C:\\CP\\SRC.TXT", "C:\\CP\\OLD.TXT >NUL", 0, "C:\\CP\\OLD.TXT", ""},
      {"C:\\CP\\SRC.TXT", "C:\\CP\\DIR\\ >NUL", 0, "C:\\CP\\DIR\\SRC.TXT", ""},
      {"C:\\CP\\SRC.TXT", "C:\\CP\\NEW.TXT", 0, "C:\\CP\\NEW.TXT", ""},
      {"C:\\CP\\NONE.TXT", "C:\\CP\\X.TXT >NUL", 102, "", "*XCOPY: inesistente C:\\CP\\NONE.TXT"},
      {"C:\\CP\\EMPTY.TXT", "C:\\CP\\X.TXT >NUL", 102, "", "*XCOPY: inesistente C:\\CP\\EMPTY.TXT"},
      {"C:\\CP\\SRC.TXT", "C:\\NOWHERE\\X.TXT >NUL", 103, "", "*XCOPY: SRC.TXT X.TXT non riuscito"},
      {"C:\\CP\\S<C.TXT", "C:\\CP\\X.TXT >NUL", 100, "", "*XCOPY: errore nome C:\\CP\\S<C.TXT"},
      {"C:\\CP\\SRC.TXT", "C:\\CP\\SRC.TXT >NUL", 100, "", "*XCOPY: errore nome C:\\CP\\SRC.TXT"},
      {"C:\\CP\\", "C:\\CP\\X.TXT >NUL", 100, "", "*XCOPY: errore nome C:\\CP\\"},
      {"C:\\CP\\SRC.TXT", " >NUL", 100, "", "*XCOPY: errore nome  >NUL"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.src) + " " + c.dst);
    answers(nullptr);
    platform::screen().clear();
    std::string src = c.src, dst = c.dst;
    WTKXCOP2(src, dst);
    EXPECT_EQ(state().SE, c.se);
    if (*c.copy) {
      EXPECT_EQ(slurp(host(c.copy)), "abcdef");
    }
    std::string line = test::screen_text(1, 33, 48);
    EXPECT_EQ(line.substr(0, std::string(c.message).size()), c.message) << line;
    if (!*c.message) {
      EXPECT_EQ(line.find('*'), std::string::npos) << line;
    }
  }
  std::string src = "C:\\CP\\SRC.TXT", dst = "C:\\CP\\TAIL.TXT >NUL";
  WTKXCOP2(src, dst);
  EXPECT_EQ(dst, "C:\\CP\\TAIL.TXT/Q/Y <XCOMSG>NULMSG");
}

TEST_F(CheckedCopy, Wtkxcop2MendsAStaleFolderAnswer) {
  // An answer file left with "D" makes a folder at the first run; the copy
  // does not verify, the folder goes and the question's text turns the answer to "F".
  put_file(host("C:\\CP\\SRC.TXT"), "abcdef");
  answers("D\r\n");
  std::string src = "C:\\CP\\SRC.TXT", dst = "C:\\CP\\RWT.TXT >NUL";
  WTKXCOP2(src, dst);
  EXPECT_EQ(state().SE, 0);
  EXPECT_EQ(slurp(host("C:\\CP\\RWT.TXT")), "abcdef");
  EXPECT_EQ(slurp(work("XCOMSG")).substr(0, 1), "F");
}

}  // namespace
}  // namespace vardo::balance
