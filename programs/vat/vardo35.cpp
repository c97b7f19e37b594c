// Sections: the run's state; the start (kind, options, collective register,
// mass period, settlement period, VAT move, journal, recomputation); the exit.
#include "programs/vat/vardo35.hpp"

#include <array>
#include <cstdint>
#include <cstdlib>

#include "accounting/archives/firmheader.hpp"
#include "accounting/balance/vdobic.hpp"
#include "accounting/vat/vdoiva.hpp"
#include "library/core/basic.hpp"
#include "library/core/progswitch.hpp"
#include "library/core/resets.hpp"
#include "library/core/state.hpp"
#include "library/files/wtked004.hpp"
#include "library/format/xdate.hpp"
#include "library/input/keypause.hpp"
#include "library/input/wtkwait.hpp"
#include "library/print/wtked141.hpp"
#include "library/screen/wtked100.hpp"
#include "platform/console.hpp"
#include "platform/dosfile.hpp"
#include "platform/dospath.hpp"
#include "platform/keyboard.hpp"
#include "platform/runerror.hpp"
#include "programs/books/books.hpp"
#include "programs/books/npag.hpp"
#include "programs/frame/collective.hpp"
#include "programs/frame/frame.hpp"
#include "programs/frame/groupmembers.hpp"
#include "programs/vat/recompute.hpp"
#include "programs/vat/registers.hpp"
#include "programs/vat/wtklaser.hpp"

namespace vardo {
namespace vat {
namespace {

namespace dosfile = platform::dosfile;
using std::string;

Run35 g_run;
ModuleReset reset_run{"VARDO35", [] { g_run = Run35{}; }};

string option(int k, int n) {
  const SharedState& S = state();
  return pad(mid(S.CA, S.P21 + k, n), n);
}

string& firm() { return current_firm_record(); }

string& first_firm() {
  SharedState& S = state();
  if (S.FIRM.size() < 2) S.FIRM.resize(2);
  if (S.FIRM[1].size() < 366) S.FIRM[1] = pad(S.FIRM[1], 366);
  return S.FIRM[1];
}

string mmyy_text(const string& mmyy) { return left(mmyy, 2) + "/" + mid(mmyy, 3, 2); }

bool below(const string& a, const char* b) { return a < b; }

// --- the start ------------------------------------------------------------------------------

// The run kind, its flags and options; the saved cells; the refusal of a
// periodic run of a year no longer kept; the run's currency letter.
void options() {
  SharedState& S = state();
  LibraryBlock& L = lib();
  Run35& R = g_run;
  const string& f = firm();
  const string& first = first_firm();
  R.saved_vatop = L.WVATOP;
  R.saved_currency = char_at(first, 365);
  R.saved_vat = mid(f, 256, 40);
  R.saved = true;

  R.kind = char_at(f, 241) == 'U' || char_at(f, 241) == 'V' ? char_at(f, 241) : ' ';
  R.periodic = R.kind == 'U';
  R.envelope = R.kind == 'V';
  R.several_activities = mid(f, 245, 1) >= "A";
  R.activities = mid(f, 253, 1) > "0";
  R.quarterly = mid(f, 252, 1) > "0";
  R.surcharge = char_at(f, 252) == '1';
  R.forfait = mid(f, 301, 2) > "00";
  R.deferred_as_sales = mid(f, 248, 1) > "0";
  R.annual = instr("2367", mid(f, 251, 1)) > 0 && char_at(f, 251) != ' ';
  R.carried_marked = char_at(f, 260) == '+';
  R.past_year = char_at(S.FIRMDIR, 5) == 'P';

  const frame::FrameState& fr = frame::frame();
  if (R.periodic || R.envelope) {
    R.YEAR = option(0, 4);
    R.collective = option(R.periodic ? 8 : 30, 1) == "S";
  } else {
    R.START = option(0, 6);
    R.END = option(15, 6);
    R.force = option(46, 1) == "S";
    R.euro = option(50, 1) == "E";
    R.collective = option(30, 1) == "S";
  }
  if (fr.DENSITY == 'C' && instr("EFVWX", string(1, fr.DEST)) == 0) frame::frame().LEFTMARGIN = 7;
  if (R.periodic && fr.DEST == 'L') {
    const string rec = mid(S.CA, S.P21, S.P22);
    const long at = instr(rec, "%n");
    if (at > 4) R.port = static_cast<int>(val(mid(rec, at - 4, 1)));
  }
  frame::frame().silent = R.periodic;

  if (R.periodic && below(R.YEAR, "2000")) frame::refuse("*Anno non pi\x97 gestito per Iva Periodica");
  mid_assign(first_firm(), 365, R.euro ? "E" : "L");

  if (R.collective) {
    R.collective_built = true;
    frame::collective_build(true, frame::kRegisterCollective);
    if (S.SE != 0) frame::refuse(L.WMASK);
  }
}

void report() {
  LibraryBlock& L = lib();
  const Run35& R = g_run;
  L.P4 = R.periodic ? "IVA-PER" : R.envelope ? "BUSTA-IVA/PER" : "REGISTRI";
  L.WOUT = (R.euro ? "01" : "11") + right("0" + std::to_string(frame::frame().pagelen), 2);
}

// The invoice-number rules of 2013 by the run's dates.
void number_rules() {
  Run35& R = g_run;
  const string& first = first_firm();
  const bool start2013 = YEAR4(mid(R.START, 5, 2)) >= "2013";
  const bool end2013 = YEAR4(mid(R.END, 5, 2)) >= "2013";
  R.supplier_numbers = mid(first, 229, 1) > "0" && start2013;
  R.sales_year = end2013 && char_at(first, 242) == '1';
  R.sales_suffix = end2013 && mid(first, 246, 1) > "1";
}

// A mass run's period from the mass-print data, clipped to the fiscal year,
// and the journal's completeness up to its end.
void mass_period() {
  SharedState& S = state();
  Run35& R = g_run;
  const string& f = firm();
  R.port = -std::abs(R.port);
  if (S.MASSPAR.size() > 15) {
    R.START = pad(mid(S.MASSPAR, 16, 6), 6);
    R.END = pad(mid(S.MASSPAR, 22, 6), 6);
  }
  R.START = R.quarterly ? QUARTERFIRST(R.END) : MONTHFIRST(R.END);
  if (mid(f, 86, 2) > "00") {
    if (DATEKEY(R.START) < DATEKEY(mid(f, 86, 6))) R.START = mid(f, 86, 6);
    if (DATEKEY(R.END) > DATEKEY(mid(f, 92, 6))) R.END = mid(f, 92, 6);
  }
  if (S.MASSPAR.size() == 15) S.MASSPAR += space(6) + R.END;
  const string recorded = mid(f, 104, 6);
  const bool set = recorded > "000000";
  string limit;
  if (set)
    limit = R.quarterly ? QUARTERLAST(recorded) : MONTHLAST(recorded);
  else
    limit = mid(f, 92, 2) > "00" ? mid(f, 92, 6) : "3112" + mid(f, 22, 2);
  if (DATEKEY(R.END) > DATEKEY(limit)) frame::refuse("*Primanota al " + SHOWDATE(set ? recorded : limit));
}

// The settlement period of the end date against the run's dates.
void settlement_period() {
  Run35& R = g_run;
  const string p = mid(firm(), 252, 1) + mid(R.END, 3, 4);
  R.restricted = DATEKEY(PERIODSTART(p)) != DATEKEY(R.START) || DATEKEY(PERIODEND(p)) != DATEKEY(R.END);
  R.recompute = !frame::frame().SHEETOUT && (!R.restricted || R.force);
}

// The past year's general archive of a current-year firm ("" none): "ARCOG."
// + the previous year in the past-years folder, when the suite register
// VARDOARC.* is there.
string past_archive() {
  SharedState& S = state();
  const string& f = firm();
  if (char_at(S.FIRMDIR, 5) != 'E' || platform::dospath::find_files("VARDOARC.*").empty()) return "";
  const string yy = mid(f, 86, 2) > "00" ? mid(f, 90, 2) : mid(f, 16, 2);
  string folder = S.FIRMDIR;
  mid_assign(folder, 5, "P");
  return folder + "ARCOG." + right("0" + std::to_string((static_cast<int>(val(yy)) + 99) % 100), 2);
}

// VDOIVA on a copy of the firm record asked for the run's period; on 206 once
// more with the past year's header records. Refuses the run on failure.
void move_vat_period() {
  SharedState& S = state();
  LibraryBlock& L = lib();
  Run35& R = g_run;
  string& f = firm();
  const string mmyy = mid(R.END, 3, 4);
  const bool firm_euro = char_at(first_firm(), 366) == 'E';
  const string firm_end = PERIODEND(mid(f, 252, 1) + mid(f, 256, 4));
  const bool needed = R.euro != firm_euro || DATEKEY(R.END) != DATEKEY(firm_end) || R.carried_marked || R.annual;
  if (!R.recompute || !needed) return;
  const int se = S.SE;  // the report start's status, for the exit
  S.MSG = R.carried_marked ? "Calcolo Iva al " + mmyy_text(mmyy) + "..."
                           : "Spostamento Iva da " + mmyy_text(mid(f, 256, 4)) + " a " + mmyy_text(mmyy) + "...";
  WTKED100();
  L.WROW = f;
  mid_assign(L.WROW, 256, mmyy + "<");
  S.SE = 0;
  S.MSG.clear();
  VDOIVA();
  if (S.SE == 206) {
    string name = past_archive();
    if (!name.empty()) {
      const string message = S.MSG;
      int16_t mode = 28, ch = 4, len = 128;
      WTKED004(name, mode, ch, len);
      if (S.SE == 0) {
        std::array<string, 3> h;
        for (int r = 0; r < 3; ++r) dosfile::get(4, r + 1, h[static_cast<size_t>(r)]);
        mid_assign(L.WROW, 7, mid(status_from_header(left(f, 6), h), 7, 360));
        mid_assign(L.WROW, 256, mmyy + "<");
        S.SE = 0;
        S.MSG.clear();
        VDOIVA();
      } else if (S.SE != 76 && S.SE != 102) {
        frame::refuse("*Archivio esercizio precedente inaccessibile");
      } else {
        // No past year's archive: the computation's own failure stands.
        S.SE = 206;
        S.MSG = message;
      }
    }
  }
  if (S.SE == 0 && S.MSG.empty()) {
    mid_assign(f, 256, mid(L.WROW, 256, 40));
    R.moved = true;
    S.SE = se;
    return;
  }
  frame::refuse(S.MSG.empty() ? "*Calcolo IVA non disponibile" : S.MSG);
}

// The journal on channel 1: the collective one, the annual one or the year's.
void open_journal() {
  SharedState& S = state();
  LibraryBlock& L = lib();
  const Run35& R = g_run;
  string name = S.FIRMDIR + "INCOG1" + (R.collective ? frame::collective_suffix() : S.YEAREXT);
  if (R.annual) name = S.FIRMDIR + "INCOG1.ANN";
  const int se = S.SE;
  // Mode 120, not 128: an empty journal stays a journal with no rows.
  int16_t mode = 120, ch = 1, len = 128;
  WTKED004(name, mode, ch, len);
  if (S.SE != 0) frame::refuse(R.annual ? "*Archivio primanota annuale inaccessibile" : "*Archivio inaccessibile");
  S.JRREC = space(128);
  // The message line leaves its own codes in SE and PAGELEN.
  const int pagelen = S.PAGELEN;
  if (!S.MSG.empty()) {
    WTKED100();
    WTKWAIT(2);
  }
  S.MSG = L.P4 + " preparazione stampa in corso...";
  WTKED100();
  S.PAGELEN = pagelen;
  S.SE = se;
}

// The unpaid-invoice detail of a professional (REGIME 6): the books' routine
// in the register layout, over the run's period and currency, always
// requested. A detail file left by an interrupted run would print as this
// run's: it goes first.
void unpaid_detail_start() {
  const Run35& R = g_run;
  books::BooksRun& B = books::books();
  B.START = R.START;
  B.END = R.END;
  B.EURO = R.euro;
  B.UNPAIDREQ = state().REGIME == 6;
  books::unpaid_layout(books::UnpaidLayout::Registers, unpaid_headings);
  try {
    platform::dosfile::kill(books::unpaid_work_name());
  } catch (const platform::RuntimeError&) {
  }
}

// --- the exit -------------------------------------------------------------------------------

bool key_waiting_take() {
  platform::peek_input();
  return platform::keyboard::take().has_value();
}

// A numbered message; with `wait_key` the run goes on after a key. A notice
// box with a key list has already waited for its key; otherwise the wait
// pauses a second at a time, a key ending it (a key typed during a pause
// stays in the buffer and is taken).
void show_numbered(const char* number, bool wait_key) {
  SharedState& S = state();
  const int se = S.SE;
  S.KEY = 0;
  S.MSG = number;
  WTKED100();
  const bool answered = S.KEY != 0;
  if (wait_key && !answered) {
    while (!key_waiting_take()) pause_or_key(1);
  }
  S.SE = se;
}

// The firm's own files back on channels 1 and 2 after a collective or an
// annual-journal run, and the firm's own account index after a build.
void own_files_back() {
  SharedState& S = state();
  LibraryBlock& L = lib();
  const Run35& R = g_run;
  const int se = S.SE;
  if (R.collective_built || R.annual) {
    string name = S.FIRMDIR + "INCOG1" + S.YEAREXT;
    int16_t mode = 120, ch = 1, len = 128;
    WTKED004(name, mode, ch, len);
    S.JRREC = space(128);
  }
  if (R.collective_built) {
    string name = S.FIRMDIR + "ARCOG" + S.YEAREXT;
    int16_t mode = 120, ch = 2, len = 128;
    WTKED004(name, mode, ch, len);
    S.ARREC = space(128);
    L.WMODE = 0;
    VDOBIC();
  }
  S.SE = se;
}

void exit35() {
  SharedState& S = state();
  LibraryBlock& L = lib();
  Run35& R = g_run;
  frame::FrameState& f = frame::frame();
  // 1. Purchase rows without a supplier invoice number.
  if (R.supplier_numbers && !R.vat_step_failed && R.rows_without_number > 0)
    show_numbered(R.rows_with_number == 0 ? "3408" : "3418", false);
  // 2. A stopped print cancels the laser job, the preview and the file.
  bool laser = f.LASEROUT && R.port != 0;
  if (S.SE > 101) {
    laser = false;
    f.VIEWOUT = false;
    f.FILEOUT = false;
  }
  // 3. Rows of the period not yet in the journal book.
  if (!R.periodic && !R.envelope && S.MASSCNT <= 0 && !f.VIEWOUT && !R.pagrig && S.SE <= 101)
    show_numbered("1330", true);
  // 4. Something printed (not in envelope and periodic runs, whose report
  // start alone leaves 101): the ventilation totals and the unpaid invoices.
  if (S.SE == 101 && !R.periodic && !R.envelope) {
    if (R.several_activities) {
      L.WLINE = "\x0c";
      S.PRTCMD = 0;
      WTKED141();
      for (int code : {30, 39}) {
        L.WFIELD = mid(first_firm(), 213, 5) + (S.REGIME != 0 ? "40000" : "");
        L.WVATOP = code;
        vat_steps().vdoivi();
      }
      if (S.SE < 101) S.SE = 101;
    }
    books::NPAGPRT();
  }
  // 5. The closing line.
  frame::closing_line();
  // 6. The firm's VAT period as it was.
  if (R.moved) mid_assign(firm(), 256, R.saved_vat);
  // 7. The files.
  for (int ch : {3, 4, 5, 10}) dosfile::close(ch);
  own_files_back();
  if (R.saved) {
    mid_assign(first_firm(), 365, string(1, R.saved_currency));
    L.WVATOP = R.saved_vatop;
  }
  // 8. Spreadsheet output.
  if (f.SHEETOUT && L.WMASK.empty()) {
    if (!f.HEADDONE) {
      L.WMASK = "*" + L.P4 + " nessun dato da inviare ad Excel";
    } else {
      L.WMASK = L.P4 + " liquidazione IVA non inviabile ad Excel";
      const int se = S.SE;
      S.MSG = L.WMASK;
      WTKED100();
      WTKWAIT(4);
      S.SE = se;
    }
  }
  // 9. The laser job: the run names no model and no print file. A job that
  // did not go out is a printer that was not ready: the request stays.
  if (laser) {
    string model = "-";
    string file;
    int port = R.port;
    if (!WTKLASER(model, file, port)) {
      L.WMASK = "*" + L.P4 + " Stampante non pronta";
      S.SE = 102;
    }
  }
  frame::close_and_hand_over();
}

}  // namespace

Run35& run35() { return g_run; }

}  // namespace vat

namespace {

// The run from the frame's start to its end; never returns.
void run() {
  SharedState& S = state();
  frame::group_members() = {};
  frame::Hooks hooks;
  hooks.options = vat::options;
  hooks.report = vat::report;
  hooks.exit = vat::exit35;
  frame::frame_start(35, hooks);
  vat::Run35& R = vat::g_run;
  if (R.envelope) frame::frame_end();
  if (S.MASSCNT > 0) vat::mass_period();
  vat::number_rules();
  vat::settlement_period();
  vat::unpaid_detail_start();
  vat::move_vat_period();
  vat::open_journal();
  if (platform::dosfile::records(1) == 0) {
    lib().WMASK = " Nulla da stampare.";
    S.SE = 0;
    frame::frame_end();
  }
  const int se = S.SE;
  const vat::RecomputeResult done = vat::recompute_vat(
      {.firm = &current_firm_record(), .euro = R.euro, .end = R.END, .ventilation = R.recompute});
  R.ventilated = done.ventilated;
  R.used_goods = done.used_goods;
  if (done.stopped) {
    R.vat_step_failed = true;
    lib().WMASK = S.MSG;
    frame::frame_end();
  }
  S.SE = se;
  vat::register_listing();
  if (S.SE > 200) {
    R.vat_step_failed = true;
    lib().WMASK = S.MSG;
  }
  frame::frame_end();
}

}  // namespace

void VARDO35() {
  vat::g_run = vat::Run35{};
  try {
    run();
  } catch (const platform::RuntimeError& e) {
    // A run-time error ends the run through the exit, which puts back what
    // the run changed; a mass run stops.
    if (!frame::frame().profile) throw;
    state().SE = e.code;
    lib().WMASK = "*" + lib().P4 + " Err=" + number_text(e.code);
    frame::frame_end();
  }
}

}  // namespace vardo
