// The files of the EU-format balance sheet, mutated: the heading table
// VARDOTCE, its code list VARDOCEE and the notes to the accounts VARDOTNI of
// firm 1, through the print itself. It prints or refuses with its message.
#include <gtest/gtest.h>

#include <string>

#include "tests/programs/balance/cee29fixture.hpp"
#include "tests/support/fuzz.hpp"

namespace vardo {
namespace {

class CeeFilesFuzz : public test::CeeTest {};

TEST_F(CeeFilesFuzz, HeadingTableCodesAndNotes) {
  struct File {
    const char* dos;
    size_t record;
    int count;
    Cee cee;
  } files[] = {
      {"C:\\VARDO\\VARDOTCE", 122, 40, {}},
      {"C:\\VARDO\\VARDOTCE", 122, 20, {.variant = '5'}},
      {"C:\\VARDO\\VARDOCEE", 0, 20, {}},
      {"C:\\VARDO\\RSE00001\\VARDOTNI", 0, 30, {.notes = '1'}},
  };
  uint32_t seed = 50;
  for (const File& f : files) {
    SCOPED_TRACE(f.dos);
    // The firm opened with the print manager's request letter.
    auto firm = [this] {
      open_year("000001");
      state().FIRM[static_cast<size_t>(state().FIRMX)][240] = 'C';
    };
    firm();
    EXPECT_GT(cee_print(f.cee).size(), 100u) << "the demo's own file prints";
    test::fuzz_file(f.dos, seed++, f.count, f.record, firm, [&] { (void)cee_print(f.cee); });
  }
}

}  // namespace
}  // namespace vardo
