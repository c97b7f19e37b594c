// The message archive VARDOMSG (82-byte records), mutated: opening it,
// showing its messages and notice boxes and reading its group lists end
// normally or with the system's own refusal.
#include <gtest/gtest.h>

#include <string>

#include "library/core/basic.hpp"
#include "library/core/state.hpp"
#include "library/files/wtked023.hpp"
#include "library/screen/vdoms.hpp"
#include "library/screen/wtked100.hpp"
#include "tests/support/fixture.hpp"
#include "tests/support/fuzz.hpp"

namespace vardo {
namespace {

using MessageArchiveFuzz = test::FileFuzz;

TEST_F(MessageArchiveFuzz, MutatedArchive) {
  fuzz("C:\\VARDO\\VARDOMSG", 12, 150, 82, [] {
    lib().WMODE = -1;
    WTKED023(state().CA);
    state().CA = pad(state().CA, 14 * 80);
  }, [] {
    auto& S = state();
    S.MSG = "09AVARDOMSG";
    WTKED100();
    for (const char* m : {"1", "17", "18", "100", "1749", "1816", "1757", "9999", "1749@@X"}) {
      S.MSG = m;
      S.SE = 0;
      WTKED100();
    }
    for (int g : {1, 2, 5, 9, 13, 21, -1}) {
      int n = g, m = 3;
      VDOMS(n, m);
    }
  });
}

}  // namespace
}  // namespace vardo
