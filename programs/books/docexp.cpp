/*
 * Turns journal rows into double-entry postings, document by document. DOCEXP takes the row in
 * JRREC, decides from its key and causal code whether it continues the document held in IN, moves
 * a finished document to OUT, then works out taxable amount, VAT and non-deductible VAT and
 * appends the resulting postings to the row. IN, OUT and the key stay in BooksRun between calls,
 * so the rows of a document must arrive together, and OUT has to be used before the next call
 * clears it. EUROROW stands apart and completes the amounts of a single row.
 */
#include "programs/books/docexp.hpp"

#include <cmath>

#include "library/core/basic.hpp"
#include "library/core/state.hpp"
#include "library/money/vdoeur.hpp"
#include "programs/books/books.hpp"
#include "programs/books/vdotdoc.hpp"

namespace vardo::books {
namespace {

constexpr size_t kRows = 10;
constexpr long kRow = 128;

// The "I" + two digits tag at the start of the description gives a
// deductible percentage: above 20, or under the table years below "50" and "99".
bool percent_tag(const std::string& row) {
  // A third digit rules the tag out, so "I221" is no percentage. "I22" passes in any year; "I10"
  // passes with the table year "05" or "99" but not with "98". An empty table counts as below
  // "50".
  if (char_at(row, 68) != 'I' || !digit(char_at(row, 69)) || !digit(char_at(row, 70)) || digit(char_at(row, 71)))
    return false;
  const std::string& year = state().CODETAB.empty() ? std::string() : state().CODETAB[0];
  return mid(row, 69, 2) > "20" || year < "50" || year == "99";
}

struct Posting {
  std::string account;
  double amount = 0;  // debit positive, credit negative
  bool vat = false;
  bool dash = false;  // "-" even for a zero amount
};

std::string text_of(const Posting& p) {
  std::string t = pad(p.account, 5) + (p.amount < 0 || p.dash ? "-" : " ") + pad(number_text(std::abs(p.amount)), 10);
  if (p.vat && t[15] == ' ') t[15] = 'I';
  return t;
}

// The reverse of text_of, used to add to a posting already written. The forced "-" of a zero
// amount is not recovered.
Posting posting_of(const std::string& t) {
  Posting p;
  p.account = mid(t, 1, 5);
  p.amount = val(mid(t, 7, 10)) * (char_at(t, 6) == '-' ? -1 : 1);
  p.vat = char_at(t, 16) == 'I';
  return p;
}

// Puts a posting first among the row's postings, or at their end.
void place(std::string& element, const std::string& posting, bool first) {
  if (first) element = left(element, kRow) + posting + mid(element, kRow + 1);
  else element += posting;
}

}  // namespace

void EUROROW() {
  std::string& row = state().JRREC;
  if (static_cast<long>(row.size()) < kRow) row = pad(row, kRow);
  VDOEUR(row);
  if (books().EURO) {
    mid_assign(row, 47, mid(row, 94, 10));
    mid_assign(row, 59, mid(row, 105, 9));
  }
  // Has to follow the Euro copy, which would otherwise fill the VAT columns again.
  if (char_at(row, 57) == 'G') mid_assign(row, 59, space(9));
}

void DOCEXP() {
  SharedState& S = state();
  LibraryBlock& L = lib();
  BooksRun& R = books();
  const std::string entry = S.JRREC;
  std::string row = pad(entry, kRow);
  R.deferred = 0;

  // The causal code as the VAT decoding reads it.
  std::string c = causal_code(row);
  const std::string reg = mid(row, 35, 2);
  // Position 223 starts the account of the fourth posting. Where the firm has none, the row is
  // treated as scheme "5" and gets three postings.
  if (c[0] == '8' && reg != "R9" && char_at(firm_status(), 223) == ' ') c[0] = '5';
  // Each digit steers one side: below "3" it takes taxable plus VAT, above "2" taxable plus the
  // non-deductible part. With 1000 and 220 VAT, all deductible, "05" gives debit 1220, credit 1000
  // and VAT credit 220; "50" gives debit 1000, credit 1220 and VAT debit 220.
  if (mid(c, 6, 2) == "31") mid_assign(c, 8, "05");
  else if (mid(c, 6, 2) == "32") mid_assign(c, 8, "50");
  const char cls = c[5], scheme = c[0];
  char kind = c[4];
  const int u = static_cast<int>(val(mid(firm_status(), 229, 1)));
  // Kind "5" makes the whole VAT non-deductible further down, so it joins the cost.
  if (R.USEDGOODS && cls == '4' && kind == '1' && used_goods_register(reg, u)) kind = '5';

  double T = val(mid(row, 47, 10)), V = val(mid(row, 59, 9)), D = 0;

  // The document: its key, or a row that opens one by itself.
  size_t count = 0;
  while (count < kRows && !R.IN[count + 1].empty()) ++count;
  long p = instr(mid(row, 68, 13), "I50");
  if (percent_tag(row)) p = 68;
  bool opens = (cls == '1' || cls == '2' || cls == '4') && p == 0 && count < kRows && char_at(row, 47) > '0';
  // Ten rows fill the buffers: the eleventh begins another document.
  if (count == kRows) opens = true;
  if (!R.OUT[1].empty()) R.OUT.fill(std::string());
  // Uses the code as adjusted above, so a change of scheme or of the side digits also changes the
  // document's identity.
  const std::string key = mid(row, 15, 4) + mid(row, 22, 7) + c.substr(0, 1) + mid(c, 6, 4);
  if (!R.IN_opened || key != R.DOCKEYLAST || opens) {
    for (size_t i = 1; i <= kRows && !R.IN[i].empty(); ++i) R.OUT[i] = R.IN[i];
    R.IN.fill(std::string());
    R.DOCKEYLAST = key;
    R.IN_opened = true;
    count = 0;
  }

  // The previous document has already moved to OUT, so an empty row closes the last one without
  // entering IN. A row with "+" at 68 gets no postings either.
  if (entry < " " || char_at(row, 68) == '+') return;
  const size_t n = count + 1;
  std::string& element = R.IN[n];
  element = row;

  // The reader's register transforms, and the causal's defaults.
  R.deferred = deferred_register(row);
  unsuspended_register(row);
  // VDOTDOC gets the transformed row through JRREC, while the element keeps the row as it came.
  // JRREC is put back at the end.
  S.JRREC = row;
  if (val(mid(row, 19, 3)) >= 500) {
    R.CAUSALNO = static_cast<int>(val(mid(row, 19, 3)));
    S.WK6 = 0;
    VDOTDOC();
  } else {
    L.WKEY = space(13);
  }
  // Percentage at 1-2, debit account at 4-8, credit account at 9-13; all blank for causals below
  // 500.
  const std::string defaults = pad(L.WKEY, 13);

  int count_postings = 2;
  if (cls >= '1' && cls <= '4') {
    if (cls == '3') {
      const int regno = char_at(row, 35) == 'R' ? static_cast<int>(val(mid(row, 36, 1))) : 1;
      // Here the takings still include the VAT, which is split off: 12200 at 22 per cent gives
      // 12200 / 122 * 22 = 2200 VAT and leaves 10000 taxable.
      if (regno > S.REGCNT) {
        const double rate = val(mid(row, 57, 2));
        V = fix(T / (rate + 100) * rate + sgn(T) * 0.5);
        T -= V;
      }
    }
    double P = 0;
    if (S.REGIME == 0 || S.REGIME == 1 || S.REGIME == 3) P = val(left(defaults, 2));
    if (cls == '4') {
      if (instr(mid(row, 68, 13), "I50")) P = 50;
      else if (percent_tag(row)) P = val(mid(row, 69, 2));
    }
    double F = 0;
    if (kind == '2' || kind == '3' || kind == '5') F = 1;
    else if (P > 0) F = (100 - fix(P)) / 100;
    // Rounds a positive part up to the next unit: VAT 101 at 50 per cent gives 50.5 + 0.99, cut to
    // 51, and 50 stays deductible.
    D = fix(V * F + 0.99);
    count_postings = scheme == '8' ? 4 : 3;
  }

  const std::string& firm = firm_status();
  const bool eu_purchase = mid(row, 35, 2) == "R9" && cls == '4';
  const std::string debit_acc = char_at(row, 37) == ' ' || char_at(row, 37) == 'A' ? mid(defaults, 4, 5) : mid(row, 37, 5);
  const std::string credit_acc = char_at(row, 42) == ' ' || char_at(row, 42) == 'A' ? mid(defaults, 9, 5) : mid(row, 42, 5);
  bool third_on_debit = c[7] > '2';
  for (int k = 1; k <= count_postings; ++k) {
    Posting post;
    if (k <= 2) {
      post.account = k == 1 ? debit_acc : credit_acc;
      // With no account in the row or in the causal's defaults, this side gets no posting.
      if (post.account[0] == ' ' || post.account[0] == 'A') continue;
      const char flag = c[static_cast<size_t>(6 + k)];
      post.amount = T;
      // Scheme "8" leaves the VAT out of both sides because the third and fourth postings offset
      // each other: 1000 with 220 deductible VAT gives 1000, -1000, 220 and -220 for side digits
      // "50".
      if (flag < '3' && scheme != '8') post.amount += V;
      if (flag > '2') post.amount += D;
      post.vat = k == 1 && cls > '4';
      if (k == 2) post.amount = -post.amount;
    } else if (k == 3) {
      post.amount = V - D;
      post.account = mid(firm, cls > '3' ? 208 : cls == '2' ? 218 : 213, 5);
      post.vat = true;
      if (!third_on_debit) post.amount = -post.amount;
      if (post.amount == 0 && cls < '4') post.dash = true;
    } else {
      post.amount = third_on_debit ? -V : V;
      post.account = mid(firm, eu_purchase ? 213 : 223, 5);
      post.vat = eu_purchase;
    }
    // A customer's or supplier's posting first; for takings the cash side.
    const bool first = in_letter_ranges(post.account[0]) ||
                       (cls == '3' && post.account == (c[7] > '2' ? credit_acc : debit_acc));
    // From the second row on, the first posting of the first row takes in a
    // posting to the same account.
    if (n >= 2 && static_cast<long>(R.IN[1].size()) >= kRow + 16 && mid(R.IN[1], kRow + 1, 5) == post.account) {
      // A second rate row of 610 on a customer already holding 1220 turns that posting into 1830,
      // and the second row's element goes without it.
      Posting old = posting_of(mid(R.IN[1], kRow + 1, 16));
      post.amount += old.amount;
      R.IN[1].erase(static_cast<size_t>(kRow), 16);
      place(R.IN[1], text_of(post), first);
      continue;
    }
    place(element, text_of(post), first);
  }
  mid_assign(element, 1, entry);
  S.JRREC = entry;
}

}  // namespace vardo::books
