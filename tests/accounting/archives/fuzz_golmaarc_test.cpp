// The sibling program's registry archive GOLMAARC (80-byte records), mutated:
// opening and indexing it, reading and writing fields by key end with a value
// or the system's own error status, never a crash.
#include <gtest/gtest.h>

#include <string>

#include "accounting/archives/qfs.hpp"
#include "tests/support/fixture.hpp"
#include "tests/support/fuzz.hpp"

namespace vardo {
namespace {

using RegistryArchiveFuzz = test::FileFuzz;

TEST_F(RegistryArchiveFuzz, MutatedArchive) {
  fuzz("C:\\GOLMA\\GOLMAARC", 16, 300, 80, [] {
    (void)QFS("GOLMAARC    05");
    for (const char* key : {"0000012000104216", "0000012000501440", "0000012000605321", "0000052001101424",
                            "9999992000104216", "0000012099999999", "0000012016104216"})
      (void)QFS(key);
    QFSWRITE("0000012000605321", "MONZA");
    (void)QFS("");
  });
}

}  // namespace
}  // namespace vardo
