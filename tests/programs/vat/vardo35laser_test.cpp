// Program 35's laser job at the end of a periodic run: the run names the
// empty model, so nothing reaches the port and the job state stays; a port
// that cannot take the job ends the run as a printer not ready.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "library/core/basic.hpp"
#include "library/core/progswitch.hpp"
#include "library/core/state.hpp"
#include "tests/programs/vat/vat35fixture.hpp"
#include "tests/support/fixture.hpp"

namespace vardo {
namespace {

class Vat35Laser : public test::FrameTest {
 protected:
  // A periodic run of a mass run on firm 1 to the laser forms of port `port`.
  std::string run_periodic(int port, const std::function<void()>& change) {
    open("000001");
    SharedState& S = state();
    mid_assign(current_firm_record(), 241, "U");
    S.MASSCNT = 1;
    S.MASSPAR = pad("MASS", 15) + "010126310126";
    change();
    const std::string text = test::vat_options("2026", "") + record('L', port);
    S.P21 = static_cast<int>(S.CA.size()) + 7;
    S.P22 = static_cast<int>(text.size());
    S.CA += pad("$3501," + text, 160);
    S.PRTCODE = 3501;
    run(35, [&] {
      open_output();
      state().PRTCMD = 101;
      WTKED141();
      state().SE = state().SHOWN = 101;
      VARDO35();
    });
    return state().MSG;
  }
};

TEST_F(Vat35Laser, ThePeriodicRunsLaserJob) {
  struct Case {
    const char* name;
    int port;
    const char* outcome;  // "" any message that is not a refusal
    char letter_after;
  };
  const Case cases[] = {
      {"port 2", 2, "", 'u'},
      {"a port digit outside 1-3", 4, "*IVA-PER Stampante non pronta", 'U'},
  };
  const std::string head = pad("Modulo=1 Port=2", 38);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string outcome = run_periodic(c.port, [&] {
      test::put_file(host("VARDOUPP.TMP"), head + " 0");
      std::filesystem::remove(root_ / "output" / "LPT2.PRN");
    });
    if (*c.outcome)
      EXPECT_EQ(outcome, c.outcome);
    else
      EXPECT_NE(left(outcome, 1), "*") << outcome;
    EXPECT_EQ(char_at(current_firm_record(), 241), c.letter_after);
    EXPECT_EQ(test::slurp(root_ / "output" / "LPT2.PRN"), "");
    EXPECT_EQ(test::slurp(host("VARDOUPP.TMP")), head + " 0");
  }
}

}  // namespace
}  // namespace vardo
