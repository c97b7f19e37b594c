/*
 * Looks up causals and payment terms in the VARDOTAB tables and checks what is typed in a journal
 * row against them, the regime and the row's dates. JECAUSRCH runs a search window over the
 * causals the regime may use; JEPAYTERMS turns a term code into its text and also serves JEDOCTYPE
 * as a silent test. Both lists are kept in g after the first reading, until the module reset
 * empties it. Input and results pass through the shared state and library block, so the window
 * puts back the field settings it borrows.
 */
#include "journalentry/jecaus.hpp"

#include <cmath>
#include <string>
#include <vector>

#include "journalentry/jeclass.hpp"
#include "journalentry/jerow.hpp"
#include "library/core/basic.hpp"
#include "library/core/resets.hpp"
#include "library/core/state.hpp"
#include "library/files/channelguard.hpp"
#include "library/format/xdate.hpp"
#include "library/input/wtked602.hpp"
#include "library/screen/screentext.hpp"
#include "library/screen/wtked100.hpp"
#include "platform/bios.hpp"
#include "platform/dosfile.hpp"
#include "platform/dospath.hpp"

namespace vardo {
namespace {

namespace dosfile = platform::dosfile;

// Earlier records are not looked at; reading ends with the file or once kMostCausals entries are
// kept.
constexpr long kFirstCausalRecord = 120;
constexpr size_t kMostCausals = 499;
constexpr size_t kMostTerms = 60;
constexpr int kShown = 18;  // entries of a page of the causal window

struct Memory {
  bool listed = false;
  std::vector<std::string> causals;  // VARDOTAB records of the causals the regime may use
  bool terms_loaded = false;
  std::vector<std::string> terms;    // payment-term texts, FIX2's order
  std::string rate_code;             // JERATEDATE's previous code
};
Memory g;
// The causal list is already filtered by the REGIME in force when it was read, so it stays valid
// only as long as that does; emptying g forces a new reading.
ModuleReset reset_jecaus{"JECAUSRCH", [] { g = {}; }};

// Regime 0 goes by the code, 1 to 6 by the kind character: kind 2 passes only in regime 3. Another
// regime allows nothing and leaves the window's list empty.
bool regime_allows(char kind, long code) {
  switch (state().REGIME) {
    case 0: return code < 500;
    case 1: return instr("1578", std::string(1, kind)) > 0;
    case 2: return instr("1579", std::string(1, kind)) > 0;
    case 3: return instr("267", std::string(1, kind)) > 0;
    case 4:
    case 6: return instr("4567", std::string(1, kind)) > 0;
    case 5: return instr("3567", std::string(1, kind)) > 0;
    default: return false;
  }
}

// Control characters of a table text shown as blanks.
std::string printable(std::string s) {
  for (char& c : s)
    if (static_cast<unsigned char>(c) < 32) c = ' ';
  return s;
}

void list_causals(int ch) {
  // Set before reading, so a table that yields no causal is not read again at each search.
  g.listed = true;
  std::string rec;
  for (long r = kFirstCausalRecord, n = dosfile::records(ch); r <= n && g.causals.size() < kMostCausals; ++r) {
    dosfile::get(ch, r, rec);
    rec = pad(rec, 80);
    const char hundreds = rec[8], kind = rec[22];
    // Indices count from 0 here: rec[8] is position 9, the code's first digit, rec[22] the kind
    // and rec[30] the start of the text. Codes from 700 up, kind 0 and texts that start below "A"
    // are left out.
    if (hundreds < '0' || hundreds > '6' || kind == '0' || static_cast<unsigned char>(rec[30]) < 'A') continue;
    const long code = std::lround(val(mid(rec, 9, 3)));
    // Stopping at the first code from 500 up relies on the records being in ascending code order.
    if (state().REGIME == 0 && code >= 500) break;
    if (regime_allows(kind, code)) g.causals.push_back(rec);
  }
}

// Codes from 600 to 699 get "STORNO " before the first 26 characters of their text. The prefix
// exists only on screen: find_causal searches the record's own text.
std::string entry_text(const std::string& rec) {
  const std::string text = printable(mid(rec, 31, 30));
  const std::string body = rec[8] == '6' ? "STORNO " + left(text, 26) : text;
  return pad(" " + mid(rec, 9, 3) + " " + body, 42);
}

// The window's list, the page of `sel` with `sel` selected.
void paint_page(int sel) {
  // Pages start at multiples of 18: entry 20 belongs to the page from 18 and is painted on screen
  // row 8. With sel -1 the first page appears with nothing selected.
  const int first = sel < 0 ? 0 : sel / kShown * kShown;
  for (int i = 0; i < kShown; ++i) {
    const int k = first + i;
    const std::string t = k < static_cast<int>(g.causals.size()) ? entry_text(g.causals[static_cast<size_t>(k)]) : space(42);
    if (k == sel) print_at(6 + i, 15, t, 15, 0);
    else print_at(6 + i, 15, t, 7, 1);
  }
}

// Padding to 53 wipes the rest of a longer prompt shown before.
void prompt(const std::string& p) { print_at(3, 14, pad(p, 53), 14, 1); }

// The search: a code of at most three digits from the start of the list, a
// text within the causals' texts from `from` on; -1 when nothing is found.
int find_causal(const std::string& text, int from, bool& by_code) {
  const std::string t = trim(text);
  // Up to three digits count as a code and are compared by value, so "7" finds 007; four digits
  // are searched as text.
  by_code = !t.empty() && t.size() <= 3 && t.find_first_not_of("0123456789") == std::string::npos;
  for (int k = by_code ? 0 : from; k < static_cast<int>(g.causals.size()); ++k) {
    const std::string& rec = g.causals[static_cast<size_t>(k)];
    if (by_code ? val(mid(rec, 9, 3)) == val(t) : instr(mid(rec, 31, 30), t) > 0) return k;
  }
  return -1;
}

void load_terms() {
  // Set before the file test, so a missing table is looked for only once and leaves the terms
  // empty.
  g.terms_loaded = true;
  const std::string file = state().DATADIR + "VARDOTAB";
  if (!platform::dospath::file_exists(file)) return;
  ChannelGuard guard;
  const int ch = dosfile::freefile();
  dosfile::open(ch, file, dosfile::Mode::Random, 80, dosfile::Access::Read, dosfile::Share::DenyNone);
  guard.own(ch);
  std::string rec;
  for (long r = 1, n = dosfile::records(ch); r <= n && g.terms.size() < kMostTerms; ++r) {
    dosfile::get(ch, r, rec);
    rec = pad(rec, 80);
    // The terms are read as one block from record 1, which the first record of another form ends;
    // within it only those with "P" at position 9 are kept.
    if (rec[0] != 'T' || static_cast<unsigned char>(rec[8]) < 'A') break;
    if (rec[8] != 'P') continue;
    long end = 81;
    // The marks are tried in this order from position 65, and the first one found cuts the text
    // even if another stands further left. A mark at 70 leaves positions 52 to 69; without one the
    // text runs to 80.
    for (const char* mark : {"fine mese", "vedi", "("}) {
      const long at = instr(65, rec, mark);
      if (at > 0) {
        end = at;
        break;
      }
    }
    g.terms.push_back(trim(printable(mid(rec, 52, end - 52))));
  }
}

}  // namespace

// Two modes share the loop: the search field and the list, which is entered only with a valid sel.
// Leaving without a choice puts WFIELD back and sets SE 99; a choice fills WFIELD, WOUT and
// WAUXDbl with the code.
void JECAUSRCH() {
  SharedState& S = state();
  LibraryBlock& L = lib();
  if (S.KEY == 5 || S.KEY == 11) return;
  const int row = S.FLDROW, col = S.FLDCOL, len = S.FLDLEN, type = S.FLDTYPE, aux = S.FLDAUX;
  const std::string mask = L.WMASK, field = L.WFIELD;
  S.MSG = "2594";
  WTKED100();
  bool chosen = false;
  {
    ChannelGuard guard;
    const std::string year = S.CODETAB.empty() ? std::string() : S.CODETAB[0];
    // The table of the year in CODETAB(0) comes first, the one without a year is the fallback. If
    // neither exists the window still opens, with whatever was listed before.
    std::string file = S.DATADIR + "VARDOTAB." + year;
    if (!platform::dospath::file_exists(file)) file = S.DATADIR + "VARDOTAB.";
    if (platform::dospath::file_exists(file)) {
      dosfile::open(3, file, dosfile::Mode::Random, 80, dosfile::Access::Read, dosfile::Share::DenyNone);
      guard.own(3);
      if (!g.listed) list_causals(3);
    }
    int sel = -1;
    bool in_search = true, text_pending = false;
    std::string search;
    paint_page(sel);
    for (;;) {
      if (in_search) {
        S.FLDROW = 4;
        S.FLDCOL = 20;
        S.FLDLEN = 30;
        S.FLDTYPE = 331;
        S.FLDAUX = 1507;
        S.CURPOS = 20;
        L.WMASK = "";
        WTKED602();
        const int key = S.KEY;
        if (key == 5 || key == 11) break;
        const int n = static_cast<int>(g.causals.size());
        if (key == 2 || key == 23 || (key >= 102 && key < 102 + kShown)) {
          // To the list: a page down, or the entry clicked.
          const int first = sel < 0 ? 0 : sel / kShown * kShown;
          // Keys 102 to 119 stand for the 18 rows shown: with the page from 18, key 105 gives
          // entry 21. The other keys enter at the page's first entry.
          const int k = key >= 102 ? first + key - 102 : first;
          if (k >= n) continue;
          in_search = false;
          sel = k;
          paint_page(sel);
          prompt("Invio= conferma causale");
          continue;
        }
        if (key != -1) continue;
        search = trim(L.WFIELD);
        if (search.empty()) break;
        bool by_code = false;
        const int hit = find_causal(search, 0, by_code);
        if (hit < 0) {
          prompt("Non trovato: ricerca terminata");
          platform::bios::beep();
          text_pending = false;
          continue;
        }
        sel = hit;
        text_pending = !by_code;
        in_search = false;
        paint_page(sel);
        prompt(by_code ? "Ricerca terminata" : "Invio= conferma causale, F3= prosegui ricerca");
        continue;
      }
      // Length 0 leaves nothing to type in: in the list only the key returned by WTKED602 counts.
      S.FLDLEN = 0;
      WTKED602();
      const int key = S.KEY;
      const int n = static_cast<int>(g.causals.size());
      const int last_page_first = n > 0 ? (n - 1) / kShown * kShown : 0;
      if (key == -1) {
        if (sel >= 0 && sel < n) {
          chosen = true;
          break;
        }
        continue;
      }
      if (key == 5 || key == 11) break;
      // Moving up from the first entry leads back to the search field and clears the selection.
      if (key == 14) {
        if (sel <= 0) {
          in_search = true;
          sel = -1;
          paint_page(sel);
          continue;
        }
        --sel;
      } else if (key == 22) {
        if (sel + 1 < n) ++sel;
      } else if (key == 1 || key == 15) {
        sel = std::max(0, sel - kShown);
      } else if (key == 2 || key == 23) {
        // Moves only when another page follows. With 40 entries, 20 goes to 38 and 30 stops at 39,
        // the last one.
        if (sel / kShown * kShown + kShown < n) sel = std::min(n - 1, sel + kShown);
      } else if (key == 4 || key == 21) {
        sel = last_page_first;
      } else if (key == 3) {
        // A text search goes on after the selected entry; once it finds nothing more, the next F3
        // goes to the top of the list instead.
        if (text_pending) {
          bool by_code = false;
          const int hit = find_causal(search, sel + 1, by_code);
          if (hit < 0) {
            prompt("Non trovato: ricerca terminata");
            platform::bios::beep();
            text_pending = false;
            continue;
          }
          sel = hit;
        } else {
          sel = 0;
        }
      } else if (key == 13 || key == 101) {
        in_search = true;
        continue;
      } else if (key >= 102 && key < 102 + kShown) {
        const int k = sel / kShown * kShown + key - 102;
        if (k < n) sel = k;
      } else {
        continue;
      }
      paint_page(sel);
      if (key != 3 || !text_pending) prompt("Invio= conferma causale");
    }
    if (chosen) {
      const std::string& rec = g.causals[static_cast<size_t>(sel)];
      L.WFIELD = mid(rec, 9, 3);
      L.WOUT = L.WFIELD;
      L.WAUXDbl = val(L.WFIELD);
    }
  }
  S.MSG = "";
  WTKED100();
  S.FLDROW = row;
  S.FLDCOL = col;
  S.FLDLEN = len;
  S.FLDTYPE = type;
  S.FLDAUX = aux;
  L.WMASK = mask;
  if (chosen) {
    print_at(row, col, L.WFIELD, 14, 0);
  } else {
    L.WFIELD = field;
    S.SE = 99;
    S.MSG = "*Dato mancante";
    WTKED100();
  }
  S.MSGLEN = 81 - S.MSGCOL;
  S.CURPOS = 0;
}

// SE starts at 0, and both limits of the validity period in WDOCOUT are inclusive. A code other
// than the previous one clears SHOWN before any message.
void JERATEDATE() {
  SharedState& S = state();
  LibraryBlock& L = lib();
  S.SE = 0;
  if (L.WOUT != g.rate_code) S.SHOWN = 0;
  g.rate_code = L.WOUT;
  const std::string from = YMKEY(left(L.WDOCOUT, 6)), to = YMKEY(right(L.WDOCOUT, 6));
  const bool before = L.WPKEY < from;
  if (!before && L.WPKEY <= to) return;
  std::string m = before ? "- Aliquota non ancora in vigore a questa data" : "- Aliquota non piu' in vigore a questa data";
  // A code that starts with a letter is an exemption: "*Esenzione" has the same ten characters as
  // "- Aliquota" and replaces it exactly, turning the "-" message into a "*" one.
  if (static_cast<unsigned char>(char_at(L.WOUT, 1)) >= 'A') mid_assign(m, 1, "*Esenzione");
  S.MSG = m;
  WTKED100();
}

// The term's text is found by position: entry k of FIX2 belongs to the k-th text kept by
// load_terms, so the two orders must agree. An unknown code returns with MSG unchanged, which
// JEDOCTYPE relies on.
void JEPAYTERMS() {
  SharedState& S = state();
  LibraryBlock& L = lib();
  const int se = S.SE;
  const char c = char_at(L.WFIELD, 1);
  if (c != 'D' && c != 'E' && c != 'T' && c != 'U') return;
  if (!g.terms_loaded) load_terms();
  const std::string code = left(L.WFIELD, 2);
  size_t at = 0;
  for (size_t k = 1; k < S.FIX2.size(); ++k)
    if (S.FIX2[k] == code) {
      at = k;
      break;
    }
  if (at == 0 || at > g.terms.size()) return;
  std::string text = g.terms[at - 1];
  // E and U add the month end, except when the text starts with a small letter.
  if ((c == 'E' || c == 'U') && !(text[0] >= 'a' && text[0] <= 'z')) text += " fine mese";
  text = ((c == 'D' || c == 'E') ? "Rimessa diretta " : "Ricevuta-Tratta ") + text;
  S.MSG = text;
  // SHOWN 201 asks for the text in MSG without displaying it, and is used up by this one call.
  if (S.SHOWN == 201) {
    S.SHOWN = 0;
  } else {
    WTKED100();
  }
  S.SE = se;
}

// Sorts the typed text into a form and leaves the verdict in FTYPH: 0 for a blank field, 1 when no
// form fits or the kind or regime rules it out, 3 together with a message. On field 5 (JEW1 5)
// only the representation test at the end applies and WFIELD stays as it was.
void JEDOCTYPE() {
  SharedState& S = state();
  LibraryBlock& L = lib();
  const std::string row = pad(L.WROW, 128);
  const char kind = char_at(L.WSKEY, 1);
  const int regime = S.REGIME;
  std::string t = trim(L.WFIELD);
  std::string cls;
  std::string message;
  S.FTYPH = 0;
  const std::string digits23 = mid(row, 20, 2);
  const bool rep_digits = digits23 == "30" || digits23 == "31" || digits23 == "69";
  bool representation = false;
  const bool field5 = S.JEW1 == 5;
  if (!field5 && !t.empty()) {
    const char f = t[0], e = t.back();
    // A leading digit is split off into cls and the rest rewritten: "3P" becomes 3 and "NP", "4S"
    // becomes 4 and "SR". The tests below see only the rewritten text; cls reaches WKEY at the
    // end.
    if ((f >= '2' && f <= '5') && (e == 'P' || e == 'N' || e == 'S')) {
      cls = std::string(1, f);
      S.FTYPH = 2;
      t = e == 'P' ? "NP" : std::string(1, e) + "R";
    }
    const char f2 = t[0], e2 = t.back();
    const char second = char_at(t, 2);
    if (f2 == 'F') {
      S.FTYPH = 4;
      if (second != '2' && second != '3' && second != '4' && second != 'D') {
        S.FTYPH = 1;
      } else {
        if (second != 'D') S.FTYPH = 2;
        const std::string month = mid(row, 17, 2);
        // Both dates must lie in the same month, not January, with days up to 15, and the second
        // one's year must match the firm status. Days 10 and 12 of month 02 agree; day 16 does
        // not. Two-digit texts compare correctly as strings.
        const bool dates_agree = month != "01" && mid(row, 31, 2) == month && mid(row, 15, 2) <= "15" &&
                                 mid(row, 29, 2) <= "15" && mid(row, 33, 2) == mid(firm_status(), 16, 2);
        if (!dates_agree) {
          S.FTYPH = 3;
          message = "*Data fattura/p.nota incompatibile con FD";
        }
        if (kind != '1') {
          S.FTYPH = 3;
          message = "*Da applicare solo su Fattura di Vendita";
        }
      }
    } else if (f2 == 'N') {
      S.FTYPH = cls.empty() ? 4 : 2;
      if (std::string("2345S").find(e2) != std::string::npos) {
        if (kind != '4') {
          S.FTYPH = 1;
        } else {
          if (L.WKEY == "S") L.WKEY = "1";
          S.FTYPH = 2;
        }
      } else if (e2 == 'P') {
        if ((kind != '1' && kind != '4') || regime != 6) S.FTYPH = 1;
      } else if (e2 == 'R') {
        if (regime != 1 && regime != 2) {
          S.FTYPH = 3;
          message = "*Solo per Semplificate-Spese di Rappresentanza";
        } else {
          representation = true;
        }
      }
    } else if (t == "SR") {
      if (regime != 1 && regime != 2) {
        S.FTYPH = 3;
      } else {
        S.FTYPH = (!cls.empty() && !rep_digits) ? 2 : 4;
      }
      if (S.FTYPH == 3) message = "*Solo per Semplificate-Spese di Rappresentanza";
    } else if (t == "25" || t == "50" || t == "60") {
      S.FTYPH = (kind == '1' || kind == '3' || kind == '4') && instr("3578", L.P4) > 0 ? 4 : 1;
    } else {
      S.FTYPH = 1;
      // Whatever is left may be a payment term. JEPAYTERMS is asked silently with MSG emptied
      // first, so a text in MSG afterwards means the code was found.
      S.SHOWN = 201;
      const std::string keep = L.WFIELD;
      L.WFIELD = t;
      S.MSG.clear();
      JEPAYTERMS();
      L.WFIELD = keep;
      S.SHOWN = 0;
      if (!S.MSG.empty()) S.FTYPH = 4;
    }
  }
  if (field5) representation = regime == 1 || regime == 2;
  if (representation) {
    const std::string w = right(L.WMASK, 2);
    // Both ends are two-character texts, so "08" to "50" is inside the range. The test concerns
    // only causals from 500 up; those ending in 30, 31 or 69, such as 530, are handled apart.
    if (val(mid(row, 19, 3)) >= 500 && (w < "08" || w > "50")) {
      if (rep_digits) {
        if (field5) {
          S.FTYPH = 5;
          S.MSG = "2077";
          WTKED100();
          if (L.WVATOP == 0) print_at(4, 52, "Lire 50000", 7, 1);
        } else {
          message = "Spese di Rappresentanza non rateizzabili";
        }
      } else if (!field5) {
        S.FTYPH = 3;
        message = "*Solo per Semplificate-Spese di Rappresentanza";
      }
    }
  }
  if (!field5) L.WFIELD = t;
  if (!cls.empty()) L.WKEY = cls;
  if (!message.empty()) {
    S.MSG = message;
    WTKED100();
  }
}

// Builds WKEY from positions 47-59 of the causal: three characters, then a five-character debit
// slot and a credit slot. An FTYPU outside CAUSAL gives blanks.
void JECAUPCT() {
  SharedState& S = state();
  LibraryBlock& L = lib();
  const std::string entry = pad(S.FTYPU >= 0 && static_cast<size_t>(S.FTYPU) < S.CAUSAL.size()
                                    ? S.CAUSAL[static_cast<size_t>(S.FTYPU)]
                                    : std::string(),
                                59);
  std::string k = mid(entry, 47, 13);
  // Without "%" as their third character the first three are blanked; the two slots stay.
  if (k[2] != '%') mid_assign(k, 1, "   ");
  const bool debit_marked = k[3] == '*' || k[3] == '-';
  const bool credit_marked = k[8] == '*' || k[8] == '-';
  if (debit_marked || credit_marked) {
    // A marked slot is borrowed from the causal whose number stands at 68-70 of the row; a number
    // outside the table gives a blank slot.
    const long ref = std::lround(val(mid(pad(L.WROW, 128), 68, 3)));
    const std::string other =
        pad(ref >= 0 && static_cast<size_t>(ref) < S.CAUSAL.size() ? S.CAUSAL[static_cast<size_t>(ref)] : "", 59);
    // "*" takes the other causal's debit slot (50-54), "-" its credit slot (55-59). A "-" at
    // position 50 thus puts the other's credit slot into this debit slot. If both slots are
    // marked, only the debit one is replaced.
    const long column = (k[3] == '*' || k[8] == '-') ? 50 : 55;
    mid_assign(k, debit_marked ? 4 : 9, mid(other, column, 5));
  }
  L.WKEY = k;
}

}  // namespace vardo
