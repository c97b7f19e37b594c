// The world of the customer/supplier list's tests: a demo firm opened by the
// menu stand-in, the print parameter record of print 2501 as the demo report
// table's template lays it out, and the print manager's first report start.
#pragma once
#include <filesystem>
#include <string>

#include "library/core/basic.hpp"
#include "library/core/state.hpp"
#include "library/screen/wtked100.hpp"
#include "platform/bios.hpp"
#include "programs/cflist/vardo25.hpp"
#include "programs/cflist/vardo25run.hpp"
#include "tests/programs/frame/framefixture.hpp"
#include "tests/support/golden.hpp"

namespace vardo::test {

class CflistTest : public FrameTest {
 public:
  // Print 2501's record: kind at +0, customers or suppliers at +8, the page
  // length before "%r", the destination 3 after "%n".
  static std::string list_text(char kind, char dest = 'Z', char side = 'T', const std::string& len = "66") {
    std::string t = "LLMNCTU,T,66%r,1  ,%n,V%s";
    t[0] = kind;
    t[8] = side;
    mid_assign(t, 11, len);
    t[22] = dest;
    return t;
  }
  // The firm opened, the list's record in CA, the year at CA 28-29.
  void prepare(char kind, char dest = 'Z', const std::string& yy = "26", char side = 'T') {
    open("000001");
    parameters(2501, list_text(kind, dest, side));
    mid_assign(state().CA, 28, yy);
  }
  // The list's run state.
  static cflist::Run& R() { return cflist::run(); }
  // The message archive opened, as the program's start opens it.
  static void archive() {
    state().MSG = "09" + mid(state().CA, 33, 1) + "VARDOMSG";
    WTKED100();
  }
  // The DOS file's bytes in the scratch installation ("" when missing).
  std::string file(const std::string& dos) const {
    const auto p = host(dos);
    return std::filesystem::exists(p) ? slurp(p) : std::string();
  }
  static void clock(int y, int m, int d) { platform::bios::set_simulated_clock(y, m, d, 9 * 3600); }
  static std::filesystem::path golden(const std::string& name) {
    return std::filesystem::path(__FILE__).parent_path() / "golden" / name;
  }
};

}  // namespace vardo::test
