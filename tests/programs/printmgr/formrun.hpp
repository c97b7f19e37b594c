// A print's parameter step run headless as the print menu starts it: the
// print's line of the report table, the keys in, the screens out.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

#include "library/core/basic.hpp"
#include "library/core/progswitch.hpp"
#include "library/core/state.hpp"
#include "platform/bios.hpp"
#include "platform/headless.hpp"
#include "programs/printmgr/printrun.hpp"
#include "programs/printmgr/prtparm.hpp"

namespace vardo::test {

// The line of print `code` in the report table's bytes (222-byte lines), from
// its column 44; "" when the table has no such print.
inline std::string report_line(const std::string& table, int code) {
  for (size_t at = 0; at + 220 <= table.size(); at += 222)
    if (val(mid(table, static_cast<long>(at) + 55, 4)) == code) return mid(table, static_cast<long>(at) + 44, 177);
  return {};
}

// The parameter step of print `code`, whose report-table line is `line`, on
// the firm opened, with the key script `keys` (the clock at 21 December 2026,
// 9:00); the screens the script took, each after the first behind a
// "---- screen" line when `separate`, each row followed by its attribute
// bytes in hexadecimal when `attrs`. A stop of the suite is a failure.
inline std::string parameter_step(int code, const std::string& line, const std::string& keys, bool separate = false,
                                  bool attrs = false) {
  std::ostringstream screens;
  platform::bios::set_simulated_clock(2026, 12, 21, 9 * 3600);
  auto backend = std::make_unique<platform::HeadlessBackend>(platform::parse_script(keys), &screens, attrs);
  backend->separate_screens = separate;
  platform::set_backend(std::move(backend));
  auto& S = state();
  print_run() = PrintRun{};
  print_run().k = S.FIRMX;
  print_run().line = line;
  print_run().name = rtrim(mid(line, 1, 11));
  S.PRTCODE = code;
  S.CALLPGM = 0;
  try {
    PRTPARM();
  } catch (const SuiteEnd& e) {
    ADD_FAILURE() << "the form stopped: " << e.message << "\n" << screens.str();
  }
  return screens.str();
}

}  // namespace vardo::test
