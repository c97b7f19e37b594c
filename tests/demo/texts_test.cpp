// The builder's notes texts and inventory details (demo/src/texts): what it
// writes, and the details it refuses.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "demo/builder/demobuild.hpp"
#include "tests/support/fixture.hpp"

namespace vardo::demo {
namespace {

namespace fs = std::filesystem;
using test::slurp;

// Each test works on its own copy of the demo sources, so replacing the inventory detail and
// writing the output never touches the source tree.
class DemoTexts : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process number keeps test processes that run at the same time apart. A directory left by
    // an earlier process with the same number is removed first.
    dir_ = fs::temp_directory_path() / ("vardo-texts-" + std::to_string(getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    fs::copy(VARDO_DEMO_SOURCES, dir_ / "src", fs::copy_options::recursive);
  }
  void TearDown() override { fs::remove_all(dir_); }
  // Builds with this inventory detail of firm 1; the builder's refusal, or "".
  std::string build(const std::string& detail) {
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the builder reads it.
    std::ofstream(dir_ / "src" / "texts" / "00001.inv", std::ios::binary | std::ios::trunc) << detail;
    try {
      build_installation(dir_ / "src", dir_ / "out");
    } catch (const BuildError& e) {
      // Only BuildError becomes a return value; another exception leaves the function and fails
      // the test.
      return e.what();
    }
    return "";
  }
  fs::path dir_;
};

const std::string kHead = "detail C:\\VARDO\\RSE00001\\VARDOTNR firm=00001.firm year=2026\n";

TEST_F(DemoTexts, TextsAreCrLfLinesWithTheEndMark) {
  // The detail is written back unchanged, so this is the plain demo. The assertion stops the test
  // here, since the files read below need a finished build.
  ASSERT_EQ(build(slurp(fs::path(VARDO_DEMO_SOURCES) / "texts" / "00001.inv")), "");
  const std::string notes = slurp(dir_ / "out" / "C" / "VARDO" / "VARDOTNB");
  EXPECT_EQ(notes.substr(notes.size() - 3), "\r\n\x1a");
  EXPECT_NE(notes.find("Cos\x8d \x8a."), std::string::npos) << notes;  // code page 437
  const std::string rows = slurp(dir_ / "out" / "C" / "VARDO" / "RSE00001" / "VARDOTNR");
  // The rows are fixed records of 80 bytes without an end mark: one closing 1A byte would leave a
  // remainder of 1.
  EXPECT_EQ(rows.size() % 80, 0u);
}

// An account's last row gets what its earlier rows leave of the balance. So an only row may not
// carry an amount, and earlier rows may not add up to more than the balance. Accounts 10201 and
// 10202 both need rows, in that order.
TEST_F(DemoTexts, TheBuilderRefusesDetailsThatDoNotBalance) {
  struct Case {
    const char* what;
    std::string detail;
    const char* refusal;
  } cases[] = {
      {"an account before the one ahead of it",
       kHead + "row 10202 desc=a unit=NR qty=1\nrow 10201 desc=b unit=NR qty=1\n",
       "00001.inv:3: the accounts come in the order of their codes"},
      {"the last row with an amount", kHead + "row 10201 desc=a unit=NR qty=1 euro=5\nrow 10202 desc=b unit=NR qty=1\n",
       "00001.inv:2: only an account's last row takes its amount from the balance"},
      {"rows past the balance",
       kHead + "row 10201 desc=a unit=NR qty=1 euro=9999999\nrow 10201 desc=b unit=NR qty=1\nrow 10202 desc=c unit=NR qty=1\n",
       "00001.inv:3: the rows pass the balance of 10201"},
      {"an account without rows", kHead + "row 10201 desc=a unit=NR qty=1\n", "no rows for the inventory account 10202"},
      {"no inventory account", kHead + "row 10101 desc=a unit=NR qty=1\n", "10101 is no inventory account"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The refusal is looked for anywhere in the message, and a build that succeeds returns "",
    // which contains none of them. The second build runs only when the check fails, to show its
    // text.
    EXPECT_NE(build(c.detail).find(c.refusal), std::string::npos) << build(c.detail);
  }
}

}  // namespace
}  // namespace vardo::demo
