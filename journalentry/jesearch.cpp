/*
 * Asks for up to ten criteria and finds the matching journal rows one call at a time. JESRCHFORM
 * leaves the criteria as fixed-width text in WLINE and sets WSREC to -1. JESEARCH takes that as a
 * new search, reads on through file 1 and has JESRCHMATCH test each candidate, which returns the
 * row's page and number in WSREC and WSORD, or 0. The position is kept in g between calls, so
 * WLINE must stay as the form left it until the search ends.
 */
#include "journalentry/jesearch.hpp"

#include <array>

#include "journalentry/jerow.hpp"
#include "library/core/basic.hpp"
#include "library/core/resets.hpp"
#include "library/core/state.hpp"
#include "library/format/std.hpp"
#include "library/format/xdate.hpp"
#include "library/input/wtked602.hpp"
#include "library/money/vdoeur.hpp"
#include "library/screen/screentext.hpp"
#include "library/screen/wtked100.hpp"
#include "library/screen/wtked608.hpp"
#include "platform/dosfile.hpp"

namespace vardo {
namespace {

namespace dosfile = platform::dosfile;

// Each criterion has a "from" slot followed by a "to" slot of the same width: the second takes
// 17-19 and 20-22. The tenth has only 117-141, hence the 0 in kTo.
constexpr long kTemplate = 142;
constexpr std::array<int, 10> kWidth = {8, 3, 5, 8, 5, 5, 11, 2, 11, 25};
constexpr std::array<int, 10> kFrom = {1, 17, 23, 33, 49, 59, 69, 91, 95, 117};
constexpr std::array<int, 10> kTo = {9, 20, 28, 41, 54, 64, 80, 93, 106, 0};

// The period of the search and the firm's currency, taken at its first row.
struct Period {
  std::string first, last;  // DDMMYYDDMMYY halves
  bool euro = false;
};

// The scan of the journal between calls.
struct Scan {
  long record = 0;     // last record read
  int pages = 0;       // pages passed (rows numbered "01")
  int hit_page = 0;    // page of the previous hit
  bool any = false;    // a hit found in this search
  Period period;
};
Scan g;
ModuleReset reset_jesearch{"JESEARCH", [] { g = {}; }};

std::string period_text(const std::string& firm) {
  // Without fiscal dates at 86 the calendar years are used: "98" at 16 and at 22 gives
  // "010198311298".
  return mid(firm, 86, 2) >= "01" ? mid(firm, 86, 12) : "0101" + mid(firm, 16, 2) + "3112" + mid(firm, 22, 2);
}

bool euro_firm(const std::string& firm) { return char_at(firm, 365) == 'E'; }

// Field r of the form (1-19): its criterion, screen place and editing cells.
struct FormField {
  int criterion;  // 1-10
  bool from;      // odd fields edit the "from" text
  int row, col, len, type;
  std::string mask;
};

FormField form_field(int r, bool euro) {
  // These lengths must agree with kWidth, the slot each text is padded to when it is stored.
  static const int kLen[] = {8, 3, 5, 8, 5, 5, 11, 2, 11, 25};
  static const int kType[] = {336, 334, 333, 336, 331, 331, 335, 331, 335, 331};
  FormField f;
  // Fields 3 and 4 both belong to criterion 2, on row 6: 3 at column 48 and 4 at column 62.
  f.criterion = (r + 1) / 2;
  f.from = r % 2 == 1;
  f.row = 4 + f.criterion;
  f.col = f.from ? 48 : 62;
  f.len = kLen[f.criterion - 1];
  f.type = kType[f.criterion - 1];
  switch (f.criterion) {
    case 1:
    case 4:
      f.mask = "Z9/99/99_";
      break;
    case 7:
    case 9:
      f.mask = euro ? "ZZZZZZZ9,99_" : "ZZZZZZZZZZ9_";
      break;
    case 10:
      f.mask = string_of(25, '_');
      break;
    default:
      f.mask = string_of(f.len, '_');
      break;
  }
  return f;
}

std::string from_text(const std::string& t, int k) { return mid(t, kFrom[static_cast<size_t>(k - 1)], kWidth[static_cast<size_t>(k - 1)]); }

}  // namespace

void JESRCHFORM() {
  SharedState& S = state();
  LibraryBlock& L = lib();
  const int saved_field = S.JEW1;
  S.CHGFLAG = 0;
  L.WSREC = 0;
  L.WSORD = 0;
  {
    int r1 = 0, c1 = 0, r2 = 0, c2 = 0;
    WTKED608(r1, c1, r2, c2);
  }
  S.MSG = "2428";
  S.KEY = -15;
  S.SE = 0;
  WTKED100();

  const std::string firm = firm_status();
  const bool euro = euro_firm(firm);
  const std::string period = period_text(firm);
  const std::string start = left(period, 6), end = right(period, 6);
  const std::string start_key = DATEKEY(start), end_key = DATEKEY(end);
  L.WSKEY = euro ? "ZZZZZZZ9,99_" : "ZZZZZZZZZZ9_";
  std::string templ = space(kTemplate);
  int r = 1;
  int end_key_code = 0;
  for (;;) {
    r = std::max(1, std::min(19, r));
    // A message on the line is cleared (the form's box stays).
    if (S.MSGLEN > 0) {
      // MSG may hold a refusal from the previous turn. It is put aside while an empty MSG clears
      // the line, then shown below.
      const std::string pending = S.MSG;
      S.MSG.clear();
      S.SE = 0;
      WTKED100();
      S.MSG = pending;
    }
    if (!S.MSG.empty()) {
      S.SE = 0;
      WTKED100();
    }
    const FormField f = form_field(r, euro);
    S.FLDROW = f.row;
    S.FLDCOL = f.col;
    S.FLDLEN = f.len;
    S.FLDTYPE = f.type;
    S.FLDAUX = 1400;
    S.CURPOS = 0;
    S.KEY = 0;
    L.WMASK = f.mask;
    L.P4 = f.criterion == 1 || f.criterion == 4 ? (f.from ? start : end) : std::string();
    WTKED602();
    const int key = S.KEY;
    const int se = S.SE;
    std::string text = rtrim(L.WFIELD);
    if (text.empty()) print_at(f.row, f.col, r == 19 ? string_of(25, '_') : "________   ", 14, 0);
    if ((key == -1 || key == 0) && !text.empty()) {
      if (f.criterion == 1 || f.criterion == 4) {
        // Dates are stored as DATEKEY gives them, so that the checks here and in JESRCHMATCH
        // compare keys with keys. Criterion 1 must also lie within the accounting period;
        // criterion 4, the document date, is not limited.
        text = DATEKEY(right(text, 6));
        if (f.criterion == 1 && (text < start_key || text > end_key)) S.MSG = "*Data fuori esercizio contabile";
      }
      if (euro && (f.criterion == 7 || f.criterion == 9)) text = STD(text, 2);
      if (!f.from && text < rtrim(from_text(templ, f.criterion))) S.MSG = "*Inferiore al precedente";
      // A refused text is not stored and r stays, so the same field is asked again.
      if (!S.MSG.empty()) continue;
    }
    if (key == -1 || key == 0) {
      const int k = f.criterion - 1;
      mid_assign(templ, f.from ? kFrom[static_cast<size_t>(k)] : kTo[static_cast<size_t>(k)],
                 pad(se == 2 ? std::string() : text, kWidth[static_cast<size_t>(k)]));
      // SE 2 on a "from" field stores blanks and passes over its "to" field: from 3 on to 5. The
      // search starts after a "to" field, a pair passed over or field 19, provided SE is 0 or 2
      // and something is filled in; a field just changed (SE 1) only moves on.
      const bool skipped = f.from && se == 2 && r < 19;
      const bool last = r == 19 || !f.from || skipped;
      r += skipped ? 2 : 1;
      if (last && (se == 0 || se == 2) && templ != space(kTemplate)) {
        L.WSREC = -1;
        end_key_code = 29;
        break;
      }
      if (r > 19) r = 19;
      continue;
    }
    if (key == 5 || key == 11) {
      end_key_code = key;
      break;
    }
    // Key 14 goes from 5 to 3 and from 6 to 5; key 22 goes from 5 or 6 to 7. Results outside 1-19
    // are brought back at the top of the loop.
    if (key == 13) r = 1;
    else if (key == 14) r = r - 1 - (r % 2);
    else if (key == 16 || key == 19) r = r + (f.from && se == 2 ? 2 : 1);
    else if (key == 17 || key == 18) r = f.from ? r : r - 1;
    else if (key == 21) r = 19;
    else if (key == 22) r = r + 1 + (r % 2);
  }
  L.WLINE = templ;
  S.KEY = -16;
  S.MSG.clear();
  S.SE = 0;
  WTKED100();
  S.KEY = end_key_code;
  S.JEW1 = saved_field;
  S.WK2 = S.WK3 = S.WK4 = S.WK5 = 0;
}

void JESRCHMATCH() {
  SharedState& S = state();
  LibraryBlock& L = lib();
  // The -1 is used up by the first row tested: period and currency are taken once and hold for the
  // rest of the search.
  if (L.WSREC == -1) {
    L.WSREC = -2;
    const std::string firm = firm_status();
    const std::string p = period_text(firm);
    g.period = {left(p, 6), right(p, 6), euro_firm(firm)};
  }
  const std::string& t = L.WLINE;
  std::string row = pad(S.JRREC, 128);
  bool converted = false;
  auto amount = [&](long lire_col, long lire_len, long euro_col) {
    const long col = g.period.euro ? euro_col : lire_col;
    const long len = g.period.euro ? 10 : lire_len;
    // When the amount in the wanted currency ends in a blank, VDOEUR is run on the row first, at
    // most once. It works on the local copy, so JRREC is not touched.
    if (!converted && char_at(row, col + len - 1) == ' ') {
      VDOEUR(row);
      converted = true;
    }
    return mid(row, col, len);
  };
  L.WSREC = 0;
  L.WSORD = 0;
  for (int k = 1; k <= 10; ++k) {
    const size_t i = static_cast<size_t>(k - 1);
    const std::string from = rtrim(mid(t, kFrom[i], kWidth[i]));
    if (from.empty()) continue;
    std::string to = k == 10 ? std::string() : rtrim(mid(t, kTo[i], kWidth[i]));
    // Without an upper text the range is the single value "from".
    if (to.empty()) to = from;
    std::string value;
    bool numeric = false;
    switch (k) {
      case 1: value = FISCALKEY(mid(row, 15, 4), g.period.first + g.period.last); break;
      case 2: value = mid(row, 19, 3); break;
      case 3: value = mid(row, 24, 5); numeric = true; break;
      case 4: value = DATEKEY(mid(row, 29, 6)); break;
      case 5: value = mid(row, 37, 5); break;
      case 6: value = mid(row, 42, 5); break;
      case 7: value = amount(47, 10, 94); numeric = true; break;
      case 8: value = mid(row, 57, 2); break;
      case 9: value = amount(59, 9, 104); numeric = true; break;
      default: break;
    }
    L.WFIELD = value;
    // Text is compared on the length typed: "12" alone accepts 12000 and 12999, and "12" to "15"
    // accepts 15200, whose first two characters are "15". Numbers are compared by value, and
    // criterion 10 may be found anywhere in columns 68-92.
    bool ok;
    if (k == 10)
      ok = instr(mid(row, 68, 25), from) > 0;
    else if (numeric)
      ok = val(from) <= val(value) && val(value) <= val(to);
    else
      ok = left(value, static_cast<long>(from.size())) >= from && left(value, static_cast<long>(to.size())) <= to;
    if (!ok) return;
  }
  L.WSREC = static_cast<int>(val(mid(row, 9, 4)));
  L.WSORD = static_cast<int>(val(mid(row, 13, 2)));
}

void JESEARCH() {
  SharedState& S = state();
  LibraryBlock& L = lib();
  S.KEY = 0;
  S.WK4 = S.WK5 = 0;
  if (L.WSREC == -1) {
    g.record = 0;
    g.pages = 0;
    g.hit_page = 0;
    g.any = false;
  }
  bool hit = false;
  const long records = dosfile::records(1);
  for (;;) {
    ++g.record;
    if (g.record > records) break;
    dosfile::get(1, g.record, S.JRREC);
    const char kind = S.JRREC[0];
    if (kind == 'E' || kind == '\0') break;
    if (kind != 'F') continue;
    // Pages are counted before the next test can skip the row, so g.pages stays right even when
    // row 01 is passed over.
    if (mid(S.JRREC, 13, 2) == "01") ++g.pages;
    if (mid(S.JRREC, 2, 1) >= "D") continue;
    JESRCHMATCH();
    if (L.WSREC <= 0) continue;
    hit = true;
    // WK5 tells the caller that the hit is on the same page as the previous one, WK4 that it is
    // the first hit or on another page.
    if (g.any && g.pages == g.hit_page)
      S.WK5 = -1;
    else
      S.WK4 = -1;
    // Rows 21-25 need the page shown from row 6. Either way the hit falls on screen row 22 at
    // most: 20 - 1 + 3 or 25 - 6 + 3.
    S.JEW2 = L.WSORD > 20 ? 6 : 1;
    S.JPAGE1 = g.pages;
    g.hit_page = g.pages;
    g.any = true;
    break;
  }
  if (!hit) {
    // Past the last row: later calls find nothing either.
    g.record = std::max(g.record - 1, 0L);
    L.WSREC = 0;
    L.WSORD = 0;
    S.MSG = g.any ? " Non trovate altre righe: ricerca terminata" : "*Non trovata alcuna riga con questi dati";
    S.SE = 0;
    WTKED100();
  }
}

void JESRCHPROMPT() {
  LibraryBlock& L = lib();
  // Only the colours and the text are set here; showing them is left to the caller.
  L.WFG = 15;
  L.WBG = 1;
  state().MSG = "Invio=continua la ricerca, ESC=interrompi";
}

}  // namespace vardo
