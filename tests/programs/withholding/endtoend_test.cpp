// VARDO37 reached from the print manager in the built suite, headless: the
// print's code on the command line, as a run without the menu.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/fixture.hpp"

namespace vardo {
namespace {

namespace fs = std::filesystem;

class WithholdingRun : public test::SuiteTest {
 protected:
  test::RunResult vardo(const std::string& keys, std::vector<std::string> more) {
    std::vector<std::string> argv = {VARDO_EXE, "--install", root_.string(), "--date", "2026-12-21",
                                     "--time", "09:00", "--keys", keys};
    argv.insert(argv.end(), more.begin(), more.end());
    return test::run_command(argv);
  }
  // The keys that accept the 3701 form as proposed: Enter on each of its ten fields.
  static std::string accept_form() {
    std::string keys = "Wait 0.5";
    for (int i = 0; i < 10; ++i) keys += " Enter";
    return keys;
  }
  // The files of the installation whose name begins with `stem`.
  std::vector<fs::path> files(const std::string& stem) const {
    std::vector<fs::path> out;
    for (const auto& e : fs::recursive_directory_iterator(root_))
      if (e.is_regular_file() && e.path().filename().string().rfind(stem, 0) == 0) out.push_back(e.path());
    return out;
  }
};

TEST_F(WithholdingRun, AJournalNotOnLineIsRefused) {
  // A copy of firm 3 whose journal state (position 239: record 2, column 121
  // of the general archive) is below "3".
  const fs::path arcog = root_ / "C" / "VARDO" / "RSE00003" / "ARCOG";
  std::string bytes = test::slurp(arcog);
  ASSERT_GT(bytes.size(), 248u);
  bytes[128 + 120] = '2';
  test::put_file(arcog, bytes);
  // The print manager hands over; the refusal goes back to the caller (the
  // menu stand-in, which ends a run without the menu there).
  auto r = vardo(accept_form() + " Screen", {"--firm", "000003", "--print", "3701"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(files("RWB").empty());
  ASSERT_EQ(files("CTLMSG").size(), 1u);
  EXPECT_NE(test::slurp(files("CTLMSG")[0]).find("SE% = 102 \r\n"), std::string::npos);
}

TEST_F(WithholdingRun, APastYearIsJoinedForThePrintAndTheJoinFileGoes) {
  // The accounts print of 2025 goes to the preview; the script ends in the viewer.
  auto r = vardo(accept_form() + " Screen", {"--firm", "000003", "--year", "2025", "--print", "3701"});
  EXPECT_NE(r.out.find("SCHEDE-RA Visualizzazione stampa"), std::string::npos) << r.out;
  EXPECT_TRUE(files("RWB").empty()) << "the join file is deleted at the end";
  ASSERT_EQ(files("CTLMSG").size(), 1u);
  const std::string trace = test::slurp(files("CTLMSG")[0]);
  EXPECT_EQ(trace.rfind("P4$ =SCHEDE-RA   <\r\nP24$=SCHEDE-RA<\r\nSE% = 101 \r\n", 0), 0u) << trace;
}

}  // namespace
}  // namespace vardo
