// The parameter file VARDOPAR and the text table MUTAB08, mutated: read as
// the programs read them, each read ends normally or with the system's own
// refusal.
#include <gtest/gtest.h>

#include <string>

#include "library/core/state.hpp"
#include "library/files/wtked011.hpp"
#include "library/files/wtked023.hpp"
#include "tests/support/fixture.hpp"
#include "tests/support/fuzz.hpp"

namespace vardo {
namespace {

using FilesFuzz = test::FileFuzz;

TEST_F(FilesFuzz, ParameterFile) {
  fuzz("C:\\VARDOPAR", 5, 300, 80, [] {
    for (std::string ca : {std::string(), std::string(80, 'x')}) {
      state().CA = ca;
      lib().WMODE = -1;
      WTKED023(state().CA);
    }
  });
}

TEST_F(FilesFuzz, TextTable) {
  fuzz("C:\\VARDO\\MUTAB08", 6, 300, 15, [] {
    for (int n : {-1, 0, 1, 2, 7, 25, 100, 101, 1000}) {
      int k = n;
      std::string t;
      WTKED011(k, t);
    }
  });
}

}  // namespace
}  // namespace vardo
