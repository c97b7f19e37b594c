// The entry-map file from its sources: what the builder refuses, how it
// continues a long line, and the demo installation's VARDOMAP read back
// through the interpreter's own parser, index and DMAP.
#include "demo/builder/vardomap.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "demo/builder/demobuild.hpp"
#include "demo/builder/vardolst.hpp"
#include "library/core/basic.hpp"
#include "library/core/state.hpp"
#include "platform/dosfile.hpp"
#include "programs/printmgr/dmap.hpp"
#include "programs/printmgr/mapline.hpp"
#include "programs/printmgr/wtked63.hpp"
#include "tests/support/fixture.hpp"

namespace vardo {
namespace {

using Files = std::map<std::string, std::string>;

// A report table of two prints: 2101 (items: 1 "2026" at 1, 2 "00100" at 6,
// 3 "66" at 12, 4 "1" at 17, 5 "A" at 19, 6 "B" at 21, 7 the "%n" marker
// with no value, 8 "V" at 26) and 2102 with the same template.
std::string table(const std::string& more = {}) {
  // The extra lines land after print 2102 and before the end line, so a case can add prints to the
  // same section without rewriting the table.
  return demo::build_report_table(
      "section \"Prove\"\n"
      "print code=2101 text=\"Prova\" name=PROVA class=E flag=00\n"
      "template \"2026,00100,66%r,1,A,B,%n,V%s\"\n"
      "print code=2102 text=\"Prova due\" name=PROVA2 class=E flag=00\n"
      "template \"2026,00100,66%r,1,A,B,%n,V%s\"\n" +
          more + "end code=3999 name=FINE\n",
      "test.lst");
}

// The smallest set that builds, and the base of each case. Columns count from the character after
// the bar: in "|  Anno ____" the underscores stand at 8 to 11, which is field 1 with its 4
// characters. The refusals quote line numbers, so a line added or removed here shifts them.
Files sources() {
  return {
      {"prelude.map", "index VARDOMAP.IND\nfile 5 length=240\ncolours 0 fg=1 bg=7\n"},
      {"2101.map",
       "# the test form\n"
       "map 2101 also=2102\n"
       "| Prova\n"
       "|  Anno ____  Pagine _____\n"
       "field 1 col=8\n"
       "field 2 col=21\n"
       "|  Destinazione _\n"
       "field 8 col=16\n"},
      {"bindings.txt", "2101-2102 map 0 R0001\n2101-2102 map 3 R3001\n"},
  };
}

// The files reach the builder in the order of their names, 2101.map, bindings.txt, prelude.map, so
// the prelude comes last and still has to open the output.
std::string build(const Files& f, const std::string& t = table()) {
  std::vector<demo::MapSourceFile> v(f.begin(), f.end());
  return demo::build_entry_maps(v, t);
}

// Splits at each CR LF and leaves the end mark as the only rest. The check is an EXPECT because an
// ASSERT cannot be used in a function that returns a value.
std::vector<std::string> lines_of(const std::string& bytes) {
  std::vector<std::string> out;
  size_t at = 0;
  for (size_t e; (e = bytes.find("\r\n", at)) != std::string::npos; at = e + 2) out.push_back(bytes.substr(at, e - at));
  EXPECT_EQ(bytes.substr(at), "\x1a") << "the end mark closes the file";
  return out;
}

TEST(EntryMapSources, TheBuilderRefusesNamingFileAndLine) {
  const std::string row81 = "|" + std::string(81, 'x') + "\n";
  std::string rows26;
  for (int i = 0; i < 26; ++i) rows26 += "| riga\n";
  struct Case {
    const char* what;
    std::function<void(Files&)> change;
    std::string table_more;
    // Part of the expected message; empty means that the sources must build.
    std::string error;
  } cases[] = {
      {"a row past column 80", [&](Files& f) { f["2101.map"] += row81; }, "", "2101.map:9: row wider than the window"},
      {"a 26th row", [&](Files& f) { f["2101.map"] = "map 2101 also=2102\n" + rows26; }, "", "2101.map:27: a 26th row"},
      {"a map in another map's file", [](Files& f) { f["2101.map"].replace(f["2101.map"].find("map 2101"), 8, "map 2103"); }, "",
       "2101.map:2: map 2103 in the file of 2101"},
      {"a map made twice", [](Files& f) { f["2102.map"] = "map 2102\n| x\n"; }, "", "map 2102 is made by 2101.map:2 already"},
      {"a field number twice", [](Files& f) { f["2101.map"] += "|  Ancora ____\nfield 1 col=10\n"; }, "",
       "2101.map:10: field 1 twice in map 2101"},
      {"a field outside its template", [](Files& f) { f["2101.map"] += "|  Oltre _\nfield 9 col=9\n"; }, "",
       "2101.map:10: field 9 outside the template of 2101 (8 items)"},
      {"a field off its item", [](Files& f) { f["2101.map"] += "|  Righe __\nfield 3 col=9 start=13\n"; }, "",
       "2101.map:10: field 3 off its item of 2101 (column 12, 2 long)"},
      {"a field longer than its item", [](Files& f) { f["2101.map"] += "|  Righe ___\nfield 3 col=9 length=3\n"; }, "",
       "field 3 off its item"},
      {"a field on an empty item", [](Files& f) { f["2101.map"] += "|  Vuoto _\nfield 7 col=9 width=1\n"; }, "",
       "2101.map:10: item 7 of 2101 holds no value"},
      {"a field the row does not show", [](Files& f) { f["2101.map"].replace(f["2101.map"].find("col=8"), 5, "col=9"); }, "",
       "2101.map:5: the row does not show \"_\" over field 1 (column 9, 4 wide)"},
      {"a binding to a map that does not exist", [](Files& f) { f["bindings.txt"] += "2105 map 0 R0001\n"; }, "",
       "bindings.txt:3: no map 2105 has this map"},
      {"a binding to a field that does not exist", [](Files& f) { f["bindings.txt"] += "2101 field 4 8 R8001\n"; }, "",
       "bindings.txt:3: no map 2101 has this field 4"},
      {"a binding to a row that does not exist", [](Files& f) { f["bindings.txt"] += "2101 row 25 0 R0016\n"; }, "",
       "bindings.txt:3: no map 2101 has this row 25"},
      {"a binding to a group that does not exist", [](Files& f) { f["bindings.txt"] += "2101 group 1 0 R0019\n"; }, "",
       "bindings.txt:3: no map 2101 has this group 1"},
      {"an exit the dispatcher does not know", [](Files& f) { f["bindings.txt"] += "2101 field 1 3 R3000\n"; }, "",
       "bindings.txt:3: the dispatcher knows no exit R3000"},
      {"an exit in another slot", [](Files& f) { f["bindings.txt"] += "2101 field 1 4 R3006\n"; }, "",
       "bindings.txt:3: R3006 belongs in slot 3"},
      {"a slot bound twice", [](Files& f) { f["bindings.txt"] += "2101 map 3 R3002\n"; }, "",
       "bindings.txt:3: slot 3 is bound twice there"},
      {"a print without a form", [](Files&) {}, "print code=2601 text=\"Senza\" name=SENZA class=E flag=00\ntemplate \"V%s\"\n",
       "print 2601 of the report table has no form"},
      {"a print of the tables without a form or 2001", [](Files&) {},
       "print code=2103 text=\"Senza\" name=SENZA class=E flag=00\ntemplate \"V%s\"\n", "print 2103 of the report table has no form"},
      {"a form of no print", [](Files& f) { f["2601.map"] = "map 2601\n| x\n"; }, "", "2601.map:1: map 2601 is the form of no print"},
      {"a map the lookup takes as a wildcard", [](Files& f) { f["2200.map"] = "map 2200\n| x\n"; }, "",
       "2200.map:1: map 2200 ends in 00, which the lookup takes as a wildcard"},
      {"the parameter loader below 2000",
       [](Files& f) {
         f["0322.map"] = "map 322 kind=4 rows=5-6 cols=10-20\n|┌──┐\n|└──┘\n";
         // The same exit R3001 is accepted for 2101 and 2102 in sources(); only the map number
         // below 2000 makes it wrong here.
         f["bindings.txt"] += "322 map 3 R3001\n";
       },
       "", "bindings.txt:3: R3001 would load the parameter text over map 322"},
      {"a first field that skips the loader", [](Files& f) { f["bindings.txt"] += "2101 field 1 3 R3006\n"; }, "",
       "2101.map:5: the first field shown of map 2101 does not load the parameter text (slot 3 R3006)"},
      {"the first field may load through an exit that loads first", [](Files& f) { f["bindings.txt"] += "2101 field 1 3 R3020\n"; },
       "", ""},
      {"a file on the print manager's channel 6", [](Files& f) { f["prelude.map"] += "file 6 length=80 name=VARDOTNR\n"; },
       "", "prelude.map:4: channel 6 is the print manager's own; no file opens it"},
      {"a prelude without the index", [](Files& f) { f["prelude.map"] = "file 5 length=240\n"; }, "",
       "prelude.map: no index line for the map channel 3"},
  };
  for (const Case& c : cases) {
    Files f = sources();
    c.change(f);
    try {
      build(f, table(c.table_more));
      // Reached only when nothing was thrown, so a case that expects a refusal fails here.
      EXPECT_EQ(c.error, "") << c.what << ": built";
    } catch (const demo::BuildError& e) {
      EXPECT_NE(std::string(e.what()).find(c.error), std::string::npos) << c.what << ": " << e.what();
      // Needed beside the search above: an empty text is found in any message, so a refused case
      // that should have built would otherwise pass.
      EXPECT_FALSE(c.error.empty()) << c.what << ": " << e.what();
    }
  }
}

TEST(EntryMapSources, LinesAndStatementsAsTheInterpreterReadsThem) {
  Files f = sources();
  // Four one-character fields on one row, each with six exits: their
  // statements pass 250 characters and go on in the row below.
  f["2101.map"] += "|  Opzioni _ _ _ _\nfield 3 col=11 length=1\nfield 4 col=13\nfield 5 col=15\nfield 6 col=17\n|  Fine\n";
  // "field *" binds the exit to the fields of the map without listing them, which is what makes
  // the row of four fields too long for one line. Row 5 is "Fine", the row that receives the
  // overflow, and it gets a statement of its own so that the two can be told apart.
  f["bindings.txt"] += "2101 field * 4 R4001\n2101 field * 5 R5001\n2101 field * 6 R6001\n2101 field * 7 R7001\n"
                       "2101 field * 8 R8001\n2101 field * 9 R9001\n2101 row 5 0 R0016\n";
  const std::string t = table();
  try {
    const std::vector<std::string> lines = lines_of(build(f, t));
    ASSERT_EQ(lines.size(), 4u + 2u * 5u);  // the prelude, then two maps of five rows
    // Columns 1 to 80 are the screen text, blank in the prelude, and statements start at column
    // 81. F is followed by the channel, four digits of record length and the name, if there is
    // one: channel 3 with 0008 here, channel 5 with 0240 on the next line.
    EXPECT_EQ(lines[1], std::string(80, ' ') + "F30008VARDOMAP.IND");
    EXPECT_EQ(lines[2], std::string(80, ' ') + "F50240");
    // After the C come the number 0, then fg as 01 and bg as 07; the rest stays zero.
    EXPECT_EQ(lines[3], std::string(80, ' ') + "C00107000000000000");
    // M is followed by the map number, and the two map bindings follow as exits. The first digit
    // of an exit is its slot, so R3001 sits in slot 3.
    EXPECT_EQ(lines[4], pad(" Prova", 80) + "M210190000000001R0001R3001");
    // A field statement begins with number, column and width and ends with the place of its item
    // in the template. Field 1 gives 01 08 04 and closes with 01 04, the "2026" at 1, 4 long;
    // field 2 gives 02 21 05 and closes with 06 05, the "00100" at 6. A comma parts the two
    // groups.
    EXPECT_EQ(lines[5], pad("  Anno ____  Pagine _____", 80) + "D01080444050000000104R4001R5001R6001R7001R8001R9001,"
                                                                 "D02210544050000000605R4001R5001R6001R7001R8001R9001");
    for (const std::string& l : lines) EXPECT_LE(l.size(), static_cast<size_t>(kMaxMapLine));
    // The row of four fields continues into the next one; joined as the
    // interpreter joins them, every field's statement is back on its row.
    std::string row = cut_comment(lines[7]), next = cut_comment(lines[8]);
    ASSERT_TRUE(continues(row));
    // Joining changes both strings: the carried part moves from next to the end of row. False
    // means that the row is complete and no third line is needed.
    EXPECT_FALSE(join_continuation(row, next));
    std::set<int> fields;
    // The letter D opens a field's group, and its first value is the field number. A statement cut
    // wrongly at the line break would lose or change one of the four.
    for (const StatementGroup& g : parse_groups(row))
      if (g[0].letter == 'D') fields.insert(g[0].fields[0]);
    EXPECT_EQ(fields, (std::set<int>{3, 4, 5, 6}));
    EXPECT_EQ(next, pad("  Fine", 80) + "C0R0016") << "the row below keeps its own statements";
    // Character 81, counted from 0, is the first after the M, so only the four digits of the map
    // number may differ.
    EXPECT_EQ(lines[9], lines[4].substr(0, 81) + "2102" + lines[4].substr(85)) << "the same form as 2102";
  } catch (const demo::BuildError& e) {
    FAIL() << e.what();
  }
}

// --- the demo installation's map file ------------------------------------------------------------

class DemoEntryMaps : public test::SuiteTest {};

// First reads the map file as text and checks every exit in it, then opens the same file through
// the index and compares the maps found both ways.
TEST_F(DemoEntryMaps, EveryExitIsKnownAndEveryMapIsFoundThroughTheIndex) {
  namespace dosfile = platform::dosfile;
  const std::string bytes = test::slurp(host("C:\\VARDO\\VARDOMAP"));
  ASSERT_FALSE(bytes.empty());
  // Has to be checked before load_map_index runs below, because the rebuild expected there depends
  // on the index being absent.
  EXPECT_FALSE(std::filesystem::exists(host("C:\\VARDO\\VARDOMAP.IND"))) << "the first run builds the index";
  std::vector<std::string> lines = lines_of(bytes);
  const ExitTable table = default_exit_table();
  std::vector<std::string> maps;
  for (size_t i = 0; i < lines.size(); ++i) {
    ASSERT_LE(lines[i].size(), static_cast<size_t>(kMaxMapLine)) << "line " << i + 1;
    // mid counts from 1: column 81 holds the M and columns 82 to 85 the number.
    if (is_map_line(lines[i])) maps.push_back(mid(lines[i], 82, 4));
    // This also ensures that maps.back() below has a map to return.
    if (maps.empty()) continue;  // the prelude's lines hold no exits
    std::string full = cut_comment(lines[i]);
    for (size_t k = i + 1; continues(full) && k < lines.size(); ++k) {
      std::string next = cut_comment(lines[k]);
      const bool more = join_continuation(full, next);
      // The following line keeps only what is its own, so when the outer loop reaches it the
      // carried statements are not parsed a second time. Without a further continuation the
      // joining ends.
      lines[k] = next;
      if (!more) break;
    }
    // Repeats are written out before parsing, so that the exits they stand for are checked as
    // well.
    for (const StatementGroup& g : parse_groups(expand_repeats(full)))
      for (const Statement& s : g)
        if (s.letter == 'R') {
          // The selector is the slot and the first value the number within it: R4001 gives 4 *
          // 1000 + 1 = 4001, R0016 gives 16.
          const int code = s.selector * 1000 + s.fields[0];
          EXPECT_TRUE(table.count(code)) << "line " << i + 1 << ": R" << code;
          // The rule that the builder applies to map 322 above: R3001, which loads the parameter
          // text, may stand only in maps from 2000 up.
          EXPECT_TRUE(code != 3001 || val(maps.back()) >= 2000) << "line " << i + 1;
        }
  }
  ASSERT_GT(maps.size(), 30u);
  // The numbers are all four characters wide, so the order of the texts is also the order of the
  // numbers.
  EXPECT_TRUE(std::is_sorted(maps.begin(), maps.end()));

  state().DATADIR = "C:\\VARDO\\";
  // The index functions below are given only the channel number, so the map file must already be
  // open on 3.
  dosfile::open(3, "C:\\VARDO\\VARDOMAP", dosfile::Mode::Binary, 2048, dosfile::Access::Read, dosfile::Share::DenyNone);
  bool rebuilt = false;
  // The last argument reports whether the index was made anew, which must be so here as no index
  // file existed.
  const std::vector<double> index = load_map_index(3, "C:\\VARDO\\VARDOMAP.IND", false, rebuilt);
  EXPECT_TRUE(rebuilt);
  // Equal sizes are required before the loop, which pairs entry i of the index with map i of the
  // file.
  ASSERT_EQ(index.size(), maps.size());
  for (size_t i = 0; i < maps.size(); ++i) {
    // An entry carries its map's number, and entry_holds_map then checks it against the open file.
    // DMAP goes by the number alone and answers -1, BASIC's true, for a map found under its own
    // number.
    EXPECT_EQ(entry_map(index[i]), static_cast<long>(val(maps[i])));
    EXPECT_TRUE(entry_holds_map(3, index[i])) << maps[i];
    EXPECT_EQ(DMAP(maps[i]), -1) << maps[i];
  }
  dosfile::close(3);
  // The answer 0 tells this case from the -1 above. The small report table of the earlier tests
  // has no 2001 to fall back on, which is why print 2103 is refused there.
  EXPECT_EQ(DMAP("2103"), 0) << "the tables' print takes the form 2001";
}

}  // namespace
}  // namespace vardo
