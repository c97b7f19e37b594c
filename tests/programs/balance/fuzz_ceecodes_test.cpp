// The list of valid EU heading codes VARDOCEE, mutated: it loads or is
// refused with SE 119 and its message, and every code is answered after it.
#include <gtest/gtest.h>

#include <string>

#include "library/core/state.hpp"
#include "programs/balance/ceevalid.hpp"
#include "tests/support/fixture.hpp"
#include "tests/support/fuzz.hpp"

namespace vardo {
namespace {

using CeeCodesFuzz = test::FileFuzz;

TEST_F(CeeCodesFuzz, MutatedCodeList) {
  fuzz("C:\\VARDO\\VARDOCEE", 10, 300, 0, [] {
    if (!balance::ceevalid_load()) {
      EXPECT_EQ(state().SE, 119);
    }
    for (int code : {-1, 0, 99, 100, 211, 799, 800, 999}) (void)balance::CEEVALID(code);
  });
}

}  // namespace
}  // namespace vardo
