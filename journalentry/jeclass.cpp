/*
 * Classifies a journal row from two sources: the causal entry that its columns 19-21 point to, and
 * its debit and credit letters set against the firm's customer and supplier ranges. A causal class
 * has priority, and the accounts decide the invoice side when there is none. The row functions
 * store nothing, so a result follows the table and firm status current at the call.
 */
#include "journalentry/jeclass.hpp"

#include "accounting/journal/vdofat.hpp"
#include "journalentry/jerow.hpp"
#include "library/core/basic.hpp"
#include "library/core/state.hpp"

namespace vardo {
namespace {

// An account letter within a range of the firm status; a missing letter
// (a row or a status too short) is in no range.
bool between(char c, char first, char last) { return c != '\0' && c >= first && c <= last; }

bool customer(char c) {
  const std::string f = firm_status();
  return between(c, char_at(f, 198), char_at(f, 199));
}

bool supplier(char c) {
  const std::string f = firm_status();
  return between(c, char_at(f, 203), char_at(f, 204));
}

bool monochrome() { return char_at(state().CA, 33) == 'M'; }

}  // namespace

std::string causal_entry(const std::string& row) {
  const auto& causal = state().CAUSAL;
  // The bounds are tested on the double, before the cast, so a negative or too large number gives
  // an empty entry.
  const double n = val(mid(row, 19, 3));
  if (n < 0 || n >= static_cast<double>(causal.size())) return "";
  return causal[static_cast<size_t>(n)];
}

int JECAUCLS(const std::string& row) {
  switch (char_at(causal_entry(row), 6)) {
    case '1':
    case '2':
      return -1;
    case '3':
      return -3;
    case '4':
      return -2;
    default:
      return 0;
  }
}

int JEINVKIND(const std::string& row) {
  const int k = JECAUCLS(row);
  // Classes -1 and -2 come back as 1 and 2, while a side taken from the accounts stays negative.
  if (k != 0) return k == -3 ? 0 : -k;
  if (mid(row, 24, 1) >= "0" && mid(row, 33, 2) >= "00") return JECFSIDE(row);
  return 0;
}

int JECFSIDE(const std::string& row) {
  const char debit = char_at(row, 37), credit = char_at(row, 42);
  int side = 0;
  if (customer(debit) || customer(credit)) side = -1;
  if (supplier(debit) || supplier(credit)) side = -2;
  return side;
}

std::string JEDOCDATE(const std::string& row) {
  // A missing entry gives an empty string, which is not above "0", so such a row keeps its date.
  if (mid(causal_entry(row), 2, 1) > "0") return space(6);
  return pad(mid(row, 29, 6), 6);
}

std::string JECFACC(const std::string& row) {
  const char debit = char_at(row, 37), credit = char_at(row, 42);
  if (customer(debit) || supplier(debit)) return mid(row, 37, 5);
  if (customer(credit) || supplier(credit)) return mid(row, 42, 5);
  return "";
}

int JEPAYKIND(const std::string& row) { return -static_cast<int>(val(mid(causal_entry(row), 2, 1))); }

int JEINVFIND(int& mode, std::string& key) {
  VDOFAT(mode, key);
  return mode != 0 ? -1 : 0;
}

int JEFLDCOL() { return monochrome() ? 700 : 200; }

int JEWARNCOL() { return monochrome() ? 7 : 12; }

}  // namespace vardo
