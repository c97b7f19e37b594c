// The suite's table file VARDOTAB, mutated (80-byte records): the causal and
// rate tables come out whole or are found unusable, never a crash.
#include <gtest/gtest.h>

#include <string>

#include "accounting/archives/vardotab.hpp"
#include "tests/support/fixture.hpp"
#include "tests/support/fuzz.hpp"

namespace vardo {
namespace {

using TableFileFuzz = test::FileFuzz;

TEST_F(TableFileFuzz, MutatedTableFile) {
  const auto file = host("C:\\VARDO\\VARDOTAB");
  fuzz("C:\\VARDO\\VARDOTAB", 4, 400, 80, [&] {
    const SuiteTables t = tables_from_vardotab(test::slurp(file), "26");
    (void)tables_usable(t.causal, t.codetab);
    ASSERT_FALSE(t.codetab.empty());
  });
}

}  // namespace
}  // namespace vardo
