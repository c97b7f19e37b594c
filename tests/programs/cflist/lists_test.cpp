// The printed lists "L", "M" and "N": whole runs over the demo firms to a
// port (golden files), the break routine over short document-line files
// made by the extraction's own code, and the error lists.
//
// The golden files beside this test were made with
//   VARDO_GOLDEN=rewrite build/default/tests/test_programs --gtest_filter='Lists*'
#include <gtest/gtest.h>

#include <string>

#include "library/core/basic.hpp"
#include "library/core/state.hpp"
#include "platform/dosfile.hpp"
#include "tests/programs/cflist/cflfixture.hpp"

namespace vardo::test {
namespace {

using namespace cflist;
namespace dosfile = platform::dosfile;

class ListsRun : public CflistTest {
 protected:
  // Print 2501 of `kind` for `firm` to a port; the bytes printed.
  std::string list_of(const std::string& firm, char kind, char dest = 'Z', char side = 'T') {
    clock(2026, 12, 21);
    open(firm);
    parameters(2501, list_text(kind, dest, side));
    mid_assign(state().CA, 28, "26");
    open_output();
    state().CALLPGM = 3;
    script("Wait 0.5 Enter");
    run(25, VARDO25);
    std::string out = file("C:\\VARDO\\OUT.TXT");
    if (!out.empty() && out.back() == '\x1a') out.pop_back();
    return out;
  }
};

TEST_F(ListsRun, FirmOneAsEachKind) {
  for (const char kind : {'L', 'M', 'N'}) {
    SCOPED_TRACE(kind);
    const std::string out = list_of("000001", kind);
    EXPECT_EQ(state().MSG, "");
    expect_golden(golden(std::string("firm1-") + kind + ".txt"), out);
  }
}

}  // namespace
}  // namespace vardo::test
