// VDOESP over the demo's folders of firm 1 (2026 current, 2025 past) and
// RD on a folder that holds something and on an empty one.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "library/core/state.hpp"
#include "platform/dosfile.hpp"
#include "programs/books/vdoesp.hpp"
#include "tests/programs/books/booksfixture.hpp"

namespace vardo {
namespace {

using std::string;

class Vdoesp : public test::BooksTest {};

TEST_F(Vdoesp, TellsWhetherThePastYearIsTheLastOne) {
  struct Case {
    const char* name;
    const char* dir;
    const char* ext;
    const char* extra;  // a file put in the past-year folder first ("" none)
    int se;
  };
  const Case cases[] = {
      {"the current year", "C:RSE00001\\", "", "", -4},
      {"a past folder without a year", "C:RSP00001\\", "", "", -4},
      {"the year before the current one", "C:RSP00001\\", ".25", "", 0},
      {"an earlier year", "C:RSP00001\\", ".24", "", -3},
      {"a later past year beside it", "C:RSP00001\\", ".25", "arcog.26", -3},
      {"a name of another length", "C:RSP00001\\", ".25", "ARCOG.260", 0},
      {"no current-year folder", "C:RSP00009\\", ".25", "", -2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    use("000001");
    if (*c.extra) test::put_file(host(string("C:RSP00001\\") + c.extra), string(384, 'A'));
    // Working in the past year: channels 1 and 2 hold that year's files, not the current ones.
    platform::dosfile::close(1);
    platform::dosfile::close(2);
    state().FIRMDIR = c.dir;
    state().YEAREXT = c.ext;
    books::VDOESP();
    EXPECT_EQ(state().SE, c.se);
    for (int ch = 3; ch <= 9; ++ch) EXPECT_FALSE(platform::dosfile::is_open(ch));
    if (*c.extra) std::filesystem::remove(host(string("C:RSP00001\\") + c.extra));
  }
}

TEST_F(Vdoesp, RdRemovesOnlyAnEmptyFolder) {
  test::put_file(host("C:RSP00009\\X"), "x");
  books::RD("C:RSP00009");
  EXPECT_TRUE(std::filesystem::exists(host("C:RSP00009\\X")));
  std::filesystem::remove(host("C:RSP00009\\X"));
  books::RD("C:RSP00009");
  EXPECT_FALSE(std::filesystem::exists(host("C:RSP00009")));
  books::RD("C:RSP00009");  // missing: nothing happens
}

}  // namespace
}  // namespace vardo
