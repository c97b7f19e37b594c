/*
 * Paints journal rows with their coded tags, keeps the totals row and the end of the last page in
 * order, and fills the message line with firm, regime and currency. A row goes from WROW through
 * VDORIGA into WLINE; the tag helpers only read that line and gather colour spans, which are drawn
 * once the base text is down. JETOTROW uses the same painter for the totals row, lending it
 * FLDROW, WK7 and WK8. Results travel in the shared state, so callers must set its fields
 * beforehand.
 */
#include "journalentry/jeshow.hpp"

#include <cmath>
#include <string>

#include "accounting/journal/vdoriga.hpp"
#include "accounting/journal/wtkedffr.hpp"
#include "journalentry/jeclass.hpp"
#include "journalentry/jerow.hpp"
#include "library/core/basic.hpp"
#include "library/core/resets.hpp"
#include "library/core/state.hpp"
#include "library/format/stq.hpp"
#include "library/screen/screentext.hpp"
#include "library/screen/wtked100.hpp"
#include "platform/dosfile.hpp"
#include "platform/screen.hpp"

namespace vardo {
namespace {

namespace dosfile = platform::dosfile;

// JESTATUS's label, built at its first call of the program.
std::string g_label;
// JESTATUS builds the label only while it is empty, so without this clear it would go on showing
// the old regime after a reset.
ModuleReset reset_jeshow{"JESTATUS", [] { g_label.clear(); }};

bool monochrome() { return char_at(state().CA, 33) == 'M'; }
bool is_digit_char(char c) { return c >= '0' && c <= '9'; }

// Bad is text close enough to a tag to be reported as miscoded; None is ordinary description text
// and is left alone.
enum class Tag { None, Good, Bad };

// The I tag at column p of the line and its length.
Tag i_tag(const std::string& line, long p, long& len) {
  // The length means something only when the result is not None: some of the None paths leave it
  // at 3.
  len = 0;
  if (char_at(line, p) != 'I') return Tag::None;
  const char c2 = char_at(line, p + 1), c3 = char_at(line, p + 2), c4 = char_at(line, p + 3);
  len = 3;
  if (c2 == 'O') {
    if (c3 != ' ' && c3 != '\0') len = 3;
    return Tag::Bad;
  }
  // After a digit, O counts as a mistyped zero: I1O is Bad over 3 columns, I1OO Bad over 4.
  if (is_digit_char(c2)) {
    if (c3 == 'O') {
      if (c4 == 'O') len = 4;
      return Tag::Bad;
    }
    if (!is_digit_char(c3)) return Tag::None;
  } else if (c2 == 'X') {
    if (!is_digit_char(c3) && !(c3 >= 'A' && c3 <= 'X')) return Tag::None;
  } else {
    return Tag::None;
  }
  // Three characters are enough unless a digit follows. I22 and a blank is Good with length 3;
  // I223 takes length 4, meets none of the exceptions below and is Bad; I100 and IX23 pass.
  if (!is_digit_char(c4)) return Tag::Good;
  len = 4;
  const std::string t = mid(line, p, 4);
  if (t == "I100") return Tag::Good;
  if (c2 == 'X' && c3 == '1' && (c4 == '0' || c4 == '1' || c4 == '9')) return Tag::Good;
  if (c2 == 'X' && c3 == '2' && c4 >= '1' && c4 <= '5') return Tag::Good;
  return Tag::Bad;
}

// The D tag at column p ("D" + two digits; "O" in place of a digit is bad).
Tag d_tag(const std::string& line, long p) {
  if (char_at(line, p) != 'D') return Tag::None;
  const char c2 = char_at(line, p + 1), c3 = char_at(line, p + 2);
  if (is_digit_char(c2) && is_digit_char(c3)) return Tag::Good;
  if ((c2 == 'O' && c3 == 'O') || (is_digit_char(c2) && c3 == 'O')) return Tag::Bad;
  return Tag::None;
}

// Where the tag zone starts: 72 when a firm of a simplified or professional
// regime has a causal reference at 68.
long zone_start(const std::string& line) {
  const int regime = state().REGIME;
  if (regime < 1 || regime > 6) return 68;
  const char c = char_at(line, 68);
  bool ref = c == '5' || c == '6' || (regime <= 2 && c == 'G') || (regime >= 3 && c == 'E');
  // The first character needs two digits and a blank after it: 512 and a blank in 68-71 move the
  // zone to 72, while 5123 leaves it at 68.
  ref = ref && is_digit_char(char_at(line, 69)) && is_digit_char(char_at(line, 70)) && char_at(line, 71) == ' ';
  return ref ? 72 : 68;
}

// A span to recolour. col counts from 1 and serves as line and screen column alike, because the
// line is printed from column 1.
struct Paint {
  long col, len;
  int fg;
};

// The first `letter` + digit (Z: 1-9) in line columns 68-80 not followed by a digit.
void code_tag(const std::string& line, char letter, char low, std::vector<Paint>& paints) {
  // The position counts from 1 within 68-80, hence 67 + at below: a letter found third is column
  // 70. The test against 80 keeps the digit inside the line.
  const long at = instr(mid(line, 68, 13), std::string(1, letter));
  if (at == 0) return;
  const long p = 67 + at;
  const char d = char_at(line, p + 1);
  if (d >= low && d <= '9' && !is_digit_char(char_at(line, p + 2)) && p + 1 <= 80) paints.push_back({p, 2, 13});
}

}  // namespace

// Gathers the tag spans first, so WLINE and the error message come out even when nothing is
// painted. Painting then goes from the base text to the special colours, later prints covering
// earlier ones; their order decides which colour wins where spans overlap.
void JESHOWROW() {
  SharedState& S = state();
  LibraryBlock& L = lib();
  const int se_in = S.SE;  // VDORIGA leaves SE 0
  VDORIGA();
  std::string& line = L.WLINE;
  if (line.size() < 80) line = pad(line, 80);
  const char marker = line[2];
  // Column 3 carries a marker, b or e, that picks a colour below and must not reach the screen. It
  // is put back at the end, so callers still find it in WLINE.
  line[2] = ' ';
  const bool mono = monochrome();
  const int base = mono ? 7 : 2;
  const int warn = JEWARNCOL();
  const int bg = L.WBG;
  const bool vat_column = L.WVATCOL >= 0;
  const bool paint = S.WK7 != 0 || S.WK8 != 0;
  const int row = S.FLDROW;
  std::string message;

  // The tags of the description zone.
  std::vector<Paint> paints;
  if (vat_column) {
    const long z = zone_start(line);
    long ilen = 0;
    const Tag first_i = i_tag(line, z, ilen);
    if (first_i != Tag::None) {
      const bool bad = first_i == Tag::Bad || z == 72;
      paints.push_back({z, ilen, bad ? warn + 18 : warn});
      if (bad) message = "*Errore di codifica in descrizione";
      long next = z + ilen;
      if (char_at(line, next) == ' ') ++next;
      if (next - z <= 5) {
        const Tag d = d_tag(line, next);
        if (d != Tag::None) {
          const bool dbad = d == Tag::Bad || z == 72;
          paints.push_back({next, 3, dbad ? warn + 18 : warn});
          if (dbad) message = "*Errore di codifica in descrizione";
        }
      }
    } else if (const Tag d = d_tag(line, z); d != Tag::None) {
      paints.push_back({z, 3, d == Tag::Bad ? warn + 18 : warn});
      if (d == Tag::Bad) message = "*Errore di codifica in descrizione";
      long next = z + 3;
      if (char_at(line, next) == ' ') ++next;
      if (i_tag(line, next, ilen) != Tag::None) {
        paints.push_back({next, ilen, warn + 18});
        message = "*Errore di codifica in descrizione";
      }
    }
    code_tag(line, 'Y', '0', paints);
    code_tag(line, 'Z', '1', paints);
  }

  // Without the VAT column the description of the line is the row's.
  if (!vat_column) {
    std::string& w = L.WROW;
    if (w.size() < 128) w = pad(w, 128);
    // Line columns 55-80 go back to row columns 68-93, a shift of 13. This runs without painting
    // too, so WROW may come back changed.
    mid_assign(w, 68, mid(line, 55, 26));
  }

  if (paint) {
    platform::Screen& scr = platform::screen();
    // Must be read before the base print, which overwrites the colours of columns 1 and 2; with
    // WK7 set they are put back further down.
    const uint8_t number_attr[2] = {scr.get(row, 1).attr, scr.get(row, 2).attr};
    if (!vat_column) {
      print_at(row, 1, left(line, 54), base, bg);
      print_at(row, 55, mid(line, 55, 26), 3, bg);
    } else {
      print_at(row, 1, left(line, 80), base, bg);
    }
    for (const Paint& p : paints) print_at(row, static_cast<int>(p.col), mid(line, p.col, p.len), p.fg, bg);
    if (marker == 'b' || marker == 'e') {
      const int fg = mono ? 15 : marker == 'b' ? 13 : 11;
      print_at(row, 43, mid(line, 43, 11), fg, bg);
      if (vat_column) print_at(row, 57, mid(line, 57, 10), fg, bg);
    } else if (char_at(L.WROW, 1) != 'H') {
      const int fg = mono ? 15 : 10;
      if (line[41] != ' ' && line[42] != ' ') print_at(row, 32, mid(line, 32, 11), fg, bg);
      if (vat_column && line[56] != ' ') print_at(row, 55, mid(line, 55, 2), fg, bg);
    }
    if (line[12] == '*') print_at(row, 13, "*", 15, bg);
    if (S.WK7 != 0) {
      scr.put(row, 1, static_cast<uint8_t>(line[0]), number_attr[0]);
      scr.put(row, 2, static_cast<uint8_t>(line[1]), number_attr[1]);
    }
    // The supplier's invoice reference, green on black.
    int pos = 0, len = 0;
    std::string copy = L.WROW;
    WTKEDFFR(pos, len, copy);
    if (pos > 0) {
      // The position refers to the row layout. Without the VAT column the description stands 13
      // columns further left, so position 70 is printed at 57.
      long col = vat_column ? pos : pos - 13;
      long n = len;
      // Cuts the span at the screen edge: column 75 with length 10 would end at 84, so n becomes
      // 6.
      if (col + n - 1 > 80) n = 81 - col;
      if (col >= 1 && n > 0) print_at(row, static_cast<int>(col), mid(line, col, n), 2, 0);
    }
    if (vat_column && line[54] == 'G') print_at(row, 58, mid(line, 58, 10), 8, bg);
  }

  line[2] = marker;
  // The background holds for one row; a caller that wants it again must set WBG before the next
  // call.
  L.WBG = 0;
  if (!message.empty()) {
    S.MSG = message;
    // MSG is set in either case, but shown only when SE was non-zero on entry; that value has to
    // be restored first because VDORIGA cleared it.
    if (se_in != 0) {
      S.SE = se_in;
      WTKED100();
    }
  }
}

// Rebuilds the row only when its stored totals differ from TOTL and TOTE. The repaint borrows
// WROW, FLDROW, WK7 and WK8, and of these only FLDROW is restored.
void JETOTROW() {
  SharedState& S = state();
  LibraryBlock& L = lib();
  const int r = S.JEW3;
  if (!have_page_row(r)) return;
  std::string& row = S.PAGEROW[static_cast<size_t>(r)];
  const bool matches = left(row, 1) == "H" && val(mid(row, 38, 11)) == S.TOTL && val(mid(row, 50, 11)) == S.TOTE;
  if (!matches) {
    const std::string before = pad(page_row(r - 1), 128);
    std::string t = pad("HP" + mid(before, 3, 10), 128);
    // Adding 1e11 and keeping the last 11 characters pads with zeros: 1234567 becomes
    // 100001234567, then 00001234567. This holds for totals from 0 to 99999999999.
    mid_assign(t, 38, right(number_text(S.TOTL + 1e11), 11));
    mid_assign(t, 50, right(number_text(S.TOTE + 1e11), 11));
    row = t;
  }
  // PAGEROW is already up to date here; these cases skip only the painting.
  if (S.WK6 != 0 || S.JEW3 - S.JEW2 > 20 || S.KEY == 5) return;
  L.WROW = row;
  const int keep_row = S.FLDROW;
  S.FLDROW = screen_row_of(r);
  S.WK7 = 0;
  S.WK8 = -1;
  JESHOWROW();
  S.FLDROW = keep_row;
}

// Leaves the message line alone in the states tested below, otherwise clears it and paints the
// name on the left and the label on the right. Both ways out pass through finish, so MSGLEN is
// settled even when nothing is painted.
void JESTATUS() {
  SharedState& S = state();
  LibraryBlock& L = lib();
  platform::Screen& scr = platform::screen();
  const int se_in = S.SE, len_in = S.MSGLEN;
  // SE -99 with MSGLEN -1 asks for the status without the clearing call: MSGLEN is 0 meanwhile,
  // which skips WTKED100, and -1 again at the end.
  const bool quiet_entry = se_in == -99 && len_in == -1;
  if (quiet_entry) S.MSGLEN = 0;
  auto finish = [&] {
    if (S.MSGLEN >= 0) S.MSGLEN = 81 - S.MSGCOL;
    if (quiet_entry) S.MSGLEN = -1;
  };
  const int mrow = S.MSGROW > 0 ? S.MSGROW : 1;
  const int mcol = S.MSGCOL > 0 ? S.MSGCOL : 1;
  const bool up_down = S.KEY == 14 || S.KEY == 22;
  bool skip = false;
  if (S.JEW1 == 1 && up_down) {
    skip = scr.get(mrow, mcol).attr < 7;
  } else {
    skip = scr.get(mrow, mcol).ch != ' ' || scr.get(mrow, mcol + 1).ch != ' ';
  }
  if (S.KEY > 13 && !up_down && (S.JEW1 == 3 || (S.JEW1 >= 7 && S.JEW1 <= 9))) skip = true;
  if (S.JEW1 == 7 && S.KEY < 1 && char_at(current_row(), 42) > ' ') skip = true;
  if (skip) return finish();

  if (S.MSGLEN != 0 && L.WVATCOL > -2) {
    S.MSG = "";
    WTKED100();
  }
  const std::string firm = firm_status();
  const std::string name_part = pad(mid(firm, 110, 45), 45);
  // The shown name stops before a slash: ABC/XY gives 3. A non-zero SAVECALL is reused as it
  // stands.
  if (S.SAVECALL == 0) {
    const long slash = instr(name_part, "/");
    S.SAVECALL = static_cast<int>(slash > 0 ? slash - 1 : static_cast<long>(rtrim(name_part).size()));
  }
  const std::string name = left(name_part, S.SAVECALL);
  const bool mono = monochrome();
  print_at(mrow, mcol, name, mono ? 15 : 3, 0);

  const bool lire = char_at(firm, 365) == 'L';
  if (g_label.empty()) {
    const char letter = char_at(firm, 236);
    const int regime = letter >= 'A' && letter <= 'F' ? letter - 'A' + 1 : S.REGIME;
    static const std::string slots = "Sempl.forfet.Semplif.     Prof.forfet. Prof.sempl.  Prof.ord.    Prof.sempl.2 ";
    // Each regime has a slot of 13 characters: regime 2 starts at 14 and gives Semplif. after a
    // blank.
    std::string label = regime >= 1 && regime <= 6 ? " " + rtrim(mid(slots, (regime - 1) * 13 + 1, 13)) : " Ordin.";
    if (lire) label += "Lire";
    // The prefix has 10 characters and the label ends at column 80, so the longer text would start
    // at 71 less the label's size, 62 for a label of 9. It is added only when the name ends before
    // that column.
    if (S.SAVECALL + mcol <= 71 - static_cast<long>(label.size())) label = " Primanota" + label;
    g_label = label;
  } else if (lire && right(g_label, 4).front() != 'L') {
    g_label = left(g_label, static_cast<long>(g_label.size()) - 4) + "Lire";
  }
  S.SE = 0;
  S.SHOWN = 110;
  // A lower-case letter already at the right edge, such as the last e of rielaborazione, keeps
  // this part from being painted again.
  if (static_cast<unsigned char>(scr.get(1, 80).ch) < 'a') {
    if (char_at(firm, 230) == 'R') {
      print_at(mrow, 67, "rielaborazione", 2, 0);
    } else {
      const int col = 81 - static_cast<int>(g_label.size());
      print_at(mrow, col, g_label, 2, 0);
      print_at(mrow, 77, right(g_label, 4), lire ? 10 : 2, 0);
    }
  }
  finish();
}

void JEBALMSG() {
  SharedState& S = state();
  LibraryBlock& L = lib();
  if (S.SQCHK == 0) return;
  L.P4 = STQ(S.SQCHK, L.WVATOP != 0 ? "ZZ.ZZZ.ZZ9,99S" : "Z.ZZZ.ZZZ.ZZ9S");
  S.MSG = "-Saldo =" + L.P4 + " diverso da zero";
}

// At the limit FLDAUX turns from a step into the current page and WK4 stays untouched. From page 4
// with step -1 and JPAGE2 1, FLDAUX becomes 3. The limit is tested by equality, which suits steps
// of 1 or -1.
void JEPAGESTEP() {
  SharedState& S = state();
  const int step = S.FLDAUX;
  const int limit = step > 0 ? S.JPAGE3 : S.JPAGE2;
  if (S.JPAGE1 != limit) {
    S.FLDAUX = S.JPAGE1 + step;
    S.WK4 = -1;
  } else {
    S.FLDAUX = S.JPAGE1;
  }
}

void JEPAGETRIM() {
  SharedState& S = state();
  if (S.JPAGE1 != S.JPAGE3 || S.JPAGE1 <= 0 || S.FIRMDISK == 2) return;
  // Rows are indexed 1 to 25, so PAGEROW needs 26 entries, and PAGEIX must have one for this page.
  if (S.PAGEROW.size() < 26 || static_cast<size_t>(S.JPAGE1) >= S.PAGEIX.size()) return;
  const std::string first = pad(page_row(1), 128);
  char letter = char_at(firm_status(), 237);
  if (letter == ' ' && (mid(S.MASSLIST, 9, 6) < mid(first, 9, 6) || char_at(S.MASSLIST, 2) == 'N')) letter = 'E';
  if (letter == '\0' || std::string(" +-FT").find(letter) != std::string::npos) return;
  const std::string last25 = left(page_row(25), 2);
  if (last25 != "FD" && last25 != "FN" && left(page_row(S.JEW3), 2) != "FD") return;
  const long page_first = S.PAGEIX[static_cast<size_t>(S.JPAGE1)];
  // Row r of the page is record page_first + r - 1. The file is touched only when the last used
  // row is also the journal's last record.
  const bool journal_end = S.HDRREC == page_first + S.JEW3 - 1;
  // The scan starts at the row that asked for it: row 25, or the last used row
  // (the blank rows after it are not the page's end).
  int r = (last25 == "FD" || last25 == "FN") ? 25 : S.JEW3;
  // With page_first 101, HDRREC 125 and FD in rows 24 and 25, records 125 and 124 are blanked,
  // HDRREC drops to 123, record 124 is filled with zero bytes and JEW3 becomes 23.
  for (; r >= 1; --r) {
    std::string& row = S.PAGEROW[static_cast<size_t>(r)];
    const std::string kind = pad(left(row, 2), 2);
    // A text comparison: HP sorts after H and a blank and is removed, while FN sorts before it and
    // stops the scan.
    if (kind >= "H " || kind == "FD") {
      row = space(128);
      if (journal_end) {
        dosfile::put(1, page_first + r - 1, row);
        --S.HDRREC;
      }
      continue;
    }
    if (journal_end) dosfile::put(1, S.HDRREC + 1, std::string(128, '\0'));
    break;
  }
  S.JEW3 = r;
  if (r < 20) S.JEW2 = 1;
  // The row index must not point past the last row kept.
  if (S.FIRMX2 > r) {
    S.FIRMX2 = r;
    S.JEW1 = 0;
  }
}

}  // namespace vardo
