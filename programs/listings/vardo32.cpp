// Sections: the options and the mass-print period; the preparation (index,
// balance, sort); the posting line, the balance before the period and the
// totals; the account loop; the end.
#include "programs/listings/vardo32.hpp"

#include <cmath>
#include <cstring>

#include "accounting/archives/firmfiles.hpp"
#include "library/core/basic.hpp"
#include "library/core/resets.hpp"
#include "library/core/state.hpp"
#include "library/files/channelguard.hpp"
#include "library/files/wtkkill.hpp"
#include "library/format/stq.hpp"
#include "library/format/xdate.hpp"
#include "library/index/vdogtd.hpp"
#include "library/index/wtked106.hpp"
#include "library/money/vdoeur.hpp"
#include "library/print/wtked028.hpp"
#include "library/print/wtked142.hpp"
#include "library/taxcodes/wtkedfnr.hpp"
#include "platform/dosfile.hpp"
#include "platform/dospath.hpp"
#include "programs/balance/vdocalbil.hpp"
#include "programs/frame/frame.hpp"
#include "programs/listings/vardo32run.hpp"
#include "programs/listings/vdoind.hpp"

namespace vardo::ledger {
namespace {

namespace dosfile = platform::dosfile;

constexpr const char* kIndexFile = "INCOG1.IND";
constexpr const char* kNoteFile = "VARDODIN.TMP";
constexpr const char* kNoteText = "File indici INCOG1.IND da cancellare";
constexpr char kSheetBlank = '\xa0';  // the blank a spreadsheet keeps as text
// The pre-set form has 48 lines a page, 21 of them for the body; CARDTOTALS places its last line
// by the 21.
constexpr int kFormLength = 48, kFormBody = 21;

Ledger g;
ModuleReset reset_ledger{"VARDO32", [] { g = Ledger{}; }};

struct Names {
  const char* one;
  const char* many;
};
constexpr Names kCard{"SCHEDA-CONTO", "SCHEDE-CONTO"};
constexpr Names kForm{"PARTITARIO", "PARTITARI"};
constexpr const char* kSheetName = "SK-CONTO";

// A spreadsheet has one name for any number of cards; on paper the form and the plain card have
// their own singular and plural.
std::string name_of(bool singular) {
  const frame::FrameState& f = frame::frame();
  if (f.SHEETOUT) return kSheetName;
  const Names& n = g.FORMMODE ? kForm : kCard;
  return singular ? n.one : n.many;
}

std::string firm_at(long p, long n) { return pad(mid(firm(), p, n), n); }

// The customer and supplier letter pairs, the lower first.
std::pair<std::string, std::string> letter_pairs() {
  std::string a = firm_at(198, 2), b = firm_at(203, 2);
  if (b[0] < a[0]) std::swap(a, b);
  return {a, b};
}

// --- the options and the mass-print period ----------------------------------------------------

int page_round(int len) { return len < 66 ? 50 : len <= 68 ? 66 : len <= 83 ? 70 : 84; }

void read_options() {
  SharedState& S = state();
  frame::FrameState& f = frame::frame();
  auto at = [&](int offset, int len) { return pad(mid(S.CA, S.P21 + offset, len), len); };
  g.BALFROM = at(0, 6);
  g.BALTO = at(15, 6);
  g.ACCFROM = at(30, 5);
  g.ACCTO = at(39, 5);
  const char cur = at(47, 1)[0];
  // Other code here tests only for zero (Lire) or not; the balance computation receives the value
  // as it is.
  g.CURMODE = cur == 'B' ? -2 : cur == 'E' ? -1 : 0;
  g.BYMASTER = at(51, 1) == "M";
  g.ALPHA = at(55, 1) == "A";
  // Must be known before the next options, because the flag at 59 means sort by date on a card but
  // skip zero balances on the form.
  g.FORMMODE = firm_at(241, 1) == "M";
  g.DATESORT = (at(59, 1) == "S" || g.FORMMODE) && firm_at(237, 1) == "D";
  g.BALCOL = at(63, 1) == "S" && !g.FORMMODE;
  g.SKIPZERO = g.FORMMODE ? at(59, 1) == "S" : at(67, 1) == "S";
  // With a single account there is nothing to order, and print_cards then walks the index without
  // a sort.
  g.ONEACC = g.ACCFROM == g.ACCTO;
  if (g.ONEACC) {
    g.BYMASTER = g.ALPHA = false;
  } else {
    const auto [lo, hi] = letter_pairs();
    const char a = g.ACCFROM[0], z = g.ACCTO[0];
    // A range lying wholly between the first letter of the lower pair and the last of the higher
    // one does not use the master order.
    if (a >= lo[0] && z <= hi[1]) g.BYMASTER = false;
    // Two letter ranges overlap when each starts no later than the other ends. If the accounts
    // touch neither pair, there are no names to sort by.
    auto touches = [&](const std::string& p) { return p[0] <= z && p[1] >= a; };
    if (!touches(lo) && !touches(hi)) g.ALPHA = false;
  }
  char lire = char_at(S.CA, 237);
  if (lire == ' ' || lire == '\0') lire = 'S';
  // X drops the rounding correction for all prints, N only when the currency option is "E", L only
  // when it is not; "B" therefore goes with L. A blank counts as S, which keeps the correction.
  g.NOCORR = lire == 'X' || (lire == 'N' && cur == 'E') || (lire == 'L' && cur != 'E');
  const std::string year = YEAR4(right(g.BALFROM, 2));
  g.REGSUFFIX = firm_at(246, 1) > "1" && year >= "2013";
  g.COMPRESS = 0;
  const long pc = instr(mid(S.CA, S.P21, S.P22), "%c");
  // The letter three places before "%c" must be C, so `pc` has to be above 3 for that place to lie
  // inside the options.
  if (pc > 3 && char_at(S.CA, S.P21 + pc - 1 - 3) == 'C' && !std::strchr("EFPVW", f.DEST) && !g.FORMMODE)
    g.COMPRESS = 6;
  g.NUM2013 = firm_at(242, 1) == "1" && year >= "2013" && !g.FORMMODE && !f.SHEETOUT && g.COMPRESS == 0;
  if (g.COMPRESS) f.LEFTMARGIN = 8;
  // The running balance starts at column 109 and is 15 wide, hence 123.
  g.LINEWIDTH = g.BALCOL ? 123 : 109;
  g.HDRLINES = g.FORMMODE ? 11 : 9;
  int len = f.pagelen;
  if (g.FORMMODE)
    len = kFormLength;
  else if (f.DEST != 'A')
    len = page_round(len);
  if (f.SHEETOUT && len > 66) len = 66;
  f.pagelen = S.PAGELEN = len;
}

// The mass-print period in this program's order; false when refused.
bool mass_period() {
  SharedState& S = state();
  frame::FrameState& f = frame::frame();
  const std::string& r = firm();
  // A firm with a period of its own gives the start and limits the end. Otherwise only day and
  // month are set to 1 January and the year of BALFROM stays.
  if (mid(r, 86, 2) > "00") {
    g.BALFROM = mid(r, 86, 6);
    if (DATEKEY(g.BALTO) > DATEKEY(mid(r, 92, 6))) g.BALTO = mid(r, 92, 6);
  } else {
    mid_assign(g.BALFROM, 1, "0101");
  }
  const std::string J = char_at(r, 97) >= '0' ? mid(r, 92, 6) : "3112" + mid(r, 22, 2);
  // A parameter of 15 characters gets six blanks for the start and the end date, 27 in all. Later
  // calls find it longer and take the end from position 22, so the accounts of one mass run share
  // it.
  if (S.MASSPAR.size() == 15) S.MASSPAR += space(6) + g.BALTO;
  if (S.MASSPAR.size() > 15) {
    // Keeps the first 21 characters and the last six, so the end date is at 22 whatever stood
    // between them.
    S.MASSPAR = left(S.MASSPAR, 21) + right(S.MASSPAR, 6);
    g.BALTO = mid(S.MASSPAR, 22, 6);
    // With this value the start stays that of the fiscal year, and the form is refused unless the
    // end date is the year's end.
    if (char_at(r, 228) == '2') {
      if (char_at(r, 241) == 'M' && g.BALTO != J) {
        lib().WMASK = "*PARTIT.Stampa solo fine anno";
        S.SE = 102;
        return false;
      }
    } else if (trim(mid(S.MASSPAR, 16, 6)) != "") {
      // The start the print manager kept; blanks (as appended above) keep
      // the fiscal-year start.
      g.BALFROM = mid(S.MASSPAR, 16, 6);
    }
  }
  f.PERIOD = g.BALFROM + g.BALTO;
  return frame::journal_check(J);
}

void report() {
  SharedState& S = state();
  LibraryBlock& L = lib();
  const frame::FrameState& f = frame::frame();
  // Comes first because it may change the dates, and a refusal must end the program before
  // anything is set up for printing.
  if (S.MASSCNT > 0 && !mass_period()) frame::frame_end();
  S.PRTCMD = 0;
  L.P4 = name_of(g.ONEACC);
  // The second digit is 2 with the balance column, and Lire sets the first to 1: 66 lines with the
  // column give "0266" in Euro and "1266" in Lire. A copy stays in `g` because print_cards sets
  // L.WOUT again before printing.
  g.WOUT = std::string(g.BALCOL ? "02" : "01") + right("0" + number_text(f.pagelen), 2);
  if (g.CURMODE == 0) g.WOUT[0] = '1';
  L.WOUT = g.WOUT;
}

// --- the preparation ---------------------------------------------------------------------------

[[noreturn]] void stop(int se, const std::string& text) {
  // The [[noreturn]] mark rests on frame_end not coming back. An empty text leaves the message
  // already set in WMASK.
  state().SE = se;
  if (!text.empty()) lib().WMASK = text;
  frame::frame_end();
}

// The index of the range; false when it could not be built or opened.
bool build_index() {
  SharedState& S = state();
  LibraryBlock& L = lib();
  // P4 holds the print's name but also carries the end date into VDOIND, so the name is saved and
  // put back before any message uses it.
  const std::string name = L.P4;
  L.WFIELD = g.ACCFROM;
  L.WPATH = g.ACCTO;
  L.WMASK = g.BALFROM;
  L.P4 = g.BALTO;
  L.WMODE = g.DATESORT ? -1 : 0;
  VDOIND();
  L.P4 = name;
  // WMASK carried the start date into VDOIND; left there, closing() would find a date where it
  // looks for a message.
  L.WMASK.clear();
  S.JRREC = space(128);
  S.ARREC = space(128);
  if (S.SE != 0) return false;
  int ch = 3;
  return firmfiles::open(kIndexFile, 120, ch, 128);
}

void recompute_balance() {
  SharedState& S = state();
  LibraryBlock& L = lib();
  balance::BalanceInputs& B = balance::balance_inputs();
  const std::string& r = firm();
  B.copy = balance::calbil_copy(32);
  // The balance starts at the firm record's own period start, not at the BALFROM of the print.
  B.BALFROM = mid(r, 86, 6);
  B.BALTO = g.BALTO;
  B.CURMODE = g.CURMODE;
  B.FIRMEURO = char_at(r, 365) == 'E' ? -1 : 0;
  B.EXCLKIND = 0;
  B.COLLECTIVE = 0;
  B.ACTIVITY = 0;
  L.WROW = r;
  balance::VDOCALBIL();
  // Status 103 is an interruption and gets its own text; for other failures the message already in
  // WMASK is kept.
  if (S.SE == 103) stop(103, "*" + L.P4 + " Stampa interrotta");
  if (S.SE != 0) {
    S.MSG.clear();
    stop(102, std::string());
  }
  // Tells closing_line() that balance_end() is due.
  B.BALDONE = -1;
}

std::string block_at(long n) {
  // Padded to the full record length, so that the fixed-column reads below also work on a short or
  // empty record.
  std::string b;
  dosfile::get(3, n, b);
  return pad(b, 128);
}
std::string balance_at(long n) {
  std::string b;
  dosfile::get(2, n, b);
  return pad(b, 160);
}

bool in_range(const std::string& code) { return code >= g.ACCFROM && code <= g.ACCTO; }

// An account with rows in the range: its head block converted.
bool account_block(const std::string& b) { return char_at(b, 1) == 'F' && in_range(mid(b, 9, 5)); }

// The first letters of a name (characters below "A" and single blanks
// skipped; two blanks or a "/" end it), at most six.
std::string name_letters(const std::string& rec) {
  // "2A COSTRUZIONI" gives "ACOSTR": the digit and the single blank are skipped and the sixth
  // letter ends the search.
  std::string out;
  for (long p = 18; p <= 80 && out.size() < 6; ++p) {
    const char c = char_at(rec, p);
    if (c == '/' || (c == ' ' && char_at(rec, p + 1) == ' ')) break;
    if (c >= 'A') out += c;
  }
  return pad(out, 6);
}

void sort_accounts() {
  const SharedState& S = state();
  LibraryBlock& L = lib();
  const auto [lo, hi] = letter_pairs();
  // As many places as there are index entries, at least one, since the sort is opened with a
  // negative count.
  L.WSREC = -std::max(1, S.KEYC - S.KEYB + 1);
  L.WSKEY = space(8);
  L.WSORD = 0;
  WTKED106();
  for (int i = S.KEYB; i <= S.KEYC; ++i) {
    const int n = cvi(mid(DE(i), 5, 2));
    // An entry without a positive record number points to no account.
    if (n <= 0) continue;
    const std::string b = block_at(n);
    if (!account_block(b)) continue;
    std::string key;
    if (g.BYMASTER) {
      const std::string group = mid(b, 14, 3);
      // The two digits of the group become one byte, so "C25" takes two characters (C and the
      // value 25) and leaves six of the eight-character key for the name.
      key = group.substr(0, 1) + std::string(1, static_cast<char>(static_cast<int>(val(group.substr(1, 2)))));
    } else {
      key = mid(b, 9, 1) + " ";
    }
    const char c = char_at(b, 9);
    // Only customers and suppliers are ordered by name; the balance record has the same number as
    // the index block.
    if (g.ALPHA && ((c >= lo[0] && c <= lo[1]) || (c >= hi[0] && c <= hi[1]))) key += name_letters(balance_at(n));
    L.WSREC = n;
    L.WSKEY = pad(key, 8);
    WTKED106();
  }
}

// --- the posting line, the balance before the period and the totals ------------------------------

// An amount of a spreadsheet line with its minus sign in front.
std::string SIGNFRONT(std::string a) {
  if (a.empty() || a.back() != '-') return a;
  // "   12,50-" becomes "  -12,50 ": the old sign place turns blank and the width stays the same.
  // Only a number that begins in the first column grows by one.
  a.back() = ' ';
  const size_t p = a.find_first_not_of(' ');
  if (p == std::string::npos) return a;
  if (p > 0)
    a[p - 1] = '-';
  else
    a.insert(0, "-");  // a field filled to its first column keeps its sign
  return a;
}

// An amount in the print's currency; a spreadsheet's with its sign in front.
std::string amount(double v, const char* euro, const char* lire) {
  // Both pictures are passed because the Euro one has decimals and the Lire one has not.
  const std::string a = STQ(v, g.CURMODE != 0 ? euro : lire);
  return frame::frame().SHEETOUT ? SIGNFRONT(a) : a;
}

std::string row_key(const std::string& row) {
  // A journal row has day and month but no year. With a window from 20230701 to 20240630, 15 March
  // gives 0315, which is below 0701, so it takes the end's year and becomes 20240315.
  const std::string mmdd = mid(row, 17, 2) + mid(row, 15, 2);
  return (mmdd < mid(g.JRNWIN, 5, 4) ? mid(g.JRNWIN, 9, 4) : left(g.JRNWIN, 4)) + mmdd;
}

bool put_line(const std::string& line) { return CARDLINE(line); }

bool PREVLINE() {
  if (g.prevdone) return true;
  // Set before the date is tested, so the question is settled once per card even when no earlier
  // posting exists and no line is printed.
  g.prevdone = true;
  if (g.PREVDATE.empty()) return true;
  std::string line = space(g.LINEWIDTH);
  mid_assign(line, 43, "SALDO PRECEDENTE AL " + left(g.PREVDATE, 2) + "/" + mid(g.PREVDATE, 3, 2));
  if (g.BALCOL) {
    mid_assign(line, 109, amount(g.PREVBAL, "ZZZ.ZZZ.ZZ9,99-", "ZZ.ZZZ.ZZZ.ZZ9-"));
  } else {
    // Without a balance column the sign is shown by position: debit at 80, credit at 94, both
    // without a minus.
    mid_assign(line, g.PREVBAL >= 0 ? 80 : 94, amount(std::fabs(g.PREVBAL), ".ZZZ.ZZZ.ZZ9,99", "ZZZ.ZZZ.ZZZ.ZZZ"));
  }
  return put_line(line);
}

bool POSTLINE(const std::string& element, double v) {
  SharedState& S = state();
  LibraryBlock& L = lib();
  const frame::FrameState& f = frame::frame();
  std::string row = left(element, 128);
  // The progressive sums and the running balance take in the postings before the period too; TOTL
  // and TOTE start only after the date test.
  if (v >= 0)
    g.PROGD += v;
  else
    g.PROGC -= v;
  g.RUNBAL += v;
  // An earlier posting prints nothing. It moves the previous balance and its date forward, so the
  // last one before the period supplies the line of PREVLINE.
  if (DATEKEY(g.BALFROM) > row_key(row)) {
    g.PREVBAL = g.RUNBAL;
    g.PREVDATE = mid(row, 15, 4);
    return true;
  }
  if (!PREVLINE()) return false;
  g.ROWSEEN = true;
  if (v >= 0)
    S.TOTL += v;
  else
    S.TOTE -= v;
  std::string line = space(g.LINEWIDTH);
  mid_assign(line, 3, mid(row, 9, 6));
  mid_assign(line, 10, mid(row, 15, 2) + "/" + mid(row, 17, 2));
  if (f.SHEETOUT) {
    mid_assign(line, 12, ".");
    mid_assign(line, 15, std::string(1, kSheetBlank));
  }
  // A character below "0" in front of the document number is shown on its own at 42 and blanked in
  // the copy, so that val() reads the digits alone.
  if (char_at(row, 22) < '0') {
    mid_assign(line, 42, mid(row, 22, 1));
    mid_assign(row, 22, " ");
  }
  const double number = val(mid(row, 22, 7));
  if (number > 0) {
    std::string doc = ltrim(str(number));
    const char kind = char_at(causal_entry(row, 11), 6);
    if ((kind == '1' || kind == '2') && g.REGSUFFIX && !f.SHEETOUT && YEAR4(mid(row, 33, 2)) >= "2013") {
      L.WFIELD = mid(row, 35, 2);
      WTKEDFNR();
      doc += L.WFIELD;
    }
    doc = right(doc, 20);
    // Right-aligned to end at column 22: a five-digit number starts at 18.
    mid_assign(line, 23 - static_cast<long>(doc.size()), doc);
  }
  std::string date = SHOWDATE(mid(row, 29, 6));
  if (f.SHEETOUT) {
    if (char_at(date, 1) == ' ') date[0] = '0';
    if (char_at(date, 3) == '/') date[2] = '.';
    if (char_at(date, 6) == '/') date[5] = '.';
  }
  mid_assign(line, 24, left(date, 8));
  // The counter-account is the one of the row's two accounts that is not this card's. The first
  // posting of the registration replaces it when that belongs to another account, and "DIV" stands
  // where none is found.
  std::string counter = mid(row, 37, 5) != g.account ? mid(row, 37, 5) : mid(row, 42, 5);
  if (!g.REGROWS.empty()) {
    const std::string first = mid(g.REGROWS.front(), 129, 5);
    if (first.size() == 5 && first != g.account) counter = first;
  }
  if (trim(counter).empty()) counter = "DIV";
  mid_assign(line, 33, counter);
  mid_assign(line, 39, mid(row, 19, 3));
  mid_assign(line, 43, DESCFIELD(row, g.account, v, f.SHEETOUT));
  if (v >= 0)
    mid_assign(line, 82, amount(v, "ZZZ.ZZZ.ZZ9,99", "ZZ.ZZZ.ZZZ.ZZ9"));
  else
    mid_assign(line, 95, amount(-v, "ZZZ.ZZZ.ZZ9,99", "ZZ.ZZZ.ZZZ.ZZ9"));
  if (g.BALCOL) mid_assign(line, 109, amount(g.RUNBAL, "ZZZ.ZZZ.ZZ9,99-", "ZZ.ZZZ.ZZZ.ZZ9-"));
  return put_line(line);
}

// A totals line kept on the page of the line before it.
bool kept_line(const std::string& line) {
  frame::FrameState& f = frame::frame();
  f.LINECNT = static_cast<int16_t>(-std::abs(f.LINECNT));
  return put_line(line);
}

bool CARDTOTALS() {
  const SharedState& S = state();
  frame::FrameState& f = frame::frame();
  // An account without postings in the period gets no totals, unless it is the only one asked for.
  if (!g.ROWSEEN && !g.ONEACC) return true;
  g.ROWSEEN = false;
  // Period totals equal to the progressive ones would only repeat them. This is worked out before
  // PREVLINE below sets prevdone, so a card with earlier postings only does not get them.
  const bool P = (g.PROGD != S.TOTL || g.PROGC != S.TOTE) && g.prevdone;
  // A credit total too wide for the form's column goes on a line of its own.
  const bool S1 = P && S.TOTL > 0 && S.TOTE > 999999999 && g.FORMMODE;
  const bool S2 = g.PROGD > 0 && g.PROGC > 999999999 && g.FORMMODE;
  if (!PREVLINE()) return false;
  const int n = int{P} + int{S1} + int{S2};
  // The totals end on body line 21: blank lines before them, or in form
  // mode a new page when they do not fit; elsewhere they follow directly.
  const int used = g.card_lines == 0 ? 0 : std::abs(f.LINECNT);
  bool new_page = false;
  if (used < 19 - n) {
    g.blanks = 19 - n - used;
  } else if (used > 19 - n && g.FORMMODE) {
    // A line count equal to the body length marks the page as full, so the next line opens a new
    // one.
    f.LINECNT = f.BODYLEN;
    g.blanks = 19 - n;
    new_page = true;
  }
  auto line_out = [&](const std::string& line) {
    // The first line after a forced break must not go through kept_line, whose negative count
    // would forbid that very break.
    if (!new_page) return kept_line(line);
    new_page = false;
    return put_line(line);
  };
  auto totals = [&](const char* text, double debit, double credit, bool split) {
    std::string line = space(g.LINEWIDTH);
    mid_assign(line, 43, text);
    mid_assign(line, 81, amount(debit, "ZZZ.ZZZ.ZZ9,99", "ZZ.ZZZ.ZZZ.ZZ9"));
    mid_assign(line, 95, amount(credit, "ZZZ.ZZZ.ZZ9,99", "ZZ.ZZZ.ZZZ.ZZ9"));
    if (!split) return line_out(line);
    std::string debit_only = line;
    mid_assign(debit_only, 95, space(15));
    if (!line_out(debit_only)) return false;
    // Clears columns 43 to 94, text and debit, so the second line carries the credit alone.
    mid_assign(line, 43, space(52));
    return line_out(line);
  };
  if (P && !totals("Totali del periodo", S.TOTL, S.TOTE, S1)) return false;
  if (!totals("Totali progressivi", g.PROGD, g.PROGC, S2)) return false;
  std::string line = space(g.LINEWIDTH);
  long col;
  std::string a;
  if (g.BALCOL) {
    col = 108;
    a = amount(g.RUNBAL, ".ZZZ.ZZZ.ZZ9,99-", "ZZZ.ZZZ.ZZZ.ZZ9-");
  } else {
    col = g.RUNBAL >= 0 ? 80 : 94;
    a = amount(std::fabs(g.RUNBAL), ".ZZZ.ZZZ.ZZ9,99", "ZZZ.ZZZ.ZZZ.ZZ9");
  }
  line = pad(line, col + static_cast<long>(a.size()) - 1);
  // The dashes fill the space up to the amount: for column 80 there are 32 of them, from 48 to 79.
  mid_assign(line, 43, "Saldo" + string_of(col - 43 - 5, '-'));
  mid_assign(line, col, a);
  return line_out(line);
}

// --- the account loop -----------------------------------------------------------------------------

// One account's card; false when the print must end.
bool print_account(int n) {
  SharedState& S = state();
  ChainReader chain(n);
  const std::string head = block_at(n);
  // Returning true skips the account and lets the print go on; false is kept for stopping it.
  if (!account_block(head)) return true;
  const std::string rec = balance_at(n);
  if (g.SKIPZERO && val(mid(rec, 109, 12)) == val(mid(rec, 97, 12))) return true;
  g.CORR = 0;
  if (!g.NOCORR) g.CORR = -val(g.CURMODE != 0 ? mid(rec, 157, 4) : mid(rec, 153, 4));
  // The correction is given to one posting of the card; the flag drops once it has been placed.
  g.CORRDUE = g.CORR != 0;
  g.account = mid(head, 9, 5);
  CARDHEAD(rec);
  g.REGBUF.clear();
  g.REGROWS.clear();
  g.regkey.clear();
  g.PREVDATE.clear();
  // Cleared for each account, since POSTLINE only adds to them.
  S.TOTL = S.TOTE = 0;
  g.PROGD = g.PROGC = g.RUNBAL = g.PREVBAL = 0;
  g.prevdone = g.ROWSEEN = false;
  g.card_lines = 0;
  std::string code_seen = mid(head, 9, 5);
  for (;;) {
    const int r = chain.NEXTROW();
    if (!chain.block().empty()) code_seen = mid(chain.block(), 9, 5);
    // The index block in use must belong to the account of the balance record; a different code
    // stops the whole print rather than mixing two accounts.
    if (mid(rec, 9, 5) != code_seen) {
      lib().WMASK = "*Conto " + code_seen + " errore di lettura degli archivi";
      S.SE = 102;
      return false;
    }
    std::string row;
    if (r > 0) {
      dosfile::get(1, r, row);
      row = pad(row, 128);
      VDOEUR(row);
    }
    // At the end of the chain the row is empty and is passed on all the same; REGROWS is gone
    // through once more before the loop ends.
    ROWDECODE(row);
    for (std::string& element : g.REGROWS) {
      for (size_t k = 0; k < postings(element).size(); ++k) {
        Posting p = postings(element)[k];
        if (p.code != g.account) continue;
        double v = p.value();
        if (g.CORRDUE) {
          const double w = v - g.CORR;
          // Applied only where the posting keeps its sign. With a correction of 0,60 a posting of
          // 0,50 would turn negative and is passed over, while one of 10,00 becomes 9,40.
          if ((w > 0) - (w < 0) == (v > 0) - (v < 0)) {
            g.CORRDUE = false;
            // A decoded posting takes 16 characters after the 128 of the row, five of code and
            // eleven of amount. The amount is replaced there too, so that POSTLINE receives an
            // element that agrees with `v`.
            element.replace(128 + 16 * k + 5, 11, pad(left(ltrim(str(w)), 11), 11));
            v = w;
          }
        }
        if (!POSTLINE(element, v)) return false;
      }
    }
    if (S.SE > 101) return false;
    if (r == 0) break;
  }
  return CARDTOTALS();
}

void print_cards() {
  SharedState& S = state();
  LibraryBlock& L = lib();
  // Without a sort the accounts come in the order of the index entries from KEYB to KEYC.
  const bool sorted = g.BYMASTER || g.ALPHA;
  if (sorted) sort_accounts();
  S.SE = 101;
  S.SHOWN = 0;
  S.PRTCMD = -10;
  L.WOUT = g.WOUT;
  WTKED142();
  if (S.SE > 101) return;
  int i = S.KEYB;
  for (;;) {
    int n = 0;
    if (sorted) {
      L.WSREC = 0;
      WTKED106();
      n = L.WSREC;
      if (n == 0) break;
    } else {
      if (i > S.KEYC) break;
      n = cvi(mid(DE(i++), 5, 2));
      if (n <= 0) continue;
    }
    if (!print_account(n)) {
      if (sorted) {
        // The sort is read to its end, which frees it.
        do {
          L.WSREC = 0;
          WTKED106();
        } while (L.WSREC != 0);
      }
      return;
    }
  }
}

// --- the end ----------------------------------------------------------------------------------

void remove_index() {
  SharedState& S = state();
  LibraryBlock& L = lib();
  // The channel is closed before the file is deleted, and the status is saved because WTKKILL
  // takes its mode and gives its result through SE.
  dosfile::close(3);
  const int se = S.SE;
  bool refused = false;
  if (platform::dospath::file_exists(kIndexFile)) {
    std::string name = kIndexFile;
    S.SE = -4;
    WTKKILL(name);
    // The file is looked for again after the deletion, so a clean status alone does not count as
    // success.
    refused = S.SE != 0 || platform::dospath::file_exists(kIndexFile);
  }
  S.SE = se;
  if (refused) {
    int mode = 1;
    std::string text = kNoteText;
    WTKED028(mode, kNoteFile, text);
    S.SE = 103;
    L.WMASK = std::string("*") + kNoteText;
    g.note_left = true;
  } else if (platform::dospath::file_exists(kNoteFile)) {
    int mode = 0;
    std::string text;
    WTKED028(mode, kNoteFile, text);
  }
}

void closing() {
  SharedState& S = state();
  LibraryBlock& L = lib();
  const frame::FrameState& f = frame::frame();
  // Done first because a failed deletion sets status 103 and its own message, which the tests
  // below leave standing.
  remove_index();
  const bool refused = !L.WMASK.empty() && L.WMASK[0] == '*';
  if (!f.HEADDONE) {
    if (!refused && S.SE != 103) L.WMASK = "*" + L.P4 + " Nulla da stampare";
  } else if (S.SE != 103 && S.SE <= 101) {
    // The outcome names the count with the matching form, such as 1 SCHEDA-CONTO or 12
    // SCHEDE-CONTO.
    L.P4 = str(g.PAGESDONE) + " " + name_of(g.PAGESDONE == 1);
  }
}

void closing_line() {
  frame::closing_line();
  // The last line printed the outcome; the driver's own text for the stop
  // must not hide it.
  if (g.note_left) lib().WMASK = std::string("*") + kNoteText;
  // Only when recompute_balance reached its end.
  if (balance::balance_inputs().BALDONE) balance::balance_end();
}

}  // namespace

Ledger& ledger() { return g; }
const std::string& firm() { return frame::frame().FIRMREC; }

}  // namespace vardo::ledger

namespace vardo {

void VARDO32() {
  using namespace ledger;
  g = Ledger{};
  frame::Hooks hooks;
  hooks.options = [] { read_options(); };
  hooks.report = [] { report(); };
  hooks.closing = [] { closing(); };
  hooks.closing_line = [] { closing_line(); };
  frame::frame_start(32, hooks);
  frame::FrameState& f = frame::frame();
  // The body starts as full, so the first line printed opens a page.
  if (g.FORMMODE) f.LINECNT = f.BODYLEN = kFormBody;
  if (g.FORMMODE && TESTFORM()) {
    if (state().SE <= 101) {
      state().SE = 103;
      lib().WMASK = "*" + lib().P4 + " Stampa interrotta";
    }
    // Marks the heading as done, so closing() does not report that there was nothing to print.
    f.HEADDONE = true;
    frame::frame_end();
  }
  const std::string& r = firm();
  // Two eight-character keys, start and end, from which row_key takes the year of a row.
  g.JRNWIN = mid(r, 86, 2) > "00" ? DATEKEY(mid(r, 86, 6)) + DATEKEY(mid(r, 92, 6))
                                  : DATEKEY("0101" + mid(r, 16, 2)) + DATEKEY("3112" + mid(r, 22, 2));
  balance::show_message(lib().P4 + " Preparazione stampa in corso...");
  HDRINIT();
  ChannelGuard index_channel;
  if (!build_index()) stop(103, "*Accesso alla scheda conto inibito");
  // Taken over only once the index is open; remove_index closes the same channel on the normal way
  // out.
  index_channel.own(3);
  recompute_balance();
  print_cards();
  frame::frame_end();
}

}  // namespace vardo
