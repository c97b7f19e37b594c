// The keyed texts of VARDODIT.USE (VDODIT) and the table texts of MUTAB08
// (WTKED011), on the demo installation's suite folder.
#include <gtest/gtest.h>

#include <filesystem>

#include "library/core/basic.hpp"
#include "library/core/resets.hpp"
#include "library/files/vdodit.hpp"
#include "library/files/wtked011.hpp"
#include "platform/dosfile.hpp"
#include "tests/support/fixture.hpp"

namespace vardo {
namespace {

namespace fs = std::filesystem;
namespace dosfile = platform::dosfile;

class KeyedTexts : public test::SuiteTest {
 protected:
  void SetUp() override {
    SuiteTest::SetUp();
    script("");
  }
  fs::path store() const { return host("C:\\VARDO\\VARDODIT.USE"); }
  std::vector<std::string> stored() const { return test::records(test::slurp(store()), 64); }
  // A record as a store of `x` writes it.
  static std::string rec(const std::string& x) { return pad(left(x, 62), 62) + "\r\n"; }
  static std::string call(std::string x) {
    VDODIT(x);
    return x;
  }
};

const std::string kKey16 = "CR-2026-VOCE-001";   // 16 characters
const std::string kKey11 = "12345678901";

TEST_F(KeyedTexts, LookupsStoresAndOtherLengths) {
  const std::string long_text = kKey16 + "|" + std::string(45, 'T') + "ABCDEFGHIJKLMNOPQRSTUVWXYZ";  // 88 characters
  const std::string eleven = kKey11 + space(5) + "|Testo della voce";
  struct Step {
    std::string x, after;
    std::vector<std::string> records;  // the file afterwards
  } steps[] = {
      {kKey11, kKey11 + space(5), {}},  // an empty store: the padded key comes back
      {"123456789012", "123456789012", {}},
      {"1234567890123", "1234567890123", {}},
      {"12345678901234", "12345678901234", {}},
      {"123456789012345", "123456789012345", {}},
      {kKey16, kKey16, {}},
      {"X", "X", {}},
      {kKey16 + "|Ricavi", kKey16 + "|Ricavi", {rec(kKey16 + "|Ricavi")}},  // 17 and more: a store
      {kKey16, "Ricavi", {rec(kKey16 + "|Ricavi")}},
      {eleven, eleven, {rec(kKey16 + "|Ricavi"), rec(eleven)}},
      {kKey11, "Testo della voce", {rec(kKey16 + "|Ricavi"), rec(eleven)}},
      // Over 64 characters: cut, columns 63-64 CR LF; the text is columns 18-62.
      {long_text, long_text, {rec(long_text), rec(eleven)}},
      {kKey16, std::string(45, 'T'), {rec(long_text), rec(eleven)}},
      {kKey16 + "|Costi ", kKey16 + "|Costi ", {rec(kKey16 + "|Costi"), rec(eleven)}},  // the count stays
      {kKey16, "Costi", {rec(kKey16 + "|Costi"), rec(eleven)}},
      {kKey16 + "x", kKey16 + "x", {rec(kKey16 + "x"), rec(eleven)}},  // the separator is the caller's
      {"", "", {rec(kKey16 + "x"), rec(eleven)}},
  };
  EXPECT_FALSE(fs::exists(store()));
  std::string x;
  VDODIT(x);  // closing a store that is not open
  EXPECT_FALSE(fs::exists(store()));
  for (const auto& s : steps) {
    EXPECT_EQ(call(s.x), s.after) << "x = '" << s.x << "'";
    EXPECT_EQ(stored(), s.records) << "x = '" << s.x << "'";
  }
  for (int ch = 1; ch <= dosfile::kMaxChannel; ++ch) EXPECT_FALSE(dosfile::is_open(ch)) << ch;
}

TEST_F(KeyedTexts, AFileOfPartialLengthCountsItsRecordsRounded) {
  const std::string a = rec(kKey16 + "|Primo"), b = rec("ALTRA-CHIAVE-XYZ|Secondo");
  struct Case {
    long tail;            // bytes of a partial third record
    size_t length_after;  // after a store under a new key
  } cases[] = {
      {20, 3 * 64},  // 20/64 rounds down: the new record takes the third place
      {40, 4 * 64},  // 40/64 rounds up: a third record, the new one is the fourth
  };
  for (const auto& c : cases) {
    SetUp();
    test::put_file(store(), a + b + std::string(c.tail, 'Z'));
    EXPECT_EQ(call("ALTRA-CHIAVE-XYZ"), "Secondo") << c.tail;
    EXPECT_EQ(call("NUOVA-CHIAVE-123|Nuovo"), "NUOVA-CHIAVE-123|Nuovo");
    EXPECT_EQ(call("NUOVA-CHIAVE-123"), "Nuovo") << c.tail;
    EXPECT_EQ(test::slurp(store()).size(), c.length_after) << c.tail;
    EXPECT_EQ(right(test::slurp(store()), 64), rec("NUOVA-CHIAVE-123|Nuovo")) << c.tail;
    std::string close;
    VDODIT(close);
  }
}

TEST_F(KeyedTexts, TheStoreIsOpenedAgainAfterAProgramSwitch) {
  EXPECT_EQ(call(kKey16 + "|Prima"), kKey16 + "|Prima");
  ASSERT_TRUE(dosfile::is_open(1));  // the lowest free channel: one that a switch keeps
  // What the dispatcher does at a program start.
  reset_modules();
  dosfile::close_all_except({1, 2, 10, 11});
  EXPECT_FALSE(dosfile::is_open(1));
  // The next program puts another file on channel 1; the store leaves it alone.
  dosfile::open(1, "C:\\VARDO\\ALTRO.DAT", dosfile::Mode::Random, 64);
  EXPECT_EQ(call(kKey16), "Prima");
  EXPECT_EQ(call(kKey11 + space(5) + "|Dopo"), kKey11 + space(5) + "|Dopo");
  EXPECT_EQ(stored(), (std::vector<std::string>{rec(kKey16 + "|Prima"), rec(kKey11 + space(5) + "|Dopo")}));
  EXPECT_EQ(dosfile::lof(1), 0);
  dosfile::close(1);
  std::string close;
  VDODIT(close);
}

TEST_F(KeyedTexts, TableTextsOfMutab08) {
  const fs::path table = host("C:\\VARDO\\MUTAB08");
  const long last = static_cast<long>(test::slurp(table).size() / 15);
  ASSERT_GT(last, 30);
  struct Case {
    int n;
    std::string text;
  } cases[] = {
      {0, ""}, {-1, ""}, {1, "CONC. TORINO"}, {2, ""},  // a blank record
      {25, "CONC. MILANO"}, {static_cast<int>(last), "CONC. CAGLIARI"}, {static_cast<int>(last + 1), ""},
  };
  for (const auto& c : cases) {
    int n = c.n;
    std::string t = "before";
    WTKED011(n, t);
    EXPECT_EQ(t, c.text) << c.n;
    EXPECT_EQ(n, c.n);
  }
  // A partial last record is no record.
  test::put_file(table, pad("UNO", 15) + pad("DUE", 15) + "TRE");
  for (const auto& [n0, text] : std::vector<std::pair<int, std::string>>{{2, "DUE"}, {3, ""}}) {
    int n = n0;
    std::string t;
    WTKED011(n, t);
    EXPECT_EQ(t, text) << n0;
  }
  // A missing table is made empty and has no texts.
  fs::remove(table);
  int n = 1;
  std::string t = "x";
  WTKED011(n, t);
  EXPECT_EQ(t, "");
  EXPECT_TRUE(fs::exists(table));
  EXPECT_EQ(fs::file_size(table), 0u);
  for (int ch = 1; ch <= dosfile::kMaxChannel; ++ch) EXPECT_FALSE(dosfile::is_open(ch)) << ch;
}

}  // namespace
}  // namespace vardo
