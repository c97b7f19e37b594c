// The test fixture: every case starts from the state a program start leaves
// (PC model at power-on, empty shared state and library block, every module
// reset, no channel open) on a scratch installation of its own, built from the
// demo sources by the same builder that makes the demo.
#pragma once
#include <gtest/gtest.h>

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/headless.hpp"

namespace vardo::test {

// Resets everything a test may have touched; safe to call at any time.
void reset_all();

// A fresh copy of the demo installation in a temporary folder, loaded as the
// installation in use. Removed at the end of the test, whatever its outcome,
// and by a SetUp called again within one case.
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

// --- files ---------------------------------------------------------------------------------------

// The whole file as bytes; empty when it cannot be read.
std::string slurp(const std::filesystem::path& p);

// Writes `bytes` as the whole file, making its folder first where it is missing.
void put_file(const std::filesystem::path& p, const std::string& bytes);

// The fixed-length records of a file's bytes; a trailing piece shorter than
// `len` is not a record.
std::vector<std::string> records(const std::string& bytes, size_t len);

// --- screen --------------------------------------------------------------------------------------

// The code page 437 characters of `len` cells of a screen row from `col`,
// stopping at column 80.
std::string screen_cells(int row, int col = 1, int len = 80);

// The same cells as UTF-8, trailing blanks removed.
std::string screen_text(int row, int col = 1, int len = 80);

// --- errors --------------------------------------------------------------------------------------

// The code of the run-time error that `f` raises, or 0 when it raises none.
int error_of(const std::function<void()>& f);

}  // namespace vardo::test
