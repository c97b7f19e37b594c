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

TEST_F(EndToEnd, ChooseAFirmSeeThePrintMenuAndGoBack) {
  auto r = vardo("Screen Down Up Enter Screen Esc Screen Esc");
  EXPECT_EQ(r.status, 0) << r.err;
  // First screen: the firm list with both years of firm 1.
  auto first = r.out.find("Scelta della ditta");
  ASSERT_NE(first, std::string::npos) << r.out;
  EXPECT_NE(r.out.find("000001  2026  corrente  ALFA COSTRUZIONI SRL"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("000001  2025  storico   ALFA COSTRUZIONI SRL"), std::string::npos);
  // Second: the print menu of program 3, beside the firm list.
  auto pm = r.out.find("Scegliere la stampa con");
  ASSERT_NE(pm, std::string::npos) << r.out;
  EXPECT_NE(r.out.find("Intestazione libri e registri", pm), std::string::npos);
  EXPECT_NE(r.out.find("segue>>>", pm), std::string::npos);
  // Third: Esc abandons the print; the firm list shows why.
  EXPECT_NE(r.out.find("*Stampa interrotta", pm), std::string::npos) << r.out;
}

TEST_F(EndToEnd, APrintCodeFromTheCommandLineRunsWithoutTheMenu) {
  // The past year's bound book passes the checks and goes to program 31,
  // which is not in this version: the run ends as a missing program file does.
  auto r = vardo("Screen", {"--firm", "000001", "--year", "2025", "--print", "3101"});
  EXPECT_EQ(r.status, 53) << r.err;
  EXPECT_EQ(r.out.find("Scegliere la stampa"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("File not found"), std::string::npos) << r.out;
  std::string par = test::slurp(root_ / "C" / "VARDOPAR");
  EXPECT_NE(par.find("$3101,"), std::string::npos) << "the record of the print is written back";
}

TEST_F(EndToEnd, AClickChoosesAFirm) {
  auto r = vardo("Click 5,10 Screen Esc Esc");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("Scegliere la stampa con"), std::string::npos) << r.out;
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
