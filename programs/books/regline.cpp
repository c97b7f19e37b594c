/*
 * Completes the register-layout line that ROWPROC has begun in WLINE, working on a local copy that
 * goes back only at the end. DOCKEYTEXT, CAUSALNO, DOCLABEL and RATELINE must already describe the
 * row. When line_number_full() holds, it returns before it touches the line or the totals.
 * PREVDOCKEY carries the last document over to the next call, and WK5 selects between the label
 * and the receipt or payment text.
 */
#include "programs/books/regline.hpp"

#include "library/core/basic.hpp"
#include "library/core/state.hpp"
#include "library/format/stz.hpp"
#include "library/format/xdate.hpp"
#include "programs/books/bookhdr.hpp"
#include "programs/books/books.hpp"
#include "programs/books/npag.hpp"
#include "programs/books/rowproc.hpp"

namespace vardo::books {
namespace {

constexpr long kWidth = 129;

std::string formatted(const std::string& digits) {
  LibraryBlock& L = lib();
  L.WFIELD = digits;
  L.WMASK = "ZZ.ZZZ.ZZZ.ZZ0";
  AMTFMT();
  return L.WOUT;
}

}  // namespace

void REGLINE() {
  SharedState& S = state();
  LibraryBlock& L = lib();
  BooksRun& R = books();
  const std::string row = pad(S.JRREC, 128);
  const std::string entry = causal_entry(row);
  const std::string c = causal_code(row);
  std::string line = pad(L.WLINE, kWidth);

  // 1-2.
  if (R.WK5 == 1) R.WK5 = 0;
  const bool new_document = R.DOCKEYTEXT != R.PREVDOCKEY;
  // The first row of a document with "6" or "7" at position 3 of its causal entry gets the
  // ordinary label; following rows with the same key keep -1 and get the receipt or payment text.
  if (new_document && S.REGIME >= 3 && R.WK5 == -1 && (entry[2] == '6' || entry[2] == '7')) R.WK5 = 0;

  // 3.
  if (line_number_full()) return;
  R.LINENO += 1;
  mid_assign(line, 1, STZ(R.LINENO, 305));

  // 4-5. Document number and date.
  if (val(mid(row, 23, 6)) != 0) {
    L.WKEY = str(val(mid(row, 23, 6)));
    L.WSKEY = c;
    DOCNOSUF();
    std::string n = ltrim(L.WKEY);
    const size_t limit = R.YEARPFX ? 10 : 6;
    // Without a year in front, "12345/A" has 7 characters, so the slash goes and "12345A" fills
    // columns 24 to 29, clear of the columns up to 23 that belong to ROWPROC.
    if (n.size() > limit && n[n.size() - 2] == '/') n.erase(n.size() - 2, 1);
    mid_assign(line, 30 - static_cast<long>(n.size()), n);
  }
  if (char_at(row, 34) != ' ') mid_assign(line, 31, SHOWDATE(mid(row, 29, 6)));

  // 6. Amounts.
  const bool reversal = R.CAUSALNO >= 600 && R.CAUSALNO <= 699;
  mid_assign(line, 39, formatted(mid(row, 47, 10)));
  if (reversal) mid_assign(line, 53, "-");
  const char r57 = char_at(row, 57);
  if (r57 > '*') {
    const std::string rl = pad(R.RATELINE, 45);
    mid_assign(line, 54, rl[4] != ' ' ? mid(rl, 5, 14) : left(rl, 2));
  }
  const bool vat = r57 >= '*' && r57 <= '9' && c[5] != '3';
  if (vat) {
    mid_assign(line, 57, right(formatted(mid(row, 59, 9)), 11));
    if (reversal) mid_assign(line, 68, "-");
  }
  // A causal from 600 to 699 prints its amounts unsigned with a "-" behind them, but lowers the
  // totals: a taxable of 1000 moves CARRYD by -1000.
  const double sign = char_at(row, 19) == '6' ? -1 : 1;
  R.CARRYD += sign * val(mid(row, 47, 10));
  if (vat) R.CARRYA += sign * val(mid(row, 59, 9));

  // 7. Label.
  long earliest;
  if (R.WK5 == -1) {
    const char p8 = entry[7], p9 = entry[8];
    std::string text;
    bool storno = false;
    if (p9 == '1') text = "Incasso  ";
    else if (p8 == '1') text = "Storno incasso", storno = true;
    else if (p8 == '2') text = "Pagamento";
    else if (p9 == '2') text = "Storno pagam. ", storno = true;
    mid_assign(line, 69, text);
    if (storno) mid_assign(line, 53, "-");
    // A storno text fills 69 to 82 and the shorter texts 69 to 77, so the name can start after one
    // blank.
    earliest = storno ? 84 : 79;
  } else {
    mid_assign(line, 69, left(pad(R.DOCLABEL, 41), 30));
    const long q = instr(68, line, "   ");
    if (q > 0) mid_assign(line, q + 1, mid(row, 68, 26));
    if (entry[2] == '6' || entry[2] == '7' || c[5] == '1' || c[5] == '2' || c[5] == '4') remove_tag(line, 70);
    const long d = instr(99, line, "  ");
    earliest = d > 0 ? d + 1 : kWidth + 1;
  }

  // 8. The customer's or supplier's name.
  std::string account;
  if (in_letter_ranges(char_at(row, 42))) account = mid(row, 42, 5);
  else if (in_letter_ranges(char_at(row, 37))) account = mid(row, 37, 5);
  if (!account.empty()) {
    L.WFIELD = account;
    ACCNAME();
    std::string name = pad(R.NAME, 63);
    long first = instr(name, "/");
    if (first > 0) {
      name[static_cast<size_t>(first - 1)] = '-';
      const long second = instr(first + 1, name, "/");
      if (second > 0) {
        name[static_cast<size_t>(second - 1)] = '-';
        const long dbl = instr(name, "  ");
        // Splits a four-character code from the town after the second slash: "ALFA/VIA X/1234ROMA"
        // ends up as "ALFA-VIA X-1234 ROMA".
        if (!below('9', char_at(name, second + 1)) && !below(char_at(name, second + 5), 'A') && dbl > 0 && dbl < 54) {
          name = left(name, second + 4) + " " + mid(name, second + 5);
          name.resize(63, ' ');
        }
      }
    }
    long col = earliest;
    const long dbl = instr(name, "  ");
    // A long name moves left over the text: with its first double blank at 41 it starts at 92,
    // even where the text would put it at 100. The floors at 73 and 79 keep the beginning of the
    // text readable.
    if (dbl > 0 && 133 - dbl < col) col = 133 - dbl;
    if (col < 73) col = 73;
    if (char_at(line, 69) == 'S' && col < 79) col = 79;
    mid_assign(line, col - 1, " " + name);
  }

  R.WK5 = 0;
  R.PREVDOCKEY = R.DOCKEYTEXT;
  L.WLINE = line;
}

}  // namespace vardo::books
