// The test fixture: every case starts from the state a program start leaves
// (PC model at power-on, empty shared state and library block, every module
// reset, no channel open) on a scratch installation of its own, built from the
// demo sources by the same builder that makes the demo.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/headless.hpp"

namespace vardo::test {

// Resets everything a test may have touched; safe to call at any time.
void reset_all();

// A fresh copy of the demo installation in a temporary folder, loaded as the
// installation in use. Removed at the end of the test.
class SuiteTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  // Installs a headless back end with the given script and a simulated clock
  // at 2026-12-21 09:00; returns it (owned by the console).
  platform::HeadlessBackend& script(const std::string& text);
  // DOS path to Linux path inside the scratch installation.
  std::filesystem::path host(const std::string& dos) const;

  std::filesystem::path root_;
};

// Runs a program and returns the output and the exit status.
struct RunResult {
  int status = -1;
  std::string out, err;
};
RunResult run_command(const std::vector<std::string>& argv);

// Hash of every file below a folder (names, sizes, contents) to tell "no file changed".
std::string tree_digest(const std::filesystem::path& dir);

}  // namespace vardo::test
