/*
 * Drives two interchangeable sort routines through the shared cells WSREC, WSKEY and WSORD and
 * compares what they return with a stable sort from the standard library. The value of WSREC
 * selects the step: negative starts a sort, positive feeds a record, and 0 asks for the next one,
 * with WSREC still 0 afterwards at the end. The sort keeps its state between calls, so the tests
 * read each one to its end before feeding the next. The last two tests look at storage: a table in
 * memory that grows for WTKED106, and a file of pages for WTKED108.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>

#include "library/core/basic.hpp"
#include "library/core/state.hpp"
#include "library/index/wtked106.hpp"
#include "library/index/wtked108.hpp"
#include "platform/bios.hpp"
#include "platform/console.hpp"
#include "platform/dosfile.hpp"
#include "platform/dospath.hpp"
#include "platform/screen.hpp"
#include "tests/support/fixture.hpp"

namespace vardo {
namespace {

namespace fs = std::filesystem;
namespace dosfile = platform::dosfile;

using SortFn = void (*)();

struct Fed {
  std::string key;
  int rec;
};
struct Got {
  std::string key;
  int rec;
  bool operator==(const Got&) const = default;
};
std::ostream& operator<<(std::ostream& o, const Got& g) { return o << "(" << g.key << "," << g.rec << ")"; }

class Sorts : public test::SuiteTest {
 protected:
  void SetUp() override {
    test::SuiteTest::SetUp();
    // Elapsed time is measured below as a difference of seconds since midnight, so the clock
    // starts well away from midnight, where that count falls back to 0.
    platform::bios::set_simulated_clock(2026, 12, 21, 9 * 3600);
  }

  // Feeds the pairs (after a start call when `start` is not 0: WSREC = -start)
  // and reads everything back; `end_key` gets WSKEY at the end.
  static std::vector<Got> run(SortFn sort, const std::vector<Fed>& feed, bool descending, int start = 0,
                              std::string* end_key = nullptr) {
    LibraryBlock& L = lib();
    // WSORD carries the direction in and the entry's place out. It is set once, before the first
    // call, because each feed overwrites it.
    L.WSORD = descending ? -1 : 0;
    if (start) {
      L.WSREC = -start;
      // An empty key at the start leaves the key length open, so the first fed key sets it, as
      // expected() assumes.
      L.WSKEY = "";
      sort();
    }
    for (const Fed& f : feed) {
      L.WSREC = f.rec;
      L.WSKEY = f.key;
      sort();
    }
    std::vector<Got> out;
    // n records need n + 1 reads, the last one finding the end. The bound allows one more, so a
    // sort that returns too much gives a list that differs instead of an endless loop.
    for (size_t guard = 0; guard <= feed.size() + 1; ++guard) {
      // The previous read left a record number here. Without the reset the next call would be
      // taken as a feed.
      L.WSREC = 0;
      sort();
      if (L.WSREC == 0) break;
      out.push_back({L.WSKEY, L.WSREC});
    }
    if (end_key) *end_key = L.WSKEY;
    return out;
  }

  // What a stable sort on the same keys gives: keys count with the length of
  // the first key, shorter ones padded with blanks.
  static std::vector<Got> expected(const std::vector<Fed>& feed, bool descending) {
    // Keys count with at most 8 characters. With a first key "ABC" the length is 3, so "ABCZZ"
    // becomes "ABC" and "AB" becomes "AB ".
    size_t len = feed.empty() ? 0 : std::min<size_t>(feed[0].key.size(), 8);
    std::vector<Got> v;
    for (const Fed& f : feed) v.push_back({pad(f.key, 8).substr(0, len), f.rec});
    std::stable_sort(v.begin(), v.end(), [&](const Got& a, const Got& b) {
      // The comparison is turned round instead of reversing the result, so equal keys keep their
      // feed order in both directions. std::string compares bytes as unsigned, which puts 0x82
      // above 'Z' here too.
      return descending ? a.key > b.key : a.key < b.key;
    });
    return v;
  }
};

// Keys from a small alphabet, fed in runs of consecutive record numbers with
// one key, with gaps and jumps back between the runs.
std::vector<Fed> runs_of_keys(int n, unsigned seed, const std::string& alphabet, int keylen) {
  // A fixed seed with plain remainders, not a library distribution, gives the same feed on every
  // platform.
  std::mt19937 rng(seed);
  std::vector<Fed> out;
  int rec = 1;
  while (static_cast<int>(out.size()) < n) {
    std::string key;
    for (int i = 0; i < keylen; ++i) key += alphabet[rng() % alphabet.size()];
    int run = 1 + static_cast<int>(rng() % 5);
    for (int i = 0; i < run && static_cast<int>(out.size()) < n; ++i) out.push_back({key, rec++});
    // After a run 1, 2, 3 the next number is 4. A gap moves it to 5, 6 or 7, the jump picks 1 to
    // 5, and otherwise 4 follows directly, usually under another key. Jumps can feed a record
    // number twice.
    switch (rng() % 4) {
      case 0: rec += 1 + static_cast<int>(rng() % 3); break;        // a gap
      case 1: rec = 1 + static_cast<int>(rng() % (rec + 1)); break;  // back to an earlier number
      default: break;
    }
  }
  return out;
}

TEST_F(Sorts, BothSortsGiveTheStableOrderOfTheirKeys) {
  std::vector<Fed> sorted_in, reversed_in, mixed_len, high_bytes;
  // Dividing by 3 makes groups of equal keys, which test stability. Doubling the record numbers
  // keeps neighbours from being consecutive, so they are not joined into runs.
  for (int i = 1; i <= 2100; ++i) sorted_in.push_back({rpad(std::to_string(i / 3), 5), 2 * i});
  reversed_in = sorted_in;
  std::reverse(reversed_in.begin(), reversed_in.end());
  // Only the first key's length counts: 3 here; later keys are cut or padded.
  mixed_len = {{"ABC", 1}, {"ABCZZ", 2}, {"AB", 3}, {"ABD", 9}, {"AB", 4}, {"ABA", 12}, {"ABCA", 13}};
  // Code page 437 letters sort above ASCII, as unsigned bytes.
  high_bytes = {{"\x82TA", 5}, {"ZZZ", 8}, {"\x8A" "AA", 1}, {"AAA", 3}, {"\x82TA", 6}};
  struct Case {
    const char* what;
    std::vector<Fed> feed;
    bool descending;
    // The number given at the start is no upper limit: one case feeds 3100 records after a start
    // with 100.
    int start;  // 0: started by the first feed
  } cases[] = {
      {"runs, ascending", runs_of_keys(2600, 1, "ABCD", 2), false, 0},
      {"runs, descending", runs_of_keys(2600, 2, "ABCD", 2), true, 0},
      {"many distinct keys, started with 100", runs_of_keys(3100, 3, "ABCDEFGHIJKLMNOPQRSTUVWXYZ", 6), false, 100},
      {"many distinct keys, descending, started with 15000", runs_of_keys(2200, 4, "0123456789", 8), true, 15000},
      {"fed in order", sorted_in, false, 0},
      {"fed in reverse order", reversed_in, false, 0},
      {"fed in order, descending", sorted_in, true, 0},
      {"keys of other lengths", mixed_len, false, 0},
      {"bytes above 127", high_bytes, false, 0},
      {"bytes above 127, descending", high_bytes, true, 0},
  };
  for (const auto& c : cases) {
    // The list's element type is deduced from the first pair, which is why only that one is
    // spelled out.
    for (auto [name, sort] : {std::pair<const char*, SortFn>{"WTKED106", WTKED106}, {"WTKED108", WTKED108}}) {
      std::string end;
      std::vector<Got> got = run(sort, c.feed, c.descending, c.start, &end);
      std::vector<Got> want = expected(c.feed, c.descending);
      EXPECT_EQ(got, want) << name << ": " << c.what;
      // At the end WSKEY is filled with 0xFF to the key length in use, a value that sorts above
      // the keys fed here.
      EXPECT_EQ(end, std::string(want.empty() ? 0 : want[0].key.size(), '\xFF')) << name << ": " << c.what;
      EXPECT_EQ(lib().WSREC, 0);
    }
  }
}

// Places count entries, not records. B 5, 6, 7 form one entry at place 1, and A 8 then goes in
// front of it, also at 1. In X 1, Y 2, X 3, X 4 the third feed lands behind X 1 at place 2 and the
// fourth extends it there. Reading back expands the entries into single records again.
TEST_F(Sorts, RunsOfConsecutiveRecordsAreOneEntry) {
  struct Case {
    const char* what;
    std::vector<Fed> feed;
    bool descending;
    std::vector<Got> want;
    std::vector<int> positions;  // WSORD after each feed: the entry's place in key order
  } cases[] = {
      {"a run, then a lower key", {{"B", 5}, {"B", 6}, {"B", 7}, {"A", 8}}, false,
       {{"A", 8}, {"B", 5}, {"B", 6}, {"B", 7}}, {1, 1, 1, 1}},
      {"the same key, not consecutive", {{"X", 5}, {"X", 7}}, false, {{"X", 5}, {"X", 7}}, {1, 2}},
      {"a run broken by another key", {{"X", 1}, {"Y", 2}, {"X", 3}, {"X", 4}}, false,
       {{"X", 1}, {"X", 3}, {"X", 4}, {"Y", 2}}, {1, 2, 2, 2}},
      {"descending", {{"A", 1}, {"C", 2}, {"B", 3}}, true, {{"C", 2}, {"B", 3}, {"A", 1}}, {1, 1, 2}},
  };
  for (const auto& c : cases) {
    for (auto [name, sort] : {std::pair<const char*, SortFn>{"WTKED106", WTKED106}, {"WTKED108", WTKED108}}) {
      LibraryBlock& L = lib();
      L.WSORD = c.descending ? -1 : 0;
      for (size_t i = 0; i < c.feed.size(); ++i) {
        L.WSREC = c.feed[i].rec;
        L.WSKEY = c.feed[i].key;
        sort();
        EXPECT_EQ(L.WSORD, c.positions[i]) << name << ": " << c.what << " feed " << i;
      }
      std::vector<Got> got;
      for (int guard = 0; guard < 10; ++guard) {
        L.WSREC = 0;
        sort();
        if (L.WSREC == 0) break;
        got.push_back({L.WSKEY, L.WSREC});
      }
      EXPECT_EQ(got, c.want) << name << ": " << c.what;
    }
  }
}

TEST_F(Sorts, AnEmptySortEndsAtTheFirstReadBackAndTheNextFeedStartsAnew) {
  for (auto [name, sort] : {std::pair<const char*, SortFn>{"WTKED106", WTKED106}, {"WTKED108", WTKED108}}) {
    LibraryBlock& L = lib();
    L.WSORD = 0;
    L.WSREC = -10;
    L.WSKEY = "ABC";  // the start's key gives the key length
    sort();
    L.WSREC = 0;
    sort();
    EXPECT_EQ(L.WSREC, 0) << name;
    EXPECT_EQ(L.WSKEY, "\xFF\xFF\xFF") << name;
    // After the end a feed starts a new sort, with the length of its key.
    std::vector<Got> got = run(sort, {{"QQ", 4}, {"PP", 9}}, false);
    // If the length 3 of the earlier sort still held, the keys would come back padded, as "PP "
    // and "QQ ".
    EXPECT_EQ(got, (std::vector<Got>{{"PP", 9}, {"QQ", 4}})) << name;
  }
}

// A back end that notes the message line, and the colour at its start, each
// time the screen is flushed.
class LineRecorder : public platform::Backend {
 public:
  LineRecorder(int row, int col) : row_(row), col_(col) {}
  void flush(const platform::Screen& s) override {
    seen.push_back(s.row_utf8(row_));
    colours.push_back(s.get(row_, col_).attr);
  }
  std::vector<std::string> seen;
  std::vector<uint8_t> colours;

 private:
  int row_, col_;
};

TEST_F(Sorts, TheInMemoryTableGrowsByAFifthWithANotice) {
  struct Case {
    // Zeros stand for the default place, row 1 from column 33; the second case names its own.
    int msgrow, msgcol;  // the message line
    int row, col;        // where it is
  } cases[] = {{0, 0, 1, 33}, {24, 5, 24, 5}};
  for (const auto& c : cases) {
    auto rec = std::make_unique<LineRecorder>(c.row, c.col);
    // The platform takes over the recorder, so this plain pointer may be used only until the back
    // end is replaced at the end of the loop.
    LineRecorder* seen = rec.get();
    platform::set_backend(std::move(rec));
    auto& sc = platform::screen();
    sc.clear();
    sc.put_text(c.row, 1, pad("Riga del messaggio con il suo testo", 80), 0x1E);
    std::string before = sc.row_utf8(c.row);
    state().MSGROW = c.msgrow;
    state().MSGCOL = c.msgcol;
    LibraryBlock& L = lib();
    L.WSORD = 0;
    L.WSREC = -800;
    L.WSKEY = "";
    WTKED106();
    // These entries fill the 800 places exactly: record numbers two apart do not join into runs.
    // The keys fall from 99999 to 99200, so each goes in front of the others.
    for (int i = 1; i <= 800; ++i) {
      L.WSREC = i * 2;
      L.WSKEY = std::to_string(100000 - i);
      WTKED106();
    }
    EXPECT_TRUE(seen->seen.empty()) << "no notice while the table has room";
    double t0 = platform::bios::now().seconds;
    // Entry 801 forces the growth, from 800 by a fifth (160) to 960, the number in the notice. Its
    // key is the lowest, so it must be read back first.
    L.WSREC = 5000;
    L.WSKEY = "00000";
    WTKED106();
    ASSERT_FALSE(seen->seen.empty());
    // The notice fills the line up to column 80: 48 characters from column 33, 76 from column 5.
    std::string notice = pad("REDIM tabella Sort (960)", 81 - c.col);
    EXPECT_EQ(seen->seen.front(), before.substr(0, static_cast<size_t>(c.col - 1)) + notice);
    EXPECT_EQ(seen->colours.front(), 0x07) << "white on black";
    EXPECT_EQ(sc.get(c.row, c.col).attr, 0x1E) << "the line comes back";
    EXPECT_EQ(sc.row_utf8(c.row), before);
    EXPECT_GE(platform::bios::now().seconds - t0, 1.0);
    // The 801 entries all come back, the new one first.
    L.WSREC = 0;
    WTKED106();
    EXPECT_EQ(L.WSREC, 5000);
    // One entry has been read already. The 800 successful reads in the loop raise n to 801, and
    // the read that finds the end does not count.
    int n = 1;
    for (;; ++n) {
      L.WSREC = 0;
      WTKED106();
      if (L.WSREC == 0) break;
    }
    EXPECT_EQ(n, 801);
    platform::set_backend(nullptr);
  }
}

using test::slurp;

TEST_F(Sorts, TheFileSortKeepsItsPagesInTheWorkFolder) {
  fs::path work = platform::dospath::workdir();
  ASSERT_FALSE(work.empty());
  // These leftovers show which names the start deletes: those beginning with RWKSORT in the work
  // folder. XRWKSORT only contains the text, and the RWKSORT1 below lies in another folder, so
  // both must survive.
  std::ofstream(work / "RWKSORT2.TMP") << "x";
  std::ofstream(work / "RWKSORTX") << "x";
  std::ofstream(work / "XRWKSORT") << "x";
  std::ofstream(host("C:\\VARDO\\RWKSORT1")) << "another workstation's";
  LibraryBlock& L = lib();
  L.WSORD = 0;
  L.WSREC = -1;
  L.WSKEY = "##12";  // the file number to use
  double t0 = platform::bios::now().seconds;
  WTKED108();
  EXPECT_GE(platform::bios::now().seconds - t0, 1.0) << "a second's pause after the deletions";
  EXPECT_FALSE(fs::exists(work / "RWKSORT2.TMP"));
  EXPECT_FALSE(fs::exists(work / "RWKSORTX"));
  EXPECT_TRUE(fs::exists(work / "XRWKSORT"));
  EXPECT_EQ(slurp(host("C:\\VARDO\\RWKSORT1")), "another workstation's");
  ASSERT_TRUE(dosfile::is_open(12));
  // A record is one page of 1000 entries with 12 bytes each: 8 for the key and two 2-byte
  // integers.
  EXPECT_EQ(dosfile::reclen(12), 12000);

  // Entry 1001 lives in page 2, slot 1, once the page is written back.
  for (int i = 1; i <= 1001; ++i) {
    L.WSREC = 3 * i;
    L.WSKEY = "K" + std::to_string(10000 + i);
    WTKED108();
  }
  L.WSREC = 0;
  WTKED108();
  EXPECT_EQ(L.WSKEY, "K10001") << "the key length is the first key's, not the file request's";
  std::string file = slurp(work / "RWKSORT1");
  // The test has to stop here on a shorter file, since substr() throws when its start lies past
  // the end.
  ASSERT_EQ(file.size(), 24000u);
  EXPECT_EQ(file.substr(0, 12), "K10001  " + mki(3) + mki(1));
  // Entry 1001 starts at byte (1001 - 1) * 12 = 12000, the first byte of the second page.
  EXPECT_EQ(file.substr(12000, 12), "K11001  " + mki(3003) + mki(1));
  // The read above left record 3 in WSREC, so the loop is entered. Only reading to the end closes
  // and deletes the file.
  while (L.WSREC != 0) {
    L.WSREC = 0;
    WTKED108();
  }
  EXPECT_FALSE(dosfile::is_open(12));
  EXPECT_FALSE(fs::exists(work / "RWKSORT1"));
  EXPECT_TRUE(fs::exists(host("C:\\VARDO\\RWKSORT1")));
}

}  // namespace
}  // namespace vardo
