/*
 * Edits the 26-character description of a journal row, columns 68-93, which may be free text, a
 * referenced causal with a share, or a withholding payment. JEDESC looks at the causal entry in
 * WLINE and hands the row to JERECTIFY or JEWHTPAID, or edits it itself, with JEPRIVINV preparing
 * new rows. Everything passes through shared state: WROW is the row being changed, WFIELD and KEY
 * carry the text and the ending key back. WVATCOL of 0 or more selects a field of 13 columns at
 * screen column 68, otherwise it has 26 at column 55.
 */
#include "journalentry/jedesc.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "accounting/journal/vdoriga.hpp"
#include "accounting/journal/wtkedffr.hpp"
#include "journalentry/jecaus.hpp"
#include "journalentry/jeclass.hpp"
#include "journalentry/jerow.hpp"
#include "journalentry/vdoffr.hpp"
#include "library/files/wtked011.hpp"
#include "library/format/sta.hpp"
#include "library/format/stb.hpp"
#include "library/format/xdate.hpp"
#include "library/input/wtked602.hpp"
#include "library/money/vdoeur.hpp"
#include "library/screen/vdoms.hpp"
#include "library/core/basic.hpp"
#include "library/core/state.hpp"
#include "library/format/stp.hpp"
#include "library/money/euro.hpp"
#include "library/money/lira.hpp"
#include "library/screen/screentext.hpp"
#include "library/screen/wtked100.hpp"
#include "platform/screen.hpp"

namespace vardo {
namespace {

constexpr long kDesc = 68;      // the description's first column in a row
constexpr long kDescLen = 26;
constexpr int kLightRed = 12, kWhite = 15;

bool digit(char c) { return c >= '0' && c <= '9'; }
bool letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// "5" or "6", two digits and a blank at the description's start.
bool has_causal_reference(const std::string& row) {
  return (char_at(row, kDesc) == '5' || char_at(row, kDesc) == '6') && digit(char_at(row, kDesc + 1)) &&
         digit(char_at(row, kDesc + 2)) && char_at(row, kDesc + 3) == ' ';
}

// A Lire area: blanks, then digits to its end, and no digit after it.
bool lire_area(const std::string& row, long col) {
  // A digit in the tenth column means that the nine belong to a longer number, so the area is
  // refused. "     1500" passes, nine blanks do not.
  if (digit(char_at(row, col + 9))) return false;
  const std::string a = mid(row, col, 9);
  if (a.size() < 9) return false;
  size_t i = 0;
  while (i < a.size() && a[i] == ' ') ++i;
  if (i == a.size()) return false;
  for (; i < a.size(); ++i)
    if (!digit(a[i])) return false;
  return true;
}

// A Euro area: blanks, then digits with "," and two digits at its end, and no
// digit after it.
bool euro_area(const std::string& row, long col) {
  if (digit(char_at(row, col + 9))) return false;
  const std::string a = mid(row, col, 9);
  if (a.size() < 9 || a[6] != ',' || !digit(a[7]) || !digit(a[8])) return false;
  size_t i = 0;
  while (i < 6 && a[i] == ' ') ++i;
  if (i == 6) return false;
  for (; i < 6; ++i)
    if (!digit(a[i])) return false;
  return true;
}

// The description of WROW, 26 characters.
std::string description(const std::string& row) { return pad(mid(row, kDesc, kDescLen), kDescLen); }

}  // namespace

// Reads back the share kept behind a causal reference. WK4 tells that a Lire figure was found, WK6
// a Euro one, WK5 either. WAUXDbl ends as the Lire value and WOUT as the display text in the
// working currency, or nine underscores. Without a reference the columns are ordinary text and no
// figure is looked for.
void JEQUOTA() {
  SharedState& S = state();
  LibraryBlock& L = lib();
  const std::string& row = L.WROW;
  S.WK4 = 0;
  S.WK5 = 0;
  S.WK6 = 0;
  L.WAUXDbl = 0;
  double cents = 0;
  if (has_causal_reference(row)) {
    long lire_col = 72, euro_col = 82;
    // The two areas are 72-80 and 82-90, in either order. A Euro figure at 72 has its comma at 72
    // + 6 = 78, so that column tells which comes first.
    if (char_at(row, 78) == ',') std::swap(lire_col, euro_col);
    if (lire_area(row, lire_col)) {
      S.WK4 = -1;
      L.WAUXDbl = val(mid(row, lire_col, 9));
    }
    if (euro_area(row, euro_col)) {
      S.WK6 = -1;
      const std::string a = mid(row, euro_col, 9);
      cents = val(left(a, 6)) * 100 + val(right(a, 2));
    }
    if (S.WK4 != 0 || S.WK6 != 0) S.WK5 = -1;
    // A figure found in one currency only supplies the other by conversion; when both are there
    // and not zero, each is kept as written.
    if (L.WAUXDbl == 0) L.WAUXDbl = LIRA(cents);
    if (cents == 0) cents = EURO(L.WAUXDbl);
  }
  const bool euro = L.WVATOP != 0;
  L.WOUT = S.WK5 != 0 ? STP(euro ? cents / 100 : L.WAUXDbl, euro ? "_ZZZZZ9,99" : "_ZZZZZZZZ9") : "_________";
}

// Puts "IXX " in front of the description, or takes it away, according to the record in
// PAGEROW(27). It acts for causal class "1" only, and not when column 57 is "E". A tag already
// there is not doubled, so the call can be repeated on the same row.
void JEPRIVINV() {
  SharedState& S = state();
  LibraryBlock& L = lib();
  if (char_at(L.WLINE, 6) != '1' || char_at(L.WROW, 57) == 'E') return;
  const std::string reg = S.PAGEROW.size() > 27 ? S.PAGEROW[27] : std::string();
  const char type = char_at(reg, 17);
  const std::string fiscal = rtrim(mid(reg, 81, 16));
  const bool personal = !fiscal.empty() && letter(fiscal.front()) && letter(fiscal.back());
  // Types E, G and P suffice alone. Another type needs 127-128 blank and a fiscal code that begins
  // and ends with a letter, as a person's does; a blank or missing type does not qualify.
  const bool priv = instr("EGP", std::string(1, type)) > 0 ||
                    (trim(mid(reg, 127, 2)).empty() && personal && type != ' ' && type != '\0');
  const std::string old = description(L.WROW);
  const bool tagged = left(old, 4) == "IXX ";
  std::string now = old;
  if (priv) {
    if (!tagged) now = left("IXX " + old, kDescLen);
  } else {
    // The VAT number: digits as text, or a packed double when 121-126 are
    // not all digits; none when its eleven digits are all zeros.
    bool vat = false;
    const std::string v = mid(reg, 121, 8);
    if (v.size() == 8) {
      const std::string head = left(v, 6);
      if (head.find_first_not_of("0123456789") == std::string::npos) {
        vat = v.find_first_not_of("0 ") != std::string::npos;
      } else {
        const double n = std::floor(std::fabs(cvd(v)));
        vat = n >= 1 && n < 1e11;
      }
    }
    const bool code = !fiscal.empty() && fiscal.find_first_not_of('0') != std::string::npos;
    if (!code && !vat) {
      const int se = S.SE;
      S.MSG = "2396";
      WTKED100();
      S.SE = se;
    }
    if (tagged) now = pad(mid(old, 5), kDescLen);
  }
  const bool narrow = L.WVATCOL >= 0;
  if (now != old) {
    mid_assign(L.WROW, kDesc, now, kDescLen);
    // Adding or removing the tag shifts characters across column 81, beyond the 13 that the narrow
    // field shows, so the second half is rewritten in the page row here.
    if (narrow && have_page_row(S.FIRMX2)) put_current_row(81, mid(L.WROW, 81, 13));
  }
  if (!priv) return;
  print_at(1, 58, "IXX", kLightRed, 0);
  print_at(1, 61, "=fattura a privato", kWhite, 0);
  const int srow = screen_row_of(S.FIRMX2);
  const int scol = narrow ? 68 : 55;
  print_at(srow, scol, "IXX ", kLightRed, 0);
  print_at(srow, scol + 4, mid(now, 5, narrow ? 9 : 22), kWhite, 0);
  if (L.WVATCOL > -2) {
    platform::Screen& scr = platform::screen();
    scr.cursor_row = srow;
    scr.cursor_col = scol + 4;
  }
}

}  // namespace vardo

// --- the description editor ----------------------------------------------------------

namespace vardo {
namespace {

constexpr int kCyan = 3;

bool monochrome_display() { return char_at(state().CA, 33) == 'M'; }

// Shows a prompt on the message line; it neither refuses nor warns.
void hint(const std::string& text) {
  SharedState& S = state();
  const int se = S.SE;
  S.MSG = text;
  WTKED100();
  S.SE = se;
}

// Edits `len` characters at (row, col) of the screen, `initial` painted
// there first; returns the key that ended the edit (SE, WFIELD, CURPOS as
// the field editor leaves them).
int edit_field(int row, int col, int len, int type, int aux, const std::string& mask, const std::string& initial,
               int cursor) {
  SharedState& S = state();
  LibraryBlock& L = lib();
  // aux packs the two colours that print_at takes: 300 becomes 3 and 0. The rest goes to the
  // editor through shared state, so a caller that uses WPATH must set it before this call.
  print_at(row, col, pad(initial, len), aux / 100, aux % 100);
  S.FLDROW = row;
  S.FLDCOL = col;
  S.FLDLEN = len;
  S.FLDTYPE = type;
  S.FLDAUX = aux;
  S.CURPOS = cursor;
  L.WMASK = mask;
  S.KEY = 0;
  WTKED602();
  return S.KEY;
}

bool has_accounts(const std::string& row) { return !trim(mid(row, 37, 10)).empty(); }

// The document's year is before the journal's start year (two-digit years
// read by the date rule).
bool earlier_year(const std::string& doc_yy, const std::string& start_yy) {
  if (trim(doc_yy).empty()) return false;
  return left(DATEKEY("0101" + doc_yy), 4) < left(DATEKEY("0101" + start_yy), 4);
}

std::string ffr_reference(std::string row) {
  int pos = 0, len = 0;
  WTKEDFFR(pos, len, row);
  return pos == 0 ? std::string() : mid(row, pos, len);
}

// The journal record of the current page row, 0 when the page table has none.
int current_record() {
  const SharedState& S = state();
  if (S.JPAGE1 < 0 || static_cast<size_t>(S.JPAGE1) >= S.PAGEIX.size() || !have_page_row(S.FIRMX2)) return 0;
  // The record of the page's first row plus the offset of this one: a page starting at 101 with
  // FIRMX2 at 3 gives 103.
  return S.PAGEIX[static_cast<size_t>(S.JPAGE1)] + S.FIRMX2 - 1;
}

// The deductibility tag of the description's first 13 characters: "I50"
// anywhere, else "I" and two digits at the start before a non-digit; its
// column in `at`. "" when none (or an exempt "I00"-"I20" of tables 90-98).
std::string deductibility_tag(const std::string& first13, long& at) {
  // This test comes first and looks anywhere, so "ACQ I50" gives column 5. The column is written
  // only together with a tag; on an empty result the caller's value stands.
  const long i50 = instr(first13, "I50");
  if (i50 > 0) {
    at = i50;
    return "I50";
  }
  if (char_at(first13, 1) == 'I' && digit(char_at(first13, 2)) && digit(char_at(first13, 3)) &&
      !digit(char_at(first13, 4))) {
    const std::string tag = left(first13, 3);
    const SharedState& S = state();
    const std::string year = S.CODETAB.empty() ? std::string() : left(S.CODETAB[0], 2);
    if (year >= "90" && year <= "98" && mid(tag, 2, 2) <= "20") return "";
    at = 1;
    return tag;
  }
  return "";
}

}  // namespace

// Expects the row in WROW, its causal entry in WLINE and the screen row in FLDROW. KEY must still
// hold the key that led here, because JERECTIFY and JEWHTPAID choose their first field by it. The
// free text is edited again until VDOFFR and the tag check accept it, or until key 11 leaves.
void JEDESC() {
  SharedState& S = state();
  LibraryBlock& L = lib();
  std::string& row = L.WROW;
  if (row.size() < 128) row = pad(row, 128);
  const std::string firm = firm_status();
  const bool narrow = L.WVATCOL >= 0;
  const int width = narrow ? 13 : 26;
  const int col = narrow ? 68 : 55;
  const int srow = S.FLDROW;
  const bool fresh = char_at(row, 2) == 'N';
  const std::string& cau = L.WLINE;
  // WK2 marks a document from before the start year, WK1 any row that has to refer to another
  // causal. JERECTIFY reads both: WK1 set with WK2 at 0 means a rectification.
  S.WK2 = S.REGIME > 2 && char_at(cau, 13) > '0' && earlier_year(mid(row, 33, 2), mid(firm, 16, 2)) ? -1 : 0;
  S.WK1 = (char_at(cau, 3) == '5' && instr(mid(cau, 8, 2), "8") == 0) || S.WK2 != 0 ? -1 : 0;
  if (!narrow && !fresh) print_at(srow, 55, description(row), kCyan, 0);
  if (S.WK1 != 0) {
    JERECTIFY();
    return;
  }
  if (S.REGIME > 0 && instr(mid(cau, 8, 2), "8") > 0 && has_accounts(row) && has_causal_reference(row)) {
    // The four columns of the reference are dropped: 72-93 moves to 68 and four blanks complete
    // the 26. CHGFLAG records the change, since no key was typed for it.
    mid_assign(row, kDesc, pad(mid(row, 72, 22), kDescLen), kDescLen);
    L.WOUT = mid(row, kDesc, width);
    S.CHGFLAG = -1;
  }
  if (char_at(cau, 3) == '7' && left(L.WSKEY, 1) == "0") {
    JEWHTPAID();
    return;
  }
  const std::string old_desc = description(row);
  const bool had_reference = !ffr_reference(row).empty();
  int cursor = col;
  if (fresh && S.KEY != 11) {
    if (char_at(cau, 6) == '4') {
      int n = 3333, m = 3;
      VDOMS(n, m);
    }
    JEPRIVINV();
    if (left(description(row), 4) == "IXX " && L.WVATCOL > -2) cursor = col + 4;
  }
  const int aux = !narrow && !monochrome_display() ? 300 : JEFLDCOL();
  const int type = mid(row, 19, 3) == "000" ? 222 : 332;
  const std::string prev = page_row(S.FIRMX2 - 1);
  for (;;) {
    const int key = edit_field(srow, col, width, type, aux, "", mid(row, kDesc, width), cursor);
    const int edited_se = S.SE;
    cursor = col;
    const std::string edited = pad(L.WFIELD, width);
    const bool at_start = S.CURPOS == col;
    // When the cursor is still at the start and the first 13 characters equal those of the
    // previous row, its description is repeated whole: the 13 characters outside the narrow field
    // are copied too.
    if (narrow && at_start && edited_se == 1 && !prev.empty() && edited == pad(mid(prev, kDesc, 13), 13))
      mid_assign(row, 81, pad(mid(prev, 81, 13), 13), 13);
    // These exits do not store the typed text in the row and skip VDOFFR; the text then travels in
    // WFIELD alone.
    const bool left_field = key == 11 || key == 17 || key == 18 || (narrow && (S.CURPOS > 80 || key == 16));
    if (!left_field) {
      std::string built = row;
      mid_assign(built, kDesc, narrow ? edited + pad(mid(row, 81, 13), 13) : edited, kDescLen);
      const bool changed = description(built) != old_desc;
      // Changes are measured against the text on entry, not the last pass, so a repeated edit does
      // not hide one. AUX2 of -2 counts as a change. A row that gains its first reference is not
      // marked "P".
      if (!fresh && (changed || S.AUX2 == -2) && !(!had_reference && !ffr_reference(built).empty()))
        mid_assign(built, 2, "P");
      S.AUX2 = 0;
      row = built;
      int record = current_record();
      VDOFFR(record, row);
      if (S.SE != 0) continue;
    }
    if (narrow) {
      L.WFIELD = edited + pad(mid(row, 81, 13), 13);
      if (S.CURPOS == 68 && edited_se == 1 && !trim(L.WPATH).empty() && pad(L.WPATH, 13) == edited &&
          trim(mid(row, 81, 13)).empty() && !prev.empty())
        mid_assign(L.WFIELD, 14, pad(mid(prev, 81, 13), 13));
    } else {
      L.WFIELD = edited;
    }
    S.KEY = key;
    if (key == 11) return;
    // The deductibility tags.
    char sub = char_at(cau, 6) == '4' ? char_at(cau, 5) : ' ';
    if (sub == '1' || sub == '4') break;
    if (char_at(cau, 18) > '0') sub = char_at(cau, 18);
    // With a firm date after 31 December 1997, "000" at 296-298 and a digit 1 or 4 from column 18
    // of the causal entry, a tag is only announced and the text is accepted. Otherwise a tag is
    // refused and the edit repeats.
    bool notice = DATEKEY(mid(firm, 18, 6)) > "19971231" && mid(firm, 296, 3) == "000";
    const std::string first13 = left(L.WFIELD, 13);
    if (notice) {
      if (instr(first13, "I100") > 0) break;
      if (sub != '1' && sub != '4') notice = false;
    }
    long at = 0;
    const std::string tag = deductibility_tag(first13, at);
    if (tag.empty()) break;
    if (notice) {
      const bool lower = srow <= 8;
      const std::string field = L.WFIELD;
      S.MSG = std::string("1084") + (lower ? "@@00113318781001@@0101460107" : "");
      WTKED100();
      print_at(lower ? 12 : 2, 47, tag, 15, 0);
      wait_any_key();
      S.MSG.clear();
      WTKED100();
      L.WFIELD = field;
      S.KEY = key;
      S.SE = 0;
      break;
    }
    S.MSG = "* " + tag + " solo su acquisti con iva detraibile";
    WTKED100();
    // The field reopens on the tag: in the narrow field a tag at 5 gives 68 + 5 - 1 = 72.
    cursor = col + static_cast<int>(at) - 1;
  }
  if (!narrow) print_at(srow, 55, VDORIGADES(), kCyan, 0);
}

// --- withholding payment data -------------------------------------------------------------

namespace {

// The payment's part of the 13 characters from column 68 as the screen shows
// it: blanks of the sub-fields as underscores.
std::string payment_face(const std::string& row) {
  std::string face = "______ ______";
  const std::string part = pad(mid(row, kDesc, 13), 13);
  for (size_t i = 0; i < face.size(); ++i)
    if (part[i] != ' ') face[i] = part[i];
  return face;
}

std::string no_underscores(std::string s) {
  for (char& c : s)
    if (c == '_') c = ' ';
  return s;
}

}  // namespace

// Asks in turn for k = 1 the channel (column 68), 2 the code (69-73), 3 the date (75-80) and 4 the
// added text (82-93), with "-" at 74. An accepted value goes into the row at once, so the fields
// after it work on a row that already holds it.
void JEWHTPAID() {
  SharedState& S = state();
  LibraryBlock& L = lib();
  std::string& row = L.WROW;
  if (row.size() < 128) row = pad(row, 128);
  const bool narrow = L.WVATCOL >= 0;
  const int base = narrow ? 68 : 55;
  const int srow = S.FLDROW;
  const bool fresh = char_at(row, 2) == 'N';
  const std::string before = mid(row, kDesc, 13);
  // The previous payment text: channel, code up to the "-", date after it.
  std::string prev = L.WPATH;
  const long dash = instr(prev, "-");
  if (dash == 0) prev.clear();
  const std::string prev_channel = left(prev, 1);
  // With "B01005-150300" the dash is at 7, so the channel is "B", the code is the 7 - 2 = 5
  // characters from 2, "01005", and the date "150300". A text without a dash proposes nothing.
  const std::string prev_code = dash > 2 ? mid(prev, 2, dash - 2) : std::string();
  const std::string prev_date = dash > 0 ? mid(prev, dash + 1, 6) : std::string();
  const int aux = JEFLDCOL();
  int k = S.KEY == 19 && !narrow ? 4 : 1;
  int end_key = 0;
  bool shown = false;  // a refusal or a collector's text stands on the message line
  auto prompt = [&](const std::string& text) {
    if (!shown) hint(text);
    shown = false;
  };
  for (;;) {
    print_at(srow, base, payment_face(row), aux / 100, aux % 100);
    const char channel = char_at(row, 68);
    const std::string before_field = mid(row, kDesc, kDescLen);
    int key = 0;
    if (k == 1) {
      prompt("R.A.versata: B=banca, C=concess., P=c/c postale");
      L.WPATH = prev_channel;
      key = edit_field(srow, base, 1, 231, aux, "", mid(row, 68, 1), base);
    } else if (k == 2) {
      const bool collector = channel == 'C';
      prompt(collector ? "N.Concessionario" : channel == 'B' ? "Codice ABI" : "Numero bollettino postale");
      L.WPATH = prev_code;
      key = edit_field(srow, base + 1, collector ? 3 : 5, 234, aux, "", no_underscores(mid(row, 69, collector ? 3 : 5)),
                       base + 1);
    } else if (k == 3) {
      prompt("Data versamento (ggmmaa)");
      L.WPATH = prev_date;
      L.P4 = "000000";
      key = edit_field(srow, base + 7, 6, 236, aux, "999999_", no_underscores(mid(row, 75, 6)), base + 7);
    } else {
      prompt("Descrizione aggiuntiva");
      L.WPATH.clear();
      key = edit_field(srow, base + 14, 12, 331, aux, "", mid(row, 82, 12), base + 14);
    }
    const std::string value = no_underscores(L.WFIELD);
    const int se = S.SE;
    if (key == 11) {
      // On a new row key 11 empties the description and starts over at the channel. On an existing
      // one it ends the call and gives up only the field in hand: values accepted earlier stay.
      if (fresh) {
        mid_assign(row, kDesc, space(kDescLen), kDescLen);
        k = 1;
        continue;
      }
      mid_assign(row, kDesc, before_field, kDescLen);
      end_key = 11;
      break;
    }
    if (key == 5) {
      end_key = 19;
      break;
    }
    if (key == 17 || key == 18) {
      if (k > 1) --k;
      continue;
    }
    if (se > 2) continue;  // a conversion error: the editor has shown it
    if (k == 1) {
      const std::string v = ucase(pad(value, 1));
      if (instr(" BCP", v) == 0) continue;
      mid_assign(row, 68, v);
      if (v == " ") {
        mid_assign(row, kDesc, space(13), 13);
        if (narrow) {
          end_key = 19;
          break;
        }
        k = 4;
        continue;
      }
    } else if (k == 2) {
      if (channel == 'C') {
        const std::string code = pad(value, 3);
        // A new collector number is confirmed twice. The first time it is looked up, stored if it
        // has a text, and that text is shown; the field reopens, and the same number now equals
        // the stored one and passes. An unknown number is not stored.
        if (code != mid(row, 69, 3) && !trim(code).empty()) {
          int n = static_cast<int>(val(code));
          std::string text;
          WTKED011(n, text);
          if (text.empty()) {
            S.MSG = "*Concessione inesistente";
            WTKED100();
          } else {
            mid_assign(row, 69, code + "  ");
            hint(text);
          }
          shown = true;
          continue;
        }
        mid_assign(row, 69, code + "  ");
      } else {
        mid_assign(row, 69, pad(value, 5));
      }
    } else if (k == 3) {
      mid_assign(row, 75, pad(value, 6));
    } else {
      mid_assign(row, 82, pad(value, 12));
    }
    mid_assign(row, 74, "-");
    // Keys -1, 0, 16 and 19 move to the next field, others end the call. The narrow field stops
    // after the date, as the added text lies beyond its 13 columns.
    const bool onwards = key == -1 || key == 0 || key == 16 || key == 19;
    if (!onwards || (k == 3 && narrow) || k == 4) {
      end_key = key;
      break;
    }
    ++k;
  }
  // A payment without channel, or without both code and date, is cleared.
  if (char_at(row, 68) == ' ' || (trim(mid(row, 69, 5)).empty() && trim(mid(row, 75, 6)).empty()))
    mid_assign(row, kDesc, space(13), 13);
  mid_assign(row, kDesc, STA(mid(row, kDesc, 13)), 13);
  L.WFIELD = description(row);
  S.KEY = end_key;
  if (narrow && end_key == 19) put_current_row(kDesc, L.WFIELD);
  if (!narrow && mid(row, kDesc, 13) != before) put_current_row(kDesc, space(13));
  print_at(srow, base, mid(row, kDesc, narrow ? 13 : 26), aux / 100, aux % 100);
}

// --- rectifications and payments of a referenced causal ---------------------------------------

namespace {

// The causal entry of a causal code, "" when none.
std::string causal_entry(long code) {
  const SharedState& S = state();
  return code >= 0 && static_cast<size_t>(code) < S.CAUSAL.size() ? S.CAUSAL[static_cast<size_t>(code)] : "";
}

// The side digit ("1" or "2") of characters 8-9 of a causal entry, or ' '.
char side_digit(const std::string& entry) {
  for (long c = 8; c <= 9; ++c)
    if (char_at(entry, c) == '1' || char_at(entry, c) == '2') return char_at(entry, c);
  return ' ';
}

// Whether the referenced causal `code` fits the row's causal.
bool compatible(const std::string& code) {
  SharedState& S = state();
  LibraryBlock& L = lib();
  if (code.size() != 3 || code.find_first_not_of("0123456789") != std::string::npos) return false;
  const long n = static_cast<long>(val(code));
  const std::string ref = causal_entry(n);
  if (trim(ref).empty() || ref[0] == '0') return false;
  static const std::string kKinds = "        1578  1579   267  4567  3567  4567";
  const int regime = std::clamp(S.REGIME, 0, 6);
  const char kind = char_at(ref, 12);
  // The list has six columns for each regime: regime 3 takes characters 19-24, "   267", so kinds
  // 2, 6 and 7 pass. A blank kind matches the padding of every slot, and regime 0 has nothing but
  // padding.
  if (kind == '\0' || instr(mid(kKinds, regime * 6 + 1, 6), std::string(1, kind)) == 0) return false;
  if (S.WK2 != 0) {
    const char cls = char_at(ref, 6);
    if (cls != '1' && cls != '4') return false;
    const char side = side_digit(L.WLINE);
    return side == ' ' || instr(mid(ref, 8, 2), std::string(1, side)) > 0;
  }
  // JECAUPCT works on shared state, so the code is tried in a copy of the row placed in WROW, with
  // FTYPU set to the row's causal, and judged by the two slots in WKEY. All three are restored, or
  // the trial would leave a refused code in the row.
  std::string with_ref = L.WROW;
  mid_assign(with_ref, kDesc, code + " ");
  const std::string saved_row = L.WROW, saved_key = L.WKEY;
  const int saved_ftypu = S.FTYPU;
  L.WROW = with_ref;
  S.FTYPU = static_cast<int>(val(mid(with_ref, 19, 3)));
  JECAUPCT();
  const bool both = char_at(L.WKEY, 4) >= '0' && char_at(L.WKEY, 9) >= '0';
  L.WROW = saved_row;
  L.WKEY = saved_key;
  S.FTYPU = saved_ftypu;
  return both;
}

// The amount of the row in the working currency (Euro: whole Euro).
double row_amount(std::string row) {
  VDOEUR(row);
  return lib().WVATOP != 0 ? val(mid(row, 94, 10)) / 100 : val(mid(row, 47, 10));
}

}  // namespace

// Works by steps: 2 asks for the causal, 4 for the share, 5 for the added text. step is never set
// to 0, so the loop ends by its breaks. The share is asked only with WK2 set and a third character
// of WLINE up to "4"; otherwise 2 leads to 5.
void JERECTIFY() {
  SharedState& S = state();
  LibraryBlock& L = lib();
  std::string& row = L.WROW;
  if (row.size() < 128) row = pad(row, 128);
  const bool narrow = L.WVATCOL >= 0;
  const int width = narrow ? 13 : 26;
  const int base = narrow ? 68 : 55;
  const int srow = S.FLDROW;
  const int aux = JEFLDCOL();
  const bool euro = L.WVATOP != 0;
  const bool rectification = S.WK1 != 0 && S.WK2 == 0;
  const bool with_share = S.WK2 != 0 && char_at(L.WLINE, 3) <= '4';
  const std::string prev = page_row(S.FIRMX2 - 1);
  print_at(srow, base, has_causal_reference(row) ? left(description(row), 4) : "___ ", aux / 100, aux % 100);
  // With 72-80 blank JEQUOTA can find only a Euro figure at 82-90. It is shown where the share
  // belongs, and the row is not changed.
  if (S.WK2 != 0 && trim(mid(row, 72, 9)).empty()) {
    JEQUOTA();
    print_at(srow, base + 4, L.WOUT, aux / 100, aux % 100);
  }
  int step = S.KEY == 19 ? 5 : 2;
  bool refused = false;  // a refusal stands on the message line: no prompt over it
  auto prompt = [&](const std::string& text) {
    if (!refused) hint(text);
    refused = false;
  };
  auto refuse = [&](const std::string& text) {
    S.MSG = text;
    WTKED100();
    refused = true;
  };
  bool shared = false;  // a share was given (the text goes to 82)
  int end_key = 0;
  while (step != 0) {
    if (step == 2) {
      if (!narrow && has_causal_reference(row) && mid(row, kDesc, 3) >= "500" && S.CURPOS > 67) {
        step = with_share ? 4 : 5;
        continue;
      }
      prompt(rectification ? "Causale cui si riferisce la rettifica" : "Causale della fattura relativa al pagamento");
      const std::string initial = has_causal_reference(row) ? mid(row, kDesc, 3) : "___";
      const int key = edit_field(srow, base, 3, 224, aux, "", initial, base);
      const int se = S.SE;
      const std::string code = no_underscores(pad(L.WFIELD, 3));
      if (key == 11) {
        // The first key 11 clears the reference and what follows up to column 80; the second finds
        // it blank and leaves.
        if (trim(mid(row, kDesc, 13)).empty()) {
          end_key = key;
          break;
        }
        mid_assign(row, kDesc, space(13), 13);
        print_at(srow, base, "___ ", aux / 100, aux % 100);
        continue;
      }
      if (key == 5 || key == 10 || key == 17 || key == 18) {
        end_key = key;
        break;
      }
      if (key >= 1 && key <= 10) {
        if (se != 1 && S.WK3 == 0) {
          end_key = key;
          break;
        }
        continue;
      }
      if (se > 2) continue;
      if (!compatible(code)) {
        refuse("*Causali incompatibili tra loro");
        continue;
      }
      mid_assign(row, kDesc, code + " ");
      step = with_share ? 4 : 5;
      if (key != -1 && key != 0 && key != 16 && key != 19) {
        end_key = key;
        break;
      }
      continue;
    }
    if (step == 4) {
      prompt("Quota da non imputare a Costi/Ricavi (IVA ecc.)");
      // This is the screen place of row column 72: 85 - 13 = 72 narrow and 85 - 26 = 59 wide, base
      // + 4 in both.
      const int col = 85 - width;
      const std::string initial = mid(row, 72, 9);
      const int key = euro ? edit_field(srow, col, 9, 225, aux, "ZZZZZ9,99_", initial, col)
                           : edit_field(srow, col, 9, 223, aux, "_________", initial, col);
      const int se = S.SE;
      if (key == 11) {
        if (trim(mid(row, 71, 10)).empty()) {
          end_key = key;
          break;
        }
        mid_assign(row, 71, space(10));
        continue;
      }
      if (key == 5 || key == 10) {
        end_key = key;
        break;
      }
      if (key == 17 || key == 18) {
        step = 2;
        continue;
      }
      if (se > 2) continue;
      const double share = L.WAUXDbl;
      if (share > row_amount(row)) {
        refuse("** Quota superiore all'importo");
        continue;
      }
      std::string shown;
      // The Euro picture puts the comma at column 78, where JEQUOTA looks for it. Zero is written
      // as eight blanks and "0", which JEQUOTA reads as a Lire area even when working in Euro.
      if (share == 0) shown = space(8) + "0";
      else if (euro) shown = STP(share, "ZZZZZ9,99");
      else shown = STB(right(string_of(9, '0') + number_text(share), 9));
      mid_assign(row, 72, pad(shown, 9));
      shared = true;
      if (narrow) {
        end_key = 19;
        break;
      }
      step = 5;
      continue;
    }
    // step 5: the additional text.
    const int col = shared ? 95 - width : 85 - width;
    // Wide without a share: screen column 59, 22 characters, row 72-93. Wide with one: column 69,
    // 12 characters, row 82-93. Narrow: column 72, 9 characters, row 72-80.
    const int len = 80 - col + 1;
    const long at = shared ? 82 : 72;
    prompt("Descrizione aggiuntiva eventuale");
    L.WPATH = prev.empty() ? std::string() : mid(prev, 81, 13);
    const int key = edit_field(srow, col, len, 331, aux, "", mid(row, at, len), col);
    const std::string text = pad(L.WFIELD, len);
    // Key 11 on an empty text goes back a step; on a filled one it ends the call and the typed
    // text is not stored.
    if (key == 11 && trim(text).empty()) {
      step = with_share ? 4 : 2;
      continue;
    }
    if (key != 11) mid_assign(row, at, text);
    end_key = key;
    break;
  }
  L.WFIELD = description(row);
  S.KEY = end_key;
  print_at(srow, base, left(L.WFIELD, width), aux / 100, aux % 100);
}

void JEFFRDEL() {
  // Record -1 stands in place of the page row's record, or 0, that JEDESC passes; the row goes to
  // VDOFFR as it is in WROW.
  int record = -1;
  VDOFFR(record, lib().WROW);
}

}  // namespace vardo
