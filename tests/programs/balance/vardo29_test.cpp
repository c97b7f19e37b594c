// The EU balance sheet of the demo firms against golden files of its output,
// and what it leaves of the balance file and the group's work files.
//
// The golden files beside this test were made with
//   VARDO_GOLDEN=rewrite build/default/tests/test_programs --gtest_filter='CeeTest.Golden*'
#include <gtest/gtest.h>

#include "platform/dosfile.hpp"
#include "platform/dospath.hpp"
#include "tests/programs/balance/cee29fixture.hpp"

namespace vardo {
namespace {

using std::string;
using test::CeeTest;

bool exists(const string& dos) { return platform::dospath::file_exists(dos); }
string& firm() { return state().FIRM[static_cast<size_t>(state().FIRMX)]; }

TEST_F(CeeTest, GoldenPrintsOfFirm1) {
  struct Case {
    string golden;
    Cee o;
    string msg = "BIL-CEE Stampa terminata";
  } cases[] = {
      {.golden = "cee-f1-v4.txt", .o = {}},
      {.golden = "cee-f1-v2.txt", .o = {.variant = '2'}},
      {.golden = "cee-f1-v5-detail.txt", .o = {.variant = '5'}},
      {.golden = "cee-f1-whole.txt", .o = {.currency = 'A'}},
      {.golden = "cee-f1-condensed.txt", .o = {.condensed = true}},
      {.golden = "cee-f1-registry66.txt", .o = {.registry = 'B', .lines = '1'}},
      {.golden = "cee-f1-notes.txt", .o = {.notes = '1'}},
      {.golden = "cee-f1-detail-S.txt", .o = {.detail = 'S'}},
      {.golden = "cee-f1-group.txt", .o = {.group = 'S'}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.golden);
    open_year("000001");
    const string dir = state().FIRMDIR;
    firm()[240] = 'C';  // the print manager's request letter
    const string bytes = cee_print(c.o);
    EXPECT_GT(bytes.size(), 100u) << state().MSG;
    test::expect_golden(golden(c.golden), bytes);
    EXPECT_EQ(state().MSG, c.msg);
    EXPECT_EQ(state().CALLPGM, 29);
    EXPECT_EQ(firm()[240], 'c');
    // The group's files of both years are gone; the firm's files are back.
    for (const char* gone : {"ARCOG.COL", "INCOG1.COL", "ARCOG.BIL", "VARDOFBA", "VARDOFBD"}) EXPECT_FALSE(exists(dir + gone)) << gone;
    string past = dir;
    mid_assign(past, 5, "P");
    for (const char* gone : {"ARCOG.C25", "INCOG1.C25"}) EXPECT_FALSE(exists(past + gone)) << gone;
    EXPECT_EQ(platform::dosfile::name(2), "C:\\VARDO\\" + mid(dir, 3) + "ARCOG" + state().YEAREXT);
    EXPECT_EQ(platform::dosfile::name(1), "C:\\VARDO\\" + mid(dir, 3) + "INCOG1" + state().YEAREXT);
    EXPECT_FALSE(platform::dosfile::is_open(3));
    EXPECT_FALSE(platform::dosfile::is_open(4));
  }
}

}  // namespace
}  // namespace vardo
