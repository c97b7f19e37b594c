// A firm's notes texts and inventory detail, mutated: the balance sheet and
// the inventory book of firm 1 print them or refuse with their own message.
#include <gtest/gtest.h>

#include <string>

#include "tests/programs/balance/sheetfixture.hpp"
#include "tests/support/fuzz.hpp"

namespace vardo {
namespace {

class NotesFuzz : public test::SheetTest {};

TEST_F(NotesFuzz, NotesAndInventoryDetail) {
  struct File {
    const char* dos;
    size_t record;
    Sheet sheet;
    const char* shown;  // a text of the demo's own file that its print shows
  } files[] = {
      {"C:\\VARDO\\RSE00001\\VARDOTNB", 0, {.notes = '1'}, "nessuna partita sospesa"},
      {"C:\\VARDO\\RSE00001\\VARDOTNL", 0, {.notes = '1', .inventory = true}, "nessuna merce in conto deposito"},
      {"C:\\VARDO\\RSE00001\\VARDOTNR", 80, {.place = '2', .detail = '1', .inventory = true},
       "Mattoni pieni 25x12x5"},
  };
  uint32_t seed = 40;
  for (const File& f : files) {
    SCOPED_TRACE(f.dos);
    open_year("000001");
    EXPECT_NE(sheet(f.sheet).find(f.shown), std::string::npos);
    test::fuzz_file(f.dos, seed++, 60, f.record, [&] { open_year("000001"); }, [&] { (void)sheet(f.sheet); });
  }
}

}  // namespace
}  // namespace vardo
