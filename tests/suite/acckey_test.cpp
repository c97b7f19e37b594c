// The menu stand-in's account index over a firm's general archive, and the
// lookups of the library over it, in memory and past the in-memory bound.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <random>

#include "demo/builder/demobuild.hpp"
#include "library/core/basic.hpp"
#include "library/core/progswitch.hpp"
#include "library/core/resets.hpp"
#include "library/core/state.hpp"
#include "library/index/vdogtd.hpp"
#include "platform/dosfile.hpp"
#include "platform/install.hpp"
#include "suite/dispatcher.hpp"
#include "suite/standins.hpp"
#include "tests/support/fixture.hpp"
#include "tests/support/programs.hpp"

namespace vardo {
namespace {

namespace fs = std::filesystem;
namespace dosfile = platform::dosfile;

// Opens firms so that their account index is built, then compares each lookup with the general
// archive itself. The index lies in ACCKEY, either whole or cut at a bound, with the remaining
// entries in an overflow file on channel 11. DE reads an entry by number from either part, VDOGTD
// stores one, and ACCFIND turns a code into its record number. The bound has to be set before
// open_firm, which builds the index. chart reads channel 2 directly, so the expected answers never
// come from the index under test.
constexpr float kEnd = 6099999.0f;

using test::slurp;

// A code of three characters is a group or, padded with blanks, a class; five characters are an
// account. The record number is the one ACCFIND must return.
struct Code {
  std::string code;
  int rec;
};

// The codes of the chart as the general archive on channel 2 holds them:
// group codes (class headings with their blanks) and account codes.
std::vector<Code> chart() {
  std::vector<Code> out;
  long n = dosfile::records(2);
  std::string rec;
  // The first three records are passed over. They have index entries of their own, which the
  // layout test checks apart.
  for (long r = 4; r <= n; ++r) {
    dosfile::get(2, r, rec);
    if (rec[0] != 'C') continue;
    // A blank in byte 9 means the record has no account code, so the group code in bytes 14-16 is
    // taken. Otherwise bytes 9-13 hold the account.
    out.push_back({rec[8] == ' ' ? mid(rec, 14, 3) : mid(rec, 9, 5), static_cast<int>(r)});
  }
  return out;
}

// CVS uses the first four bytes of the 10-byte entry, which hold the key as a single-precision
// number.
float key_of(const std::string& e) { return cvs(e); }

class MenuIndex : public test::SuiteTest {
 protected:
  void TearDown() override {
    // A test may register a lambda that refers to its own local variables. It has to go before
    // those variables could be used again by a later test.
    program_table().clear();
    test::SuiteTest::TearDown();
  }
  // Zero removes the setting instead of storing 0, which leaves the index its default bound.
  static void set_bound(int n) {
    if (n) platform::installation().values["acckey.memory"] = std::to_string(n);
    else platform::installation().values.erase("acckey.memory");
  }
  std::string header() const { return std::string(state().ACCKEY[0].begin(), state().ACCKEY[0].end()); }
  // The extension comes from bytes 5-6 of the header entry. They are two zero bytes when
  // everything is in memory, so this path means something only for a split index.
  fs::path overflow_file() const { return host(state().FIRMDIR + "VARDOIND." + mid(header(), 5, 2)); }

  // A firm with a chart of 6 classes, 60 groups and 420 accounts in no
  // particular order, and personal-data records for every 10th account,
  // written into the installation the way the demo builder writes firms.
  FirmYear big_firm(std::vector<std::pair<std::string, int>>* personal) {
    demo::FirmSource f;
    f.code = "000099";
    f.folder = "00099";
    demo::YearSource y;
    y.year = 2026;
    y.current = true;
    y.status[86] = "010126311226";
    y.status[110] = "GAMMA GRANDE SRL/";
    for (int d = 1; d <= 6; ++d) {
      y.accounts.push_back({"", std::to_string(d), ' ', "CLASSE " + std::to_string(d), ""});
      for (int g = 1; g <= 10; ++g) {
        std::string group = std::to_string(d * 100 + g);
        y.accounts.push_back({"", group, ' ', "GRUPPO " + group, ""});
        // Group 110 gets accounts 11001 to 11007. In all there are 6 classes, 60 groups and 420
        // accounts, 486 chart entries.
        for (int a = 1; a <= 7; ++a) y.accounts.push_back({group + "0" + std::to_string(a), group, ' ', "CONTO", ""});
      }
    }
    // The fixed seed repeats the same disorder on every run with a given standard library, so a
    // failure can be reproduced.
    std::mt19937 rng(7);
    std::shuffle(y.accounts.begin(), y.accounts.end(), rng);
    demo::YearFiles files = demo::make_year_files(f, y);
    int k = 0;
    for (const auto& a : y.accounts) {
      // Classes and groups have no account code and leave before k is raised. Only accounts are
      // counted, and 420 of them give 42 personal records.
      if (a.code.empty() || ++k % 10) continue;
      std::string rec(128, ' ');
      mid_assign(rec, 1, "D");
      mid_assign(rec, 3, f.code);
      mid_assign(rec, 9, a.code);
      files.arcog.push_back(rec);
      // Record numbers count from 1, so the size after the append is the new record's number.
      // Taken before it, each would be one too low.
      personal->push_back({a.code, static_cast<int>(files.arcog.size())});
    }
    test::write_year_files(host("C:RSE00099\\ARCOG").parent_path(), files);
    FirmYear fy;
    fy.code = f.code;
    fy.folder = f.folder;
    fy.current = true;
    fy.year = 2026;
    return fy;
  }
};

TEST_F(MenuIndex, TheTableOfTheDemoFirmIsLaidOutInKeyRanges) {
  open_firm(test::firm_year("000001"));
  const SharedState& S = state();
  std::string h = header();
  EXPECT_EQ(mid(h, 5, 2), std::string(2, '\0')) << "all in memory: no overflow file";
  EXPECT_EQ(cvi(mid(h, 7, 2)), S.KEYN + 1);
  EXPECT_EQ(cvi(mid(h, 9, 2)), S.KEYN + 1);
  // One header entry at index 0, KEYN entries and the end entry: with KEYN at 30 the table has 32.
  EXPECT_EQ(static_cast<int>(S.ACCKEY.size()), S.KEYN + 2);
  EXPECT_FALSE(dosfile::is_open(11));
  for (int n = 1; n <= 3; ++n) {
    EXPECT_EQ(key_of(DE(n)), 100000.0f) << n;
    EXPECT_EQ(cvi(mid(DE(n), 5, 2)), n);
  }
  EXPECT_EQ(S.KEYA, 4);
  EXPECT_EQ(S.KEYC, S.KEYN);
  float prev = 100000.0f;
  for (int n = S.KEYA; n <= S.KEYN; ++n) {
    float k = key_of(DE(n));
    EXPECT_LE(prev, k) << n;
    // KEYB is the first account. Comparing the two conditions checks both sides at once: each key
    // before it is under 200000 and none from it on is.
    EXPECT_EQ(n < S.KEYB, k < 200000.0f) << n;
    prev = k;
  }
  std::string end = DE(S.KEYN + 1);
  EXPECT_EQ(key_of(end), kEnd);
  EXPECT_EQ(end.substr(4), std::string(6, '\0'));
  // Keys, record numbers, state and type of a class heading, a group and an account.
  std::string rec;
  // An account's key is 200000 plus its code, so 10101 gives 210101. Class and group keys lie
  // between 100000 and 200000.
  for (auto [key, code] : {std::pair<float, std::string>{101000.0f, "1  "}, {101011.0f, "101"}, {210101.0f, "10101"}}) {
    auto it = std::find_if(S.ACCKEY.begin(), S.ACCKEY.end(),
                           [&](const AccKey& e) { return key_of(std::string(e.begin(), e.end())) == key; });
    ASSERT_NE(it, S.ACCKEY.end()) << code;
    std::string e(it->begin(), it->end());
    dosfile::get(2, cvi(mid(e, 5, 2)), rec);
    EXPECT_EQ(mid(rec, code.size() == 5 ? 9 : 14, static_cast<long>(code.size())), code);
    EXPECT_EQ(mid(e, 7, 2), mki(0)) << "no personal data";
    // Bytes 9 and 10 of the entry are copies of bytes 2 and 17 of the archive record.
    EXPECT_EQ(e[8], rec[1]);
    EXPECT_EQ(e[9], rec[16]);
  }
}

TEST_F(MenuIndex, LookupsFindEveryGroupAndAccountInMemoryAndPastTheBound) {
  for (int bound : {0, 12, 5, 1}) {
    test::reset_all();
    set_bound(bound);
    open_firm(test::firm_year("000001"));
    const SharedState& S = state();
    // KEYN + 1 entries need room, the end entry included. A bound equal to that number still keeps
    // all of them in memory.
    bool split = bound && bound < S.KEYN + 1;
    EXPECT_EQ(dosfile::is_open(11), split) << bound;
    if (split) {
      // Memory keeps the header besides the entries up to the bound, so a bound of 5 leaves 6
      // elements.
      EXPECT_EQ(static_cast<int>(S.ACCKEY.size()), bound + 1);
      EXPECT_TRUE(fs::exists(overflow_file()));
      EXPECT_EQ(key_of(DE(S.KEYN + 1)), kEnd) << "the end entry lies in the file";
    }
    std::vector<Code> codes = chart();
    ASSERT_GE(codes.size(), 10u);
    for (const Code& c : codes) {
      EXPECT_EQ(ACCFIND(c.code), c.rec) << "bound " << bound << " code '" << c.code << "'";
      // A class such as "1  " must also be found by its digit alone, without the blanks.
      if (c.code.size() == 3 && c.code[1] == ' ') {
        EXPECT_EQ(ACCFIND(c.code.substr(0, 1)), c.rec) << "class " << c.code;
      }
    }
    // Besides unknown codes of the right length, the list has lengths no code uses, the empty
    // string among them. Each must give -1 and not a near match.
    for (const char* missing : {"99999", "00000", "10100", "999", "100", "9", "1011", "", "1010101"})
      EXPECT_EQ(ACCFIND(missing), -1) << "bound " << bound << " code '" << missing << "'";
    // A group code that reads like an account's last digits is no account.
    EXPECT_EQ(ACCFIND("010"), -1);
  }
}

TEST_F(MenuIndex, ALargeChartWithPersonalDataAndCancelledEntries) {
  std::vector<std::pair<std::string, int>> personal;
  FirmYear f = big_firm(&personal);
  set_bound(50);
  open_firm(f);
  const SharedState& S = state();
  EXPECT_EQ(S.KEYB - S.KEYA, 66);
  EXPECT_EQ(S.KEYC - S.KEYB + 1, 420);
  ASSERT_TRUE(dosfile::is_open(11));
  // An entry takes 10 bytes. Three leading entries and 486 codes make KEYN 489, so 490 - 50 = 440
  // entries spill over, 4400 bytes.
  EXPECT_EQ(slurp(overflow_file()).size(), static_cast<size_t>(10 * (S.KEYN + 1 - 50)));
  std::vector<Code> codes = chart();
  ASSERT_EQ(codes.size(), 486u);
  for (const Code& c : codes) EXPECT_EQ(ACCFIND(c.code), c.rec) << c.code;
  // Bytes 7-8: the account's personal-data record.
  for (int n = S.KEYB; n <= S.KEYC; ++n) {
    std::string e = DE(n);
    // The last five digits of the key give back the account code: 210101 becomes "10101".
    std::string code = right(number_text(key_of(e)), 5);
    auto it = std::find_if(personal.begin(), personal.end(), [&](const auto& p) { return p.first == code; });
    EXPECT_EQ(cvi(mid(e, 7, 2)), it == personal.end() ? 0 : it->second) << code;
  }
  // A cancelled entry is never returned, wherever it lives.
  for (int n : {S.KEYB + 2, S.KEYC - 3}) {
    std::string e = DE(n);
    std::string code = right(number_text(key_of(e)), 5);
    int rec = ACCFIND(code);
    ASSERT_GT(rec, 0);
    // States 'c' and hex E0 hide the entry, 'b' and blank do not. Blank comes last, so the entry
    // can be found again when the loop moves on.
    for (auto [st, found] : {std::pair<char, bool>{'c', false}, {'\xE0', false}, {'b', true}, {' ', true}}) {
      e[8] = st;
      int m = n;
      VDOGTD(m, e);
      EXPECT_EQ(ACCFIND(code), found ? rec : -1) << code << " state " << int(static_cast<unsigned char>(st));
    }
  }
  // Store an entry in the file part and read it back.
  std::string mine = mks(299999.0f) + mki(7) + mki(8) + "  ";
  int n = S.KEYC;
  VDOGTD(n, mine);
  EXPECT_EQ(DE(S.KEYC), mine);
  std::string rec;
  // The file's records start after the entries in memory, so entry n is record n - 50.
  dosfile::get(11, S.KEYC - 50, rec);
  EXPECT_EQ(rec, mine);
}

TEST_F(MenuIndex, TheOverflowFileServesTheNextProgram) {
  set_bound(5);
  open_firm(test::firm_year("000001"));
  std::vector<Code> codes = chart();
  int found = 0;
  // Stands in for the print manager and runs after the program switch, so its lookups depend on
  // channel 11 and the table surviving that switch.
  program_table()[kPrintManager] = [&] {
    EXPECT_TRUE(dosfile::is_open(11));
    for (const Code& c : codes) found += ACCFIND(c.code) == c.rec;
    end_suite(0);
  };
  try {
    run_suite(kPrintManager);
  } catch (const SuiteEnd& e) {
    EXPECT_EQ(e.status, 0);
  }
  // This also proves that the program ran, since found would otherwise still be 0.
  EXPECT_EQ(found, static_cast<int>(codes.size()));
}

TEST_F(MenuIndex, EachWorkstationHasItsOwnOverflowFileAndAnotherFirmDropsIt) {
  set_bound(5);
  auto& inst = platform::installation();
  inst.workdir = root_ / "work" / "ws1";
  open_firm(test::firm_year("000001"));
  fs::path first = overflow_file();
  std::string image = slurp(first);
  ASSERT_FALSE(image.empty());

  // A second workstation opens the same firm in a run of its own.
  dosfile::close_all();
  // Closing the files and resetting state and modules imitates a fresh process. The bound is not
  // set again, and the second index is still expected to split.
  reset_state();
  reset_modules();
  inst.workdir = root_ / "work" / "ws2";
  open_firm(test::firm_year("000001"));
  fs::path second = overflow_file();
  EXPECT_NE(first, second);
  EXPECT_EQ(slurp(first), image) << "the first workstation's file is untouched";
  EXPECT_EQ(slurp(second), image);
  for (const Code& c : chart()) EXPECT_EQ(ACCFIND(c.code), c.rec) << c.code;

  // Choosing another firm (here the past year) drops this workstation's file.
  FirmYear past;
  for (const auto& f : list_firm_years())
    if (f.code == "000001" && !f.current) past = f;
  ASSERT_FALSE(past.code.empty());
  // With the bound removed the past year fits in memory, so no new overflow file can hide whether
  // the old one was dropped.
  set_bound(0);
  open_firm(past);
  EXPECT_FALSE(fs::exists(second));
  EXPECT_TRUE(fs::exists(first));
  EXPECT_FALSE(dosfile::is_open(11));
  for (const Code& c : chart()) EXPECT_EQ(ACCFIND(c.code), c.rec) << c.code;
}

}  // namespace
}  // namespace vardo
