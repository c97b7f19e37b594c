// The causal table against golden files of its print, the way back (journal
// on channel 1, the regime), the missing text file and the parameter mark.
//
// The golden files beside this test were made with
//   VARDO_GOLDEN=rewrite build/default/tests/test_programs --gtest_filter='ListingTest.Causal*'
#include <gtest/gtest.h>

#include "tests/programs/listings/listfixture.hpp"

namespace vardo {
namespace {

using std::string;
using test::ListingTest;
namespace dosfile = platform::dosfile;

// Channel 1 reads the firm's journal: 128-byte records, the first a row.
void expect_journal_back(const string& what) {
  ASSERT_TRUE(dosfile::is_open(1)) << what;
  EXPECT_EQ(dosfile::mode(1), dosfile::Mode::Random) << what;
  EXPECT_EQ(dosfile::reclen(1), 128) << what;
  string row;
  dosfile::get(1, 1, row);
  EXPECT_EQ(row[0], 'F') << what;
}

TEST_F(ListingTest, CausalTablesOfTheDemoFirms) {
  struct Case {
    string golden, firm;
    int regime = -1;  // a fixture firm: firm 1 with this regime
    int key = 0, aux = 0;
  } cases[] = {
      {"33-regime0.txt", "000001"},
      {"33-regime0-accounts.txt", "000001", -1, 10},
      {"33-regime0-standard.txt", "000001", -1, 0, 99},
      {"33-regime1.txt", "000002"},
      {"33-regime6.txt", "000003"},
      {"33-regime6-accounts.txt", "000003", -1, 10},
      {"33-regime5.txt", "000001", 5},
      {"33-regime2-standard.txt", "000002", -1, 0, 99},
  };
  for (const auto& c : cases) {
    open_year(c.firm);
    if (c.regime >= 0) state().REGIME = c.regime;
    const int regime = state().REGIME;
    state().KEY = c.key;
    state().AUX1 = c.aux;
    const string bytes = print(33, causal_text('Z'), 'Z');
    EXPECT_GT(bytes.size(), 100u) << c.golden << " " << state().MSG;
    test::expect_golden(golden(c.golden), bytes);
    EXPECT_EQ(state().REGIME, regime) << c.golden;
    EXPECT_EQ(state().CALLPGM, 33) << c.golden;
    expect_journal_back(c.golden);
  }
}


TEST_F(ListingTest, CausalTableOfYear98) {
  // Model 750 (firm status 232 "2"): the heading says "Unico", the texts
  // "750" and "B" for "G" past the first column. The bad lines are read as
  // they stand: a line shorter than 5 characters, one without "@", one
  // ending in "@", one with a letter after "@".
  const string text =
      "1-\r\n"
      "001 @0@5APERTURA 740 G1\r\n"
      "01\r\n"
      "010 NESSUN COMANDO\r\n"
      "011 @5NOTA@\r\n"
      "012 @X@5\r\n"
      "0207@4740 G1 nel quadro G2 del 740 e G0\r\n"
      "020 @4G1 nel quadro G2 del 740 e G0@4740 resta\r\n";
  open_year("000001");
  table_year("98", text);
  mid_assign(state().FIRM[1], 232, "2");
  const string bytes = print(33, causal_text('Z'), 'Z');
  test::expect_golden(golden("33-year98.txt"), bytes);
  expect_journal_back("98");
  // Regime 2 in year 98: "Unico" at the heading, the search that meets the
  // text's end lists the rest of the codes without text.
  open_year("000002");
  table_year("98", text);
  mid_assign(state().FIRM[1], 232, "2");
  test::expect_golden(golden("33-year98-regime2.txt"), print(33, causal_text('Z'), 'Z'));
  EXPECT_EQ(state().REGIME, 1);
  expect_journal_back("98 regime 2");
  // Year 50: "740" at the heading (model 740), no replacement.
  open_year("000002");
  table_year("50", text);
  EXPECT_NE(print(33, causal_text('Z'), 'Z').find("----740---"), string::npos);
  open_year("000001");
  table_year("50", text);
  mid_assign(state().FIRM[1], 232, "2");
  EXPECT_NE(print(33, causal_text('Z'), 'Z').find("APERTURA 740 G1"), string::npos);
}

TEST_F(ListingTest, CausalTableWithoutItsTextFile) {
  for (int regime : {0, 6}) {
    open_year("000001");
    state().REGIME = regime;
    table_year("98", "");
    const string bytes = print(33, causal_text('Z'), 'Z');
    EXPECT_EQ(state().MSG, "*Tabella causali anno 98 non pi\x97 stampabile");
    EXPECT_EQ(bytes, "");
    EXPECT_EQ(state().REGIME, regime);
    EXPECT_EQ(state().CALLPGM, 33);
    expect_journal_back("no text file");
  }
}

TEST_F(ListingTest, CausalTableClearsTheInstallationMark) {
  struct Case {
    char dest;
    bool written;
  } cases[] = {{'Z', true}, {'F', true}, {'V', false}};
  for (const auto& c : cases) {
    open_year("000001");
    SharedState& S = state();
    mid_assign(S.CA, 30, "*");
    const string before = test::slurp(host("C:\\VARDOPAR"));
    print(33, causal_text(c.dest), c.dest);
    const string after = test::slurp(host("C:\\VARDOPAR"));
    if (c.written) {
      ASSERT_GE(after.size(), 80u) << c.dest;
      EXPECT_EQ(after[0], '*') << c.dest;
      EXPECT_EQ(after[29], '-') << c.dest;
    } else {
      EXPECT_EQ(after, before) << c.dest;
    }
  }
}


TEST_F(ListingTest, CausalTableWhoseLastRecordIsShort) {
  // VARDOTAB.98 cut inside the record of causal 013 (its first 20 bytes): the
  // record reads on as CHR(0), its code and kind are there, the entry comes
  // from the firm's causal table; the table ends after it.
  open_year("000001");
  table_year("98", "1-\r\n3-\r\n");
  const string full = test::slurp(host("C:\\VARDO\\VARDOTAB.98"));
  size_t rec = string::npos;
  for (size_t r = 0; r + 80 <= full.size(); r += 80)
    if (full.compare(r + 8, 3, "013") == 0) rec = r;
  ASSERT_NE(rec, string::npos);
  test::put_file(host("C:\\VARDO\\VARDOTAB.98"), full.substr(0, rec + 20));
  const string bytes = print(33, causal_text('Z'), 'Z');
  EXPECT_NE(bytes.find("013  FATTURA REVERSE CHARGE"), string::npos) << bytes;
  EXPECT_EQ(bytes.find("020  "), string::npos);
  EXPECT_NE(bytes.find("Tabella codici di esenzione"), string::npos);
  EXPECT_EQ(state().CALLPGM, 33);
}

}  // namespace
}  // namespace vardo
