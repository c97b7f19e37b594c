// The run list: the order records come back in, the runs of consecutive
// records of one key, its growth and its keeping for a second reading.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "library/core/basic.hpp"
#include "library/core/state.hpp"
#include "programs/withholding/runlist.hpp"
#include "tests/support/fixture.hpp"

namespace vardo {
namespace {

using std::string;
using std::vector;

class RunListTest : public ::testing::Test {
 protected:
  void SetUp() override { test::reset_all(); }
  void TearDown() override { test::reset_all(); }
};

void add(int rec, const string& key) {
  lib().WSREC = rec;
  lib().WSKEY = key;
  RUNLIST();
}

// Every record read back, in order, with the element it came from.
vector<std::pair<int, int>> read_all() {
  vector<std::pair<int, int>> out;
  for (;;) {
    lib().WSREC = 0;
    RUNLIST();
    if (lib().WSREC == 0) return out;
    out.push_back({lib().WSREC, lib().WSORD});
  }
}

// The run length of each element (1 when it holds none).
vector<int> runs() {
  vector<int> out;
  for (int e = 1; e <= runlist_count(); ++e) {
    const string& x = RUNEL()[static_cast<size_t>(e)];
    out.push_back(x.size() > runlist_key_length() + 2 ? cvi(x.substr(runlist_key_length() + 2)) : 1);
  }
  return out;
}

TEST_F(RunListTest, RecordsComeBackInKeyOrderWithTheirRuns) {
  using Adds = vector<std::pair<int, string>>;
  struct Case {
    const char* what;
    Adds adds;
    vector<int> order;  // records read back
    vector<int> runs;   // run length of each element
  } cases[] = {
      {"three consecutive rows of one key: one element of length 3",
       {{1, "BBBBBB"}, {2, "BBBBBB"}, {3, "BBBBBB"}}, {1, 2, 3}, {3}},
      {"a later fourth row of the key: a second element after the first",
       {{1, "BBBBBB"}, {2, "BBBBBB"}, {3, "BBBBBB"}, {4, "AAAAAA"}, {5, "BBBBBB"}}, {4, 1, 2, 3, 5}, {1, 3, 1}},
      {"a gap between records of one key breaks the run", {{1, "BBBBBB"}, {3, "BBBBBB"}}, {1, 3}, {1, 1}},
      {"equal keys keep their order, smaller keys move to the front",
       {{7, "CCCCCC"}, {9, "AAAAAA"}, {11, "CCCCCC"}, {13, "BBBBBB"}, {15, "AAAAAA"}}, {9, 15, 13, 7, 11},
       {1, 1, 1, 1, 1}},
      {"an empty key adds nothing and breaks the run", {{1, "AAAAAA"}, {2, ""}, {3, "AAAAAA"}}, {1, 3}, {1, 1}},
      {"keys compare by character codes", {{1, string("\x90\0\0\0\0\0", 6)}, {2, string("\x10\0\0\0\0\0", 6)}},
       {2, 1}, {1, 1}},
  };
  for (const auto& c : cases) {
    test::reset_all();
    for (const auto& [rec, key] : c.adds) add(rec, key);
    EXPECT_EQ(runs(), c.runs) << c.what;
    vector<int> order;
    for (auto [rec, el] : read_all()) order.push_back(rec);
    EXPECT_EQ(order, c.order) << c.what;
    EXPECT_EQ(runlist_count(), 0) << c.what << ": freed after the last read";
  }
}

TEST_F(RunListTest, TheElementReadIsTheOneTheRecordCameFrom) {
  add(1, "BBBBBB");
  add(2, "BBBBBB");
  add(5, "AAAAAA");
  EXPECT_EQ(read_all(), (vector<std::pair<int, int>>{{5, 1}, {1, 2}, {2, 2}}));
  // An empty list reads 0 at once.
  lib().WSREC = 0;
  RUNLIST();
  EXPECT_EQ(lib().WSREC, 0);
}

TEST_F(RunListTest, TheListGrowsPastItsCapacityAndKeepsItsElements) {
  // 800 at the first call with a key; a full list grows to 1.5 times.
  for (int r = 1; r <= 1000; ++r) add(2 * r, pad(std::to_string(100000 + (r * 7919) % 1000), 6));
  EXPECT_EQ(runlist_count(), 1000);
  EXPECT_EQ(runlist_capacity(), 1200);
  auto all = read_all();
  ASSERT_EQ(all.size(), 1000u);
  for (size_t i = 1; i < all.size(); ++i) {
    const int a = all[i - 1].first / 2, b = all[i].first / 2;
    EXPECT_LT((a * 7919) % 1000, (b * 7919) % 1000);
  }
  // A first call with an empty key sizes the list to its record count.
  test::reset_all();
  add(3, "");
  EXPECT_EQ(runlist_capacity(), 3);
  for (int r = 1; r <= 5; ++r) add(10 * r, "K" + std::to_string(r) + "    ");
  EXPECT_EQ(runlist_capacity(), 6);
  EXPECT_EQ(read_all().size(), 5u);
}

TEST_F(RunListTest, KeptListsReadAgainOnce) {
  add(4, "AAAAAA");
  add(5, "AAAAAA");
  RLKEEP() = true;
  EXPECT_EQ(read_all().size(), 2u);
  EXPECT_FALSE(RLKEEP());
  EXPECT_EQ(read_all().size(), 2u) << "read again from the first element";
  EXPECT_TRUE(read_all().empty()) << "freed after the second reading";
}

}  // namespace
}  // namespace vardo
