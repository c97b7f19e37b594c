#include "programs/printmgr/mapline.hpp"

#include <gtest/gtest.h>

#include "platform/runerror.hpp"
#include "tests/programs/printmgr/mapfixture.hpp"

namespace vardo {
namespace {

using test::map_line;

std::vector<int> cells(const MapInts& MI, int from, int n) {
  std::vector<int> v;
  for (int i = 0; i < n; ++i) v.push_back(MI[from + i]);
  return v;
}

struct StatementCase {
  const char* text;  // the statement part
  int offset;
  int first;         // first cell checked
  std::vector<int> want;
};

TEST(MapLine, StatementsFillTheirCellsByLetterAndContext) {
  const StatementCase cases[] = {
      // M: ten fields, the map number in two halves
      {"M250102003241001780", kMapLevel, 140, {25, 1, 0, 20, 3, 24, 10, 1, 78, 0}},
      // M cut short: the rest 0
      {"M2501", kMapLevel, 140, {25, 1, 0, 0, 0}},
      // G: ten fields with widths 2,2,2,2,1,1,2,2,4,4
      {"G0106050511000101000001", kGroupLevel, 150, {1, 6, 5, 5, 1, 1, 0, 1, 100, 1}},
      // E: 2,1,1,1,1
      {"E04111-", kFieldLevel, 160, {4, 1, 1, 1, 0}},
      // C block 0 at field level: 98..105
      {"C00701010800000000", kFieldLevel, 98, {7, 1, 1, 8, 0, 0, 0, 0}},
      // C block 2 at group level: 56 + 16 = 72
      {"C21400", kGroupLevel, 72, {14, 0, 0, 0, 0, 0, 0, 0}},
      // C block 1 at map level: 208 + 8 = 216
      {"C10107", kMapLevel, 216, {1, 7}},
      // C block 3 in the prelude: 258 + 24 = 282
      {"C31502", kPreludeLevel, 282, {15, 2}},
      // R slots by context: field 130 + g, group 88 + g, map 240 + g, prelude 290 + g
      {"R7010", kFieldLevel, 137, {7010}},
      {"R5901", kGroupLevel, 93, {5901}},
      {"R3001", kMapLevel, 243, {3001}},
      {"R0016", kPreludeLevel, 290, {16}},
      // a negative field
      {"C0-1", kFieldLevel, 98, {-1, 0}},
  };
  for (const StatementCase& c : cases) {
    MapInts MI(kMapInts);
    auto groups = parse_groups(map_line("", c.text));
    ASSERT_EQ(groups.size(), 1u) << c.text;
    apply_group(groups[0], c.offset, MI);
    EXPECT_EQ(cells(MI, c.first, static_cast<int>(c.want.size())), c.want) << c.text;
  }
}

TEST(MapLine, DStatementKeepsTheOptionalFieldAndThoseBehindIt) {
  MapInts MI(kMapInts);
  // field 05 at column 10, width 8, kind 1, class 1, picture 0, file 5, record 000/001, start 010, length 08,
  // optional 1, then 2,2,1
  auto full = parse_groups(map_line("", "D05100811050000101008130041"));
  apply_group(full[0], kFieldLevel, MI);
  EXPECT_EQ(cells(MI, 171, 15), (std::vector<int>{5, 10, 8, 1, 1, 0, 5, 0, 1, 10, 8, 1, 30, 4, 1}));
  // A "D" that ends after the record-number fields: start column and length 0, the
  // optional field and the three cells behind it as the previous "D" left them.
  auto cut = parse_groups(map_line("", "D062008110500002 R3001"));
  apply_group(cut[0], kFieldLevel, MI);
  EXPECT_EQ(cells(MI, 171, 15), (std::vector<int>{6, 20, 8, 1, 1, 0, 5, 0, 2, 0, 0, 1, 30, 4, 1}));
  EXPECT_EQ(MI[133], 3001);
  EXPECT_EQ(MI[0], 3001);
  EXPECT_EQ(MI[166], -1);
  // Cut before the optional field with the other letters: everything behind becomes 0.
  MapInts MJ(kMapInts);
  MJ[145] = 99;
  apply_group(parse_groups(map_line("", "M250101"))[0], kMapLevel, MJ);
  EXPECT_EQ(MJ[145], 0);
}

TEST(MapLine, GroupsSeparatorsAndP) {
  const std::string text = map_line("", "C00701R0005,D01100811 C10700R7001;R0016 P1001002x G01");
  auto groups = parse_groups(text);
  ASSERT_EQ(groups.size(), 4u);
  EXPECT_EQ(groups[0].size(), 2u);  // C0 and R0 together
  EXPECT_EQ(groups[1].size(), 3u);  // D, C1 and R7 together
  EXPECT_EQ(groups[2].size(), 1u);  // R0016; "P" ends the group and is not kept
  EXPECT_EQ(groups[3][0].letter, 'G');
  MapInts MI(kMapInts);
  EXPECT_EQ(apply_group(groups[0], kFieldLevel, MI), 5);
  EXPECT_EQ(MI[165], 0);
  EXPECT_EQ(MI[166], -1);
  apply_group(groups[1], kFieldLevel, MI);
  EXPECT_EQ(MI[165], -1);
  EXPECT_EQ(MI[137], 7001);
  // Nothing before column 81 is a statement.
  EXPECT_TRUE(parse_groups(map_line("M2501 D01 C0 R0001")).empty());
}

TEST(MapLine, CommentsStartOnlyFromColumn81) {
  const std::string line = map_line("l'anno d'imposta", "D01 'campo anno");
  EXPECT_EQ(cut_comment(line), map_line("l'anno d'imposta", "D01 "));
  EXPECT_EQ(cut_comment(map_line("'", "'all")), map_line("'"));
}

TEST(MapLine, ContinuationsWithAndWithoutSemicolon) {
  // With ";": the next line's statements up to it move up; the blanks behind it go.
  std::string first = map_line("row 1", "D01100811,");
  std::string next = map_line("row 2", "D02100811;  D03200811");
  EXPECT_TRUE(continues(first));
  EXPECT_FALSE(join_continuation(first, next));
  EXPECT_EQ(first, map_line("row 1", "D01100811,D02100811;"));
  EXPECT_EQ(next, map_line("row 2", "D03200811"));
  // Without ";": all of them move, and the line after continues too.
  std::string a = map_line("a", "D01,"), b = map_line("b", "D02,"), c = map_line("c", "D03;D04");
  EXPECT_TRUE(join_continuation(a, b));
  EXPECT_EQ(b, map_line("b"));
  EXPECT_FALSE(join_continuation(a, c));
  EXPECT_EQ(a, map_line("a", "D01,D02,D03;"));
  EXPECT_EQ(c, map_line("c", "D04"));
  EXPECT_TRUE(continues(cut_comment(map_line("x", "D01, 'commento"))));
}

TEST(MapLine, RepeatsExpandBehindTheirD) {
  // Count 4 with steps 1,1,1,0 behind the "D" of field 05: fields 06-08, each one
  // column to the right and one record further, all with the same start column.
  const std::string d = "D05100111050000101008";
  std::string out = expand_repeats(map_line("", d + " E041110R3001"));
  EXPECT_EQ(mid(out, 81), "D05100111050000101008,D06110111050000201008,D07120111050000301008,"
                          "D08130111050000401008,R3001");
  // no blank before the "E": "," is added
  EXPECT_EQ(mid(expand_repeats(map_line("", "D0101E021000")), 81), "D0101,D0201,");
  // an "E" with no "D" before it, or with a "," between, is dropped
  EXPECT_EQ(mid(expand_repeats(map_line("", "C00701E021000,R0016")), 81), "C00701,R0016");
  EXPECT_EQ(mid(expand_repeats(map_line("", "D0101,E021000")), 81), "D0101,");
  // the repeated fields parse as fields of their own
  auto groups = parse_groups(out);
  ASSERT_EQ(groups.size(), 5u);
  EXPECT_EQ(groups[3][0].fields[0], 8);
  EXPECT_EQ(groups[4][0].letter, 'R');
}

TEST(MapLine, IndexEntriesEncodeAndDecode) {
  const std::string m = map_line("", "M25011");
  const double e = index_entry(m, 12345);
  EXPECT_EQ(e, 250110000000.0 + 12345);
  EXPECT_EQ(entry_map(e), 2501);
  EXPECT_EQ(entry_key(e), 25011);
  EXPECT_EQ(entry_position(e), 12345);
  EXPECT_EQ(entry_family(e), 25);
  EXPECT_EQ(entry_map(index_entry(map_line("", "M0122"), 9999999)), 122);
  EXPECT_TRUE(is_map_line(m));
  EXPECT_FALSE(is_map_line(map_line("M")));
}

TEST(MapLine, ArraysRaiseSubscriptOutOfRange) {
  MapInts MI(kMapInts);
  EXPECT_EQ(test::error_of([&] { MI[543] = 1; }), 9);
  EXPECT_EQ(test::error_of([&] { MI[-1] = 1; }), 9);
  MapInts small(kMapInts);
  // a "C" block whose selector reaches past the cells
  auto groups = parse_groups(map_line("", "C90101"));
  EXPECT_EQ(test::error_of([&] { apply_group(groups[0], kPreludeLevel + 300, small); }), 9);
}

}  // namespace
}  // namespace vardo
