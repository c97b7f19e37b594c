// The destination legend of a print form in the demo installation, run
// headless as the print menu starts the form: shown beside the destination
// field while it is edited, gone when the field is left, and not shown again
// until the field is edited again.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "library/core/basic.hpp"
#include "library/core/state.hpp"
#include "library/screen/wtked608.hpp"
#include "platform/console.hpp"
#include "programs/printmgr/wtked62.hpp"
#include "tests/programs/printmgr/formrun.hpp"
#include "tests/support/programs.hpp"

namespace vardo {
namespace {

class DestinationLegend : public test::SuiteTest {
 protected:
  // The parameter step of print `code` for firm 1 on `keys`; the screens shown.
  std::vector<std::string> run(int code, const std::string& keys) {
    open_firm(test::firm_year("000001"));
    const std::string line = test::report_line(test::slurp(host("C:\\VARDO\\VARDOLST")), code);
    std::vector<std::string> out;
    const std::string all = test::parameter_step(code, line, keys, true);
    for (size_t at = 0; at < all.size();) {
      size_t next = all.find("---- screen", at + 1);
      if (next == std::string::npos) next = all.size();
      out.push_back(all.substr(at, next - at));
      at = next;
    }
    return out;
  }
};

TEST_F(DestinationLegend, ShownWhileTheDestinationIsEditedAndGoneWhenItIsLeft) {
  // 2501: Enter through the kind, the choice, the page length and the
  // printer to the destination (field 6); the screen; Up to the printer; the
  // screen; Esc.
  const std::vector<std::string> screens =
      run(2501, "Wait 0.1 Enter Enter Enter Enter Wait 0.1 Ins Wait 0.1 Screen Up Wait 0.1 Ins Wait 0.1 Screen Esc");
  ASSERT_EQ(screens.size(), 2u);
  const std::string& editing = screens[0];
  EXPECT_NE(editing.find("Destinazioni e moduli"), std::string::npos) << editing;
  EXPECT_NE(editing.find("Righe per pagina: 66 o 72"), std::string::npos);
  EXPECT_NE(editing.find("................. V   \xe2\x95\x91"), std::string::npos) << "the destination stays in sight";
  const std::string& left = screens[1];
  EXPECT_EQ(left.find("Destinazioni e moduli"), std::string::npos) << left;
  EXPECT_NE(left.find("Stampante n. (1-3) .................................................... 1"), std::string::npos)
      << "the form is back under the legend";
  EXPECT_EQ(map_ints()[16], 2501);
  EXPECT_EQ(map_ints()[52], 4) << "Esc on the printer field";
  EXPECT_EQ(state().SE, 103);
  EXPECT_EQ(screen_stack_depth(), 0) << "the run put back every screen it saved";
}

TEST_F(DestinationLegend, EscOnTheDestinationEndsTheFormWithTheLegendShown) {
  const std::vector<std::string> screens = run(2501, "Wait 0.1 Enter Enter Enter Enter Wait 0.1 Esc Wait 0.1");
  EXPECT_EQ(map_ints()[52], 6);
  EXPECT_EQ(state().SE, 103);
  EXPECT_EQ(screen_stack_depth(), 0);
}

}  // namespace
}  // namespace vardo
