// The unpaid-invoice detail of a professional's book: the rows the
// collection keeps, a work file that cannot be made, and the detail pages of
// firm 3 printed by program 31 against their golden file.
//
// The golden files beside this test were made with
//   VARDO_GOLDEN=rewrite build/default/tests/test_programs --gtest_filter='Unpaid*'
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "library/core/basic.hpp"
#include "library/core/state.hpp"
#include "library/print/wtked141.hpp"
#include "platform/dosfile.hpp"
#include "platform/runerror.hpp"
#include "programs/books/books.hpp"
#include "programs/books/npag.hpp"
#include "programs/books/vardo31.hpp"
#include "tests/programs/books/bookoptions.hpp"
#include "tests/programs/books/booksfixture.hpp"
#include "tests/programs/books/bookrun.hpp"
#include "tests/programs/books/unpaidrows.hpp"
#include "tests/support/golden.hpp"

namespace vardo {
namespace {

using std::string;
namespace dosfile = platform::dosfile;

class UnpaidCollection : public test::BooksTest {
 protected:
  string work_file() { return test::slurp(host("RWN00003")); }
  void drop_work_file() {
    if (dosfile::is_open(5)) dosfile::close(5);
    try {
      dosfile::kill("RWN00003");
    } catch (const platform::RuntimeError&) {
    }
  }
};

// A row of the collection: causal, document date, register, row date.
string collected_row(const string& causal, const string& docdate, const string& reg, const string& ddmm = "1003") {
  return test::jrow({{15, ddmm}, {19, causal}, {23, "000009"}, {29, docdate}, {35, reg}, {37, "60001"}});
}

TEST_F(UnpaidCollection, KeepsTheRowsOfTheDetail) {
  struct Case {
    const char* name;
    string row;
    bool requested;  // the user asked for the detail
    bool kept;
  };
  const Case cases[] = {
      {"collection of last year's invoice", collected_row("510", "151225", "  "), false, true},
      {"payment of last year's invoice", collected_row("511", "201125", "  "), false, true},
      {"collection of this year's invoice", collected_row("510", "150126", "  "), false, false},
      {"collection after the period", collected_row("510", "151225", "  ", "1005"), false, false},
      {"last year's invoice registered now", collected_row("540", "281225", "  "), false, true},
      {"last year's purchase registered now", collected_row("502", "281225", "  "), false, true},
      {"no document date", collected_row("510", "      ", "  "), false, false},
      {"unpaid register NP", collected_row("540", "150226", "NP"), true, true},
      {"unpaid register 2P", collected_row("502", "150226", "2P"), true, true},
      {"register NP, no detail asked", collected_row("540", "150226", "NP"), false, false},
      {"register 6P", collected_row("540", "150226", "6P"), true, false},
      {"register NS", collected_row("540", "150226", "NS"), true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    use("000003");
    ASSERT_EQ(state().REGIME, 6);
    books::BooksRun& R = books::books();
    R.START = "010126";
    R.END = "310326";
    R.UNPAIDREQ = c.requested;
    state().JRREC = c.row;
    books::NPAGCOLL();
    books::unpaid_collection_closed();
    state().JRREC = collected_row("510", "151225", "  ");
    books::NPAGCOLL();  // the print pass writes nothing
    const string bytes = work_file();
    EXPECT_EQ(bytes.size(), c.kept ? 128u : 0u);
    if (c.kept) {
      EXPECT_EQ(bytes, pad(c.row, 128));
    }
    drop_work_file();
  }
}

// A work file that cannot be made drops the detail without a message.
TEST_F(UnpaidCollection, AWorkFileHeldElsewhereDropsTheDetail) {
  use("000003");
  test::put_file(host("RWN00003"), "");
  dosfile::open(7, "RWN00003", dosfile::open_kind(2), 128);
  books::BooksRun& R = books::books();
  R.START = "010126";
  R.END = "311226";
  R.UNPAIDREQ = true;
  state().MSG.clear();
  state().JRREC = collected_row("540", "150226", "NP");
  books::NPAGCOLL();
  EXPECT_FALSE(R.UNPAIDREQ);
  EXPECT_FALSE(dosfile::is_open(5));
  state().JRREC = collected_row("510", "151225", "  ");
  books::NPAGCOLL();
  EXPECT_FALSE(dosfile::is_open(5));
  EXPECT_EQ(state().MSG, "");
  dosfile::close(7);
  EXPECT_EQ(work_file(), "");
  drop_work_file();
}

// Firm 3's year with the rows of the detail added after its journal: a
// sales invoice on two rows, a credit note, a document whose rows sum to
// zero, an unpaid purchase, the collection and the payment of invoices of the
// year before; the supplier's name carries the separators of an address.
class UnpaidDetail : public test::BookRunTest {
 protected:
  // Appends the detail's rows to the firm's journal and gives the supplier
  // 70002 a name with an empty part and a postal code joined to its town.
  void prepare() {
    open("000003");
    test::add_unpaid_detail_rows();
    string a;
    for (long n = 1; n <= dosfile::records(2); ++n) {
      dosfile::get(2, n, a);
      if (mid(a, 9, 5) != "70002") continue;
      mid_assign(a, 18, pad("STUDIO LEGALE ROSSI//VIA FREGUGLIA 2/20122MILANO MI", 63));
      dosfile::put(2, n, a);
    }
  }
};

// The detail follows the book's last line: the invoices' page, then the
// collections and payments on a new page under their own title; the work
// file is gone afterwards. Answering "N" prints no detail.
TEST_F(UnpaidDetail, FollowsTheBookOfTheYearEnd) {
  prepare();
  const string out = run_book("000003", test::book_options("011226", "311226"), nullptr, "\"S\" Enter Enter");
  EXPECT_EQ(state().MSG, "GIORN-PROVA Stampa terminata");
  test::expect_golden(test::books_golden("unpaid-00003.txt"), out);
  EXPECT_TRUE(test::slurp(host("RWN00003")).empty());
  EXPECT_FALSE(std::filesystem::exists(host("RWN00003")));

  prepare();
  const string plain = run_book("000003", test::book_options("011226", "311226"), nullptr, "Enter");
  EXPECT_EQ(plain.find("Dettaglio fatture"), string::npos);
  EXPECT_NE(plain.find("Dettaglio Incassi"), string::npos);  // last year's invoices are always detailed
}

// Esc at the question of the detail stops the run before anything prints.
TEST_F(UnpaidDetail, EscAtTheQuestionStopsTheRun) {
  const string out = run_book("000003", test::book_options("011226", "311226"), nullptr, "Esc");
  EXPECT_EQ(state().MSG, "*GIORN-PROVA Stampa interrotta");
  EXPECT_EQ(out.find("STUDIO BIANCHI"), string::npos);
  EXPECT_EQ(books::firm_status(), firm_before);
}

// A book with no row for the detail makes no work file and prints no detail.
TEST_F(UnpaidDetail, NoQualifyingRowNoDetail) {
  const string out = run_book("000003", test::book_options("010126", "310326"));
  EXPECT_EQ(state().MSG, "GIORN-PROVA Stampa terminata");
  EXPECT_EQ(out.find("Dettaglio"), string::npos);
  EXPECT_FALSE(std::filesystem::exists(host("RWN00003")));
}

// Esc while the detail prints: the run is interrupted, and a final run
// leaves the firm and its journal as they were. The book's last day holds no
// row, so the detail is all that prints; the Esc comes after more and more
// other keys (each wait or peek takes one) until it falls inside the detail.
TEST_F(UnpaidDetail, EscInTheDetailInterrupts) {
  for (bool final_run : {false, true}) {
    SCOPED_TRACE(final_run ? "final" : "trial");
    bool inside = false;
    for (int keys = 1; keys <= 60 && !inside; ++keys) {
      SetUp();
      prepare();
      const string journal = test::slurp(host(state().FIRMDIR + "INCOG1"));
      const string archive = test::slurp(host(state().FIRMDIR + "ARCOG"));
      auto letter = [final_run](string& f) {
        if (final_run) mid_assign(f, 241, "B");
        if (final_run) mid_assign(f, 40, "011226301226");  // the book goes on from the day before
      };
      const string script = "\"S\" Enter Enter x*" + std::to_string(keys) + " Esc";
      const string out = run_book("000003", test::book_options("311226", "311226"), letter, script);
      if (out.find("Dettaglio fatture") == string::npos || out.find("Totale fatture") != string::npos) continue;
      inside = true;
      EXPECT_EQ(state().MSG, final_run ? "*BOLLATO Stampa interrotta" : "*GIORN-PROVA Stampa interrotta");
      EXPECT_EQ(test::slurp(host(state().FIRMDIR + "INCOG1")), journal);
      EXPECT_EQ(test::slurp(host(state().FIRMDIR + "ARCOG")), archive);
      EXPECT_EQ(books::firm_status(), firm_before);
      EXPECT_FALSE(std::filesystem::exists(host("RWN00003")));
    }
    EXPECT_TRUE(inside);
  }
}

}  // namespace
}  // namespace vardo
