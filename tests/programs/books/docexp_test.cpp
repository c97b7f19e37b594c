// The document expansion: rows of one document collected and their postings.
#include <gtest/gtest.h>

#include <vector>

#include "programs/books/docexp.hpp"
#include "tests/programs/books/booksfixture.hpp"

namespace vardo {
namespace {

using std::string;
using std::vector;
using test::amt;
using test::BooksTest;
using test::jrow;

// The postings of an expanded row, 16 characters each.
vector<string> postings(const string& element) {
  vector<string> v;
  // The first 128 characters of an element are the row itself, so postings start at offset 128. A
  // tail shorter than 16 characters is left out.
  for (size_t p = 128; p + 16 <= element.size(); p += 16) v.push_back(element.substr(p, 16));
  return v;
}

// The fixture opens firm 000001 before each test. Tests that need a fresh state midway call use()
// again, because rows collected by DOCEXP stay in the shared BooksRun between calls.
class Expansion : public BooksTest {
 protected:
  // Feeds the rows, then a blank row; returns the document that closed last.
  static vector<string> document(const vector<string>& rows) {
    books::BooksRun& R = books::books();
    vector<string> out;
    for (const string& r : rows) {
      state().JRREC = r;
      books::DOCEXP();
      // DOCEXP takes its input from the shared JRREC, and this check holds it to leaving that row
      // unchanged for its caller.
      EXPECT_EQ(state().JRREC, r) << "the row comes back as given";
    }
    // A document closes only when a later row shows that it has ended, so without this blank row
    // the last one would stay in IN and OUT would be empty.
    state().JRREC = string(128, ' ');
    books::DOCEXP();
    // OUT counts from 1 and holds at most ten rows; the first empty slot ends the document.
    for (size_t i = 1; i <= 10 && !R.OUT[i].empty(); ++i) out.push_back(R.OUT[i]);
    return out;
  }
  // Only day, credit account, amount, rate and VAT vary. Two sales of the same day therefore fall
  // into one document even when their credit accounts or rates differ.
  static string sale(const string& day, const string& credit, long long t, const string& rate, long long v) {
    return jrow({{15, day}, {19, "010"}, {23, "000001"}, {29, "150126"}, {37, "60002"}, {42, credit},
                 {47, amt(t)}, {57, rate}, {59, amt(v, 9)}, {68, "Lavori"}});
  }
};

// A posting is a five-character account, a sign place (blank for debit, "-" for credit), the
// amount left-aligned, and in the last place "I" or a blank.
TEST_F(Expansion, PostingsOfEachKindOfRow) {
  using P = vector<string>;
  // Worked figures: at 40 % deductible, 1760 of the 4400 VAT goes to 10401 and the other 2640
  // raises the cost from 20000 to 22640. Takings of 122000 include their 22 % VAT and split into
  // 100000 and 22000; within the register count they stay whole and the VAT posting is 0. With two
  // VAT postings the supplier is credited 250000, without the VAT, but 305000 once the second
  // account is blank, unless the row carries "R9".
  struct Case {
    const char* name;
    string row;
    std::function<void()> setup;
    P want;
  } cases[] = {
      {"sales invoice", sale("1501", "40101", 1000000, "22", 220000), {},
       {"60002 1220000   ", "40101-1000000   ", "20301-220000   I"}},
      {"purchase, 40 % deductible",
       jrow({{15, "3101"}, {19, "020"}, {23, "007781"}, {29, "310126"}, {37, "30202"}, {42, "70003"},
             {47, amt(20000)}, {57, "22"}, {59, amt(4400, 9)}, {68, "I40 GASOLIO"}}),
       {}, {"70003-24400     ", "30202 22640     ", "10401 1760     I"}},
      {"two VAT postings",
       jrow({{15, "2501"}, {19, "022"}, {23, "000033"}, {29, "200126"}, {37, "30102"}, {42, "70002"},
             {47, amt(250000)}, {57, "22"}, {59, amt(55000, 9)}}),
       {}, {"70002-250000    ", "30102 250000    ", "10401 55000    I", "20303-55000     "}},
      {"two VAT postings without the second account",
       jrow({{15, "2501"}, {19, "022"}, {23, "000033"}, {29, "200126"}, {37, "30102"}, {42, "70002"},
             {47, amt(250000)}, {57, "22"}, {59, amt(55000, 9)}}),
       [] { firm(223, "     "); }, {"70002-305000    ", "30102 250000    ", "10401 55000    I"}},
      {"EU purchase without the second account",
       jrow({{15, "2501"}, {19, "022"}, {23, "000033"}, {29, "200126"}, {35, "R9"}, {37, "30102"}, {42, "70002"},
             {47, amt(250000)}, {57, "22"}, {59, amt(55000, 9)}}),
       [] { firm(223, "     "); }, {"70002-250000    ", "30102 250000    ", "10401 55000    I", "20301-55000    I"}},
      {"takings above the register count",
       jrow({{15, "3101"}, {19, "030"}, {37, "10501"}, {42, "40101"}, {47, amt(122000)}, {57, "22"}}), {},
       {"10501 122000    ", "40101-100000    ", "20301-22000    I"}},
      {"takings within the register count",
       jrow({{15, "3101"}, {19, "030"}, {37, "10501"}, {42, "40101"}, {47, amt(122000)}, {57, "22"}}),
       [] { state().REGCNT = 1; }, {"10501 122000    ", "40101-122000    ", "20301-0        I"}},
      {"settlement movement",
       jrow({{15, "1602"}, {19, "052"}, {37, "10401"}, {42, "20301"}, {47, amt(1000)}}), {},
       {"10401 1000     I", "20301-1000      "}},
      {"accounts from the causal",
       jrow({{15, "1601"}, {19, "502"}, {23, "000210"}, {29, "100126"}, {42, "70001"}, {47, amt(600000)},
             {57, "22"}, {59, amt(132000, 9)}}),
       {}, {"70001-732000    ", "30101 600000    ", "10401 132000   I"}},
      {"a blank account", jrow({{15, "1601"}, {19, "050"}, {37, "20301"}, {47, amt(5000)}}), {}, {"20301 5000      "}},
  };
  for (const auto& c : cases) {
    use("000001");
    // The setup follows use(), which opens the firm again, so that its change acts on the state
    // this case runs with.
    if (c.setup) c.setup();
    const vector<string> doc = document({c.row});
    ASSERT_EQ(doc.size(), 1u) << c.name;
    EXPECT_EQ(doc[0].substr(0, 128), c.row) << c.name << ": the row as it came";
    EXPECT_EQ(postings(doc[0]), c.want) << c.name;
  }
}

// Both rows post to 60002, so the first takes 1220000 + 550000 = 1770000 and the second starts at
// its credit account. The postings balance over the document, not within each row.
TEST_F(Expansion, RowsOfOneDocumentMergeTheirFirstPosting) {
  const string one = sale("1501", "40101", 1000000, "22", 220000);
  const string two = sale("1501", "40102", 500000, "10", 50000);
  const vector<string> doc = document({one, two});
  ASSERT_EQ(doc.size(), 2u);
  EXPECT_EQ(postings(doc[0]), (vector<string>{"60002 1770000   ", "40101-1000000   ", "20301-220000   I"}));
  EXPECT_EQ(postings(doc[1]), (vector<string>{"40102-500000    ", "20301-50000    I"}));
}

TEST_F(Expansion, DocumentBoundaries) {
  books::BooksRun& R = books::books();
  // Another key closes the document; OUT is emptied at the next row.
  state().JRREC = sale("1501", "40101", 1000, "22", 220);
  books::DOCEXP();
  // The first row is only collected; nothing has closed yet.
  EXPECT_TRUE(R.OUT[1].empty());
  state().JRREC = sale("1601", "40101", 1000, "22", 220);
  books::DOCEXP();
  EXPECT_FALSE(R.OUT[1].empty());
  EXPECT_TRUE(R.OUT[2].empty());
  state().JRREC = sale("1601", "40101", 1000, "22", 220);
  books::DOCEXP();
  EXPECT_TRUE(R.OUT[1].empty()) << "same key: nothing closed";
  // An invoice row whose amount field begins above "0" opens a document by itself.
  state().JRREC = sale("1601", "40101", 1000000000, "22", 0);
  books::DOCEXP();
  // This row has the same day and number as the two before it, so only its amount, starting with
  // "1", closes them.
  EXPECT_FALSE(R.OUT[1].empty());

  // Eleven rows with one key: the eleventh begins the next document.
  use("000001");
  vector<string> rows;
  // The amounts 100 to 110 make each row distinct, so the checks below can tell which row landed
  // in which slot.
  for (int i = 0; i < 11; ++i)
    rows.push_back(jrow({{15, "1601"}, {19, "050"}, {37, "20301"}, {42, "10401"}, {47, amt(100 + i)}}));
  for (int i = 0; i < 11; ++i) {
    state().JRREC = rows[static_cast<size_t>(i)];
    books::DOCEXP();
    EXPECT_EQ(R.OUT[1].empty(), i < 10) << i;
  }
  // The ten slots are full with row ten in the last one, and the eleventh row already waits as the
  // first of the next document.
  EXPECT_EQ(R.OUT[10].substr(0, 128), rows[9]);
  EXPECT_EQ(R.IN[1].substr(0, 128), rows[10]);

  // A "+" description row is not collected; a blank row closes the last document.
  use("000001");
  const vector<string> doc = document({sale("1501", "40101", 1000, "22", 220),
                                       jrow({{15, "1501"}, {19, "010"}, {23, "000001"}, {29, "150126"}, {68, "+nota"}})});
  // The "+" row shares day, number and date with the sale, so collecting it would have given two
  // rows.
  EXPECT_EQ(doc.size(), 1u);
}

TEST_F(Expansion, EuroCompletion) {
  books::books().EURO = true;
  state().JRREC = jrow({{15, "1501"}, {19, "010"}, {57, "G "}, {59, amt(5, 9)}, {94, amt(12345)}, {104, amt(2716)}});
  books::EUROROW();
  // The amount at column 94 is written over the one at 47. The VAT field loses its earlier 5 and
  // does not receive the 2716 from column 104.
  EXPECT_EQ(mid(state().JRREC, 47, 10), amt(12345));
  EXPECT_EQ(mid(state().JRREC, 59, 9), string(9, ' ')) << "G: no VAT";
}

}  // namespace
}  // namespace vardo
