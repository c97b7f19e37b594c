// The printed lists "L", "M" and "N": whole runs over the demo firms to a
// port (golden files), the break routine over short document-line files
// made by the extraction's own code, and the error lists.
//
// The golden files beside this test were made with
//   VARDO_GOLDEN=rewrite build/default/tests/test_programs --gtest_filter='Lists*'
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/office.hpp"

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
    if (dest == 'D') {
      first_start("CLI-FORN");
      set("office.calc", "printf C:%s\\n {args}");
    } else {
      open_output();
    }
    state().CALLPGM = 3;
    script("Wait 0.5 Enter");
    run(25, VARDO25);
    EXPECT_TRUE(platform::office::settle(30));
    const std::string dos = dest == 'D' ? "C:\\VARDO\\VARDO.CSV" : "C:\\VARDO\\OUT.TXT";
    std::string out = file(dos);
    if (!out.empty() && out.back() == '\x1a') out.pop_back();
    std::error_code ec;
    std::filesystem::remove(host(dos), ec);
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

TEST_F(ListsRun, OtherFirmsAndTheSpreadsheet) {
  struct Case {
    const char* name;
    std::string firm;
    char kind, dest;
    std::string msg, golden;
  } cases[] = {
      {"firm 3: the accounts set aside first", "000003", 'L', 'Z', "", "firm3-L.txt"},
      {"firm 2: suppliers sharing a VAT number", "000002", 'L', 'Z', "*Elaborazione Elenco impossibile per errori",
       "firm2-L.txt"},
      {"firm 1 to the spreadsheet", "000001", 'N', 'D', "", "firm1-N-sheet.txt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string out = list_of(c.firm, c.kind, c.dest);
    EXPECT_EQ(state().MSG, c.msg);
    expect_golden(golden(c.golden), out);
  }
}

}  // namespace
}  // namespace vardo::test
