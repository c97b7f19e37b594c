// Program 35's VAT period move on firm 4, whose VAT year is the calendar year
// over two fiscal years: a journal marker row makes the settlement ask for
// the previous year (206), which the move answers by loading the past year's
// header records and trying once more.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "library/core/basic.hpp"
#include "library/core/state.hpp"
#include "platform/dosfile.hpp"
#include "tests/programs/vat/vat35fixture.hpp"
#include "tests/support/fixture.hpp"

namespace vardo {
namespace {

namespace dosfile = platform::dosfile;
using Vat35Move = test::Vat35Test;

// A journal marker row: "F" at 81, a blank at 82 and at 83-88 the row's own
// date field (3-8).
std::string marker_row() {
  std::string row = space(128);
  mid_assign(row, 1, "M 011126");
  mid_assign(row, 81, "F 011126");
  return row;
}

TEST_F(Vat35Move, ThePreviousYearAskedForByTheSettlement) {
  struct Case {
    const char* name;
    int past;  // 0 the past year's archive is there, 76 missing, 70 held by another channel
               // (channel 11, which the program switch keeps open)
    const char* outcome;
  };
  const Case cases[] = {
      // Tried again with the past year's header: the marker now falls in the year before.
      {"past archive present", 0, "*E'necessario eseguire un ingresso nell'eserc.25"},
      // The first answer stands.
      {"past archive missing", 76, "*E'necessario eseguire un ingresso nell'eserc.26"},
      {"past archive held elsewhere", 70, "*Archivio esercizio precedente inaccessibile"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string outcome = run35("000004", ' ', test::vat_options("011126", "301126"), [&] {
      dosfile::put(1, dosfile::records(1) + 1, marker_row());
      if (c.past == 76) std::filesystem::remove(host("C:RSP00004\\ARCOG.25"));
      if (c.past == 70)
        dosfile::open(11, "C:RSP00004\\ARCOG.25", dosfile::Mode::Random, 128, dosfile::Access::ReadWrite,
                      dosfile::Share::DenyReadWrite);
    });
    dosfile::close(11);
    EXPECT_EQ(outcome, c.outcome);
    EXPECT_EQ(seen.SE, 102);
    EXPECT_FALSE(seen.run.moved);
  }
}

}  // namespace
}  // namespace vardo
