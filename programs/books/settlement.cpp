#include "programs/books/settlement.hpp"

#include "library/core/basic.hpp"
#include "library/core/resets.hpp"
#include "library/core/state.hpp"
#include "library/format/xdate.hpp"
#include "programs/books/books.hpp"
#include "programs/frame/frame.hpp"

namespace vardo::vat {
namespace {

std::string g_last;  // the journal row last accumulated
ModuleReset reset_last{"books settlement", [] { g_last.clear(); }};

// The recap's run as the statutory books set it, once per program run (the
// recap's state is reset at every program start).
void books_run() {
  if (recap().run.books) return;
  const books::BooksRun& R = books::books();
  RecapRun run;
  run.books = true;
  run.euro = R.EURO;
  run.START = R.START;
  run.END = R.END;
  run.firm = &books::firm_status();
  // The ventilation's figures exist only when it was recomputed for the book.
  run.ventilation = R.ventilated;
  recap_start(run);
}

// The firm's VAT period start (DDMMYY).
std::string vat_period_start() {
  const std::string& firm = books::firm_status();
  return PERIODSTART(mid(firm, 252, 1) + mid(firm, 256, 4));
}

}  // namespace

void books_accumulate(const std::string& row, const std::string& causal) {
  books_run();
  const books::BooksRun& R = books::books();
  // The book hands over postings: only the VAT postings carry the rate, with
  // the posting's amount in the taxable field. The recap takes each journal
  // row once, at its first VAT posting, with the row's own taxable and VAT.
  std::string full = pad(row, 128);
  const int i = R.row_of_document;
  if (i >= 1 && i <= 10 && !R.OUT[static_cast<size_t>(i)].empty()) {
    const std::string source = pad(R.OUT[static_cast<size_t>(i)], 128);
    // The posting keeps its rate ("**" for a row without one).
    mid_assign(full, 37, mid(source, 37, 20));
    mid_assign(full, 59, mid(source, 59, 9));
    const std::string id = mid(source, 1, 34);
    if (id == g_last) return;
    g_last = id;
  }
  std::string c = books::causal_entry(row);
  mid_assign(c, 1, left(pad(causal, 13), 13));
  std::string regkey = space(63);
  mid_assign(regkey, 2, std::string(1, c[5]));
  // The register digit of an "R" register (R9 the EU purchases); others count as register 1.
  mid_assign(regkey, 3, char_at(row, 35) == 'R' ? mid(row, 36, 1) : std::string("1"));
  AccRow a;
  a.row = full;
  a.causal = c;
  a.regkey = regkey;
  a.deferred = R.deferred;
  // Rows before the VAT period reach the settlement only as variations or as
  // EU purchases of the previous period.
  a.eu_previous = R.deferred == 0 && books::row_date_key(row) < DATEKEY(vat_period_start()) && c[5] == '4' &&
                  char_at(row, 57) != 'V';
  accumulate(a);
  // An EU purchase counts among the sales too (its VAT is due as well as
  // deductible), as the register summaries list it a second time.
  if (c[5] == '4' && mid(row, 35, 2) == "R9" && !a.eu_previous) {
    a.eu_as_sale = true;
    mid_assign(a.regkey, 2, "1");
    accumulate(a);
  }
}

void books_settlement() {
  books_run();
  const books::BooksRun& R = books::books();
  // The page closes a book that printed something.
  if (!R.vat_current || !frame::frame().HEADDONE) return;
  // A single-day book on the VAT period's end without VAT rows prints none.
  const std::string& firm = books::firm_status();
  const std::string end = PERIODEND(mid(firm, 252, 1) + mid(firm, 256, 4));
  if (R.START == R.END && DATEKEY(R.END) == DATEKEY(end) && recap().table[2].rows.empty()) return;
  print_recap(2, '0');
}

bool books_settled(double& debit, double& credit) {
  const Recap& P = recap();
  if (!P.run.books || !P.settled) return false;
  debit = P.debit;
  credit = P.credit;
  return true;
}

}  // namespace vardo::vat
