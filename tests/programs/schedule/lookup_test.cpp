// The account lookup and the completion of a row's accounts from the causal
// table, over a small key table and over the demo firm's index.
#include <gtest/gtest.h>

#include "library/core/basic.hpp"
#include "library/core/resets.hpp"
#include "library/core/state.hpp"
#include "library/index/vdogtd.hpp"
#include "platform/dosfile.hpp"
#include "programs/schedule/vdoconto.hpp"
#include "tests/programs/schedule/schedfixture.hpp"

namespace vardo {
namespace {

using std::string;
using test::ScheduleTest;

AccKey entry(float key, int rec, char kind = ' ') {
  string e = mks(key) + mki(static_cast<int16_t>(rec)) + mki(0) + string(1, kind) + " ";
  AccKey k;
  std::copy(e.begin(), e.end(), k.begin());
  return k;
}

// Entries 1-2 groups, 3-7 accounts 10101, 10105 (twice), 20001 (cancelled),
// 30001; the end entry after them.
void key_table() {
  SharedState& S = state();
  S.FIRMX = 1;
  S.ACCKEY = {entry(0, 0), entry(100101, 1), entry(100201, 2), entry(210101, 11), entry(210105, 12),
              entry(210105, 13), entry(220001, 14, 'c'), entry(230001, 15), entry(6099999, 0)};
  string h = mks(0) + string(2, '\0') + mki(9) + mki(9);
  std::copy(h.begin(), h.end(), S.ACCKEY[0].begin());
  S.KEYA = 1;
  S.KEYB = 3;
  S.KEYC = 7;
  S.KEYN = 7;
}

TEST(Lookup, TheHalvingOverAKeyTable) {
  reset_modules();
  reset_state();
  reset_library_block();
  key_table();
  struct Case {
    string code;
    int se, wk12, accix;
  } cases[] = {
      {"10101", 0, 11, 3},    // the first account entry decides for itself
      {"00001", -1, 11, 3},   // below every key: stops on KEYB, not that code
      {"10105", 0, 13, 5},    // twice in the index: the last of them
      {"10103", -1, 11, 3},   // between two keys: the entry before
      {"20001", -1, 14, 6},   // a cancelled entry: not found, yet pointed at
      {"30001", 0, 15, 7},    // the last account
      {"99999", -1, 15, 7},
      {"1010A", -1, 11, 3},   // a code with a letter: VAL of its digits, never equal
  };
  for (const auto& c : cases) {
    state().WK6 = 0;
    lib().WFIELD = c.code;
    VDOCONTO();
    EXPECT_EQ(state().SE, c.se) << c.code;
    EXPECT_EQ(state().WK12, c.wk12) << c.code;
    EXPECT_EQ(lookup_cells().ACCIX, c.accix) << c.code;
    EXPECT_EQ(lib().WPATH, "") << c.code;
  }
  // A blank or empty code: nothing looked up, the cells as they were.
  for (const string code : {"", "     "}) {
    state().WK12 = 77;
    lookup_cells().ACCIX = 88;
    state().SE = 5;
    lib().WFIELD = code;
    VDOCONTO();
    EXPECT_EQ(state().SE, -1);
    EXPECT_EQ(state().WK12, 77);
    EXPECT_EQ(lookup_cells().ACCIX, 88);
  }
  // The statistics variant leaves SE alone.
  state().SE = 42;
  lib().WFIELD = "99999";
  VDOCONTO(LookupVariant::Statistics);
  EXPECT_EQ(state().SE, 42);
  EXPECT_EQ(lib().WPATH, "");
}

TEST_F(ScheduleTest, EveryDemoAccountIsFoundAtItsRecordWithItsName) {
  open();
  SharedState& S = state();
  int found = 0;
  string rec;
  for (long r = 4, n = platform::dosfile::records(2); r <= n; ++r) {
    platform::dosfile::get(2, r, rec);
    if (rec[0] != 'C' || rec[8] == ' ') continue;
    S.WK6 = -1;
    lib().WFIELD = mid(rec, 9, 5);
    VDOCONTO();
    EXPECT_EQ(S.SE, 0) << lib().WFIELD;
    EXPECT_EQ(S.WK12, r) << lib().WFIELD;
    string name = pad(mid(rec, 18, 32), 32);
    if (long p = instr(name, "/")) name = left(name, p - 1);
    EXPECT_EQ(lib().WPATH, rtrim(name)) << lib().WFIELD;
    // The statistics variant with the group flag: the ledger group, once.
    lookup_cells().GROUPFLAG = true;
    VDOCONTO(LookupVariant::Statistics);
    EXPECT_EQ(lib().WPATH, mid(rec, 14, 3));
    EXPECT_FALSE(lookup_cells().GROUPFLAG);
    ++found;
  }
  EXPECT_GT(found, 20);
  // Names: 32 characters without "/" whole, a name before "/" without its blanks.
  platform::dosfile::get(2, S.WK12, rec);
  struct Case {
    string name, want;
  } names[] = {{string(32, 'N'), string(32, 'N')}, {"ROSSI MARIO   /VIA ROMA", "ROSSI MARIO"}, {"/VIA", ""}};
  for (const auto& c : names) {
    string r = rec;
    mid_assign(r, 18, pad(c.name, 63));
    platform::dosfile::put(2, S.WK12, r);
    lib().WFIELD = mid(r, 9, 5);
    VDOCONTO();
    EXPECT_EQ(lib().WPATH, c.want);
  }
}

TEST(Lookup, CausalFillAndTheNotApplicableTag) {
  reset_modules();
  reset_state();
  reset_library_block();
  SharedState& S = state();
  S.CAUSAL.assign(700, string());
  auto causal = [&](int n, const string& debit, const string& credit) {
    string e = space(69);
    mid_assign(e, 50, pad(debit, 5));
    mid_assign(e, 55, pad(credit, 5));
    S.CAUSAL[static_cast<size_t>(n)] = e;
  };
  causal(520, "*", "-");
  causal(521, "", "*");
  causal(522, "-", "");
  causal(523, "30101", "10501");
  causal(499, "*", "*");
  causal(510, "11111", "22222");  // the other causal named in the description
  struct Case {
    string causal, accounts, desc, want;
    int naflag;
  } cases[] = {
      // "*" first: the same side's account of causal 510 into the debit slot
      // only; the other slot keeps its mark
      {"520", "          ", "510 spesa", "11111-    ", 0},
      // "*" second: the credit slot from the other causal's credit
      {"521", "          ", "510", "     22222", 0},
      // "-" first: the debit slot from the other causal's credit
      {"522", "          ", "510", "22222     ", 0},
      // accounts already in the row stay
      {"520", "33333     ", "510", "33333-    ", 0},
      // no marks: nothing to fill
      {"523", "          ", "", "          ", 0},
      // below 500: as it is, the tag still read
      {"499", "          ", "510 $NA25", "          ", -1},
      {"520", "          ", "$N.A", "     -    ", -1},
      {"523", "          ", "x $NAB", "          ", 0},
      {"523", "          ", "$NA ", "          ", -1},
      {"523", "          ", "$X $NA1", "          ", 0},  // only the first "$"
      // a causal without an entry counts as empty
      {"650", "          ", "510", "          ", 0},
      {"999", "          ", "510", "          ", 0},
  };
  for (const auto& c : cases) {
    string row = pad("F", 128);
    mid_assign(row, 19, c.causal);
    mid_assign(row, 37, c.accounts);
    mid_assign(row, 68, pad(c.desc, 26));
    S.JRREC = row;
    CAUSFILL();
    EXPECT_EQ(mid(S.JRREC, 37, 10), c.want) << c.causal << " " << c.desc;
    EXPECT_EQ(lookup_cells().NAFLAG, c.naflag) << c.causal << " " << c.desc;
    // The statistics variant reads no tag.
    S.JRREC = row;
    CAUSFILL(LookupVariant::Statistics);
    EXPECT_EQ(lookup_cells().NAFLAG, 0);
  }
}

}  // namespace
}  // namespace vardo
