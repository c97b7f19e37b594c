// Reading call scripts: every step that cannot be run is refused with its line.
#include "suite/callscript.hpp"

#include <gtest/gtest.h>

#include <string>

namespace vardo {
namespace {

// Parses one valid script and checks the fields of the resulting steps, then feeds in a table of
// faulty scripts, each of which must throw a CallScriptError whose text contains the expected
// words.
TEST(CallScriptParse, StepsAreReadAndBadLinesNamed) {
  const auto steps = parse_call_script(
      "# comment\n\nset FIRM(1)@352 \"*\"\nset SE -1\nkeys Down*2 \"ab\" Enter\nclock 0.5\n"
      "call JEFLDCHK\nprint SE MSG PAGEROW(3)@24,5\nscreen 1 3\nattrs 2\npage 1\n");
  // The comment and the blank line yield no step, so nine remain; a wrong count must stop the test
  // here, before the indexing below.
  ASSERT_EQ(steps.size(), 9u);
  EXPECT_EQ(steps[0].ref.name, "FIRM");
  EXPECT_EQ(steps[0].ref.index, 1);
  EXPECT_EQ(steps[0].ref.pos, 352);
  EXPECT_EQ(steps[0].value, "*");
  EXPECT_EQ(steps[1].number, -1);
  // Down*2 gives two keys, "ab" one per letter and Enter one: 2 + 2 + 1 = 5.
  EXPECT_EQ(steps[2].keys.size(), 5u);
  EXPECT_EQ(steps[5].cells.size(), 3u);
  EXPECT_EQ(steps[5].cells[2].len, 5);
  EXPECT_EQ(steps[6].row2, 3);

  struct Bad {
    const char* script;
    const char* says;
  };
  const Bad bad[] = {
      {"call NOSUCH", "line 1: no routine NOSUCH"},
      {"set\nset NOSUCH 1", "line 1: "},
      {"set NOSUCH 1", "no cell NOSUCH"},
      {"set SE \"x\"", "SE holds a number"},
      {"set MSG 3", "MSG holds a text"},
      {"set PAGEROW 1", "PAGEROW is an array"},
      {"set SE(2) 1", "SE is not an array"},
      {"print SE@2", "SE is not a text"},
      {"set MSG@0 \"x\"", "columns count from 1"},
      {"set MSG \"open", "closing quote"},
      {"screen 26", "screen rows are 1 to 25"},
      {"screen 5 2", "the last row comes before the first"},
      {"clock -1", "clock takes seconds"},
      {"keys Nokey", "line 1"},
      {"jump 3", "unknown step 'jump'"},
  };
  for (const Bad& b : bad) {
    SCOPED_TRACE(b.script);
    try {
      parse_call_script(b.script);
      ADD_FAILURE() << "accepted";
    } catch (const CallScriptError& e) {
      // A substring is enough, so entries may leave out the line number.
      EXPECT_NE(std::string(e.what()).find(b.says), std::string::npos) << e.what();
    }
  }
}

}  // namespace
}  // namespace vardo
