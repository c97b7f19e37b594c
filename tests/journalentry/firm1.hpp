// The fixture of the journal-entry routines' tests that run in the test
// process: firm 1 of a scratch demo installation opened as the menu opens
// it, its message archive named, a headless back end with a key script, the
// real system calls put back at the end.
#pragma once
#include <memory>
#include <string>

#include "library/core/state.hpp"
#include "library/screen/wtked100.hpp"
#include "platform/bios.hpp"
#include "platform/headless.hpp"
#include "platform/syscalls.hpp"
#include "suite/standins.hpp"
#include "tests/support/fixture.hpp"
#include "tests/support/programs.hpp"

namespace vardo::test {

class Firm1Test : public SuiteTest {
 protected:
  void SetUp() override {
    SuiteTest::SetUp();
    keys("");
    open_firm(firm_year("000001"));
    state().MSG = "09AVARDOMSG";
    WTKED100();
  }
  void TearDown() override {
    platform::sys::restore();
    SuiteTest::TearDown();
  }
  // A new key script for the next waits (the clock at 21/12/2026 09:00).
  void keys(const std::string& script) {
    platform::bios::set_simulated_clock(2026, 12, 21, 9 * 3600);
    auto b = std::make_unique<platform::HeadlessBackend>(platform::parse_script(script), nullptr);
    b->idle_limit = 600;  // simulated seconds of waiting before a used-up script ends the case
    platform::set_backend(std::move(b));
  }
};

}  // namespace vardo::test
