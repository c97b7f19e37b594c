// Sections: the reader; the start (options, run conditions, continuity, page
// set-up); the ordering pass; the print pass; the program.
#include "programs/books/vardo31.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "accounting/archives/firmheader.hpp"
#include "accounting/archives/records.hpp"
#include "accounting/archives/vdobod.hpp"
#include "library/core/basic.hpp"
#include "library/core/progswitch.hpp"
#include "library/core/resets.hpp"
#include "library/core/state.hpp"
#include "library/files/channelguard.hpp"
#include "library/files/wtked004.hpp"
#include "library/format/xdate.hpp"
#include "library/input/keypause.hpp"
#include "library/input/wtked602.hpp"
#include "library/input/wtkmouse.hpp"
#include "library/screen/screentext.hpp"
#include "library/screen/wtked100.hpp"
#include "platform/console.hpp"
#include "platform/dosdir.hpp"
#include "platform/dosfile.hpp"
#include "platform/dospath.hpp"
#include "platform/runerror.hpp"
#include "platform/keyboard.hpp"
#include "programs/books/bookhdr.hpp"
#include "programs/books/books.hpp"
#include "programs/books/docexp.hpp"
#include "programs/books/npag.hpp"
#include "programs/books/rowproc.hpp"
#include "programs/books/sortrun.hpp"
#include "programs/books/vdobol.hpp"
#include "programs/books/vdoesp.hpp"
#include "accounting/vat/vdoiva.hpp"
#include "programs/frame/frame.hpp"
#include "programs/vat/recompute.hpp"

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
  string ENDMSG;          // the outcome of a normal end ("" a refusal or an interruption)
  bool normal_end = false;  // the run reached its normal end
  char currency = ' ';    // position 365 of the first firm element at the start
  bool vat_ran = false;   // the VAT computation ran and its figures went into the firm record
  bool fiscal_journal = false;  // the user chose the fiscal-year journal after a failed computation
  string other_archive;   // the other fiscal year's general archive ("" none)
  bool other_in_use = false;  // the other year's folder holds files
  bool ordering = false;  // the reader serves the ordering pass
  bool ventilating = false;   // the ventilation recomputation is set up: rows go to VDOIVI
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

// The ordering pass hands each row to the VAT step machines the
// recomputation set up: the ventilation takes every row, the used-goods
// scheme (but the flat-rate one alone) the rows dated before the book. False
// when a step failed (SE and MSG as it left them).
bool vat_steps_for_row() {
  SharedState& S = state();
  const books::BooksRun& R = books::books();
  vat::VatSteps& steps = vat::vat_steps();
  if (g_run.ventilating) {
    lib().WVATOP = 19;
    S.SE = 0;
    steps.vdoivi();
    if (S.SE != 0) return false;
  }
  const int regime = vat::used_goods_regime(books::firm_status());
  if (regime != 0 && regime != 3 && books::row_date_key(S.JRREC) < DATEKEY(R.START)) {
    lib().WVATOP = 11;
    S.SE = 0;
    steps.vdoibu();
    if (S.SE != 0) return false;
  }
  return true;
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
    NPAGCOLL();
    const string read = S.JRREC;
    const int note = deferred_register(S.JRREC);
    unsuspended_register(S.JRREC);
    if (g_run.ordering && !vat_steps_for_row()) return;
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
  SharedState& S = state();
  const books::BooksRun& R = books::books();
  string& firm = books::firm_status();
  if (!R.FINAL) return;
  bool looked = false;
  for (;;) {
    const string last = mid(firm, 46, 6);
    if (val(last) == 0) return;
    const string next = NEXTDAY(last);
    if (DATEKEY(R.START) <= DATEKEY(next)) return;
    if (!looked) {
      // The previous fiscal year may hold a later book (stored there by the last final run).
      looked = true;
      string yy;
      if (mid(firm, 86, 2) > "00") yy = mid(firm, 90, 2);
      else if (mid(firm, 12, 2) > "00") yy = mid(firm, 16, 2);
      string past = S.FIRMDIR;
      mid_assign(past, 5, "P");
      const string name = past + "ARCOG." + two((static_cast<int>(val(yy)) + 99) % 100);
      if (!yy.empty() && platform::dospath::file_exists(name)) {
        string rec;
        try {
          ChannelGuard guard;
          const int ch = dosfile::freefile();
          dosfile::open(ch, name, dosfile::open_kind(1), 128);
          guard.own(ch);
          dosfile::get(ch, 1, rec);
        } catch (const platform::RuntimeError&) {
          rec.clear();
        }
        if (!rec.empty() && DATEKEY(mid(rec, 48, 6)) > DATEKEY(last)) {
          mid_assign(firm, 40, mid(rec, 42, 12));
          continue;
        }
      }
    }
    frame::refuse("*Bollato dal " + SHOWDATE(next) + " al " + SHOWDATE(PREVDAY(R.START)) + " non stampato");
  }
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

// A one-character answer, "S" or "N", at (row, col), taken when Enter
// leaves the field holding the value it was edited from; 0 on Esc or F5.
char answer(int row, int col, char initial) {
  SharedState& S = state();
  LibraryBlock& L = lib();
  string value(1, initial);
  for (;;) {
    print_at(row, col, value, 15, 0);
    edit_plain_field(row, col, 1);
    if (S.KEY == 11 || S.KEY == 5) return 0;
    const string v = ucase(left(L.WFIELD, 1));
    if (v != "S" && v != "N") continue;
    if (S.KEY == -1 && v == value) return v[0];
    value = v;
  }
}

// The unpaid-invoice work files of the firm deleted; the detail offered when
// a professional's book ends on the fiscal-year end (message 966).
void unpaid_request() {
  SharedState& S = state();
  books::BooksRun& R = books::books();
  if (S.REGIME <= 2) return;
  try {
    dosfile::kill("RWN?????.*");
  } catch (const platform::RuntimeError&) {
  }
  if (S.REGIME != 6 || DATEKEY(R.END) != DATEKEY(mid(books::fiscal_range(), 7, 6))) return;
  S.MSG = "966";
  WTKED100();
  const char a = answer(10, 77, 'N');
  S.MSG.clear();
  WTKED100();
  if (a == 0) {
    lib().P4 = R.FINAL ? "BOLLATO" : "GIORN-PROVA";
    lib().WMASK = "*" + lib().P4 + " Stampa interrotta";
    S.SE = 103;
    frame::frame_end();
  }
  R.UNPAIDREQ = a == 'S';
}

// The run ends without printing: " Nulla da stampare.".
[[noreturn]] void nothing() {
  lib().WMASK = " Nulla da stampare.";
  frame::frame_end();
}

void stop_interrupted() { frame::refuse("*" + lib().P4 + " Stampa interrotta"); }

// The years' folders of the firm: the past-year twin of a current folder
// emptied of stray files and removed when it holds no year's archive; a past
// year printed without its current year refused or warned; in a final run
// the other year's general archive held on channel 4 and, printing a past
// year, its book data brought in line with the current year's.
void fiscal_year_continuity() {
  SharedState& S = state();
  books::BooksRun& R = books::books();
  string& firm = books::firm_status();
  const bool current = char_at(S.FIRMDIR, 5) == 'E';
  string other = S.FIRMDIR;
  mid_assign(other, 5, current ? "P" : "E");
  string ext;
  if (current && !platform::dospath::find_files("VARDOARC.*").empty()) {
    string yy;
    if (mid(firm, 86, 2) > "00") yy = mid(firm, 90, 2);
    else if (mid(firm, 12, 2) > "00") yy = mid(firm, 16, 2);
    if (!yy.empty()) ext = "." + two((static_cast<int>(val(yy)) + 99) % 100);
  }
  const string folder = left(other, static_cast<long>(other.size()) - 1);
  std::vector<string> files;
  bool listed = false;
  try {
    listed = platform::dosdir::is_folder(folder);
    if (listed) files = platform::dospath::folder_files(folder);
  } catch (const platform::RuntimeError&) {
    listed = false;
  }
  if (current && listed && !files.empty()) {
    // A past-year folder without a year's archive: its stray files go, then the folder.
    bool data = false;
    for (const string& f : files)
      for (const char* pattern : {"ARCOG.*", "INCOG1.*", "ARCOG", "INCOG1"})
        if (platform::dospath::wildcard_match(pattern, ucase(f))) data = true;
    bool subfolders = true;
    try {
      subfolders = !platform::dospath::find_folders(other + "*.*").empty();
    } catch (const platform::RuntimeError&) {
    }
    if (!data && !subfolders) {
      try {
        for (const string& f : files) dosfile::kill(other + f);
      } catch (const platform::RuntimeError&) {
      }
      pause_or_key(2);
      books::RD(folder);
      files.clear();
      listed = false;
    }
  }
  g_run.other_archive = other + "ARCOG" + ext;
  g_run.other_in_use = listed && !files.empty();
  if (!listed || files.empty()) {
    if (current || platform::dosdir::is_folder(folder)) return;
    if (DATEKEY(R.END) < DATEKEY(mid(books::fiscal_range(), 7, 6))) frame::refuse("*Manca esercizio attuale: stampa inibita");
    const int se = S.SE;
    S.MSG = "-Attenzione manca esercizio attuale!";
    WTKED100();
    pause_or_key(2);
    S.SE = se;
    return;
  }
  if (!R.FINAL) return;
  string name = g_run.other_archive;
  int16_t mode = 28, ch = 4, len = 128;
  WTKED004(name, mode, ch, len);
  if (S.SE != 0) frame::refuse(current ? "*Esercizio precedente inaccessibile" : "*Esercizio successivo inaccessibile");
  S.SE = 0;
  if (current) return;
  // A past year's book against the current year's.
  string rec;
  dosfile::get(4, 1, rec);
  string cur_place = mid(rec, 78, 10);
  if (char_at(cur_place, 1) == '+') mid_assign(cur_place, 1, "0");
  const string cur = DATEKEY(mid(rec, 48, 6)) + cur_place;
  const string mine = DATEKEY(mid(firm, 46, 6)) + mid(firm, 76, 10);
  auto zero_current = [&] {
    mid_assign(rec, 54, string(34, '0'));
    dosfile::put(4, 1, rec);
  };
  if (val(mid(rec, 48, 6)) == 0 || (cur < mine && DATEKEY(mid(rec, 48, 6)) < DATEKEY(mid(rec, 88, 6)))) {
    zero_current();
  } else if (cur > mine) {
    if (mid(rec, 48, 6) == mid(firm, 46, 6)) {
      zero_current();
    } else {
      mid_assign(firm, 40, mid(rec, 42, 46));
      mid_assign(g_run.FIRMORIG, 40, mid(rec, 42, 46));
      S.MSG = "467";
      WTKED100();
      frame::refuse(" Estremi dell'ultimo bollato aggiornati");
    }
  }
}

// The VAT data brought up to the book's end before printing, when the
// firm's VAT period does not already cover the book: VDOIVA on a work copy
// of the firm record asked for the VAT period of the book end. A computation
// that is not possible in the last past year may go on with the fiscal-year
// journal when the user says so (message 761); any other failure refuses the
// run with its message.
void vat_computation() {
  SharedState& S = state();
  LibraryBlock& L = lib();
  books::BooksRun& R = books::books();
  string& firm = books::firm_status();
  if (R.vat_current) return;
  int month = static_cast<int>(val(mid(R.END, 3, 2)));
  if (mid(firm, 252, 1) != "0") month = ((month - 1) / 3 + 1) * 3;
  const string target = two(month) + mid(R.END, 5, 2);
  string text;
  if (R.ANNUAL) text = "Ricostruzione primanota annuale...";
  else if (char_at(firm, 260) == '+') text = "Calcolo Iva al " + left(target, 2) + "/" + right(target, 2) + "...";
  else
    text = "Spostamento Iva da " + mid(firm, 256, 2) + "/" + mid(firm, 258, 2) + " a " + left(target, 2) + "/" +
           right(target, 2) + "...";
  bool confirmed = false;  // the user asked once to try again
  for (;;) {
    S.MSG = text;
    WTKED100();
    L.WROW = firm;
    mid_assign(L.WROW, 256, target + "<");
    S.SE = 0;
    VDOIVA();
    const string folder = S.FIRMDIR;
    if (S.SE == 206 && R.FINAL && char_at(folder, 5) == 'E' && dosfile::is_open(4)) {
      // The period reaches into the past year: once more on the past year's header.
      std::array<string, 3> h;
      for (int r = 0; r < 3; ++r) dosfile::get(4, r + 1, h[static_cast<size_t>(r)]);
      const string past = status_from_header(left(firm, 6), h);
      mid_assign(L.WROW, 7, mid(past, 7, 360));
      mid_assign(L.WROW, 256, target + "<");
      mid_assign(S.FIRMDIR, 5, "P");
      S.SE = 0;
      VDOIVA();
      S.FIRMDIR = folder;
    }
    if (S.SE == 0) {
      mid_assign(firm, 256, mid(L.WROW, 256, 40));
      const string digit = mid(firm, 252, 1);
      g_run.vat_start = PERIODSTART(digit + mid(firm, 256, 4));
      g_run.vat_end = PERIODEND(digit + mid(firm, 256, 4));
      R.vat_current = true;
      g_run.vat_ran = true;
      return;
    }
    const int failure = S.SE;
    const string message = S.MSG;
    try {
      dosfile::kill(S.FIRMDIR + "INCOG1.ANN");
    } catch (const platform::RuntimeError&) {
    }
    if (failure == 210 && !g_run.novat) {
      books::VDOESP();
      if (S.SE == -3) {
        S.MSG = message;
        WTKED100();
        pause_or_key(2);
        S.MSG = "761";
        WTKED100();
        if (S.SE == 999) frame::refuse("*Calcolo IVA non disponibile");
        const char a = answer(14, 73, 'N');
        S.MSG.clear();
        WTKED100();
        if (a != 'S') frame::refuse("*IVA non disponibile: interruzione dell'utente");
        g_run.fiscal_journal = true;
        S.SE = 0;
        return;
      }
    }
    // The other year's archive may be what the computation could not read.
    if (!dosfile::is_open(4) && !g_run.other_archive.empty()) {
      string name = g_run.other_archive;
      int16_t mode = 28, ch = 4, len = 128;
      WTKED004(name, mode, ch, len);
      const bool opened = S.SE == 0;
      if (opened && !R.FINAL) dosfile::close(4);
      const bool current = char_at(S.FIRMDIR, 5) == 'E';
      const bool ignored = mid(firm, 46, 2) == "00" ||
                           ((char_at(firm, 249) == '4' || char_at(firm, 249) == '5') && !g_run.other_in_use) ||
                           confirmed;
      if (!opened && !ignored) {
        if ((g_run.other_in_use && R.ANNUAL) || !current)
          frame::refuse(current ? "*Esercizio precedente inaccessibile" : "*Esercizio successivo inaccessibile");
        // The notice waits for its key: F5 or Esc stop, any other tries again.
        S.MSG = "484";
        WTKED100();
        const int pressed = S.KEY;
        if (pressed == 11 || pressed == 5) frame::refuse("*Stampa interrotta");
        confirmed = true;
        continue;
      }
    }
    frame::refuse(message.empty() ? "*Calcolo IVA non disponibile" : message);
  }
}

// The journal reopened on channel 1 for this workstation alone: the annual
// journal that the VAT computation built for a firm whose VAT year is the
// calendar year (unless the user chose the fiscal-year journal), else the
// fiscal year's (an empty one is kept); then the preparation message.
void open_journal() {
  SharedState& S = state();
  LibraryBlock& L = lib();
  const bool annual = books::books().ANNUAL && !g_run.fiscal_journal;
  string name = S.FIRMDIR + (annual ? "INCOG1.ANN" : "INCOG1" + S.YEAREXT);
  const char* refusal = annual ? "*Archivio primanota annuale inaccessibile" : "*Archivio inaccessibile";
  // A missing annual journal is not made here: it would read as a year without rows.
  if (annual && !platform::dospath::file_exists(name)) frame::refuse(refusal);
  int16_t mode = 120, ch = 1, len = 128;
  WTKED004(name, mode, ch, len);
  if (S.SE != 0) frame::refuse(refusal);
  string text = L.P4 + " Preparazione stampa.. ESC=interruzione";
  if (static_cast<long>(text.size()) > 81 - S.MSGCOL) text = "Preparazione stampa.. ESC=interruzione";
  const int pagelen = S.PAGELEN;
  S.MSG = text;
  WTKED100();
  S.SE = 0;
  S.PAGELEN = pagelen;
}

// The VAT step machines set up for the book once the journal is open: the
// ventilation when the firm has registers to ventilate and the book closes
// its VAT period (not with option 99 "N", not on the fiscal-year journal, nor
// for a quarterly firm below 239 "2" whose VAT period starts before its
// journal's first month); the used-goods scheme whenever the firm has one.
// The firm record is the one of the second firm index. A failed step refuses
// the run with its message.
void vat_recomputation() {
  SharedState& S = state();
  const books::BooksRun& R = books::books();
  const string& firm = S.FIRMX2 > 0 && static_cast<size_t>(S.FIRMX2) < S.FIRM.size()
                           ? S.FIRM[static_cast<size_t>(S.FIRMX2)]
                           : books::firm_status();
  const bool quarterly = mid(firm, 252, 1) > "0";
  const bool early = quarterly && mid(firm, 239, 1) < "2" && mid(g_run.vat_start, 3, 2) < mid(firm, 14, 2);
  const bool ventilate = S.REGCNT > 0 && DATEKEY(R.END) == DATEKEY(g_run.vat_end) && !g_run.novat &&
                         !g_run.fiscal_journal && !early;
  if (!ventilate && !R.USEDGOODS) return;
  const vat::RecomputeResult done =
      vat::recompute_vat({.firm = &firm, .euro = R.EURO, .end = R.END, .ventilation = ventilate,
                          .stop = vat::StopRule::NonZero});
  if (done.stopped) frame::refuse(S.MSG.empty() ? "*Calcolo IVA non disponibile" : S.MSG);
  g_run.ventilating = done.ventilated;
}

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
  g_run.ordering = true;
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
  g_run.ordering = false;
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
  // The used-goods scheme takes the rows of the book (the ordering pass gave
  // it those before); a row without accounts whose causal has a digit at 15
  // is posted to the placeholder debit "AAAAA".
  if (R.USEDGOODS && char_at(S.JRREC, 1) == 'F') {
    if (books::row_date_key(S.JRREC) >= DATEKEY(R.START)) {
      lib().WVATOP = 11;
      S.SE = 0;
      vat::vat_steps().vdoibu();
      if (S.SE != 0) frame::refuse(S.MSG.empty() ? "*Calcolo IVA non disponibile" : S.MSG);
    }
    const char c15 = books::causal_entry(S.JRREC)[14];
    if (trim(mid(S.JRREC, 37, 10)).empty() && c15 >= '0' && c15 <= '9') mid_assign(S.JRREC, 37, "AAAAA");
  }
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
  books::unpaid_collection_closed();
  books::jrnread_rewind();
  while (next_row()) {
    if (R.FINAL && char_at(S.JRREC, 2) == ' ' && !books::after_book(S.JRREC)) g_run.LASTVPR = mid(S.JRREC, 9, 6);
    if (!books::print_row()) return;
  }
  books::print_end();
}

}  // namespace

namespace {

// --- the end of the run -------------------------------------------------------------------------

// RIGHT(STR(value + base), n): a count or total as fixed digits.
string fixed_digits(double value, double base, long n) { return right(str(value + base), n); }

// The normal end, after the last row and the unpaid-invoice detail: the
// outcome, the book data of a run that counts as done, the run counter.
void normal_end() {
  SharedState& S = state();
  LibraryBlock& L = lib();
  books::BooksRun& R = books::books();
  frame::FrameState& f = frame::frame();
  string& firm = books::firm_status();
  const string& orig = g_run.FIRMORIG;
  g_run.normal_end = true;
  g_run.ENDMSG = f.HEADDONE ? L.P4 + " stampa terminata" : " Nulla da stampare.";
  L.WMASK = g_run.ENDMSG;
  if (!R.FIXDATE.empty() && DATEKEY(R.FIXDATE) > DATEKEY(R.END)) mid_assign(firm, 40, R.FIXDATE + R.FIXDATE);
  bool done = f.HEADDONE;
  if (!done && R.FINAL && char_at(orig, 76) == '+' && R.START == R.END && mid(orig, 46, 6) == R.START) done = true;
  if (done) {
    if (!R.REGMODE) {
      mid_assign(firm, 52, fixed_digits(R.CARRYD, 1e12, 12));
      mid_assign(firm, 64, fixed_digits(R.CARRYA, 1e12, 12));
    }
    mid_assign(firm, 76, fixed_digits(f.PAGENO, 100000, 5));
    mid_assign(firm, 81, fixed_digits(R.LINENO, 100000, 5));
    const char c = char_at(firm, 241);
    if (!f.VIEWOUT && !f.FILEOUT && c >= 'A' && c <= 'Z') firm[240] = static_cast<char>(c + 32);
  }
  mid_assign(firm, 254, mki(static_cast<int16_t>(cvi(mid(firm, 254, 2)) + 1)));
  if (R.FINAL) S.AUX3 = -3;
}

// The firm header records 1-3 (channel 2) take the positions of the firm
// record that the run changed, re-read under the archive's lock, so that what
// another workstation changed in the other positions stays.
void write_header_changes(const string& firm, const string& start) {
  SharedState& S = state();
  string name = dosfile::name(2);
  int16_t mode = 200, ch = 2, len = 128;
  const int se = S.SE;
  WTKED004(name, mode, ch, len);
  const bool locked = S.SE == 0;
  S.SE = se;
  std::array<string, 3> h;
  for (int r = 0; r < 3; ++r) dosfile::get(2, r + 1, h[static_cast<size_t>(r)]);
  const long n = std::min<long>(static_cast<long>(firm.size()), kStatusLength);
  for (long p = 7; p <= n; ++p) {
    if (p == 365) continue;  // the currency of the run goes back to the firm's own below
    if (char_at(firm, p) == char_at(start, p)) continue;
    const HeaderPlace at = status_place(static_cast<int>(p));
    mid_assign(h[static_cast<size_t>(at.record - 1)], at.column, string(1, char_at(firm, p)));
  }
  for (int r = 0; r < 3; ++r) dosfile::put(2, r + 1, h[static_cast<size_t>(r)]);
  if (locked) {
    mode = 3;
    WTKED004(name, mode, ch, len);
    S.SE = se;
  }
}

// The page and line transfer and the book range across the years, on a
// final run that was done.
void store_book(string& firm) {
  SharedState& S = state();
  LibraryBlock& L = lib();
  const books::BooksRun& R = books::books();
  string journal = S.FIRMDIR + "INCOG1" + S.YEAREXT;
  int16_t mode = 120, ch = 1, len = 128;
  WTKED004(journal, mode, ch, len);
  if (S.SE != 0) {
    // The journal is held elsewhere: no row is stamped.
    if (dosfile::is_open(6)) dosfile::close(6);
    S.MSG = "*Errore di trasferimento pag/riga Bollato";
    WTKED100();
    const int key = S.KEY;
    S.KEY = 0;
    WTKMOUSE();
    S.KEY = key;
    S.SE = 0;
  } else {
    S.SE = 0;
    // The last printed position goes into a copy, never into the firm record.
    L.WROW = firm;
    if (L.WROW.size() < 366) L.WROW.resize(366, ' ');
    mid_assign(L.WROW, 24, pad(g_run.LASTVPR, 6));
    float page = R.REGMODE ? -1.0f : 0.0f, line = 0;
    books::VDOBOL(page, line);
  }
  string range = mid(firm, 40, 12);
  const int se = S.SE;
  VDOBOD(range);
  S.SE = se;
  // An Esc waiting here is taken: the end goes on to the switch.
  escape_waiting();
}

// VARDO31's own end of print: the closing line, the firm record that
// survives, the transfer and the book range of a final run, the firm header,
// the return.
void end_of_print() {
  SharedState& S = state();
  LibraryBlock& L = lib();
  books::BooksRun& R = books::books();
  frame::FrameState& f = frame::frame();
  if (!(S.SE <= 101 && !L.WMASK.empty() && !books::below(L.WMASK[0], 'A'))) f.VIEWOUT = f.FILEOUT = false;
  frame::closing_line();
  if (!L.WMASK.empty() && L.WMASK[0] == '*') f.VIEWOUT = f.FILEOUT = false;
  string& firm = books::firm_status();
  const string orig = g_run.saved ? g_run.FIRMORIG : firm;
  // A closing line that the driver could not finish (Esc, a printer fault)
  // leaves the book unprinted: nothing of it is recorded.
  const bool bound = g_run.saved && char_at(firm, 241) == 'b' && S.SE <= 101;
  if (g_run.saved && !bound) {
    const bool lowered_g = char_at(firm, 241) == 'g';
    firm = g_run.FIRMORIG;
    if (lowered_g && books::below(char_at(firm, 238), '9')) mid_assign(firm, 238, "G");
  } else if (bound) {
    if (g_run.vat_ran) mid_assign(firm, 256, mid(orig, 256, 40));
    mid_assign(firm, 238, "B");
    string& first = state().FIRM[1];
    if (first.size() >= 361) mid_assign(first, 361, R.EURO ? "E" : "L");
  }
  for (int c : {3, 4, 5, 10})
    if (dosfile::is_open(c)) dosfile::close(c);
  const bool final_done = R.FINAL && bound && g_run.normal_end;
  if (final_done) {
    store_book(firm);
    // Book data only forward.
    const string new_end = DATEKEY(mid(firm, 46, 6)), old_end = DATEKEY(mid(orig, 46, 6));
    const bool same_end_later_start = new_end == old_end && DATEKEY(mid(firm, 40, 6)) > DATEKEY(mid(orig, 40, 6));
    if (new_end <= old_end && !same_end_later_start) {
      mid_assign(firm, 40, mid(orig, 40, 12));
      if (new_end < old_end) mid_assign(firm, 52, mid(orig, 52, 34));
    }
  } else if (dosfile::is_open(6)) {
    dosfile::close(6);
  }
  if (val(S.MSG) > 100) WTKED100();
  if (final_done) {
    mid_assign(firm, 254, mki(static_cast<int16_t>(cvi(mid(firm, 254, 2)) + 1)));
    if (dosfile::is_open(2)) write_header_changes(firm, orig);
  }
  if (g_run.currency != ' ' && S.FIRM[1].size() >= 365) S.FIRM[1][364] = g_run.currency;
  frame::close_and_hand_over();
  if (S.FIRMDISK != 0) {
    if (dosfile::is_open(2)) {
      dosfile::get(2, 2, S.ARREC);
      mid_assign(S.ARREC, 123, string(1, char_at(books::first_status(), 241)));
      dosfile::put(2, 2, S.ARREC);
    }
  } else if (S.AUX3 == 0 && R.FINAL) {
    S.AUX3 = -1;
  }
  save_mouse_position();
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
    g_run.currency = char_at(books::first_status(), 365);
    book_data();
    unpaid_request();
  };
  hooks.report = [] {
    lib().P4 = books::books().FINAL ? "BOLLATO" : "GIORN-PROVA";
    lib().WOUT = "01" + right("0" + std::to_string(state().PAGELEN), 2);
  };
  hooks.page = books::book_page;
  hooks.exit = end_of_print;
  frame::frame_start(31, hooks);
  page_setup();
  vat_period();
  fiscal_year_continuity();
  vat_computation();
  open_journal();
  vat_recomputation();
  if (dosfile::records(1) > 0) ordering_pass();
  if (g_run.rows_read) print_pass();
  if (S.SE <= 101) books::NPAGPRT();
  if (S.SE > 101) lib().WMASK = "*" + lib().P4 + " Stampa interrotta";
  else normal_end();
  frame::frame_end();
}

}  // namespace vardo
