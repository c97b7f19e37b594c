/*
 * Keeps the table of programs and runs them in an endless loop: each turn looks up the number held
 * in the shared state's NEXTPGM, and an entry hands over to the next program by returning or by
 * throwing ProgramSwitch.
 */
#include "suite/dispatcher.hpp"

#include "library/core/progswitch.hpp"
#include "library/core/resets.hpp"
#include "library/core/state.hpp"
#include "platform/console.hpp"
#include "platform/dosfile.hpp"
#include "platform/runerror.hpp"
#include "platform/screen.hpp"

namespace vardo {

std::map<int, ProgramEntry>& program_table() {
  static std::map<int, ProgramEntry> t;
  return t;
}

void prepare_program_start() {
  reset_library_block();
  reset_modules();
  platform::dosfile::close_all_except({1, 2, 10, 11});
}

int run_suite(int first) {
  state().NEXTPGM = first;
  for (;;) {
    int n = state().NEXTPGM;
    auto it = program_table().find(n);
    if (it == program_table().end()) {
      auto& sc = platform::screen();
      std::string msg = platform::runtime_message(platform::rterr::kFileNotFound);
      int row = sc.cursor_row < 25 ? sc.cursor_row + 1 : 25;
      sc.put_text(row, 1, msg + std::string(80 - msg.size(), ' '), 0x07);
      platform::backend().flush(sc);
      return platform::rterr::kFileNotFound;
    }
    prepare_program_start();
    try {
      // An entry that returns with NEXTPGM unchanged is started again; exceptions other than
      // ProgramSwitch leave the loop for the caller.
      it->second();
    } catch (const ProgramSwitch&) {
    }
  }
}

}  // namespace vardo
