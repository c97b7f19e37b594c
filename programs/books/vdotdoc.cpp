#include "programs/books/vdotdoc.hpp"

#include "library/core/basic.hpp"
#include "library/core/state.hpp"
#include "programs/books/books.hpp"

namespace vardo::books {
namespace {

// Position (1 or 2) of c in "*-", 0 when it is neither.
int star_dash(char c) { return c == '*' ? 1 : c == '-' ? 2 : 0; }

void label_mode() {
  const std::string& row = state().JRREC;
  BooksRun& R = books();
  const std::string causal = causal_entry(row);
  std::string& label = R.DOCLABEL;
  label = pad(mid(causal, 20, 30), 41);
  if (R.INDETR && mid(label, 27, 4) == "DETR") mid_assign(label, 27, "IND.");

  // Variation tag: "$", optionally "NA", "N.A" or a year.
  bool skip_reversal = false;
  long s = instr(68, left(row, 93), "$");
  if (s > 0) {
    s += 1;
    long y = mid(row, s, 2) == "NA" ? s + 2 : s;
    if (!(digit(char_at(row, y)) && digit(char_at(row, y + 1)) && (below(char_at(row, y + 2), '0') || y > 91))) y = 0;
    if (!(mid(row, s, 3) == "N.A" || (mid(row, s, 2) == "NA" && below(char_at(row, s + 2), 'A')) || y > 0)) s = 0;
    if (y > 0 && mid(row, y, 2) >= mid(row, 33, 2) && mid(row, y, 2) < "50") s = 0;
    if (s > 0 && y > 0) {
      label = pad("NOTA VARIAZIONE " + mid(row, y, 2), 41);
      skip_reversal = true;
    } else if (s > 0) {
      if (left(label, 5) == "FATT.") label = left("  " + label, 41);
      mid_assign(label, 1, "N.ACCR.");
    }
  }
  if (!skip_reversal && R.CAUSALNO > 599) mid_assign(label, 1, left("STORNO " + label, 30));

  if (mid(row, 35, 2) == "R9") {
    const long i = instr(label, "IMPORT"), j = instr(label, "VENDITA");
    if (j > 0) {
      label = left(left(label, j + 7) + "CEE " + mid(label, j + 8), 41);
    } else if (i > 0) {
      mid_assign(label, i, "ACQ.CEE  ");
      if (mid(label, i + 9, 3) == "ONE") label = pad(left(label, i + 8) + mid(label, i + 12), 41);
    }
  }
}

void marker_mode() {
  SharedState& S = state();
  LibraryBlock& L = lib();
  BooksRun& R = books();
  const std::string causal = causal_entry(S.JRREC);
  std::string& key = L.WKEY;
  key = pad(mid(causal, 47, 13), 13);
  if (key[2] != '%') mid_assign(key, 1, "   ");
  int d = star_dash(key[3]), a = star_dash(key[8]);
  TDOCOLD(d, a);
  if (d == 0 && a == 0) return;
  const long target = d > 0 ? 4 : 9;
  const long source = d == 1 || a == 2 ? 50 : 55;
  const std::string number = mid(S.JRREC, 68, 3);
  R.CAUSALNO = static_cast<int>(val(number));
  std::string other = S.JRREC;
  mid_assign(other, 19, number);
  mid_assign(key, target, mid(causal_entry(other), source, 5));
}

}  // namespace

void TDOCOLD(int& d, int& a) {
  const SharedState& S = state();
  if (!(books().FYEND <= "12")) return;
  const long x = instr(mid(causal_entry(S.JRREC), 8, 2), "8");
  if (x == 1 && trim(mid(S.JRREC, 37, 5)).empty()) d = 1;
  if (x == 2 && trim(mid(S.JRREC, 42, 5)).empty()) a = 1;
}

void VDOTDOC() {
  if (state().WK6 != 0) label_mode();
  else marker_mode();
}

}  // namespace vardo::books
