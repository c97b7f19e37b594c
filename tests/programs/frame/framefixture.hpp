// A printing program's world for the frame's tests: the demo firm opened by
// the menu stand-in, a print parameter record, the print manager's first
// report start, and a stub program registered in the program table that runs
// the frame around a small body.
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "library/core/basic.hpp"
#include "library/core/progswitch.hpp"
#include "library/core/state.hpp"
#include "library/print/wtked142.hpp"
#include "platform/dosfile.hpp"
#include "platform/install.hpp"
#include "platform/office.hpp"
#include "programs/frame/frame.hpp"
#include "suite/dispatcher.hpp"
#include "suite/standins.hpp"
#include "tests/support/fixture.hpp"
#include "tests/support/programs.hpp"

namespace vardo::test {

class FrameTest : public SuiteTest {
 protected:
  void SetUp() override {
    SuiteTest::SetUp();
    program_table().clear();
  }
  void TearDown() override {
    EXPECT_TRUE(platform::office::settle(30));
    program_table().clear();
    SuiteTest::TearDown();
  }

 public:
  // The menu's work for `firm`: CA, channels 1 and 2, FIRM(1), CALLPGM 0.
  void open(const std::string& firm = "000001") {
    reset_all();
    script("");
    open_firm(firm_year(firm));
    state().MSGROW = 1;
    state().MSGCOL = 33;
  }
  // The print's parameter record: destination letter, page length marker text.
  void parameters(int code, const std::string& text) {
    SharedState& S = state();
    S.P21 = static_cast<int>(S.CA.size()) + 7;
    S.P22 = static_cast<int>(text.size());
    std::string c = std::to_string(code);
    S.CA += pad("$" + std::string(4 - c.size(), '0') + c + "," + text, 80);
    S.PRTCODE = code;
  }
  // A record with a destination, the port digit and a page length.
  static std::string record(char dest, int port = 1, const std::string& len = "66", const std::string& tail = "") {
    return "LPT" + std::to_string(port) + "   %n," + std::string(1, dest) + "%s," + len + "%r,N  %c" + tail;
  }
  // The print manager's first report start.
  void first_start(const std::string& name) {
    SharedState& S = state();
    LibraryBlock& L = lib();
    L.WLINE = "\x12";
    L.WLINE += "@WTK C:\\VARDO\\VARDOPRT.LST";
    S.PRTCMD = -1;
    L.P4 = name;
    L.WOUT = "0066";
    S.SE = 100;
    S.SHOWN = 0;
    WTKED142();
  }
  // Channel 10 open on a file, as the print manager's first start leaves it
  // for a printer port whose prompt was answered.
  void open_output() {
    if (!platform::dosfile::is_open(10)) platform::dosfile::open(10, "C:\\VARDO\\OUT.TXT", platform::dosfile::Mode::Output);
  }
  // Runs program n (registered with `entry`) through the dispatcher until it
  // hands over; the program it hands over to ends the run.
  void run(int n, const std::function<void()>& entry) {
    program_table()[n] = entry;
    for (int to : {0, 1, 2, 3, 4, 6})
      if (to != n) program_table()[to] = [] { end_suite(0); };
    try {
      run_suite(n);
      ADD_FAILURE() << "program " << n << " did not hand over";
    } catch (const SuiteEnd&) {
    }
  }
  static void set(const std::string& key, const std::string& value) { platform::installation().values[key] = value; }
};

}  // namespace vardo::test
