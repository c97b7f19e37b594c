// The journal-entry routines called by the program-7 stand-in from call
// scripts (suite/callscript.hpp): every calls/NAME.calls is one case, run by
// the built vardo on a scratch copy of the demo installation (firm 1 unless
// a "#args" line names other options), its output compared with
// calls/NAME.out (VARDO_GOLDEN=rewrite writes the outputs anew).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/fixture.hpp"
#include "tests/support/golden.hpp"

namespace vardo {
namespace {

namespace fs = std::filesystem;

fs::path calls_dir() { return fs::path(__FILE__).parent_path() / "calls"; }

std::vector<std::string> case_names() {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(calls_dir()))
    if (e.path().extension() == ".calls") names.push_back(e.path().stem().string());
  std::sort(names.begin(), names.end());
  return names;
}

// The options of a "#args" line of the script.
std::vector<std::string> script_args(const std::string& text) {
  std::vector<std::string> args;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("#args ", 0) != 0) continue;
    std::istringstream w(line.substr(6));
    for (std::string a; w >> a;) args.push_back(a);
  }
  return args;
}

class CallScript : public test::SuiteTest, public ::testing::WithParamInterface<std::string> {};

TEST_P(CallScript, PrintsWhatItsOutputFileHolds) {
  const fs::path script = calls_dir() / (GetParam() + ".calls");
  std::vector<std::string> argv = {VARDO_EXE, "--install", root_.string(), "--date", "2026-12-21", "--time", "09:00"};
  std::vector<std::string> more = script_args(test::slurp(script));
  if (std::find(more.begin(), more.end(), "--firm") == more.end()) more.insert(more.begin(), {"--firm", "1"});
  argv.insert(argv.end(), more.begin(), more.end());
  argv.insert(argv.end(), {"--calls", script.string()});
  const test::RunResult r = test::run_command(argv);
  EXPECT_EQ(r.status, 0) << r.err;
  test::expect_golden(calls_dir() / (GetParam() + ".out"), r.out);
}

INSTANTIATE_TEST_SUITE_P(Calls, CallScript, ::testing::ValuesIn(case_names()),
                         [](const auto& info) { return info.param; });

}  // namespace
}  // namespace vardo
