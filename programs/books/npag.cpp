/*
 * Collects journal rows on unpaid invoices and on settlements of earlier years' invoices in a work
 * file, then prints them as a list with totals. NPAGCOLL adds rows until unpaid_collection_closed
 * ends the collection; NPAGPRT reopens the file, sorts it by class, year, number and date, sums
 * the rows of each document, prints through NPAGLINE and NPAGTOT, and deletes the file. Npag
 * carries the state between these calls, and unpaid_layout must have chosen the layout before
 * NPAGPRT runs. DOCNOSUF, DESCIXX and ACCNAME are separate helpers that complete a document
 * number, a description and an account name.
 */
#include "programs/books/npag.hpp"

#include <cstdint>
#include <utility>
#include <vector>

#include "accounting/archives/records.hpp"
#include "library/core/basic.hpp"
#include "library/core/resets.hpp"
#include "library/core/state.hpp"
#include "library/files/dire.hpp"
#include "library/files/wtked004.hpp"
#include "library/format/stp.hpp"
#include "library/format/stz.hpp"
#include "library/format/xdate.hpp"
#include "library/index/vdogtd.hpp"
#include "library/money/vdoeur.hpp"
#include "library/taxcodes/wtkedfnr.hpp"
#include "platform/dosfile.hpp"
#include "platform/runerror.hpp"
#include "programs/books/bookhdr.hpp"
#include "programs/books/books.hpp"
#include "programs/books/sortrun.hpp"
#include "programs/frame/frame.hpp"

namespace vardo::books {
namespace {

namespace dosfile = platform::dosfile;

constexpr int kChannel = 5;
constexpr long kWidth = 129;

// Closed and Failed both make NPAGCOLL ignore further rows; only the module reset leads back to
// NotOpened.
enum class Work { NotOpened, Open, Closed, Failed };

// The detail's state for one run.
struct Npag {
  Work work = Work::NotOpened;  // the work file of the collection
  long written = 0;             // rows collected
  std::string doc;              // the document being summed (a row image)
  bool doc_nothing = false;     // the document prints no line (a kind "0" row in it)
  double class_total = 0;       // total of the running class
  bool class_printed = false;   // a document of the class printed (or had a kind other than "0")
  char cls = ' ';               // the running class
  UnpaidLayout layout = UnpaidLayout::Books;
  std::function<void()> headings;  // lines 1-3 of the register layout's pages
};

Npag g;
// The reset also drops the layout and the headings routine, so unpaid_layout has to be called
// again after it.
ModuleReset g_reset{"NPAGCOLL", [] { g = Npag{}; }};

// MMDD of a DDMMYY date.
std::string mmdd(const std::string& d) { return mid(d, 3, 2) + left(d, 2); }

// The character whose code is a two-digit number (a pair that is not two digits counts 0).
char pair_char(const std::string& two) {
  if (two.size() != 2 || !digit(two[0]) || !digit(two[1])) return '\0';
  return static_cast<char>(val(two));
}

// The class (120) and kind (119) of a collected row, and its sort key (120-127).
void classify(std::string& rec) {
  const std::string c = causal_code(rec);
  char cls = c[5], kind = c[6];
  // A settlement gets its class and kind by arithmetic: "1" at 13 gives class 8 and "2" class 9; a
  // causal beginning with 5 gives kind 1, one beginning with 6 kind 2, which add_amounts
  // subtracts.
  if (c[12] == '1' || c[12] == '2') {
    kind = right(number_text(val(mid(rec, 19, 1)) - 4), 1)[0];
    cls = right(number_text(val(mid(c, 13, 1)) + 7), 1)[0];
  }
  // Comes last so that it overrides the above: an invoice row outside register "N" joins the
  // settlement class with kind "0", and that keeps its whole document off the list.
  if (char_at(rec, 35) != 'N' && (c[5] == '1' || c[5] == '4')) {
    cls = c[5] == '1' ? '8' : '9';
    kind = '0';
  }
  const std::string digits = YEAR4(mid(rec, 33, 2)) + mid(rec, 23, 6) + mid(rec, 31, 2) + mid(rec, 29, 2);
  std::string key(1, cls);
  // Two digits to a byte fit the 14 digits into seven columns and keep their order. Invoice 000123
  // of 17-05-2024 becomes the bytes 20, 24, 0, 1, 23, 5, 17 behind the class.
  for (long p = 1; p <= 14; p += 2) key += pair_char(mid(digits, p, 2));
  mid_assign(rec, 119, std::string(1, kind) + key);
}

// Adds the amount fields of `rec` into the document, negated for a kind "2".
void add_amounts(const std::string& rec, bool first) {
  static const std::pair<long, int> kFields[] = {{47, 10}, {59, 9}, {94, 10}, {104, 10}};
  const double sign = char_at(rec, 119) == '2' ? -1 : 1;
  for (const auto& [col, len] : kFields) {
    // The document starts as a copy of its first row, so that row is added to 0 and not to its own
    // amounts. This also lets a first row of kind "2" come out negative.
    const double sum = (first ? 0 : val(mid(g.doc, col, len))) + sign * val(mid(rec, col, len));
    mid_assign(g.doc, col, STZ(sum, len + 400));
  }
}

void print_line(const std::string& line, int16_t gap_after = 1) {
  frame::FrameState& f = frame::frame();
  lib().WLINE = line;
  f.GAPAFTER = gap_after;
  frame::PAGEBREAK();
}

// The name of the document's customer or supplier, its separators turned into
// dashes, the postal code parted from the town.
std::string counterpart_name(const std::string& doc) {
  BooksRun& R = books();
  std::string code;
  // When both accounts lie in the letter ranges, the one at 42 wins.
  for (long col : {37L, 42L})
    if (in_letter_ranges(char_at(doc, col))) code = mid(doc, col, 5);
  if (code.empty()) return "";
  LibraryBlock& L = lib();
  const std::string keep = L.WFIELD;
  const int wk5 = R.WK5;
  L.WFIELD = code;
  // WK5 set together with REGMODE, which NPAGPRT switches on, makes ACCNAME return the 63
  // characters uncut. WK5 and WFIELD are shared with other routines and are put back afterwards.
  R.WK5 = 1;
  R.NAME = space(63);
  ACCNAME();
  R.WK5 = wk5;
  L.WFIELD = keep;
  std::string name = R.NAME;
  long prev = 0;
  for (int n = 1;; ++n) {
    const long p = instr(name, "/");
    if (p == 0) break;
    name[static_cast<size_t>(p - 1)] = '-';
    long at = p;
    // Two separators in a row mean an empty part between them, and both become one " - ". The text
    // grows by a character, so the remembered position moves on by one.
    if (prev > 0 && p == prev + 1) {
      name = left(name, prev - 1) + " - " + mid(name, p + 1);
      at = p + 1;
    } else if (n >= 2 && digit(char_at(name, p + 5)) && !below(char_at(name, p + 6), 'A')) {
      // From the second separator on, five columns ending in a digit with a letter right behind
      // are taken as postal code and town: "ALFA/VIA ROMA 1/00100ROMA" becomes "ALFA-VIA ROMA
      // 1-00100 ROMA".
      name = left(name, p + 5) + " " + mid(name, p + 6);
    }
    prev = at;
  }
  return name;
}

// Inserts `s` before position p of a fixed-width text, the end cut off.
void insert_at(std::string& t, long p, const std::string& s) {
  const size_t n = t.size();
  t = left(t, p - 1) + s + mid(t, p);
  t.resize(n, ' ');
}

// The detail's titles and column headings, each layout its own.
void first_title(std::vector<std::string>& h) {
  const BooksRun& R = books();
  if (g.layout == UnpaidLayout::Books) {
    // Runs from the bottom up so that no line is overwritten before it has moved; the old h[7] is
    // dropped and h[4] becomes free for the title.
    for (size_t i = 7; i > 4; --i) h[i] = h[i - 1];
    h[0] = "\x0c" + h[0];
    h[4] = space(8) + "******** Dettaglio fatture d'Acquisto non pagate" + " e fatture di Vendita non riscosse al " +
           SHOWDATE(R.END) + " ********";
    mid_assign(h[6], 24, "N.fat. Data fat.   Totale fat. ");
    mid_assign(h[6], 55, "Tipo fattura - Cliente/Fornitore                     ");
    mid_assign(h[7], 43, string_of(26, '-'));
    h[7] += '\r';
    return;
  }
  // The register layout: the reference column between the "-N.riga-" and
  // "-P.Nota-" rules; its headings line up with the columns of the line.
  h[4] = "******** Dettaglio fatture d'Acquisto non pagate" + std::string(" e fatture di Vendita non riscosse al ") +
         SHOWDATE(R.END) + " *********";
  h[5] = "-N.riga-" + string_of(111, '-');
  // Seven blanks put "N.fat." at 24, the date at 31 and the type at 55, the columns NPAGLINE
  // writes to.
  h[6] = pad(space(7) + "Riferim.  Data  N.fat. Data fat.   Totale fat. " + "Tipo Fattura - Cliente/Fornitore", 127);
  h[7] = string_of(6, '-') + "-P.Nota-" + string_of(105, '-');
}

void second_title(std::vector<std::string>& h) {
  const BooksRun& R = books();
  if (g.layout == UnpaidLayout::Books)
    h[4] = space(8) + "*** Dettaglio Incassi fatture di vendita e Paga" +
           "menti fatture d'acquisto dell'anno precedente. Periodo " + SHOWDATE(R.START) + " - " + SHOWDATE(R.END) +
           " **";
  else
    h[4] = "**** Dettaglio Incassi fatture di vendita e Pagamenti " +
           std::string("fatture d'acquisto dell'anno precedente. Periodo ") + SHOWDATE(R.START) + " - " +
           SHOWDATE(R.END) + " ****";
  mid_assign(h[6], 24, "N.fat. Data fat.      Importo  ");
  mid_assign(h[6], 55, "Tipo movimento - Cliente/Fornitore");
}

// The label of a class total.
const char* total_label(char cls) {
  // The register layout prints the total at 33 instead of 40, so its labels must stay within 32
  // characters.
  const bool books_layout = g.layout == UnpaidLayout::Books;
  switch (cls) {
    case '1': return books_layout ? "Totale fatture di vendita non riscosse" : "Totale fatture non riscosse";
    case '4': return books_layout ? "Totale fatture d'acquisto non pagate" : "Totale fatture non pagate";
    case '8': return books_layout ? "Totale incassi fatture anno precedente" : "Tot.incassi fatture anno prec.";
    case '9': return books_layout ? "Totale pagamenti fatture anno preced." : "Tot.pagamenti fatture anno pr.";
    default: return "";
  }
}

}  // namespace

void unpaid_layout(UnpaidLayout layout, std::function<void()> headings) {
  g.layout = layout;
  g.headings = std::move(headings);
}

std::string unpaid_work_name() { return "RWN" + mid(state().FIRMDIR, 6, 5); }

void unpaid_collection_closed() {
  if (g.work == Work::Open && dosfile::is_open(kChannel)) dosfile::close(kChannel);
  // Applies even when no row was collected, so a later pass over the journal cannot start a
  // collection. A failure stays recorded as such.
  if (g.work != Work::Failed) g.work = Work::Closed;
}

void NPAGCOLL() {
  SharedState& S = state();
  BooksRun& R = books();
  if (S.REGIME != 6 || g.work == Work::Closed || g.work == Work::Failed) return;
  const std::string& row = S.JRREC;
  std::string c = causal_code(row);
  // Looks for invoices dated in a calendar year before that of the book start.
  bool p = !below(char_at(row, 34), '0') && left(DATEKEY(mid(row, 29, 6)), 4) < left(DATEKEY(R.START), 4);
  if (p) {
    std::string d = mid(row, 17, 2) + mid(row, 15, 2);
    if (c[5] == '1' || c[5] == '4') {
      // An invoice row counts whatever its own date: it gets the start date and a settlement mark,
      // so the test below passes. The change stays in this local copy, and classify reads the code
      // afresh.
      d = mmdd(R.START);
      c[12] = '1';
    }
    // Compares month and day only, which relies on the book period lying within one calendar year.
    p = d >= mmdd(R.START) && d <= mmdd(R.END) && (c[12] == '1' || c[12] == '2');
  }
  // The second way in, open only when the unpaid detail was requested: an invoice need not be from
  // an earlier year here.
  if (!p && R.UNPAIDREQ) p = instr("2345N", std::string(1, char_at(row, 35))) > 0 && char_at(row, 36) == 'P';
  if (!p) return;
  if (g.work == Work::NotOpened) {
    std::string name = unpaid_work_name();
    int16_t mode = 129, ch = kChannel, len = 128;
    // The status is put back after the open, so a work file that cannot be opened costs only the
    // detail and does not leave an error for the book print.
    const int se = S.SE;
    WTKED004(name, mode, ch, len);
    const bool ok = S.SE == 0 && dosfile::is_open(kChannel);
    S.SE = se;
    if (!ok) {
      g.work = Work::Failed;
      R.UNPAIDREQ = false;
      return;
    }
    g.work = Work::Open;
  }
  try {
    // Records are numbered from 1 without gaps, which the reading loop of NPAGPRT counts on.
    dosfile::put(kChannel, ++g.written, pad(row, 128));
  } catch (const platform::RuntimeError&) {
    g.work = Work::Failed;
    R.UNPAIDREQ = false;
  }
}

void NPAGPRT() {
  SharedState& S = state();
  LibraryBlock& L = lib();
  BooksRun& R = books();
  frame::FrameState& f = frame::frame();
  if (S.REGIME != 6) return;
  std::string name = unpaid_work_name();
  {
    std::string probe = name;
    // The work file is created with the first collected row, so without one there is nothing to
    // print.
    if (DIRE(probe) == 0) return;
  }
  const int se = S.SE;
  int16_t mode = 128, ch = kChannel, len = 128;
  WTKED004(name, mode, ch, len);
  const bool ok = S.SE == 0 && dosfile::is_open(kChannel) && dosfile::records(kChannel) > 0;
  S.SE = se;
  if (ok) {
    // The detail's headings.
    R.REGMODE = true;
    if (g.layout == UnpaidLayout::Books) BOOKHDR();
    else if (g.headings) g.headings();
    std::vector<std::string>& h = f.HDR;
    // The titles write up to h[7], whatever number of lines the headings routine left.
    if (h.size() < 8) h.resize(8);
    first_title(h);
    f.LINECNT = 55;

    // The sort works in three steps through WSKEY and WSREC: this opening call with an empty key,
    // one call for each key with its record number, then calls with WSREC 0 that return the next
    // record number, or 0 at the end.
    L.WSKEY.clear();
    L.WSREC = 800;
    SORTRUN();
    const long n = dosfile::records(kChannel);
    std::string rec;
    for (long r = 1; r <= n; ++r) {
      dosfile::get(kChannel, r, rec);
      classify(rec);
      // Kind and key are written back because the sorted pass reads them from the record again.
      dosfile::put(kChannel, r, rec);
      L.WSKEY = mid(rec, 120, 8);
      L.WSREC = static_cast<int>(r);
      SORTRUN();
    }
    g.doc.clear();
    g.class_total = 0;
    g.class_printed = false;
    std::string prev_key;
    for (bool sentinel = false; !sentinel;) {
      L.WSREC = 0;
      SORTRUN();
      if (L.WSREC == 0) {
        sentinel = true;
        // An end record of highest bytes differs from each real key in class and document, so the
        // last document and the last total print through the ordinary path.
        rec = std::string(128, '\xff');
      } else {
        dosfile::get(kChannel, L.WSREC, rec);
        VDOEUR(rec);
        if (R.EURO) {
          mid_assign(rec, 47, mid(rec, 94, 10));
          mid_assign(rec, 59, mid(rec, 105, 9));
        }
      }
      const std::string key = mid(rec, 120, 8);
      // A new document: the previous one printed.
      const bool first = key != prev_key || prev_key.empty();
      // The order matters: the finished document is printed, and so added to the class total,
      // before g.doc is replaced and before a change of class prints that total.
      if (first) {
        if (!prev_key.empty()) {
          NPAGLINE();
          if (S.SE > 101) break;
        }
        g.doc = rec;
        g.doc_nothing = false;
      }
      // One row of kind "0" is enough to suppress the document, wherever it comes in the sequence.
      if (char_at(rec, 119) == '0') g.doc_nothing = true;
      else add_amounts(rec, first);
      // A new class: the previous one's total, the second title.
      if (prev_key.empty() || key[0] != prev_key[0]) {
        if (!prev_key.empty()) {
          NPAGTOT();
          if (S.SE > 101) break;
        }
        g.class_printed = false;
        g.cls = key[0];
        // Classes 8 and 9 share the second title, so it is set only on the first step into either,
        // not between them.
        if ((prev_key.empty() || below(prev_key[0], '8')) && (key[0] == '8' || key[0] == '9')) {
          second_title(h);
          f.LINECNT = 55;
        }
      }
      prev_key = key;
    }
    if (S.SE > 101) {
      // The sort is read to its end, which frees it.
      do {
        L.WSREC = 0;
        SORTRUN();
      } while (L.WSREC != 0);
    }
  } else {
    R.UNPAIDREQ = false;
  }
  // The channel is closed before the file is deleted. A failed deletion is ignored, as the list is
  // already done.
  if (dosfile::is_open(kChannel)) dosfile::close(kChannel);
  try {
    dosfile::kill(name + ".*");
  } catch (const platform::RuntimeError&) {
  }
}

void NPAGLINE() {
  BooksRun& R = books();
  const std::string& d = g.doc;
  // The Euro fields hold cents, so 12345 prints as 123,45; Lire are whole.
  double amount = R.EURO ? (val(mid(d, 94, 10)) + val(mid(d, 104, 10))) / 100 : val(mid(d, 47, 10)) + val(mid(d, 59, 9));
  const std::string picture = R.EURO ? "ZZ.ZZZ.ZZ9,99-" : "Z.ZZZ.ZZZ.ZZ9-";
  // A document that nets to zero prints no line but still marks the class, so its total appears
  // even as 0. A suppressed document does not.
  if (g.doc_nothing) amount = 0;
  else g.class_printed = true;
  if (amount == 0) return;
  // Tested before the number and the total change, so a refused line leaves both as they were.
  if (line_number_full()) return;
  g.class_total += amount;
  R.LINENO += 1;
  std::string line = space(kWidth);
  mid_assign(line, 1, STZ(R.LINENO, 305));
  mid_assign(line, 7, mid(d, 9, 2) + "-" + mid(d, 11, 2) + "-" + mid(d, 13, 2));
  mid_assign(line, 16, SHOWDATE(mid(d, 15, 4) + right(R.END, 2)));
  mid_assign(line, 24, STZ(val(mid(d, 23, 6)), 306));
  mid_assign(line, 31, SHOWDATE(mid(d, 29, 6)));
  mid_assign(line, 40, STP(amount, std::string(picture)));
  const bool plus = amount > 0;
  const char* label = "";
  switch (char_at(d, 120)) {
    case '1': label = plus ? "Vendita" : "Nota accr.a Cliente"; break;
    case '4': label = plus ? "Acquisto" : "Nota accr.a Fornitore"; break;
    case '8': label = plus ? "Incasso fatt." : "Storno incasso"; break;
    case '9': label = plus ? "Pagamento fatt." : "Storno Pagamento"; break;
    default: break;
  }
  mid_assign(line, 55, label);
  const std::string name = counterpart_name(d);
  if (!name.empty()) {
    long at = 64;
    // A long label runs into the name's column. "Pagamento fatt." fills 55-69, the first double
    // blank is at 70, and the name starts at 71; after "Vendita" it starts at 64.
    if (mid(line, 64, 2) != "  ") {
      const long dbl = instr(64, line, "  ");
      at = dbl > 0 ? dbl + 1 : kWidth + 1;
    }
    line = left(line, at - 1) + name;
    line = pad(left(line, kWidth), kWidth);
  }
  print_line(line);
}

void NPAGTOT() {
  SharedState& S = state();
  BooksRun& R = books();
  frame::FrameState& f = frame::frame();
  // Cleared before the early return too, so each class starts from zero even when the one before
  // printed nothing.
  const double total = g.class_total;
  g.class_total = 0;
  if (!g.class_printed) return;
  const std::string picture = R.EURO ? "ZZ.ZZZ.ZZ9,99-" : "Z.ZZZ.ZZZ.ZZ9-";
  std::string line = space(kWidth);
  mid_assign(line, 40, string_of(14, '-'));
  f.LINECNT = static_cast<int16_t>(-f.LINECNT);
  print_line(line);
  if (S.SE > 101) return;
  line = space(kWidth);
  mid_assign(line, 1, total_label(g.cls));
  mid_assign(line, g.layout == UnpaidLayout::Books ? 40 : 33, STP(total, std::string(picture)));
  f.LINECNT = static_cast<int16_t>(-f.LINECNT);
  print_line(line, 2);
}

void DOCNOSUF() {
  SharedState& S = state();
  LibraryBlock& L = lib();
  const BooksRun& R = books();
  const char cls = char_at(L.WSKEY, 6);
  if ((cls != '1' && cls != '2') || frame::frame().SHEETOUT) return;
  const std::string y = YEAR4(mid(S.JRREC, 33, 2));
  if (y < "2013") return;
  if (R.SECTSUF) {
    const std::string keep = L.WFIELD;
    // WTKEDFNR takes the register's section and returns its suffix in the same field, so the
    // caller's WFIELD is saved around it.
    L.WFIELD = mid(S.JRREC, 123, 2);
    WTKEDFNR();
    L.WKEY += L.WFIELD;
    L.WFIELD = keep;
  }
  // The year goes on after the suffix, with the number's leading blanks removed: "  123" with
  // suffix "A" in 2024 becomes " 2024/123A".
  if (R.YEARPFX) L.WKEY = " " + y + "/" + ltrim(L.WKEY);
}

void DESCIXX() {
  std::string& row = state().JRREC;
  // The text behind the tag moves left over it. The 26 characters end at 93, just before the Euro
  // amounts.
  if (mid(row, 68, 3) == "IXX") mid_assign(row, 68, pad(ltrim(mid(row, 71, 23)) + "   ", 26));
}

void ACCNAME() {
  SharedState& S = state();
  BooksRun& R = books();
  const std::string code = lib().WFIELD;
  // Leaves NAME as it was, which is why counterpart_name blanks it before the call.
  if (code < "0") return;
  R.NAME = space(63);
  const int rec = ACCFIND(code);
  S.WK12 = rec > 0 ? rec : 0;
  if (rec <= 0 || !read_archive_record(rec)) return;
  const std::string& a = S.ARREC;
  const bool longform = R.WK5 != 0, reg = R.REGMODE;
  const long slash = instr(mid(a, 18, 63), "/");
  long len;
  if (longform && reg) {
    len = 63;
  } else {
    // Without a "/" the name is the record's 18-48, the address following it.
    len = slash > 0 ? slash - 1 : 31;
    if (len < 0) len = longform || reg ? 33 : 29;
    else if (len > 29 && !longform && !reg) len = 29;
  }
  R.NAME = pad(mid(a, 18, len), 63);
  if (below(R.NAME[0], ' ')) R.NAME = space(63);
  if (!(longform && !reg && slash > 0)) return;
  // Journal layout, long form: the address from column 32.
  const std::string address = mid(a, len + 19, 62 - len);
  mid_assign(R.NAME, 32, address);
  if (instr(address, "/") == 0) {
    mid_assign(R.NAME, 16, space(48));
    return;
  }
  long q = instr(32, R.NAME, "/");
  long at = q;
  // A "/" right at 32 means there is no street. It is removed and the rest moves left, so the
  // postal code starts at 32 and the position before it is 31.
  if (q == 32) {
    R.NAME = left(R.NAME, 31) + mid(R.NAME, 33) + " ";
    at = 31;
  } else {
    R.NAME[static_cast<size_t>(q - 1)] = '-';
  }
  // Parts the code from the town only when column 63 is blank, so the insertion cuts off no text.
  if (digit(char_at(R.NAME, at + 5)) && char_at(R.NAME, at + 6) != ' ' && char_at(R.NAME, 63) == ' ')
    insert_at(R.NAME, at + 6, " ");
  // With two blanks left at the end, the dash gets a blank on either side: "VIA ROMA 1-00100 ROMA"
  // becomes "VIA ROMA 1 - 00100 ROMA".
  if (q > 32 && right(R.NAME, 2) == "  ") {
    R.NAME[static_cast<size_t>(q - 1)] = ' ';
    insert_at(R.NAME, q, " -");
  }
}

}  // namespace vardo::books
