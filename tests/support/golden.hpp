// Golden files: expected output bytes kept beside the test that compares them.
// Run the test with VARDO_GOLDEN=rewrite in the environment to write the files
// anew from what the code prints now (then read the difference before
// committing it).
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/support/fixture.hpp"

namespace vardo::test {

// Compares `bytes` with the golden file, or writes it when asked to.
inline void expect_golden(const std::filesystem::path& file, const std::string& bytes) {
  const char* mode = std::getenv("VARDO_GOLDEN");
  if (mode && std::string(mode) == "rewrite") {
    put_file(file, bytes);
    return;
  }
  ASSERT_TRUE(std::filesystem::exists(file)) << file << " is missing: run with VARDO_GOLDEN=rewrite to make it";
  EXPECT_EQ(slurp(file), bytes) << "differs from " << file;
}

}  // namespace vardo::test
