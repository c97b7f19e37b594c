// The built vardo, started headless on an installation, as a user would run it.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/fixture.hpp"

namespace vardo {
namespace {

namespace fs = std::filesystem;

class EndToEnd : public test::SuiteTest {
 protected:
  test::RunResult vardo(const std::string& keys, std::vector<std::string> more = {}) {
    std::vector<std::string> argv = {VARDO_EXE, "--install", root_.string(), "--date", "2026-12-21",
                                     "--time", "09:00", "--keys", keys};
    argv.insert(argv.end(), more.begin(), more.end());
    return test::run_command(argv);
  }
};

TEST_F(EndToEnd, ChooseAFirmSeeThePrintManagerAndGoBack) {
  auto r = vardo("Screen Down Up Enter Screen Esc Screen Esc");
  EXPECT_EQ(r.status, 0) << r.err;
  // First screen: the firm list with both years of firm 1.
  auto first = r.out.find("Scelta della ditta");
  ASSERT_NE(first, std::string::npos) << r.out;
  EXPECT_NE(r.out.find("000001  2026  corrente  ALFA COSTRUZIONI SRL"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("000001  2025  storico   ALFA COSTRUZIONI SRL"), std::string::npos);
  // Second: program 3 shows the firm and year it was handed.
  auto pm = r.out.find("Gestione stampe");
  ASSERT_NE(pm, std::string::npos);
  EXPECT_NE(r.out.find("Ditta:     000001  ALFA COSTRUZIONI SRL", pm), std::string::npos);
  EXPECT_NE(r.out.find("Anno:      2026  (C:RSE00001\\)", pm), std::string::npos);
  // Third: back at the firm list after Esc.
  EXPECT_NE(r.out.find("Scelta della ditta", pm), std::string::npos);
}

TEST_F(EndToEnd, ThePastYearAndAPrintCodeFromTheCommandLine) {
  auto r = vardo("Screen Esc", {"--firm", "000001", "--year", "2025", "--print", "3101"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("Anno:      2025  (C:RSP00001\\ .25)"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("Stampa:    13101"), std::string::npos);
}

TEST_F(EndToEnd, AClickChoosesAFirm) {
  auto r = vardo("Click 5,10 Screen Esc Esc");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("Anno:      2025"), std::string::npos) << r.out;
}

TEST_F(EndToEnd, AUsedUpScriptEndsTheRunAndPrintsTheScreen) {
  auto r = vardo("");
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.out.find("Scelta della ditta"), std::string::npos);
}

TEST_F(EndToEnd, BadInstallationsStopWithAMessageAndChangeNothing) {
  struct Case {
    const char* what;
    std::function<void()> damage;
    std::vector<std::string> args;
  } cases[] = {
      {"missing parameter file", [&] { fs::remove(root_ / "C" / "VARDOPAR"); }, {}},
      {"missing firm folder", [&] { fs::remove_all(root_ / "C" / "VARDO" / "RSE00001"); }, {"--firm", "000001"}},
      {"missing journal", [&] { fs::remove(root_ / "C" / "VARDO" / "RSE00001" / "INCOG1"); }, {}},
      {"missing firm table", [&] { fs::remove(root_ / "C" / "VARDO" / "VARDOCOD"); }, {}},
      {"unknown firm", [] {}, {"--firm", "999999"}},
  };
  for (auto& c : cases) {
    TearDown();
    SetUp();
    c.damage();
    std::string before = test::tree_digest(root_ / "C");
    auto r = vardo("Enter Esc Esc", c.args);
    EXPECT_NE(r.status, 0) << c.what;
    EXPECT_NE(r.err.find("vardo: "), std::string::npos) << c.what;
    EXPECT_EQ(test::tree_digest(root_ / "C"), before) << c.what;
  }
  auto r = test::run_command({VARDO_EXE, "--install", "/nonexistent/folder", "--keys", "Esc"});
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("cannot use the installation"), std::string::npos);
}

}  // namespace
}  // namespace vardo
