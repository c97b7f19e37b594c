/*
 * Takes one journal row from JRREC through the month change, the VAT settlement and the filters to
 * a printed line. The VAT work comes before the filters, so a row that stays off the page can
 * still count in the settlement. ROWPROC prepares the shared fields, then REGLINE or JRNLINE fills
 * WLINE and the page-break writer prints it. WK5 links them: -1 marks a receipt or payment, 1 asks
 * JRNLINE for its second line, and 0 ends the row.
 */
#include "programs/books/rowproc.hpp"

#include "library/core/basic.hpp"
#include "library/core/state.hpp"
#include "library/format/sta.hpp"
#include "library/format/stz.hpp"
#include "library/format/xdate.hpp"
#include "programs/books/bookhdr.hpp"
#include "programs/books/books.hpp"
#include "programs/books/npag.hpp"
#include "programs/books/regline.hpp"
#include "programs/books/settlement.hpp"
#include "programs/books/vdobol.hpp"
#include "programs/books/vdotdoc.hpp"
#include "programs/frame/frame.hpp"

namespace vardo::books {
namespace {

constexpr long kWidth = 129;

// Deletes n characters at p of a fixed-width line, blanks filling its end.
void erase_at(std::string& line, long p, long n) {
  const size_t w = line.size();
  line = left(line, p - 1) + mid(line, p + n);
  line.resize(w, ' ');
}

// Replaces n characters at p by `s`, the line keeping its width.
void replace_at(std::string& line, long p, long n, const std::string& s) {
  const size_t w = line.size();
  line = left(line, p - 1) + s + mid(line, p + n);
  line.resize(w, ' ');
}

// The VAT text of a row with a rate.
std::string vat_text(const std::string& row, const std::string& rateline) {
  const std::string rl = pad(rateline, 45);
  if (rl[4] == ' ') return "IVA " + mid(row, 57, 2);
  const std::string d = mid(rl, 5, 16);
  std::string t = "IVA " + d;
  // A short rate such as "22" leaves room for the text at 22-45, which then starts at the twelfth
  // character; a longer text at 5 stands alone.
  if (rtrim(d).size() < 3) t = left(t, 11) + mid(rl, 22, 24);
  return t;
}

}  // namespace

void remove_tag(std::string& line, long from) {
  const long s = instr(from, line, "$");
  if (s == 0) return;
  long end = s + 1;  // first character kept
  if (mid(line, s + 1, 3) == "N.A") {
    end = s + 4;
  } else {
    long k = s + 1;
    if (mid(line, k, 2) == "NA") k += 2;
    // "$22 ABC" becomes "ABC", while in "$225" the third digit shows that this is no rate tag, so
    // only the "$" goes and "225" stays.
    if (digit(char_at(line, k)) && digit(char_at(line, k + 1)) && below(char_at(line, k + 2), '0')) end = k + 2;
    else end = s + 1;
    if (end == s + 1) {
      erase_at(line, s, 1);
      return;
    }
  }
  while (end <= static_cast<long>(line.size()) && char_at(line, end) == ' ') ++end;
  erase_at(line, s, end - s);
}

void DOCKEY() {
  const std::string& row = state().JRREC;
  std::string k = pad(mid(row, 3, 6) + mid(row, 15, 5) + mid(row, 23, 24), 35);
  // From position 12 on, key position p is row position p + 11: 24 is the register at 35, and 26
  // and 31 are the accounts at 37 and 42. Rows that differ only in what is blanked here count as
  // one document.
  mid_assign(k, 24, "  ");
  for (long p : {26L, 31L})
    if (!in_letter_ranges(k[static_cast<size_t>(p - 1)])) mid_assign(k, p, space(5));
  lib().WFIELD = k;
}

// With WK5 at -1, a name that reaches columns 56-57 or 68-69 gets a line of its own: the routine
// returns early, leaving -1, and ROWPROC prints that line and calls again with 1. The second call
// starts from a blank line, takes no new line number and adds the document, text and amount.
void JRNLINE() {
  SharedState& S = state();
  LibraryBlock& L = lib();
  BooksRun& R = books();
  const std::string row = pad(S.JRREC, 128);
  const std::string c = causal_code(row);
  std::string line = pad(L.WLINE, kWidth);

  if (R.WK5 == 1) {
    R.WK5 = 0;
    line = space(kWidth);
  } else {
    if (line_number_full()) return;
    R.LINENO += 1;
    mid_assign(line, 1, STZ(R.LINENO, 305));
    const std::string acc = trim(mid(row, 37, 5)).empty() ? mid(row, 42, 5) : mid(row, 37, 5);
    // The zero account that ROWPROC puts in place of "AAAAA" prints neither code nor name, yet its
    // amount still goes to the left column, because 37-41 is not blank.
    if (acc > "00000") {
      mid_assign(line, 25, acc);
      L.WFIELD = acc;
      ACCNAME();
      mid_assign(line, 31, R.NAME);
    }
    if (R.WK5 == -1) {
      // A long name: the rest of the line goes to a second line.
      if (mid(line, 56, 2) != "  " || mid(line, 68, 2) != "  ") {
        L.WLINE = line;
        return;
      }
      R.WK5 = 0;
    }
  }

  // Document number and date.
  mid_assign(line, 53, space(10));
  if (val(mid(row, 23, 6)) != 0) {
    L.WKEY = str(val(mid(row, 23, 6)));
    L.WSKEY = c;
    DOCNOSUF();
    std::string n = ltrim(L.WKEY);
    if (n.size() < 5) n = rpad(n, 5);
    mid_assign(line, 52 - static_cast<long>(n.size()), n);
  }
  if (!below(char_at(row, 34), '0')) mid_assign(line, 52, " " + SHOWDATE(mid(row, 29, 6)));

  // Label, then the description, the VAT text or "IMPONIBILE".
  const std::string label = STA(left(pad(R.DOCLABEL, 41), 30));
  mid_assign(line, 62, label);
  long ds = 62;
  if (!trim(label).empty()) {
    // Leaves one blank after the label: a label of 7 characters ends at 68, q is 69 and the
    // description starts at 70.
    const long q = instr(62, line, "   ");
    ds = q > 0 ? q + 1 : 62;
  }
  // Both blanks and "**" sort below "00", so they count as no rate here, whereas the test in
  // ROWPROC takes "**" as a rate.
  const bool rate = !(mid(row, 57, 2) < "00");
  std::string text;
  if (!rate) text = char_at(row, 35) == 'F' ? "DIFFERITA    " : mid(row, 68, 26);
  else text = vat_text(row, R.RATELINE);
  const char cls = c[5];
  if (R.posting_pass && cls >= '1' && cls <= '4' && !rate &&
      ((R.row_of_document == 1 && R.posting_of_row == 2) || (R.row_of_document > 1 && R.posting_of_row == 1)))
    text = "IMPONIBILE" + space(16);
  mid_assign(line, ds, text);

  remove_tag(line, 62);
  // The description moves left until the amount columns are free.
  while (mid(line, 105, 2) != "  " && ds > 2) {
    // The character removed stands just before the description, so the gap and then the end of the
    // label are given up, not the description itself.
    erase_at(line, ds - 1, 1);
    --ds;
  }

  if (mid(line, 62, 3) == "FAT") {
    const std::string& year = S.CODETAB.empty() ? std::string() : S.CODETAB[0];
    for (long q = 62; q + 2 <= kWidth; ++q) {
      if (line[static_cast<size_t>(q - 1)] != 'I' || !digit(char_at(line, q + 1)) || !digit(char_at(line, q + 2)) ||
          digit(char_at(line, q + 3)))
        continue;
      const std::string nn = mid(line, q + 1, 2);
      // "I40" becomes "IVA DETR.40%", with a blank added if a letter follows. Percentages below 21
      // stay as they are when the year is 50 to 98. Only the first code that fits the pattern is
      // considered.
      if (!(nn < "21" && year >= "50" && year != "99"))
        replace_at(line, q, 3, "IVA DETR." + nn + "%" + (letter(char_at(line, q + 3)) ? " " : ""));
      break;
    }
    const long d = instr(62, line, "D50");
    if (d > 0 && d < 101) replace_at(line, d, 3, std::string("IIDD.50%") + (letter(char_at(line, d + 3)) ? " " : ""));
    // The replacements are longer than the three characters they replace and can push text into
    // the amount columns, so these are blanked before the amount goes in.
    mid_assign(line, 107, space(13));
  }

  // The amount.
  R.TOTX = val(mid(row, 47, 10));
  L.WFIELD = mid(row, 47, 10);
  L.WMASK = "ZZ.ZZZ.ZZZ.ZZ0";
  AMTFMT();
  // An account at 37-41 puts the amount in the column ending at 115, otherwise it goes to 117-129.
  // ROWPROC uses the same test to choose between CARRYD and CARRYA, so the two must change
  // together.
  if (!trim(mid(row, 37, 5)).empty()) mid_assign(line, 116 - static_cast<long>(L.WOUT.size()), L.WOUT);
  else mid_assign(line, 117, right(L.WOUT, 13));
  L.WLINE = line;
}

void ROWPROC() {
  SharedState& S = state();
  LibraryBlock& L = lib();
  BooksRun& R = books();
  frame::FrameState& f = frame::frame();
  std::string& row = S.JRREC;
  row = pad(row, 128);
  const std::string entry = causal_entry(row);

  // 1. Rows of a used-goods sub-row causal stay out of the journal book.
  if (!R.REGMODE && !below(entry[14], '0')) return;
  // 2.
  R.READCOPY = row;
  // Cleared for each row, because step 10 sets it only for rows that the VAT period admits; a
  // leftover value would bring READCOPY back for the wrong row.
  R.deferred = 0;
  DESCIXX();
  unsuspended_register(row);
  // 3. A new month: in the journal book at a posting, in register layout at
  // a register line; the end sentinel closes the last month in both.
  const bool sentinel = R.posting_pass && row[0] == ' ';
  if ((R.register_pass != R.posting_pass || sentinel) && mid(row, 17, 2) != R.MONTH) {
    MONTHTOT();
    if (S.SE > 101) return;
  }
  // 4. The end sentinel.
  if (sentinel) {
    // Comes after MONTHTOT, so the last month is closed before the settlement page.
    vat::books_settlement();
    return;
  }
  // 5.
  L.WLINE = space(kWidth);
  R.TOTX = 0;
  if (mid(row, 37, 5) == "AAAAA") mid_assign(row, 37, "00000");
  std::string c = causal_code(row);
  const std::string& firm = firm_status();
  const std::string reg = mid(row, 35, 2);

  // 6. Rows dated before the firm's VAT period.
  const std::string period = mid(firm, 252, 1) + mid(firm, 256, 4);
  const std::string vat_start = PERIODSTART(period);
  const std::string key = row_date_key(row);
  bool marked = false, previous_eu = false;
  const bool before = key < DATEKEY(vat_start);
  if (before) {
    const bool eu = c[5] == '4' && reg == "R9" && (mid(row, 37, 5) == mid(firm, 213, 5) || mid(row, 42, 5) == mid(firm, 213, 5));
    // The day before the period start lies in the preceding period, whose start is the earliest
    // date accepted: for a quarter starting 010414, PREVDAY gives 310314 and prev is 010114.
    const std::string prev = PERIODSTART(mid(firm, 252, 1) + mid(PREVDAY(vat_start), 3, 4));
    if (eu && key >= DATEKEY(prev)) previous_eu = true;
    else marked = char_at(row, 57) == 'V';
  }

  // 7. The label.
  R.CAUSALNO = static_cast<int>(val(mid(row, 19, 3)));
  S.WK6 = 1;
  VDOTDOC();

  // 8.
  if (char_at(row, 57) == 'V') {
    // These changes stay in the copy c, which books_accumulate receives; the row keeps its own
    // causal.
    if (c[4] == '1') c[4] = '5';
    else if (c[4] == '4') c[4] = '2';
  }
  if (c[4] == '8' && !(mid(firm, 301, 2) > "00")) c[4] = '0';

  // 9. The rate line. It is looked up for every row with a rate, so that the
  // line shows the row's own rate; rows the settlement does not take skip the rest.
  const bool rate = !trim(mid(row, 57, 2)).empty();
  bool settle = rate;
  if (rate) {
    vat::rate_lookup(mid(row, 57, 2), R.RATELINE);
    R.RATELINE = pad(R.RATELINE, 45);
    if (before && !marked && !previous_eu) {
      settle = false;
    } else {
      const int u = static_cast<int>(val(mid(firm, 229, 1)));
      if ((R.USEDGOODS && c[5] == '4' && used_goods_register(reg, u)) || char_at(row, 57) == 'U') {
        // vat_text shows the used-goods wording at 22-45 only when position 5 is filled and the
        // text there is under three characters, so a blank rate text takes the two-character code.
        if (trim(mid(R.RATELINE, 5, 16)).empty()) mid_assign(R.RATELINE, 5, mid(row, 57, 2));
        mid_assign(R.RATELINE, 22, "Beni usati r.");
        mid_assign(R.RATELINE, 35, reg[0] != 'R' ? "forfetario " : reg == "R7" ? "analitico  " : "globale    ");
        if (c[5] == '4' && below(char_at(row, 57), 'A')) c[4] = '5';
        if (!(reg <= "R7" && c[5] == '4')) settle = false;
      }
    }
  }
  // 10-11.
  if (!(before && !marked && !previous_eu)) {
    // A result other than 0 also brings the row back as it was on entry, undoing the description
    // and register changes made above.
    R.deferred = deferred_register(row);
    if (R.posting_pass && !R.register_call && settle) vat::books_accumulate(row, c);
  }
  // 12.
  if (R.deferred != 0) row = R.READCOPY;
  if (after_book(row)) return;
  // 13. The position key.
  const std::string pos = mid(row, 9, 6);
  // The seventh character numbers successive calls at one journal position: "0000121", then
  // "0000122". It is counted before the filters below, so a resumed run gives the same keys as the
  // run it continues.
  R.POSKEY = pos + (left(R.POSKEY, 6) == pos ? std::string(1, static_cast<char>(char_at(R.POSKEY, 7) + 1)) : "1");
  // 14.
  DOCKEY();
  // Saved at once, because the line routines reuse WFIELD for accounts and amounts.
  R.DOCKEYTEXT = L.WFIELD;
  // 15. Rows off the book.
  if (!inside_book(row)) return;
  // A letter at position 2 keeps a row out only while DATESDIFF is false; a resume position, for
  // one, makes it true.
  if (!below(char_at(row, 2), 'A') && !R.DATESDIFF) return;
  // The row whose key equals RESUME is printed again; only lower keys are skipped.
  if (!R.RESUME.empty() && R.POSKEY < R.RESUME) return;
  // 16.
  R.month_printed = true;
  std::string& line = L.WLINE;
  const bool prefix = R.REGMODE && R.YEARPFX;
  mid_assign(line, 7, prefix ? pos : mid(pos, 1, 2) + "-" + mid(pos, 3, 2) + "-" + mid(pos, 5, 2));
  const std::string date = SHOWDATE(R.FIXDATE.empty() ? mid(row, 15, 4) + right(R.END, 2) : R.FIXDATE);
  if (prefix) mid_assign(line, 14, left(date, 5));
  else mid_assign(line, 16, date);
  // 17. The second line of a receipt or payment.
  R.WK5 = 0;
  if (S.REGIME > 2 && below(c[5], '1') && (c[7] == '1' || c[7] == '2' || c[8] == '1' || c[8] == '2')) R.WK5 = -1;
  if (instr(mid(row, 68, 26), "  ")) mid_assign(row, 68, STA(mid(row, 68, 26)));
  // 18. The line(s).
  if (R.REGMODE && !R.register_call) return;
  // Runs at most twice, since JRNLINE turns the 1 set at the bottom into 0. In register layout the
  // posting calls have already returned, having served the settlement and the position key.
  for (;;) {
    if (R.REGMODE) REGLINE();
    else JRNLINE();
    if (S.SE > 101) return;
    frame::PAGEBREAK();
    // Taken after PAGEBREAK, so that VDOBOL records the page number as it stands once the line is
    // out.
    R.PAGENO = static_cast<float>(f.PAGENO);
    if (R.FINAL) VDOBOL(R.PAGENO, R.LINENO);
    if (S.SE > 101) return;
    if (R.WK5 != -1) break;
    R.WK5 = 1;
  }
  // 19.
  if (!R.REGMODE) {
    // Register layout is left out because REGLINE adds its taxable and VAT to these same two
    // totals.
    if (!trim(mid(row, 37, 5)).empty()) R.CARRYD += R.TOTX;
    else R.CARRYA += R.TOTX;
  }
}

}  // namespace vardo::books
