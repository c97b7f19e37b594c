// End to end: a stand-in for program 31 runs the frame's start on a demo
// firm opened by the menu stand-in, sets the run conditions from the firm and
// the options, feeds the journal in file order through the document expansion
// and the row processing with the end sentinel, and ends through the frame's
// end; the output file is compared with its golden file.
//
// The golden files beside this test were made with
//   VARDO_GOLDEN=rewrite build/default/tests/test_programs --gtest_filter='Book.*'
#include <gtest/gtest.h>

#include "accounting/archives/records.hpp"
#include "library/core/basic.hpp"
#include "library/core/state.hpp"
#include "library/format/xdate.hpp"
#include "library/print/wtked141.hpp"
#include "platform/dosfile.hpp"
#include "programs/books/bookhdr.hpp"
#include "programs/books/books.hpp"
#include "programs/books/docexp.hpp"
#include "programs/books/rowproc.hpp"
#include "programs/books/vardo31.hpp"
#include "tests/programs/frame/framefixture.hpp"
#include "tests/programs/books/bookoptions.hpp"
#include "tests/support/golden.hpp"

namespace vardo {
namespace {

using std::string;
namespace fs = std::filesystem;
namespace dosfile = platform::dosfile;
using books::BooksRun;

fs::path golden(const string& name) { return test::books_golden(name); }

// The run conditions as the program's start computes them, and its page
// numbers.
void conditions() {
  SharedState& S = state();
  BooksRun& R = books::books();
  frame::FrameState& f = frame::frame();
  auto option = [&](int k, int n) { return mid(S.CA, S.P21 + k, n); };
  books::run_conditions();
  f.page_prefix = ltrim(option(30, 4));
  f.PAGENO = static_cast<int>(val(option(37, 5))) - 1;
  R.PAGENO = static_cast<float>(f.PAGENO);
  R.LINENO = static_cast<float>(val(option(45, 5)) - 1);
}

// The print pass in file order over the rows of the book period.
void book_body() {
  SharedState& S = state();
  BooksRun& R = books::books();
  books::BOOKHDR();
  const long n = dosfile::records(1);
  for (long rec = 1; rec <= n; ++rec) {
    read_journal_row(rec);
    const string& r = S.JRREC;
    if (r[0] != 'F' || (r[1] != ' ' && r[1] != 'A' && r[1] != 'B') || mid(r, 13, 2) < "01") continue;
    if (R.REG123 && mid(r, 19, 3) < "001") continue;
    books::EUROROW();
    const string read = S.JRREC;
    const int note = books::deferred_register(S.JRREC);
    books::unsuspended_register(S.JRREC);
    if (note != 0) S.JRREC = read;
    if (!books::inside_book(S.JRREC)) continue;
    if (!books::print_row()) return;
  }
  books::print_end();
}

class Book : public test::FrameTest {
 protected:
  // Runs the book of `firm` for the options text and returns the output.
  string run_book(const string& firm, const string& options) {
    open(firm);
    // The print's parameter record, longer than one 80-character record of CA.
    SharedState& S = state();
    const string record_text = pad(options, 110) + record('Z');
    S.P21 = static_cast<int>(S.CA.size()) + 7;
    S.P22 = static_cast<int>(record_text.size());
    S.CA += pad("$3101," + record_text, 160);
    S.PRTCODE = 3101;
    frame::Hooks hooks;
    hooks.report = [] {
      lib().P4 = char_at(books::firm_status(), 241) == 'B' ? "BOLLATO" : "GIORN-PROVA";
      lib().WOUT = "01" + right("0" + std::to_string(state().PAGELEN), 2);
    };
    hooks.page = books::book_page;
    run(31, [&] {
      // The report the print manager started: port 1, channel 10 on a file.
      open_output();
      state().PRTCMD = 101;
      WTKED141();
      state().SE = state().SHOWN = 101;
      frame::frame_start(31, hooks);
      conditions();
      book_body();
      frame::frame_end();
    });
    string text = test::slurp(host("C:\\VARDO\\OUT.TXT"));
    if (!text.empty() && text.back() == '\x1a') text.pop_back();
    return text;
  }
};

string options(const string& from, const string& to, const string& debit = "000000000000",
               const string& credit = "000000000000") {
  return test::book_options(from, to, debit, credit);
}

TEST_F(Book, TrialJournalBookOfFirm1) {
  const string out = run_book("000001", options("010126", "310126", "000001234560", "000001234560"));
  test::expect_golden(golden("journal-00001.txt"), out);
  EXPECT_NE(out.find("Riporto"), string::npos);
  EXPECT_NE(out.find("Totali"), string::npos);
  EXPECT_EQ(state().MSG, "GIORN-PROVA Stampa terminata");
  // The demo's January rows of their own kind, as the book prints them.
  for (const char* shown : {"2026/1/A 15/01/26 FATTURA DI VENDITA",  // year prefix and section letter
                            "1290 31/12/25 FATTURA DI ACQUISTO DIFFERITA",  // deferred: under its own date
                            "NOTA VARIAZIONE 25 Reso fatt.55/25",  // "$NA25": the tag leaves the description
                            "ACQ.CEE BENI UE Casseforme da Germania",  // "IMPORTAZIONE" on an EU row
                            "20301 IVA su vendite     52 23/01/26 ACQ.CEE BENI UE IVA 22"})  // its fourth posting
    EXPECT_NE(out.find(shown), string::npos) << shown;
  EXPECT_EQ(out.find("$NA"), string::npos);
}

// July, after the bound book: the sale to a private person prints without
// its "IXX " tag, and its note row ("+" first) prints nothing.
TEST_F(Book, TrialJournalBookOfFirm1InJuly) {
  const string out = run_book("000001", options("010726", "310726", "000000000000", "000000000000"));
  test::expect_golden(golden("journal-00001-july.txt"), out);
  EXPECT_NE(out.find(" 2026/5/A 15/07/26 FATTURA DI VENDITA Riparazione tetto"), string::npos);
  EXPECT_EQ(out.find("IXX"), string::npos);
  EXPECT_EQ(out.find("Intervento"), string::npos);
}

// A professional (regime 6) whose book letter "X" asks for the journal book:
// a payment posting whose account name reaches column 56 goes on two lines,
// only the first numbered.
TEST_F(Book, JournalBookOfAProfessionalForAQuarter) {
  const string out = run_book("000003", options("010126", "310326", "000000000000", "000000000000"));
  test::expect_golden(golden("journal-00003.txt"), out);
  // Printed lines end with a carriage return.
  const size_t name = out.find("10503 Banca Nazionale del Lavoro SpA");
  ASSERT_NE(name, string::npos);
  const size_t from = out.rfind('\r', name) + 1, end = out.find('\r', name);
  ASSERT_NE(end, string::npos);
  const string first = out.substr(from, end - from), second = out.substr(end + 1, out.find('\r', end + 1) - end - 1);
  EXPECT_EQ(trim(first.substr(0, 5)), "23");
  EXPECT_EQ(first.find("PAGAMENTO"), string::npos) << "the first line ends after the name";
  EXPECT_EQ(trim(second.substr(0, 40)), "") << "the second line carries no number";
  EXPECT_NE(second.find("3301 31/03/26 PAGAMENTO Pagamento telefono"), string::npos);
  EXPECT_NE(second.find("73,20"), string::npos);
}

TEST_F(Book, VatRegisterOfFirm2ForAQuarter) {
  const string out = run_book("000002", options("010126", "310326", "000000000000", "000000000000"));
  test::expect_golden(golden("register-00002.txt"), out);
  EXPECT_EQ(out.find("Riporto"), string::npos);
}

}  // namespace
}  // namespace vardo
