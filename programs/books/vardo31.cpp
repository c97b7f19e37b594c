// Sections: the reader; the start (options, run conditions, continuity, page
// set-up); the ordering pass; the print pass; the program.
#include "programs/books/vardo31.hpp"

#include <cmath>
#include <string>

#include "accounting/archives/records.hpp"
#include "library/core/basic.hpp"
#include "library/core/resets.hpp"
#include "library/core/state.hpp"
#include "library/format/xdate.hpp"
#include "library/input/keypause.hpp"
#include "library/screen/wtked100.hpp"
#include "platform/console.hpp"
#include "platform/dosfile.hpp"
#include "platform/keyboard.hpp"
#include "programs/books/bookhdr.hpp"
#include "programs/books/books.hpp"
#include "programs/books/docexp.hpp"
#include "programs/books/rowproc.hpp"
#include "programs/books/sortrun.hpp"
#include "programs/frame/frame.hpp"

namespace vardo {
namespace {

namespace dosfile = platform::dosfile;
using std::string;

// What the program's own steps share beside the books' run state.
struct Run31 {
  long RECNO = 0;         // record number of the reader
  bool at_end = false;    // the reader passed the last record
  bool novat = false;     // option 99 "N": no VAT settlement work for this book
  string vat_start;       // the firm's VAT period, DDMMYY
  string vat_end;
  string LASTVPR;         // journal position of the last printed row of state blank
  bool rows_read = false; // the ordering pass accepted a row
  string FIRMORIG;        // the firm's status record before the options went in
  bool saved = false;     // FIRMORIG taken
};

Run31 g_run;
ModuleReset g_reset{"VARDO31", [] { g_run = Run31{}; }};

bool escape_waiting() {
  platform::peek_input();
  auto k = platform::keyboard::take();
  return k && k->ch == 27;
}

string two(int v) { return right("0" + std::to_string(v), 2); }

// --- the reader ---------------------------------------------------------------------

// Whether a row is marked for the VAT period before its own: "V" at 57, or an
// EU register row dated from the start of the VAT period before the one of
// the book end.
bool marked(const string& row) {
  if (char_at(row, 57) == 'V') return true;
  if (char_at(row, 35) != 'C') return false;
  const books::BooksRun& R = books::books();
  const string digit = mid(books::firm_status(), 252, 1);
  const string before = PREVDAY(PERIODSTART(digit + mid(R.END, 3, 4)));
  return books::row_date_key(row) >= DATEKEY(PERIODSTART(digit + mid(before, 3, 4)));
}

// A row dated outside the book period: accepted only while the firm's VAT
// data is current and the causal has a VAT class; in the year of the book end
// not after the firm's VAT period, nor before it unmarked.
bool outside_accepted(const string& row) {
  const books::BooksRun& R = books::books();
  if (!R.vat_current || g_run.novat) return false;
  if (books::causal_code(row)[5] == '0') return false;
  const string& firm = books::firm_status();
  if (mid(firm, 258, 2) != mid(firm, 50, 2)) return true;
  const string k = books::row_date_key(row);
  if (k > DATEKEY(g_run.vat_end)) return false;
  return k >= DATEKEY(g_run.vat_start) || marked(row);
}

}  // namespace

namespace books {

void jrnread_rewind() {
  g_run.RECNO = 0;
  g_run.at_end = false;
}

void JRNREAD() {
  SharedState& S = state();
  LibraryBlock& L = lib();
  const BooksRun& R = books();
  if (escape_waiting()) {
    S.SE = 103;
    return;
  }
  for (;;) {
    ++g_run.RECNO;
    if (g_run.RECNO > dosfile::records(1)) {
      g_run.at_end = true;
      L.WSREC = 0;
      S.JRREC = string(128, ' ');
      return;
    }
    read_journal_row(g_run.RECNO);
    const string& r = S.JRREC;
    if (r[0] != 'F' || (r[1] != ' ' && r[1] != 'A' && r[1] != 'B') || mid(r, 13, 2) < "01") continue;
    if (R.REG123 && mid(r, 19, 3) < "001") continue;
    EUROROW();
    const string read = S.JRREC;
    const int note = deferred_register(S.JRREC);
    unsuspended_register(S.JRREC);
    if (note != 0) S.JRREC = read;
    if (note != 2 && !inside_book(S.JRREC) && !outside_accepted(S.JRREC)) continue;
    L.WSREC = static_cast<int>(g_run.RECNO);
    return;
  }
}

}  // namespace books

namespace {

// --- the start --------------------------------------------------------------------------

string option(int k, int n) {
  const SharedState& S = state();
  return pad(mid(S.CA, S.P21 + k, n), n);
}

}  // namespace

void books::run_conditions() {
  SharedState& S = state();
  books::BooksRun& R = books::books();
  const string& firm = books::firm_status();
  const string& first = books::first_status();
  R = books::BooksRun{};
  R.START = option(0, 6);
  R.END = option(15, 6);
  R.FINAL = char_at(firm, 241) == 'B';
  const string y = mid(R.START, 5, 2);
  R.REGMODE = S.REGIME > 0 && books::below(char_at(firm, 236), 'X') && (S.REGIME != 5 || (y >= "50" && y <= "90"));
  R.INORDER = char_at(firm, 250) != '7' && char_at(firm, 250) != '8' && char_at(firm, 237) != 'D';
  R.ANNUAL = instr("2367", mid(firm, 251, 1)) > 0 && char_at(firm, 251) != ' ';
  R.EURO = option(103, 1) == "E";
  R.REG123 = S.REGIME >= 1 && S.REGIME <= 3 && R.REGMODE;
  R.RESUME = trim(option(83, 7)).empty() ? "" : option(83, 7);
  R.DATESDIFF = R.START != R.END || !R.RESUME.empty() || char_at(firm, 230) == 'R';
  R.INDETR = books::indeductible_label(first, R.START);
  const bool from2013 = YEAR4(mid(R.END, 5, 2)) >= "2013";
  R.SECTSUF = mid(first, 246, 1) > "1" && from2013;
  R.YEARPFX = mid(first, 242, 1) == "1" && from2013;
  R.USEDGOODS = char_at(firm, 229) >= '2' && char_at(firm, 229) <= '8';
  R.FIXDATE = option(92, 6) > "000000" ? option(92, 6) : "";
  R.FYEND = mid(books::fiscal_range(), 11, 2);
  R.register_pass = R.REGMODE;
  if (!R.REGMODE) {
    R.CARRYD = val(option(53, 12));
    R.CARRYA = val(option(68, 12));
  }
  g_run.novat = option(99, 1) == "N";
}

namespace {

// Options that are not dates, or a start after the end: nothing to print.
bool dates_valid() {
  const books::BooksRun& R = books::books();
  auto is_date = [](const string& d) {
    if (d.size() != 6 || d.find_first_not_of("0123456789") != string::npos) return false;
    const int day = static_cast<int>(val(left(d, 2))), month = static_cast<int>(val(mid(d, 3, 2)));
    return month >= 1 && month <= 12 && day >= 1 && day <= month_length(month, static_cast<int>(val(YEAR4(right(d, 2)))));
  };
  return is_date(R.START) && is_date(R.END) && DATEKEY(R.START) <= DATEKEY(R.END);
}

// Continuity with the last final book: a gap between its end and the new
// start refuses the run.
void continuity() {
  const books::BooksRun& R = books::books();
  const string& firm = books::firm_status();
  const string last = mid(firm, 46, 6);
  if (!R.FINAL || val(last) == 0) return;
  const string next = NEXTDAY(last);
  if (DATEKEY(R.START) > DATEKEY(next))
    frame::refuse("*Bollato dal " + SHOWDATE(next) + " al " + SHOWDATE(PREVDAY(R.START)) + " non stampato");
}

// The options into the firm's book data: start, end, carried totals, first
// page and line.
void book_data() {
  string& firm = books::firm_status();
  if (firm.size() < 366) firm.resize(366, ' ');
  mid_assign(firm, 40, option(0, 6));
  mid_assign(firm, 46, option(15, 6));
  mid_assign(firm, 52, option(53, 12));
  mid_assign(firm, 64, option(68, 12));
  mid_assign(firm, 76, option(37, 5));
  mid_assign(firm, 81, option(45, 5));
  books::books().EURO ? mid_assign(firm, 365, "E") : mid_assign(firm, 365, "L");
}

// The firm's VAT period (default: the journal start month) and whether the
// VAT data is current for the book without a new computation.
void vat_period() {
  books::BooksRun& R = books::books();
  string& firm = books::firm_status();
  const string digit = mid(firm, 252, 1);
  if (val(mid(firm, 256, 4)) == 0) {
    int month = static_cast<int>(val(mid(firm, 14, 2))) + (digit != "0" ? 2 : 0);
    mid_assign(firm, 256, two(month) + mid(firm, 16, 2));
  }
  g_run.vat_start = PERIODSTART(digit + mid(firm, 256, 4));
  g_run.vat_end = PERIODEND(digit + mid(firm, 256, 4));
  const string s = DATEKEY(R.START), e = DATEKEY(R.END);
  const bool inside_firm = !R.ANNUAL && s >= DATEKEY(g_run.vat_start) && e <= DATEKEY(g_run.vat_end) &&
                           char_at(firm, 260) != '+';
  const string own = digit + mid(R.END, 3, 4);
  const bool inside_own = s >= DATEKEY(PERIODSTART(own)) && e < DATEKEY(PERIODEND(own));
  R.vat_current = inside_firm || inside_own;
}

// The page set-up beyond the frame's: 8 lines per inch, the left margin, the
// page and line numbers of the options.
void page_setup() {
  frame::FrameState& f = frame::frame();
  books::BooksRun& R = books::books();
  int pagelen = f.pagelen;
  if (f.SHEETOUT && pagelen > 66) pagelen = 66;
  int body = pagelen - 16;
  if (f.DENSITY == 'S') body = static_cast<int>(std::lround(body * 1.33));
  f.BODYLEN = static_cast<int16_t>(body);
  f.LINECNT = static_cast<int16_t>(body + 1);
  if (f.DENSITY == 'C' && !instr("EFPVW", string(1, f.DEST))) f.LEFTMARGIN = 5;
  if (f.DEST == 'I' || f.DEST == 'J') f.LEFTMARGIN = 7;
  f.page_prefix = ltrim(option(30, 4));
  f.PAGENO = static_cast<int>(val(option(37, 5))) - 1;
  R.PAGENO = static_cast<float>(f.PAGENO);
  R.LINENO = static_cast<float>(val(option(45, 5)) - 1);
}

// The run ends without printing: " Nulla da stampare.".
[[noreturn]] void nothing() {
  lib().WMASK = " Nulla da stampare.";
  frame::frame_end();
}

void stop_interrupted() { frame::refuse("*" + lib().P4 + " Stampa interrotta"); }

// --- the ordering pass ---------------------------------------------------------------------

void out_of_order() {
  SharedState& S = state();
  books::BooksRun& R = books::books();
  R.INORDER = false;
  frame::FrameState& f = frame::frame();
  if (f.FIRMREC.size() >= 237) mid_assign(f.FIRMREC, 237, "D");
  if (g_run.FIRMORIG.size() >= 237) mid_assign(g_run.FIRMORIG, 237, "D");
  if (S.FIRM.size() > 1 && S.FIRM[1].size() >= 237) mid_assign(S.FIRM[1], 237, "D");
  if (R.FINAL) frame::refuse("*Primanota non riordinata: stampa inibita");
  S.MSG = "*Primanota non riordinata. Stampa di prova";
  WTKED100();
  pause_or_key(2);
}

void ordering_pass() {
  SharedState& S = state();
  LibraryBlock& L = lib();
  books::BooksRun& R = books::books();
  L.WMASK.clear();
  L.WPKEY.clear();
  L.WSKEY.clear();
  L.WSORD = 0;
  books::jrnread_rewind();
  const string low(2, '\0');
  string prev;
  for (;;) {
    books::JRNREAD();
    if (S.SE == 103) stop_interrupted();
    if (S.SE > 200) frame::refuse(S.MSG);
    if (L.WSREC == 0) break;
    g_run.rows_read = true;
    const string& r = S.JRREC;
    string key;
    if (S.WK2 != 0) {
      key = books::row_date_key(r) < DATEKEY(R.START) ? low : string(2, '\xff');
    } else {
      key = string(1, static_cast<char>(val(mid(r, 17, 2)))) + string(1, static_cast<char>(val(mid(r, 15, 2))));
    }
    if (R.INORDER && !prev.empty() && key > low && prev > low && key < prev) out_of_order();
    prev = key;
    L.WSKEY = key;
    books::SORTRUN();
  }
}

// --- the print pass --------------------------------------------------------------------------

// The postings of an expanded row as posting rows, through the row processing.
void post(const string& element, int row_of_document) {
  SharedState& S = state();
  books::BooksRun& R = books::books();
  for (size_t p = 128, j = 1; p + 16 <= element.size() && element.substr(p, 5) > "00000"; p += 16, ++j) {
    const string posting = element.substr(p, 16);
    string row = element.substr(0, 128);
    mid_assign(row, 37, string(31, ' '));
    mid_assign(row, posting[5] == '-' ? 42 : 37, posting.substr(0, 5));
    const string digits = number_text(val(mid(posting, 7, 10)));
    mid_assign(row, 47, string(10 - std::min<size_t>(10, digits.size()), '0') + digits);
    if (posting[15] == 'I') mid_assign(row, 57, trim(mid(element, 57, 2)).empty() ? "**" : mid(element, 57, 2));
    S.JRREC = row;
    R.posting_pass = true;
    R.row_of_document = row_of_document;
    R.posting_of_row = static_cast<int>(j);
    books::ROWPROC();
    if (S.SE > 101) return;
  }
}

}  // namespace

bool books::print_row() {
  SharedState& S = state();
  books::BooksRun& R = books::books();
  // The register code as read stays at 123-124 (the document-number suffix
  // reads it); an EU register "C" is "R9" from here on.
  mid_assign(S.JRREC, 123, mid(S.JRREC, 35, 2));
  if (char_at(S.JRREC, 35) == 'C') mid_assign(S.JRREC, 35, "R9");
  const string row = S.JRREC;
  if (R.REGMODE) {
    string copy = row;
    if (trim(mid(copy, 57, 2)).empty() && books::causal_code(copy)[5] > '0') mid_assign(copy, 57, "**");
    S.JRREC = R.loop_copy = copy;
    R.register_call = true;
    R.posting_pass = false;
    books::ROWPROC();
    R.register_call = false;
    S.JRREC = row;
    if (S.SE > 101) return false;
  }
  return books::expand_and_post();
}

void books::print_end() {
  SharedState& S = state();
  S.JRREC = string(128, ' ');
  if (!books::expand_and_post()) return;
  S.JRREC = string(128, ' ') + "1";
  books::books().posting_pass = true;
  books::ROWPROC();
}

bool books::expand_and_post() {
  books::DOCEXP();
  const books::BooksRun& R = books::books();
  for (size_t i = 1; i <= 10 && !R.OUT[i].empty(); ++i) {
    post(R.OUT[i], static_cast<int>(i));
    if (state().SE > 101) return false;
  }
  return true;
}

namespace {

// The next row of the print pass in JRREC; false at the end.
bool next_row() {
  SharedState& S = state();
  LibraryBlock& L = lib();
  if (books::books().INORDER) {
    books::JRNREAD();
    if (S.SE == 103) stop_interrupted();
    if (S.SE > 200) frame::refuse(S.MSG);
    return L.WSREC != 0;
  }
  L.WSREC = 0;
  books::SORTRUN();
  if (L.WSREC == 0) return false;
  read_journal_row(L.WSREC);
  books::EUROROW();
  const string read = S.JRREC;
  const int note = books::deferred_register(S.JRREC);
  books::unsuspended_register(S.JRREC);
  if (note != 0) S.JRREC = read;
  return true;
}

void print_pass() {
  SharedState& S = state();
  books::BooksRun& R = books::books();
  books::BOOKHDR();
  books::jrnread_rewind();
  while (next_row()) {
    if (R.FINAL && char_at(S.JRREC, 2) == ' ' && !books::after_book(S.JRREC)) g_run.LASTVPR = mid(S.JRREC, 9, 6);
    if (!books::print_row()) return;
  }
  books::print_end();
}

}  // namespace

// --- the program --------------------------------------------------------------------------------

void VARDO31() {
  SharedState& S = state();
  g_run = Run31{};
  books::books() = books::BooksRun{};
  frame::Hooks hooks;
  hooks.options = [] {
    books::run_conditions();
    if (!dates_valid()) nothing();
    continuity();
    g_run.FIRMORIG = books::firm_status();
    g_run.saved = true;
    book_data();
  };
  hooks.report = [] {
    lib().P4 = books::books().FINAL ? "BOLLATO" : "GIORN-PROVA";
    lib().WOUT = "01" + right("0" + std::to_string(state().PAGELEN), 2);
  };
  hooks.page = books::book_page;
  hooks.closing = [] {
    for (int c : {3, 4, 5, 6})
      if (dosfile::is_open(c)) dosfile::close(c);
    // The book data of the options stays only in a final run that was done;
    // any other end gives the firm record back as it was (the out-of-order
    // mark kept).
    string& firm = books::firm_status();
    if (g_run.saved && char_at(firm, 241) != 'b') firm = g_run.FIRMORIG;
  };
  frame::frame_start(31, hooks);
  page_setup();
  vat_period();
  if (dosfile::records(1) == 0) nothing();
  ordering_pass();
  if (!g_run.rows_read) nothing();
  print_pass();
  if (S.SE > 101) lib().WMASK = "*" + lib().P4 + " Stampa interrotta";
  else if (!frame::frame().HEADDONE) lib().WMASK = " Nulla da stampare.";
  frame::frame_end();
}

}  // namespace vardo
