// The firm table VARDOCOD and a firm's archives (the general archive ARCOG
// with its header and status record, the journal's 128-byte rows), mutated:
// the menu stand-in lists the firms, opens the firm, builds the account index
// and the journal's page table, or refuses the firm with its message.
#include <gtest/gtest.h>

#include <string>

#include "library/core/state.hpp"
#include "suite/standins.hpp"
#include "tests/support/fixture.hpp"
#include "tests/support/fuzz.hpp"

namespace vardo {
namespace {

using FirmFilesFuzz = test::FileFuzz;

void open_first_firm() {
  (void)read_firm_table();
  for (const FirmYear& f : list_firm_years()) {
    if (f.code != "000001" || !f.current) continue;
    open_firm(f);
    fill_journal_pages();
  }
}

TEST_F(FirmFilesFuzz, FirmTableAndArchives) {
  struct File {
    const char* dos;
    size_t record;
    int count;
  } files[] = {
      {"C:\\VARDO\\VARDOCOD", 20, 60},
      {"C:\\VARDO\\RSE00001\\ARCOG", 128, 100},
      {"C:\\VARDO\\RSE00001\\INCOG1", 128, 60},
  };
  uint32_t seed = 13;
  for (const File& f : files) {
    SCOPED_TRACE(f.dos);
    fuzz(f.dos, seed++, f.count, f.record, open_first_firm);
  }
}

}  // namespace
}  // namespace vardo
