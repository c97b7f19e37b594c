// The collective build of a group print and the member list in the headings,
// on the demo group of firm 1 (firms 1, 5 and 6) and on VARDOFBA files the
// tests write.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "library/core/basic.hpp"
#include "library/core/state.hpp"
#include "platform/dosfile.hpp"
#include "platform/dospath.hpp"
#include "programs/frame/collective.hpp"
#include "programs/frame/groupmembers.hpp"
#include "tests/programs/frame/framefixture.hpp"

namespace vardo {
namespace {

namespace dosfile = platform::dosfile;
using test::FrameTest;

class Collective : public FrameTest {
 protected:
  // The other members' folders, to tell that a build writes none of their files.
  std::string members_digest() {
    // The three digests are joined in a fixed order, so a change in one folder alters the whole
    // string and one comparison covers them all. RSE00001 is left out because a build puts its
    // .COL archives there.
    std::string d;
    for (const char* folder : {"RSE00005", "RSE00006", "RSP00005"})
      d += test::tree_digest(host(std::string("C:\\VARDO\\") + folder));
    return d;
  }
};

TEST_F(Collective, TheSuffixNamesTheYear) {
  open();
  SharedState& S = state();
  // An extension with digits keeps them behind a "C", so ".13" gives ".C13"; an empty one and a
  // lone "." both give ".COL".
  for (auto [ext, want] : {std::pair{"", ".COL"}, {".13", ".C13"}, {".", ".COL"}, {".99", ".C99"}}) {
    S.YEAREXT = ext;
    EXPECT_EQ(frame::collective_suffix(), want) << ext;
  }
}

TEST_F(Collective, FlagOffTouchesNothing) {
  open();
  SharedState& S = state();
  // A nonzero start value shows that the call resets SE even with the flag off.
  S.SE = 55;
  const std::string before = test::tree_digest(root_);
  frame::collective_build(false, frame::kRegisterCollective);
  EXPECT_EQ(S.SE, 0);
  EXPECT_EQ(test::tree_digest(root_), before);
  EXPECT_FALSE(dosfile::is_open(5));
  EXPECT_TRUE(dosfile::is_open(1));
  EXPECT_TRUE(dosfile::is_open(2));
}

TEST_F(Collective, TheGroupsArchivesReplaceTheFirmsOnes) {
  for (const frame::CollectiveVariant* v : {&frame::kRegisterCollective, &frame::kStatementCollective}) {
    SCOPED_TRACE(v->building);
    open();
    SharedState& S = state();
    // Marks unlike the 128 blanks expected below, so those checks prove that the build resets both
    // record buffers.
    S.JRREC = "x";
    S.ARREC = "y";
    const std::string before = members_digest();
    frame::collective_build(true, *v);
    EXPECT_EQ(members_digest(), before);
    ASSERT_EQ(S.SE, 0) << S.MSG;
    EXPECT_EQ(test::screen_text(1, 33, 41), v->building);
    // Comparing only the tail keeps the check free of the drive and parent folders. Channels 1 and
    // 2 now hold the group's archives, while the firm's own ARCOG, without a suffix, stays
    // readable on the variant's own channel.
    EXPECT_EQ(right(ucase(dosfile::name(1)), 19), "RSE00001\\INCOG1.COL");
    EXPECT_EQ(right(ucase(dosfile::name(2)), 18), "RSE00001\\ARCOG.COL");
    EXPECT_EQ(right(ucase(dosfile::name(v->own_channel)), 15), "\\RSE00001\\ARCOG");
    EXPECT_EQ(S.JRREC, space(128));
    EXPECT_EQ(S.ARREC, space(128));
    EXPECT_TRUE(platform::dospath::file_exists(S.FIRMDIR + "VARDOFBA"));
    // The build leaves this channel open for its caller, so the test closes it before the next
    // variant.
    dosfile::close(v->own_channel);
  }
}

TEST_F(Collective, AFailedBuildLeavesTheTextAndNoChannel) {
  // Firm 2 belongs to no group: the build fails.
  for (const frame::CollectiveVariant* v : {&frame::kRegisterCollective, &frame::kStatementCollective}) {
    SCOPED_TRACE(v->failure);
    open("000002");
    script("Enter");  // the build's failure waits for a key
    SharedState& S = state();
    frame::collective_build(true, *v);
    EXPECT_EQ(S.SE, 102);
    EXPECT_EQ(S.MSG, v->failure);
    EXPECT_EQ(lib().WMASK, v->failure);
    // A successful build leaves channels 1 and 2 on the group's archives, but a failed one leaves
    // both closed, so after SE 102 a caller has no journal or accounts to read.
    EXPECT_FALSE(dosfile::is_open(1));
    EXPECT_FALSE(dosfile::is_open(2));
    EXPECT_FALSE(dosfile::is_open(v->own_channel));
    EXPECT_FALSE(platform::dospath::file_exists(S.FIRMDIR + "ARCOG.COL"));
  }
}

TEST_F(Collective, AFailedThirdOpenIsReportedByTheRegisterOnly) {
  struct Case {
    const frame::CollectiveVariant* v;
    // True when the failed open ends in SE 102 with the failure text in WMASK, false when SE keeps
    // another nonzero value and WMASK stays empty.
    bool reported;
  };
  for (const Case& c : {Case{&frame::kRegisterCollective, true}, Case{&frame::kStatementCollective, false}}) {
    SCOPED_TRACE(c.v->failure);
    open();
    SharedState& S = state();
    // The third channel is taken already: its open fails.
    dosfile::open(c.v->own_channel, S.FIRMDIR + "VARDOFBX", dosfile::Mode::Output);
    frame::collective_build(true, *c.v);
    if (c.reported) {
      EXPECT_EQ(S.SE, 102);
      EXPECT_EQ(lib().WMASK, c.v->failure);
    } else {
      // A caller that tests for 102 alone would miss this failure; it has to test for nonzero.
      EXPECT_NE(S.SE, 0);
      EXPECT_NE(S.SE, 102);
      EXPECT_EQ(lib().WMASK, "");
    }
    dosfile::close(c.v->own_channel);
  }
}

// --- the member list ---------------------------------------------------------------------------

class Members : public FrameTest {
 protected:
  void SetUp() override {
    // The base set-up comes first, then the firm is opened, since members() builds its path from
    // FIRMDIR.
    FrameTest::SetUp();
    open();
  }
  void members(const std::vector<std::string>& lines) {
    std::string bytes;
    for (const std::string& l : lines) bytes += l + "\r\n";
    test::put_file(host(state().FIRMDIR + "VARDOFBA"), bytes);
  }
  // The "#" filling shows which columns a placement writes: those it leaves alone still hold "#".
  std::array<std::string, 3> H{std::string(60, '#'), std::string(60, '#'), std::string(60, '#')};
  // The pointers lead into H itself, so a placement changes the lines that the test then reads.
  std::array<std::string*, 3> lines() { return {&H[0], &H[1], &H[2]}; }
};

TEST_F(Members, CountAndPlace) {
  const std::string a = "001.000 ALFA SRL", b = "005.000 BETA SPA", c = "006.000 GAMMA SNC";
  struct Case {
    std::vector<std::string> file;
    int count;
    bool differ;
    std::array<std::string, 3> want;  // the 60 columns after the second pass
  };
  // Columns 46 to 60, which these placements must not touch. The first line of four members adds
  // up the same way: 23 + 1 + 21 = 45, and 15 more make 60.
  const std::string hashes(15, '#');
  const Case cases[] = {
      // One firm with several activities: the same first seven name characters.
      {{"001.000 ALFA SRL att.1", "001.000 ALFA SRL att.2"}, 2, false, {}},
      // Two members: code and name over lines 1 and 2, line 3 blanked to 45.
      {{a, b}, 2, true, {pad(a, 45) + hashes, pad(b, 45) + hashes, space(45) + hashes}},
      {{a, b, c}, 3, true, {pad(a, 45) + hashes, pad(b, 45) + hashes, pad(c, 45) + hashes}},
      // Four members: "-" + name, the fourth from column 25 with a blank at 24.
      {{a, b, c, "007.000 DELTA"},
       4,
       true,
       {pad("-ALFA SRL", 23) + " " + pad("-DELTA", 21) + hashes, pad("-BETA SPA", 45) + hashes,
        pad("-GAMMA SNC", 45) + hashes}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.file.size());
    members(k.file);
    // Fresh lines for each case, or text of the case before could pass for a new entry.
    H = {std::string(60, '#'), std::string(60, '#'), std::string(60, '#')};
    const frame::GroupMembers& m = frame::count_group_members(true);
    EXPECT_EQ(m.count, k.count);
    EXPECT_EQ(m.differ, k.differ);
    if (!m.differ) continue;
    // The call takes no member list: it works from the latest count, so count_group_members has to
    // run first.
    frame::place_group_members(lines(), frame::kPlainMembers);
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(H[i], k.want[i]) << i;
    EXPECT_EQ(dosfile::freefile(), 3);  // nothing left open beside 1 and 2
  }
}

TEST_F(Members, SevenMembersShowSixInTwoColumns) {
  std::vector<std::string> file;
  // The digit is the sixth character of the name, inside the seven that are compared, so the
  // members count as different. With its "-" an entry has 31 characters, too long for either
  // column.
  for (int i = 1; i <= 7; ++i) file.push_back("000.00" + std::to_string(i) + " FIRM " + std::to_string(i) + " NUMBER WITH A LONG NAME");
  members(file);
  frame::count_group_members(true);
  ASSERT_TRUE(frame::group_members().differ);
  frame::place_group_members(lines(), frame::kPlainMembers);
  for (int r = 0; r < 3; ++r) {
    SCOPED_TRACE(r);
    const std::string left_entry = "-FIRM " + std::to_string(r + 1) + " NUMBER WITH A LONG NAME";
    // The entries run down the columns: row 0 holds members 1 and 4, row 2 members 3 and 6.
    const std::string right_entry = left("-FIRM " + std::to_string(r + 4) + " NUMBER WITH A LONG NAME", 25);
    EXPECT_EQ(left(H[static_cast<size_t>(r)], 23), left(left_entry, 23));
    EXPECT_EQ(mid(H[static_cast<size_t>(r)], 24, 1), " ");
    // A long right entry fills columns 25 to 49, four past the 45 that shorter lists use.
    EXPECT_EQ(mid(H[static_cast<size_t>(r)], 25, 25), right_entry);
    EXPECT_EQ(H[static_cast<size_t>(r)].size(), 60u);
  }
  for (const std::string& h : H) EXPECT_EQ(h.find("FIRM 7"), std::string::npos);
}

TEST_F(Members, TheStatementWritesItsEntriesWithoutTrailingBlanks) {
  members({"001.000 ALFA SRL", "005.000 BETA SPA"});
  frame::count_group_members(true);
  frame::place_group_members(lines(), frame::kStatementMembers);
  // Only the entry's own 16 characters are written, 16 + 44 = 60; kPlainMembers would blank the
  // line up to column 45.
  EXPECT_EQ(H[0], "001.000 ALFA SRL" + std::string(44, '#'));
  EXPECT_EQ(H[1], "005.000 BETA SPA" + std::string(44, '#'));
  EXPECT_EQ(H[2], std::string(60, '#'));  // the empty entry writes nothing
}

TEST_F(Members, NoFileOrFlagOffLeavesTheHeading) {
  members({"001.000 ALFA SRL", "005.000 BETA SPA"});
  // The file still exists here, so the zero comes from the flag alone; after the kill the flag is
  // on and the zero comes from the absent file.
  EXPECT_EQ(frame::count_group_members(false).count, 0);
  platform::dosfile::kill(state().FIRMDIR + "VARDOFBA");
  EXPECT_EQ(frame::count_group_members(true).count, 0);
  EXPECT_FALSE(frame::group_members().differ);
}

TEST_F(Members, TheBuildsListOfTheDemoGroup) {
  // The build writes the VARDOFBA that the count then reads, so this checks the two against each
  // other without a list written by the test.
  frame::collective_build(true, frame::kRegisterCollective);
  ASSERT_EQ(state().SE, 0);
  const frame::GroupMembers& m = frame::count_group_members(true);
  EXPECT_EQ(m.count, 3);
  EXPECT_TRUE(m.differ);
  frame::place_group_members(lines(), frame::kPlainMembers);
  // Three members still fit one to a line, so each entry keeps its code; from four on "-" takes
  // the code's place.
  EXPECT_EQ(left(H[0], 8), "000.001 ");
  EXPECT_EQ(left(H[1], 8), "000.005 ");
  EXPECT_EQ(left(H[2], 8), "000.006 ");
}

}  // namespace
}  // namespace vardo
