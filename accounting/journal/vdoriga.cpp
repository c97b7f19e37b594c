#include "accounting/journal/vdoriga.hpp"

#include <algorithm>
#include <cmath>

#include "accounting/vat/vdorigiva.hpp"
#include "library/core/basic.hpp"
#include "library/core/state.hpp"
#include "library/format/sta.hpp"
#include "library/money/vdoeur.hpp"

namespace vardo {
namespace {

// Writes the amount at row column `s` (length `len`) into the line so that it
// ends at column end - 1: Lire as digits, Euro as whole part + "," + cents.
void put_amount(std::string& line, const std::string& row, long s, long len, long end, bool euro, bool plain) {
  std::string field = mid(row, s, len);
  if (pad(left(field, 2), 2) < " 0") return;  // a blank field
  long stop = end - 1;
  std::string whole = field;
  if (euro) {
    mid_assign(line, end - 3, "," + right(field, 2));
    whole = left(field, len - 2);
    stop = end - 4;
  }
  double value = std::fabs(val(whole));
  std::string digits = std::isfinite(value) ? number_text(value) : std::string("0");
  bool fill = digits.size() >= whole.size();
  std::string text;
  int dots = 0;
  for (long i = static_cast<long>(digits.size()); i > 0; i -= 3) {
    long from = std::max(1L, i - 2);
    if (!text.empty() && !plain && !fill && dots < 3) {
      text = "." + text;
      ++dots;
    }
    text = mid(digits, from, i - from + 1) + text;
  }
  mid_assign(line, stop - static_cast<long>(text.size()) + 1, text);
}

}  // namespace

std::string VDORIGADES() {
  const std::string& row = lib().WROW;
  std::string d = pad(mid(row, 68, 26), 26);
  std::string t = trim(d);
  if (static_cast<long>(t.size()) < 23 && char_at(row, 2) < 'N') {
    std::string causal = mid(causal_entry(static_cast<int>(val(mid(row, 19, 3)))), 20, 25 - static_cast<long>(t.size()));
    if (causal.size() > 1) causal = left(causal, 1) + lcase(mid(causal, 2));
    if (size_t cut = causal.find('\xFF'); cut != std::string::npos) causal = causal.substr(0, cut);
    d = pad(STA(causal + " " + d), 26);
  }
  return d;
}

void VDORIGA() {
  SharedState& S = state();
  LibraryBlock& L = lib();
  std::string& row = L.WROW;
  if (row.size() < 128) row.resize(128, ' ');

  // 1. The currencies the row arrives with; then both.
  bool euro_in = static_cast<unsigned char>(row[93]) >= '0';
  bool both_in = euro_in && static_cast<unsigned char>(row[46]) >= '0';
  VDOEUR(row);
  S.SE = 0;

  // 2. A running-totals row is a rule.
  if (row[0] == 'H') {
    S.WK1 = L.WAUXInt;
    L.WLINE = std::string(79, '-') + " ";
    return;
  }

  // 3. The row number; a blanked row shows nothing else.
  std::string line = mid(row, 13, 2) + space(78);
  if (row[1] == 'D' || row[1] == 't') {
    L.WLINE = line;
    return;
  }

  // 4. Causal, dates, document, register and accounts.
  mid_assign(line, 10, mid(row, 19, 4));
  if (row[14] == '0') row[14] = ' ';
  if (row[28] == '0') row[28] = ' ';
  if (row[17] != ' ') mid_assign(line, 4, mid(row, 15, 2) + "/" + mid(row, 17, 2));
  if (row[27] != ' ') mid_assign(line, 14, rpad(number_text(val(mid(row, 24, 5))), 5));
  if (row[33] != ' ') mid_assign(line, 20, mid(row, 29, 2) + "/" + mid(row, 31, 2) + "/" + mid(row, 33, 2));
  mid_assign(line, 29, mid(row, 35, 2));
  mid_assign(line, 32, mid(row, 37, 5));
  mid_assign(line, 38, mid(row, 42, 5));

  // 5-6. The amount; separators go when the row uses its leading digits.
  bool euro = L.WVATOP != 0;
  bool full = euro ? (mid(row, 94, 2) > "00" || mid(row, 104, 3) > "000") : (row[46] > '0' || row[58] > '0');
  S.WK1 = (full || L.WAUXInt != 0) ? -1 : 0;
  bool plain = S.WK1 != 0;
  put_amount(line, row, euro ? 94 : 47, 10, 54, euro, plain);

  // 7. VAT columns, or the long description.
  if (L.WVATCOL >= 0) {
    put_amount(line, row, euro ? 104 : 59, euro ? 10 : 9, 67, euro, plain);
    mid_assign(line, 55, mid(row, 57, 2));
    mid_assign(line, 68, mid(row, 68, 13));
  } else {
    mid_assign(line, 55, VDORIGADES());
  }

  // 8. The currency mark.
  line[2] = both_in ? 'b' : euro_in ? 'e' : ' ';
  L.WLINE = line;
}

}  // namespace vardo
