// The tax-code table VARDOARA, mutated: every lookup ends with the rate data
// or the system's own refusal (310-312 with its message).
#include <gtest/gtest.h>

#include <string>

#include "library/core/state.hpp"
#include "programs/withholding/vdoara.hpp"
#include "tests/support/fixture.hpp"
#include "tests/support/fuzz.hpp"

namespace vardo {
namespace {

using TaxCodeTableFuzz = test::FileFuzz;

TEST_F(TaxCodeTableFuzz, MutatedTable) {
  fuzz("C:\\VARDO\\VARDOARA", 9, 300, 0, [] {
    for (const char* key : {"1040 20001231", "1040 20260101", "1038", "1019 20260101", "", "*", "9999 2026013X"}) {
      lib().WFIELD = key;
      VDOARA();
      EXPECT_TRUE(state().SE == 0 || (state().SE >= 310 && state().SE <= 312)) << state().SE;
    }
  });
}

}  // namespace
}  // namespace vardo
