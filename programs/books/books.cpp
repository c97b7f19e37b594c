/*
 * Holds the state of the book run in one object and answers questions about journal rows: their
 * causal, date, register and place in the book. The answers rest on fixed columns, counted from 1,
 * of the row and of the firm status record. Row dates carry no year, so they become comparable
 * keys through the firm's fiscal range before they are tested against START and END. Two functions
 * rewrite the row they are given.
 */
#include "programs/books/books.hpp"

#include "library/core/basic.hpp"
#include "library/core/resets.hpp"
#include "library/core/state.hpp"
#include "library/format/xdate.hpp"
#include "programs/frame/frame.hpp"

namespace vardo::books {
namespace {

BooksRun g;
ModuleReset reset_run{"VARDO31", [] { g = BooksRun{}; }};

const std::string kNoCausal(69, ' ');

}  // namespace

BooksRun& books() { return g; }

std::string causal_entry(const std::string& row) {
  const std::string n = mid(row, 19, 3);
  if (n.size() != 3 || !digit(n[0]) || !digit(n[1]) || !digit(n[2])) return kNoCausal;
  const auto& table = state().CAUSAL;
  const size_t i = static_cast<size_t>(val(n));
  // A number beyond the table gives the same 69 blanks as a malformed one, so callers can index
  // the result freely.
  if (i >= table.size()) return kNoCausal;
  return pad(table[i], 69);
}

std::string causal_code(const std::string& row) {
  std::string c = left(causal_entry(row), 13);
  if (instr(mid(row, 68, 13), "I100")) {
    if (c[4] == '5') c[4] = '1';
    else if (c[4] == '2') c[4] = '4';
  }
  return c;
}

std::string& firm_status() {
  SharedState& S = state();
  if (S.FIRM.size() < 2) S.FIRM.resize(2);
  // FIRMIX goes before FIRMX when it is above 0. An index outside the table falls back to 1;
  // element 0 is not used.
  int i = frame::frame().FIRMIX > 0 ? frame::frame().FIRMIX : S.FIRMX;
  if (i < 1 || static_cast<size_t>(i) >= S.FIRM.size()) i = 1;
  return S.FIRM[static_cast<size_t>(i)];
}

const std::string& first_status() {
  SharedState& S = state();
  if (S.FIRM.size() < 2) S.FIRM.resize(2);
  return S.FIRM[1];
}

bool in_letter_ranges(char c) {
  const std::string& f = firm_status();
  auto within = [&](long p) { return !below(c, char_at(f, p)) && !below(char_at(f, p + 1), c); };
  return within(198) || within(203);
}

std::string fiscal_range() {
  const std::string& f = firm_status();
  if (mid(f, 86, 2) > "00") return mid(f, 86, 12);
  return "0101" + mid(f, 16, 2) + "3112" + mid(f, 22, 2);
}

std::string row_date_key(const std::string& row) { return FISCALKEY(mid(row, 15, 4), fiscal_range()); }

bool after_book(const std::string& row) { return row_date_key(row) > DATEKEY(books().END); }

bool inside_book(const std::string& row) {
  const std::string k = row_date_key(row);
  return k >= DATEKEY(books().START) && k <= DATEKEY(books().END);
}

int deferred_register(std::string& row) {
  if (char_at(row, 35) != 'F') return 0;
  const BooksRun& R = books();
  const int month = static_cast<int>(val(mid(row, 17, 2)));
  const int first = static_cast<int>(val(mid(R.START, 3, 2)));
  // The month after the book's end wraps from 12 to 1. For a book from January to December both
  // months are 1, and the first test wins.
  const int after = static_cast<int>(val(mid(R.END, 3, 2))) % 12 + 1;
  const int note = month == first ? 1 : month == after ? 2 : 0;
  // A row of month 03 is redated to 0102. The note was taken from the old month, so it must be
  // computed before this.
  mid_assign(row, 15, "01" + right("0" + number_text((month + 99) % 100), 2));
  mid_assign(row, 35, "R");
  if (char_at(row, 36) == 'D') mid_assign(row, 36, "1");
  return note;
}

void unsuspended_register(std::string& row) {
  if (char_at(row, 35) != 'N') return;
  mid_assign(row, 35, "R");
  const int n = state().REGCNT;
  if ((char_at(row, 36) == 'S' || char_at(row, 36) == 'P') && n < 5) mid_assign(row, 36, number_text(n + 1));
}

bool used_goods_register(const std::string& reg, int u) {
  // Values 2, 3 and 4 of `u` select R7, the numbered registers and R8 alone; 5 to 7 select two of
  // the three, and higher values all three.
  if (digit(char_at(reg, 1)) && val(reg) > 0) return u == 3 || u == 5 || u > 6;
  if (reg == "R7") return u == 2 || (u > 4 && u != 7);
  if (reg == "R8") return u == 4 || u > 5;
  return false;
}

bool indeductible_label(const std::string& first, const std::string& start) {
  const std::string y = mid(start, 5, 2);
  // The two-digit comparison accepts 98, 99 and 00 to 50, so 97 is refused.
  return mid(first, 296, 3) <= "000" && (y >= "98" || y <= "50");
}

bool line_number_full() {
  if (books().LINENO < 99999.0f) return false;
  const std::string text = "*Numerazione righe oltre 99999: stampa interrotta";
  // 102 is above the 101 at which MONTHTOT stops.
  state().SE = 102;
  state().MSG = text;
  lib().WMASK = text;
  return true;
}

}  // namespace vardo::books
