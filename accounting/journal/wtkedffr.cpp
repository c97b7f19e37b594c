/*
 * Finds a supplier's invoice reference in a row: the account letters and document year are tested
 * first, then up to two "FT" candidates are measured, and the first that counts is returned and,
 * on request, loses its dot.
 */
#include "accounting/journal/wtkedffr.hpp"

#include "library/core/basic.hpp"
#include "library/core/state.hpp"

namespace vardo {

namespace {

constexpr long kFirst = 68;
constexpr long kLast = 93;

// A supplier account: its first character between the supplier letters.
bool supplier(const std::string& account, const std::string& letters) {
  if (account.empty() || letters.size() < 2) return false;
  return account[0] >= letters[0] && account[0] <= letters[1];
}

// The token of an "FT" found at column `at` that counts: its length, else 0.
long counted_token(const std::string& row, long at) {
  if (at != kFirst) {
    if (at < 70 || at > 91) return 0;
    // A letter or digit just before means that "FT" is the tail of a longer word, as in "SOFT".
    if (char_at(row, at - 1) >= '0') return 0;
  }
  long end = at;
  while (end <= kLast && char_at(row, end) != ' ' && char_at(row, end) != '\0') ++end;
  long len = end - at;
  long most = char_at(row, at + 2) == '.' ? 15 : 14;
  if (len < 3 || len > most) return 0;
  std::string token = mid(row, at, len);
  bool digit = false;
  for (char c : token) digit = digit || (c >= '1' && c <= '9');
  return digit ? len : 0;
}

}  // namespace

void WTKEDFFR(int& pos, int& len, std::string& row) {
  // pos carries the request in and the result out, so it must be read before it is zeroed.
  bool cut = pos == -1;
  pos = len = 0;
  const SharedState& S = state();
  std::string letters = S.FIRM.size() > 1 ? mid(S.FIRM[1], 203, 2) : std::string();
  if (!supplier(mid(row, 37, 5), letters) && !supplier(mid(row, 42, 5), letters)) return;
  if (mid(row, 33, 2) < "00") return;
  std::string desc = mid(row, kFirst, kLast - kFirst + 1);
  long from = 1;
  for (int tries = 0; tries < 2; ++tries) {
    long found = instr(from, desc, "FT");
    if (found == 0) return;
    long at = found + kFirst - 1;
    long n = counted_token(row, at);
    if (n > 0) {
      pos = static_cast<int>(at);
      len = static_cast<int>(n);
      if (cut && char_at(row, at + 2) == '.') {
        // The tail through column 93 moves one column left and the added blank keeps the row's
        // length: "FT.123" becomes "FT123" and len drops from 6 to 5.
        std::string rest = mid(row, at + 3, kLast - at - 2);
        mid_assign(row, at + 2, rest + " ");
        --len;
      }
      return;
    }
    from = found + 1;
  }
}

}  // namespace vardo
