// A headless run of the whole suite from the menu stand-in, for the
// listings' end-to-end tests: the key script in, the screens it asked for
// out (screens after the first preceded by "---- screen N ----").
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

#include "library/core/progswitch.hpp"
#include "platform/bios.hpp"
#include "platform/console.hpp"
#include "platform/headless.hpp"
#include "suite/dispatcher.hpp"
#include "suite/standins.hpp"

namespace vardo::test {

// Runs the suite until the key script is used up (a run that the menu ends
// is a failure), on the simulated clock of 2026-12-21 09:00.
inline std::string run_from_menu(const std::string& keys) {
  std::ostringstream screens;
  platform::bios::set_simulated_clock(2026, 12, 21, 9 * 3600);
  auto backend = std::make_unique<platform::HeadlessBackend>(platform::parse_script(keys), &screens);
  backend->separate_screens = true;
  platform::set_backend(std::move(backend));
  program_table().clear();
  install_programs();
  try {
    run_suite(kMenuProgram);
    ADD_FAILURE() << "the menu ended the run";
  } catch (const platform::RunEnded&) {
    // The key script is used up.
  }
  return screens.str();
}

}  // namespace vardo::test
