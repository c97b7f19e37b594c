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
  // The keys that accept the 3701 form as proposed. The form starts on the
  // last account, which a print asked for by its code takes as it stands:
  // Enter on each of its six further fields.
  static std::string accept_form() {
    std::string keys = "Wait 0.5";
    for (int i = 0; i < 6; ++i) keys += " Enter";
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

TEST_F(WithholdingRun, CertificatesToThePreviewAreOneCopyThenTheViewer) {
  // Three copies asked for (the third field after the last account, where
  // the form starts); the preview shows one.
  std::string keys = "Wait 0.5 Enter Enter \"3\" Enter Enter Enter";
  auto r = vardo(keys + " Screen", {"--firm", "000003", "--print", "3702"});
  EXPECT_NE(r.out.find("CERTIF-RA Visualizzazione stampa"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("*** CERTIFICAZIONE COMPENSI E PROVVIGIONI"), std::string::npos) << r.out;
  const std::vector<fs::path> lst = files("VARDOPRT.LST");
  ASSERT_EQ(lst.size(), 1u);
  const std::string text = test::slurp(lst[0]);
  EXPECT_NE(text.find("C1                          Data"), std::string::npos);
  EXPECT_EQ(text.find("C2                          Data"), std::string::npos) << "one copy to the preview";
  EXPECT_TRUE(files("RWC").empty());
}

TEST_F(WithholdingRun, TheFramesToThePreview) {
  // Frame D: the alignment line goes to the preview as a line; frame L after
  // its period's end is typed (the form starts on the payment date, which a
  // print asked for by its code takes as it stands; Up five times goes back
  // to the period's start, Enter to its end).
  auto d = vardo(accept_form() + " Screen", {"--firm", "000003", "--print", "3703"});
  EXPECT_NE(d.out.find("MOD-770D Visualizzazione stampa"), std::string::npos) << d.out;
  EXPECT_NE(d.out.find("X                                                                         X"), std::string::npos)
      << d.out;
  EXPECT_TRUE(files("RWC").empty()) << "the frame work file is deleted at the end";
  auto l = vardo("Wait 0.5 Up*5 Enter Wait 0.1 Home \"311226\" Enter*9 Screen",
                 {"--firm", "000003", "--print", "3704"});
  EXPECT_NE(l.out.find("MOD-770L Visualizzazione stampa"), std::string::npos) << l.out;
  EXPECT_NE(l.out.find("** MOD.770 QUADRO L **  pag. 1"), std::string::npos) << l.out;
  EXPECT_TRUE(files("RWC").empty());
}

}  // namespace
}  // namespace vardo
