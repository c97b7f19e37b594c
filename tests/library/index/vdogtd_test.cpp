#include "library/index/vdogtd.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "library/core/basic.hpp"
#include "library/core/resets.hpp"
#include "library/core/state.hpp"
#include "library/files/dw.hpp"
#include "platform/dosfile.hpp"
#include "tests/support/fixture.hpp"

namespace vardo {
namespace {

namespace fs = std::filesystem;
namespace dosfile = platform::dosfile;

constexpr float kEnd = 6099999.0f;
const char* const kFile = "C:RSE00001\\VARDOIND.T1";

std::string entry(float key, int rec, char st = ' ', char type = ' ') {
  return mks(key) + mki(static_cast<int16_t>(rec)) + mki(0) + st + type;
}
AccKey acc(const std::string& e) {
  AccKey k;
  std::copy_n(e.begin(), 10, k.begin());
  return k;
}
float key_of(const std::string& e) { return cvs(e); }

using test::slurp;

class AccountIndex : public test::SuiteTest {
 protected:
  // A table of the given keys (entry n has record number n) and the end
  // entry; entries past `memory` go to the overflow file, left open on
  // channel 11 as the menu leaves it. memory 0: everything in memory.
  void make_table(const std::vector<float>& keys, int memory) {
    state().FIRMDIR = "C:RSE00001\\";
    std::vector<std::string> all;
    for (size_t i = 0; i < keys.size(); ++i) all.push_back(entry(keys[i], static_cast<int>(i) + 1));
    all.push_back(entry(kEnd, 0, '\0', '\0'));
    int total = static_cast<int>(all.size());
    bool split = memory > 0 && memory < total;
    int held = split ? memory : total;
    auto& t = state().ACCKEY;
    t.assign(1, AccKey{});
    std::string head = mks(0) + (split ? "T1" : std::string(2, '\0')) + mki(static_cast<int16_t>(total)) +
                       mki(static_cast<int16_t>(held));
    t[0] = acc(head);
    for (int i = 0; i < held; ++i) t.push_back(acc(all[static_cast<size_t>(i)]));
    if (split) {
      fs::remove(host(kFile));
      dosfile::open(11, kFile, dosfile::Mode::Random, 10);
      for (int i = held; i < total; ++i) dosfile::put(11, i - held + 1, all[static_cast<size_t>(i)]);
    }
  }
  std::vector<float> keys_in_order() {
    std::vector<float> out;
    for (int n = 1;; ++n) {
      float k = key_of(DE(n));
      out.push_back(k);
      if (k == kEnd) return out;
    }
  }
  static int call(int n, const std::string& op) {
    std::string o = op;
    VDOGTD(n, o);
    return n;
  }
};

TEST_F(AccountIndex, EntriesPastTheMemoryPartLiveInTheOverflowFile) {
  make_table({100, 200, 300, 400, 500, 600}, 3);
  EXPECT_EQ(DE(2), entry(200, 2));
  // Entry n above the capacity (3) is record n - 3 of the file.
  EXPECT_EQ(DE(5), entry(500, 5));
  std::string rec;
  dosfile::get(11, 2, rec);
  EXPECT_EQ(rec, entry(500, 5));
  EXPECT_EQ(key_of(DE(7)), kEnd);
  EXPECT_EQ(DE(7).substr(4), std::string(6, '\0'));
  // A store beyond the memory part writes the file; the same goes through DW.
  std::string e = entry(450, 44, 'c', 'D');
  int n = 4;
  DW(n, e);
  dosfile::get(11, 1, rec);
  EXPECT_EQ(rec, e);
  EXPECT_EQ(DE(4), e);
  EXPECT_EQ(state().ACCKEY.size(), 4u) << "the memory part is unchanged";
  // A short text is stored padded with blanks.
  std::string shortop = "AB";
  n = 2;
  VDOGTD(n, shortop);
  EXPECT_EQ(DE(2), "AB        ");
}

TEST_F(AccountIndex, TheInsertionStepMovesAnEntryDownToItsPlace) {
  struct Case {
    const char* what;
    std::vector<float> keys;
    int n;
    int memory;
    int want_n;
    std::vector<float> want;
  } cases[] = {
      {"n = 1 changes nothing", {900, 200, 300}, 1, 0, 1, {900, 200, 300, kEnd}},
      {"n = 0 changes nothing", {900, 200, 300}, 0, 0, 0, {900, 200, 300, kEnd}},
      {"below all goes to 1", {200, 300, 400, 100}, 4, 0, 1, {100, 200, 300, 400, kEnd}},
      {"stops after an equal key", {200, 300, 400, 300}, 4, 0, 3, {200, 300, 300, 400, kEnd}},
      {"already in place", {200, 300, 400, 500}, 4, 0, 4, {200, 300, 400, 500, kEnd}},
      {"from the file into memory", {200, 300, 400, 500, 250}, 5, 2, 2, {200, 250, 300, 400, 500, kEnd}},
      {"inside the file", {200, 300, 400, 500, 450}, 5, 2, 4, {200, 300, 400, 450, 500, kEnd}},
  };
  for (const auto& c : cases) {
    test::reset_all();
    make_table(c.keys, c.memory);
    EXPECT_EQ(call(c.n, "S"), c.want_n) << c.what;
    EXPECT_EQ(keys_in_order(), c.want) << c.what;
  }
  dosfile::close(11);
}

TEST_F(AccountIndex, LoadingAllAndSplittingAgainRestoresMemoryAndFile) {
  std::vector<float> keys;
  for (int i = 1; i <= 20; ++i) keys.push_back(1000.0f * i);
  make_table(keys, 8);
  fs::path file = host(kFile);
  std::string before = slurp(file);
  ASSERT_EQ(before.size(), 130u);  // entries 9 to 21, the end entry last
  EXPECT_EQ(call(0, "E"), -1);
  ASSERT_EQ(state().ACCKEY.size(), 22u);
  for (int n = 1; n <= 20; ++n) EXPECT_EQ(DE(n), entry(1000.0f * n, n)) << n;
  EXPECT_EQ(key_of(DE(21)), kEnd);
  EXPECT_EQ(call(0, "Q"), -1);
  EXPECT_EQ(state().ACCKEY.size(), 9u);
  EXPECT_EQ(slurp(file), before) << "the file part, the end entry included, as before";
  EXPECT_EQ(DE(15), entry(15000, 15));
  EXPECT_EQ(key_of(DE(21)), kEnd);

  // What changes in memory while the table is loaded goes back to the file.
  call(0, "E");
  std::string e = entry(12500, 99, ' ', 'D');
  int n = 12;
  VDOGTD(n, e);
  call(0, "Q");
  std::string after = slurp(file);
  EXPECT_EQ(after.substr(30, 10), e);
  EXPECT_EQ(after.substr(0, 30), before.substr(0, 30));
  EXPECT_EQ(after.substr(40), before.substr(40));

  // The file part is written up to the end entry only: with entry 12 taken
  // out, what stands after the end entry stays out of the file.
  call(0, "E");
  auto& t = state().ACCKEY;
  std::copy(t.begin() + 13, t.end(), t.begin() + 12);
  t[21] = AccKey{'X', 'X', 'X', 'X', 'X', 'X', 'X', 'X', 'X', 'X'};
  call(0, "Q");
  after = slurp(file);
  EXPECT_EQ(after.substr(0, 30), before.substr(0, 30));
  EXPECT_EQ(after.substr(30, 90), before.substr(40, 90));
  EXPECT_EQ(after.substr(120), before.substr(120)) << "the old last record is left as it was";
}

TEST_F(AccountIndex, ANewTableOrAResetDeletesTheOverflowFile) {
  for (const char* op : {"I", "R"}) {
    test::reset_all();
    make_table({100, 200, 300, 400}, 2);
    fs::path file = host(kFile);
    ASSERT_TRUE(fs::exists(file));
    EXPECT_EQ(DE(4), entry(400, 4));
    call(0, op);
    EXPECT_FALSE(dosfile::is_open(11)) << op;
    EXPECT_FALSE(fs::exists(file)) << op;
  }
  // Without an overflow file the whole table is in memory.
  test::reset_all();
  make_table({100, 200}, 0);
  EXPECT_EQ(DE(2), entry(200, 2));
  EXPECT_EQ(key_of(DE(3)), kEnd);
  EXPECT_FALSE(dosfile::is_open(11));
}

TEST_F(AccountIndex, OpeningTheFileAfterANewTable) {
  make_table({100, 200, 300, 400}, 2);
  std::string rest = slurp(host(kFile));
  dosfile::close(11);
  // "I" deletes the file; a builder writes it again and asks for it with "O".
  call(0, "I");
  std::ofstream(host(kFile), std::ios::binary) << rest;
  call(0, "O");
  EXPECT_TRUE(dosfile::is_open(11));
  EXPECT_EQ(DE(3), entry(300, 3));
  EXPECT_EQ(key_of(DE(5)), kEnd);
}

TEST_F(AccountIndex, AProgramStartSetsTheTableUpAgain) {
  make_table({100, 200, 300, 400}, 2);
  EXPECT_EQ(call(0, "E"), -1);
  // The next program sees a table as large as the loaded one: everything
  // lies in memory now, also when the file is gone.
  reset_modules();
  dosfile::close(11);
  fs::remove(host(kFile));
  EXPECT_EQ(DE(4), entry(400, 4));
}

}  // namespace
}  // namespace vardo
