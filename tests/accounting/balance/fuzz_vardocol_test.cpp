// The groups file of linked firms VARDOCOL.USE, mutated: its lines are
// looked up, stored and removed with a result or the system's own refusal.
#include <gtest/gtest.h>

#include <string>

#include "accounting/balance/vdocol.hpp"
#include "suite/standins.hpp"
#include "tests/support/fixture.hpp"
#include "tests/support/fuzz.hpp"

namespace vardo {
namespace {

using GroupsFileFuzz = test::FileFuzz;

TEST_F(GroupsFileFuzz, MutatedGroupsFile) {
  fuzz("C:\\VARDO\\VARDOCOL.USE", 17, 80, 0, [] {
    for (const FirmYear& f : list_firm_years())
      if (f.code == "000001" && f.current) open_firm(f);
  }, [] {
    for (const char* l : {"000.001", "000.001 26", "000.002", "000.005", "000.001 000.005,000.006", "000.002 *"}) {
      std::string line = l;
      VDOCOL(line);
    }
  });
}

}  // namespace
}  // namespace vardo
