/*
 * Lays out, checks and edits the two currency versions of a journal row's amount and VAT. WVATOP
 * picks the working currency; the other one has its own columns in the same row. JEAMOUNTS is the
 * centre: it copies the page row into WROW, lets JEFILLAMT complete it, shows the values through
 * VDOAMTFMT, runs the editor and stores WROW back at the end. JEAMTOVER and JEAMTFIT instead
 * repaint a row whose values have outgrown their columns. Arguments and results pass mostly
 * through the shared state and library block, so the order in which FLDLEN, WFIELD and WAUXDbl are
 * set matters.
 */
#include "journalentry/jeamount.hpp"

#include <cmath>
#include <string>

#include "journalentry/jeclass.hpp"
#include "journalentry/jemenu.hpp"
#include "journalentry/jerow.hpp"
#include "journalentry/jeshow.hpp"
#include "library/core/basic.hpp"
#include "library/core/state.hpp"
#include "library/format/stz.hpp"
#include "library/input/wtked602.hpp"
#include "library/input/wtked603.hpp"
#include "library/money/euro.hpp"
#include "library/money/lira.hpp"
#include "library/money/vdoeur.hpp"
#include "library/screen/screentext.hpp"
#include "library/screen/wtked100.hpp"
#include "library/screen/wtked608.hpp"
#include "platform/bios.hpp"
#include "platform/screen.hpp"

namespace vardo {
namespace {

bool euro_working() { return lib().WVATOP != 0; }
bool blank(const std::string& row, long col, long len) { return trim(mid(row, col, len)).empty(); }
bool monochrome() { return char_at(state().CA, 33) == 'M'; }

// The columns of one currency's amount and VAT.
struct Columns {
  long amount, vat, vat_len;
};
// Positions count from 1. Both amounts are ten characters wide, so only the VAT width is kept:
// 104-113 is ten, 59-67 nine.
constexpr Columns kEuro{94, 104, 10};
constexpr Columns kLire{47, 59, 9};

// Lire to Euro cents or Euro cents to Lire, towards the other currency.
double to_other(double v) { return euro_working() ? LIRA(v) : EURO(v); }
// The reverse of to_other, used to test whether a value changed in the window still leads back to
// the typed amount.
double to_working(double v) { return euro_working() ? EURO(v) : LIRA(v); }

// A colour word packs foreground * 100 + background: 1100 gives 11 on 0.
void paint_colour_word(int row, int col, const std::string& text, int word) {
  print_at(row, col, text, word / 100, word % 100);
}

// Edits a field of the amount window (the row below the journal row) with
// WTKED602: with working Lire the user types Euro under a mask with decimals,
// with working Euro Lire digits without one.
void edit_window_field(int col, int len, int colour, const char* mask, const char* compact_mask) {
  SharedState& S = state();
  LibraryBlock& L = lib();
  S.FLDCOL = col;
  S.FLDLEN = len;
  S.FLDTYPE = 225;
  S.FLDAUX = colour;
  if (!euro_working()) {
    L.WMASK = L.WAUXInt != 0 ? compact_mask : mask;
  } else {
    L.WMASK = "";
    if (L.WAUXInt != 0) S.FLDTYPE = 223;
  }
  WTKED602();
}

// The value the window's field was left with (`shown` when the editor left it
// unchanged); an Euro amount too large for the Lire field is refused (false).
bool read_window_value(double& value, double shown) {
  LibraryBlock& L = lib();
  // SE 1 after WTKED602 is taken as a changed field; otherwise the value shown before stands.
  const bool typed = state().SE == 1;
  value = typed ? L.WAUXDbl : shown;
  if (euro_working()) return true;
  // The editor's value text holds the cents with the decimals implied.
  if (typed) value = val(L.WKEY);
  // JEEUROCHK reads its amount from WAUXDbl and its limit from FLDLEN, still 10 for the amount or
  // 9 for the VAT, so the value must be put there first. A refusal is recognised by SE 99.
  L.WAUXDbl = value;
  JEEUROCHK();
  return state().SE != 99;
}

// The other currency's column takes a value typed in the window, or the
// row's own text back when the value is the exact conversion.
void store_other(std::string& row, long col, long len, double value, double conv) {
  if (value != conv)
    mid_assign(row, col, STZ(value, 100 + static_cast<int>(len)));
  else
    mid_assign(row, col, mid(pad(current_row(), 128), col, len));
}

}  // namespace

// Decides whether the value fits with thousands points, then lets WTKED603 format it where a
// picture is needed.
void VDOAMTFMT(double value, int& width, int compact) {
  SharedState& S = state();
  LibraryBlock& L = lib();
  bool euro = L.WVATOP != 0;
  if (width < 0) {
    width = -width;
    euro = L.WVATOP == 0;
  }
  // Digits left once points and comma have taken their columns. Width 10 gives 10 - 1 - 1 = 8 in
  // Euro (999.999,99) and 10 - 2 = 8 in Lire (99.999.999); width 9 gives 7 in both.
  const int digits = euro ? width - (width - 3) / 4 - 1 : width - width / 4;
  const bool big = value >= std::pow(10.0, digits) || compact != 0;
  L.WOUT = rpad(number_text(std::fabs(value)), width);
  // A Lire zero, or a Lire value too big for points, keeps the plain digits; Euro is always
  // formatted because cents need the comma.
  if ((value != 0 && !big) || euro) {
    // WTKED603 works on the same fields as an edit in progress, so they are put back after the
    // call.
    const std::string field = L.WFIELD, mask = L.WMASK;
    const int len = S.FLDLEN, type = S.FLDTYPE;
    L.WFIELD = L.WOUT;
    S.FLDLEN = width;
    S.FLDTYPE = euro ? 0 : 225;
    // Cutting the picture from the right keeps the decimals in place: width 9 makes ZZ.ZZ9,99 out
    // of ZZ.ZZZ.ZZ9,99.
    L.WMASK = euro ? right(big ? "ZZZZZZZZZ9,99" : "ZZ.ZZZ.ZZ9,99", width) : "";
    WTKED603();
    L.WFIELD = field;
    L.WMASK = mask;
    S.FLDLEN = len;
    S.FLDTYPE = type;
  }
}

// Works on WROW alone, padded first so that the fixed columns exist. A digit at the first VAT
// position counts as a VAT given; an amount already present is kept.
void JEFILLAMT() {
  LibraryBlock& L = lib();
  std::string& row = L.WROW;
  if (row.size() < 128) row = pad(row, 128);
  const bool euro = euro_working();
  const long amount = euro ? 94 : 47, vat = euro ? 104 : 59, source = euro ? 47 : 94;
  if (!blank(row, amount, 10) || !std::isdigit(static_cast<unsigned char>(char_at(row, vat)))) return;
  const double v = val(mid(row, source, 10));
  const double converted = euro ? EURO(v) : LIRA(v);
  // A value of more than ten digits would lose its first ones: left blank.
  if (std::fabs(converted) >= 1e10) return;
  mid_assign(row, amount, STZ(converted, 110));
}

// The limit is the largest number of FLDLEN digits, at most ten: length 9 allows 999999999 Lire. A
// value within it leaves SE, MSG and the cursor untouched.
void JEEUROCHK() {
  SharedState& S = state();
  LibraryBlock& L = lib();
  const double l = LIRA(L.WAUXDbl);
  const int n = std::min(std::max(S.FLDLEN, 0), 10);
  const double most = std::pow(10.0, n) - 1;
  if (l <= most) return;
  S.CURPOS = 0;
  std::string m = "*Importo Euro eccessivo non convertibile in Lire";
  // Above this many cents the text is cut after "eccessivo" and keeps its "*" even with working
  // Euro. Up to it, working Euro turns the "*" into "-" and repaints the field with a comma before
  // the last two digits.
  if (L.WAUXDbl > 999999999) {
    m = left(m, 23);
  } else if (euro_working()) {
    m[0] = '-';
    const std::string f = L.WFIELD;
    const std::string shown = mid(f, 2, 7) + "," + right(f, 2);
    print_at(S.FLDROW, S.FLDCOL, left(shown, std::max(S.FLDLEN, 0)), S.FLDAUX / 100, S.FLDAUX % 100);
  }
  S.MSG = m;
  WTKED100();
}

// Runs the window as a state machine: Restart loads and paints, Notice explains a difference,
// Amount and Vat edit. A changed value that differs from the exact conversion passes through
// Notice and is confirmed by leaving the field again with it unchanged. WROW is the working copy;
// the page row is written only after the loop.
void JEAMOUNTS() {
  SharedState& S = state();
  LibraryBlock& L = lib();
  S.KEY = 0;
  const std::string start = current_row();
  const char st = char_at(start, 2);
  const bool euro = euro_working();
  char option = char_at(firm_status(), 363);
  if (option == ' ' || option == '\0') option = 'N';
  // Digits at 56 and 103, the last positions of the two amounts, show both currencies filled; the
  // window then opens whatever the firm's option says.
  const bool both = std::isdigit(static_cast<unsigned char>(char_at(start, 56))) &&
                    std::isdigit(static_cast<unsigned char>(char_at(start, 103)));
  const bool wanted = std::isdigit(static_cast<unsigned char>(option)) || option == 'S' ||
                      (option == 'E' && euro) || (option == 'L' && !euro) || both;
  bool f5 = false;
  if ((st == 'N' || st == 'P') && wanted) {
    const int colour = euro ? JEFLDCOL() : (monochrome() ? 1500 : 1100);
    const Columns typed = euro ? kEuro : kLire;
    const Columns other = euro ? kLire : kEuro;
    // Painting and editing take place one row lower; the decrement after the loop must stay paired
    // with this.
    ++S.FLDROW;
    int r1 = S.FLDROW, c1 = 1, r2 = S.FLDROW, c2 = 80;
    WTKED608(r1, c1, r2, c2);
    double last_amount = 0, last_vat = 0;
    double shown_amount = 0, shown_vat = 0;  // what the window's fields show
    // The last values are the window's own (not reset by "**Errore**"): only
    // those complete the row.
    bool amount_known = false, vat_known = false;
    bool counted = false;
    enum class Step { Restart, Notice, Amount, Vat, Done } step = Step::Restart;
    bool in_vat = false, has_vat = false;
    double conv = 0, stored = 0, conv_vat = 0, stored_vat = 0, diff = 0;
    std::string& row = L.WROW;
    while (step != Step::Done) {
      switch (step) {
        case Step::Restart: {
          // Reloading from the page row is what drops the changes made in the window so far, and
          // WK1 returns to 0 with it.
          row = pad(current_row(), 128);
          JEFILLAMT();
          S.WK1 = 0;
          const char cls = char_at(L.WLINE, 6);
          has_vat = !(cls == '0' || cls == '3') && std::isdigit(static_cast<unsigned char>(char_at(row, 57)));
          const bool amount_blank = blank(row, typed.amount, 10);
          const bool vat_blank = blank(row, typed.vat, typed.vat_len);
          stored = val(mid(row, other.amount, 10));
          stored_vat = val(mid(row, other.vat, other.vat_len));
          // Without a typed amount the stored value stands in for the conversion, so diff is 0 and
          // no notice appears.
          conv = amount_blank ? stored : to_other(val(mid(row, typed.amount, 10)));
          conv_vat = vat_blank ? stored_vat : to_other(val(mid(row, typed.vat, typed.vat_len)));
          const bool have_stored = !blank(row, other.amount, 10);
          const bool have_stored_vat = !blank(row, other.vat, other.vat_len);
          const std::string caption = std::string("    Confermare o variare l'importo in ") + (euro ? "Lire" : "Euro");
          const std::string text = pad(caption, 80);
          print_at(S.FLDROW, 1, text, 0, 7);
          print_at(S.FLDROW, 44, mid(text, 44, 10), 7, 0);
          if (has_vat) print_at(S.FLDROW, 58, mid(text, 58, 9), 7, 0);
          shown_amount = have_stored ? stored : conv;
          shown_vat = have_stored_vat ? stored_vat : conv_vat;
          last_amount = shown_amount;
          last_vat = shown_vat;
          amount_known = vat_known = true;
          VDOAMTFMT(shown_amount, -10, L.WAUXInt);
          paint_colour_word(S.FLDROW, 44, L.WOUT, colour);
          if (has_vat) {
            VDOAMTFMT(shown_vat, -9, L.WAUXInt);
            paint_colour_word(S.FLDROW, 58, L.WOUT, colour);
          }
          if (!counted) {
            counted = true;
            JELECOUNT();
          }
          S.FLDCOL = 44;
          S.FLDLEN = 10;
          S.CURPOS = 53;
          in_vat = false;
          diff = std::fabs(conv - stored);
          step = (diff == 0 || !have_stored) ? Step::Amount : Step::Notice;
          break;
        }
        case Step::Notice: {
          const Columns& c = typed;
          const std::string typed_text = in_vat ? mid(row, c.vat, c.vat_len) : mid(row, c.amount, 10);
          const double exact = in_vat ? conv_vat : conv;
          std::string m;
          // A value can differ from the forward conversion and still convert back to the typed
          // amount; that is reported as exact instead of with a warning.
          if (!trim(typed_text).empty() && val(typed_text) == to_working(L.WAUXDbl)) {
            m = "Importo in Euro variato: calcolo in Lire esatto";
            if (euro) {
              mid_assign(m, 12, "Lire");
              mid_assign(m, 37, "Euro");
            }
            S.CURPOS = S.FLDCOL + S.FLDLEN - 1;
          } else {
            VDOAMTFMT(exact, -13, L.WAUXInt);
            std::string t = ltrim(L.WOUT);
            if (t.size() < 13) t += " ";
            m = "Attenzione! calcolo esatto in Euro=" + t;
            if (euro) mid_assign(m, 31, "Lire");
            // Clearing the last values makes the same non-zero value count as a change when the
            // field is left again, which leads back here. A difference of 999 can therefore be
            // confirmed, one of 1000 cannot.
            if (diff > 999) {
              mid_assign(m, 1, "**Errore**");
              last_amount = last_vat = 0;
              amount_known = vat_known = false;
            }
            platform::bios::sound(876, 1.0 / 18.2);
            const std::string shown = [&] {
              std::string s;
              for (int col = S.FLDCOL; col < S.FLDCOL + S.FLDLEN; ++col)
                s += static_cast<char>(platform::screen().get(S.FLDROW, col).ch);
              return s;
            }();
            const size_t nb = shown.find_first_not_of(' ');
            S.CURPOS = S.FLDCOL + (nb == std::string::npos ? 0 : static_cast<int>(nb));
          }
          S.MSG = m;
          WTKED100();
          step = in_vat ? Step::Vat : Step::Amount;
          break;
        }
        case Step::Amount: {
          in_vat = false;
          edit_window_field(44, 10, colour, "ZZZ.ZZ9,99", "ZZZZZZ9,99");
          // Esc after a change drops the window's changes; without one it
          // leaves as F5 does.
          const bool esc = S.KEY == 11;
          if ((esc && S.WK1 != 0) || S.SE == 2) {
            step = Step::Restart;
            break;
          }
          if (esc) S.KEY = 5;
          double value = 0;
          // A refused value leaves the step at Amount, so the same field is edited again.
          if (!read_window_value(value, shown_amount)) break;
          shown_amount = value;
          const bool changed = value != last_amount && !esc;
          last_amount = value;
          amount_known = true;
          if (changed) S.WK1 = -1;
          store_other(row, other.amount, 10, value, conv);
          diff = std::fabs(conv - value);
          if (changed && diff != 0) {
            step = Step::Notice;
          } else {
            step = (S.KEY == 5 || !has_vat) ? Step::Done : Step::Vat;
            f5 = S.KEY == 5;
          }
          break;
        }
        case Step::Vat: {
          in_vat = true;
          S.CURPOS = 66;
          edit_window_field(58, 9, colour, "ZZ.ZZ9,99", "ZZZZZ9,99");
          if (S.KEY == 11 || S.SE == 2) {
            step = Step::Restart;
            break;
          }
          double value = 0;
          // Keys 17 and 18 return to the amount without reading the VAT; a refused VAT goes the
          // same way.
          if (S.KEY == 17 || S.KEY == 18 || !read_window_value(value, shown_vat)) {
            step = Step::Amount;
            break;
          }
          shown_vat = value;
          const bool changed = value != last_vat;
          last_vat = value;
          vat_known = true;
          if (changed) S.WK1 = -1;
          store_other(row, other.vat, other.vat_len, value, conv_vat);
          diff = std::fabs(conv_vat - value);
          if (changed && diff != 0) {
            step = Step::Notice;
          } else {
            f5 = S.KEY == 5;
            step = Step::Done;
          }
          break;
        }
        case Step::Done:
          break;
      }
    }
    // Completion of the other currency's amount or VAT from the last shown values.
    if (has_vat) {
      // A blank column whose exact conversion was confirmed is still blank here, because
      // store_other put the row's own text back. It is filled only when the other one of the pair
      // is given.
      const bool amount_blank = blank(row, other.amount, 10);
      const bool vat_digit = std::isdigit(static_cast<unsigned char>(char_at(row, other.vat)));
      if (amount_blank && vat_digit && amount_known) {
        mid_assign(row, other.amount, STZ(last_amount, 110));
      } else if (std::isdigit(static_cast<unsigned char>(char_at(row, other.amount))) &&
                 blank(row, other.vat, other.vat_len) && vat_known) {
        mid_assign(row, other.vat, STZ(last_vat, 100 + static_cast<int>(other.vat_len)));
      }
    }
    // Both sides are padded to 128, so a difference in trailing blanks alone does not set CHGFLAG.
    if (row != pad(current_row(), 128)) S.CHGFLAG = -1;
    if (have_page_row(S.FIRMX2)) S.PAGEROW[static_cast<size_t>(S.FIRMX2)] = row;
    r1 = 0;
    WTKED608(r1, c1, r2, c2);
    --S.FLDROW;
  }
  // A "P" row reports how it was left: AUX2 -1 after F5, otherwise AUX2 0 and KEY 19, also when no
  // window was opened.
  if (st == 'P') {
    if (f5) {
      S.AUX2 = -1;
    } else {
      S.AUX2 = 0;
      S.KEY = 19;
    }
  }
  S.CURPOS = 0;
}

// Tests a copy of the row in WROW, so the page row is not changed here. WK8 -2 or -3 puts WAUXDbl
// into the copy's Euro amount or VAT first; WK7 and WK8 are cleared on every path.
void JEAMTOVER() {
  SharedState& S = state();
  LibraryBlock& L = lib();
  if (platform::screen().get(2, 32).attr == 15) {
    S.MSG = "";
    S.MSGLEN = -1;
    WTKED100();
  }
  if (L.WAUXInt == 0) {
    const std::string field = L.WFIELD;
    L.WROW = pad(current_row(), 128);
    bool over = false;
    if (euro_working()) {
      if (S.WK8 == -2) mid_assign(L.WROW, 94, STZ(L.WAUXDbl, 110));
      if (S.WK8 == -3) mid_assign(L.WROW, 104, STZ(L.WAUXDbl, 110));
      VDOEUR(L.WROW);
      // 99999999 cents is 999.999,99, the most that ten columns hold with points; the nine VAT
      // columns end at 99.999,99.
      over = (S.JEW1 == 9 && val(mid(L.WROW, 94, 10)) > 99999999) ||
             (S.JEW1 == 11 && val(mid(L.WROW, 104, 10)) > 9999999);
    } else {
      // With working Lire the screen itself is read: a digit at 43 or 57, just left of the fields
      // at 44 and 58, means the text has run over.
      auto digit_at = [&](int col) { return std::isdigit(platform::screen().get(S.FLDROW, col).ch) != 0; };
      over = digit_at(43) || (L.WVATCOL >= 0 && digit_at(57));
    }
    if (over) {
      // The compact setting lasts for this one repaint; WAUXInt and WFIELD are put back
      // afterwards.
      L.WAUXInt = -1;
      S.WK8 = -1;
      JESHOWROW();
      L.WAUXInt = 0;
      L.WFIELD = field;
    }
  }
  S.WK7 = 0;
  S.WK8 = 0;
}

void JEAMTFIT() {
  SharedState& S = state();
  LibraryBlock& L = lib();
  if (L.WAUXInt != 0) return;
  bool over;
  if (euro_working()) {
    over = (S.JEW1 == 9 && L.WAUXDbl > 99999999) || (S.JEW1 == 11 && L.WAUXDbl > 9999999);
  } else {
    // For a ten-wide field at 44 this is column 50, where 99.999.999 has its last point; a digit
    // there means the value stands without points.
    over = std::isdigit(platform::screen().get(S.FLDROW, S.FLDCOL + S.FLDLEN - 4).ch) != 0 ||
           (S.JEW1 == 9 && L.WAUXDbl == 0);
  }
  if (!over) return;
  L.WROW = pad(current_row(), 128);
  S.WK8 = -1;
  JESHOWROW();
}

}  // namespace vardo
