// Sections: the old-year warning; the options; the headings; the notice page;
// the end; the program.
#include "programs/costrev/vardo38.hpp"

#include <cstdint>
#include <string_view>

#include "accounting/balance/vdobic.hpp"
#include "library/core/basic.hpp"
#include "library/core/progswitch.hpp"
#include "library/core/resets.hpp"
#include "library/core/state.hpp"
#include "library/files/wtked004.hpp"
#include "library/format/xdate.hpp"
#include "library/input/wtkinkey.hpp"
#include "library/screen/screentext.hpp"
#include "library/screen/wtked100.hpp"
#include "platform/bios.hpp"
#include "platform/dosfile.hpp"
#include "platform/dospath.hpp"
#include "programs/costrev/vardo38r.hpp"
#include "programs/costrev/vardo38t.hpp"
#include "programs/costrev/vardo38u.hpp"
#include "programs/frame/collective.hpp"
#include "programs/frame/frame.hpp"

namespace vardo {
namespace {

namespace dosfile = platform::dosfile;

constexpr int kWarningMessage = 2773;  // the one-line warning, then the notice
constexpr int kEsc = 11;               // WTKINKEY's code of Esc

Statement g;
ModuleReset reset_statement{"VARDO38", [] { g = Statement{}; }};

std::string two_digits(int n) { return right("0" + number_text(n), 2); }

// --- the old-year warning --------------------------------------------------------------------

// The fiscal year's four digits from element 1 of FIRM.
std::string fiscal_year() {
  // Columns 90-91 hold the year when columns 86-87 are above "00"; otherwise columns 16-17 do.
  const SharedState& S = state();
  const std::string& first = S.FIRM.size() > 1 ? S.FIRM[1] : current_firm_record();
  return YEAR4(mid(first, 86, 2) > "00" ? mid(first, 90, 2) : mid(first, 16, 2));
}

// Today as YYYYMMDD (DATE$ is MM-DD-YYYY).
std::string today_key() {
  // "03-15-1998" becomes "19980315", so two such keys compare as text in date order.
  const std::string d = platform::bios::date_text();
  return mid(d, 7, 4) + mid(d, 1, 2) + mid(d, 4, 2);
}

// The warning for a year whose following year's causal texts exist and whose
// tax-return season is over, and for every year before 1995. Esc refuses.
void old_year_warning() {
  SharedState& S = state();
  std::string rec1;
  dosfile::get(2, 1, rec1);
  g.YY = pad(mid(rec1, 24, 2), 2);
  const int yy = static_cast<int>(val(g.YY));
  // Modulo 100 carries over the century: for year 99 the two following years are "00" and "01".
  const std::string next = two_digits((yy + 1) % 100);
  const std::string after = two_digits((yy + 2) % 100);
  // These fields are set before the early return below, because the options, the headings and the
  // statement use them even when no warning is shown.
  g.REGIME = S.REGIME;
  g.PROFESSIONAL = S.REGIME > 2;
  g.KIND = g.PROFESSIONAL ? 'E' : 'G';
  g.YEAR = fiscal_year();
  // For fiscal year 1996 both must hold: VARDOTDE.97 exists and today is later than 31 July 1998.
  const bool season_over = platform::dospath::file_exists(S.DATADIR + "VARDOTDE." + next) &&
                           today_key() > YEAR4(after) + "0731";
  if (!season_over && !(g.YEAR < "1995")) return;
  S.MSG = number_text(kWarningMessage);
  S.SE = 0;
  WTKED100();
  // The kind letter and the year are written over the message just shown, so they must follow
  // WTKED100.
  print_at(1, 42, std::string(1, g.KIND), 15, 0);
  print_at(1, 69, g.YEAR, 15, 0);
  // print_notice starts reading the message archive at this record.
  S.HDRREC = kWarningMessage;
  WTKINKEY();
  if (S.KEY == kEsc) {
    S.MSG = "*Prospetto anno " + g.YEAR + " interrotto";
    return;
  }
  S.MSG.clear();
  g.NOTICE = true;
}

// --- the options ------------------------------------------------------------------------------

std::string option(int offset, int len) {
  const SharedState& S = state();
  return pad(mid(S.CA, S.P21 + offset, len), len);
}

// Needs REGIME, PROFESSIONAL and YEAR, which old_year_warning has set. It also chooses the line
// table, so it must run before the role map is built.
void read_statement_options() {
  const frame::FrameState& f = frame::frame();
  const std::string& r = f.FIRMREC;
  g.COLLECTIVE = option(30, 1) == "S";
  g.REGISTER = static_cast<int>(val(option(36, 1)));
  g.EURO = option(46, 1) == "E";
  g.SHEETS = option(50, 1) == "S";
  g.SHEETFROM = costrev::sheet_code(option(54, 3));
  g.SHEETTO = costrev::sheet_code(option(58, 3));
  g.COMPRESSED = f.DENSITY == 'C';
  g.LUMPSUM = g.REGIME == 1 || g.REGIME == 3;
  g.MODEL750 = char_at(r, 232) == '2';
  const SharedState& S = state();
  const std::string code0 = S.CODETAB.empty() ? std::string() : S.CODETAB[0];
  // The comparison is of text: "50" and "99" themselves are excluded, while a longer code such as
  // "501" is included.
  g.FRAMEB = g.MODEL750 && code0 > "50" && code0 < "99";
  g.NONDEDUCTIBLE = costrev::vat_fraction(mid(r, 296, 3), g.YEAR);
  if (g.EURO) {
    // Euro amounts are held in cents, so a unit of 100 is one euro; without Euro the unit is 1000
    // lire.
    g.UNIT = 100, g.ADDEND = 0.5, g.THRESHOLD = 2582;
  } else {
    g.UNIT = 1000, g.ADDEND = 0.499, g.THRESHOLD = 50000;
  }
  g.LINES = g.PROFESSIONAL ? &costrev::professional_lines() : &costrev::firm_lines();

  frame::collective_build(g.COLLECTIVE, frame::kStatementCollective);
  if (state().SE != 0) frame::refuse(lib().WMASK);
}

// The form code is two option digits and the page length. With 66 lines, Euro without sheets gives
// "0166", and lire with sheets gives "1266".
void report_names() {
  LibraryBlock& L = lib();
  const frame::FrameState& f = frame::frame();
  L.P4 = char_at(f.FIRMREC, 241) == 'N' ? "COSTI-RIC" : "BILANCIO";
  std::string form = "01" + two_digits(f.pagelen);
  if (!g.EURO) mid_assign(form, 1, "1");
  if (g.SHEETS) mid_assign(form, 2, "2");
  L.WOUT = form;
}

// --- the end ------------------------------------------------------------------------------------

// The firm's own archives back on channels 2 and 1 and the collective files removed.
void own_files_back() {
  SharedState& S = state();
  LibraryBlock& L = lib();
  dosfile::close(frame::kStatementCollective.own_channel);
  std::string name = S.FIRMDIR + "ARCOG" + S.YEAREXT;
  int16_t mode = 120, ch = 2, len = 128;
  WTKED004(name, mode, ch, len);
  name = S.FIRMDIR + "INCOG1" + S.YEAREXT;
  mode = 120, ch = 1, len = 128;
  WTKED004(name, mode, ch, len);
  S.JRREC = space(128);
  S.ARREC = space(128);
  L.WMODE = 0;
  VDOBIC();
}

// The saved SE is put back at the end, so that closing and reopening archives does not hide the
// state in which the run ended.
void closing() {
  SharedState& S = state();
  const int se = S.SE;
  costrev::close_sheet_file();
  if (g.COLLECTIVE) own_files_back();
  // Excluded invoices keep a spreadsheet from the office program.
  frame::frame().errors_found = costrev::invoice_excluded() && frame::frame().SHEETOUT;
  S.SE = se;
}

// --- after the report start -----------------------------------------------------------------

void after_report_start() {
  SharedState& S = state();
  frame::FrameState& f = frame::frame();
  // The margin of 7 is for compressed print to a destination outside the letters E, F, P, V and W.
  f.LEFTMARGIN = static_cast<int16_t>(g.COMPRESSED && std::string_view("EFPVW").find(f.DEST) == std::string_view::npos ? 7 : 0);
  // The notice goes to print alone: output to a file or a spreadsheet leaves it out.
  if (g.NOTICE && !f.FILEOUT && !f.SHEETOUT) costrev::print_notice();
  if (S.MASSCNT > 0) {
    if (!frame::mass_period()) frame::frame_end();
  } else {
    // Two dates of six digits, start then end; build_headings reads them from columns 1-6 and
    // 7-12.
    f.PERIOD = option(0, 6) + option(15, 6);
  }
  // SE is kept across the progress message, as WTKED100 works on the same shared state.
  const int se = S.SE;
  S.MSG = lib().P4 + " Preparazione stampa in corso...";
  WTKED100();
  S.SE = se;
  S.PAGELEN = f.pagelen;
  // LINES must already point to a table here. The headings come last because they print the period
  // set above.
  g.ROLES = costrev::build_role_map(*g.LINES);
  costrev::build_headings();
}

}  // namespace

Statement& statement() { return g; }

namespace costrev {

// A field of "040" gives 0.40 for 1997 and 0.60 for 1998. From 1998 a blank or zero field first
// gives 1 and so ends as 0.
double vat_fraction(const std::string& field, const std::string& year) {
  double fraction = val(field) / 100;
  if (year >= "1998") {
    fraction = 1 - fraction;
    if (fraction == 1) fraction = 0;
  }
  return fraction;
}

// "G12" stays as it is. An empty option becomes " 0 ", since its third character is blank too.
std::string sheet_code(const std::string& option) {
  std::string code = pad(option, 3);
  if (code[2] == ' ') code = code.substr(0, 1) + "0" + code.substr(1, 1);
  return code;
}

}  // namespace costrev

// The hooks are set before frame_start, which is given them to call during the start and at the
// end. Scanning and totals then fill TABLE before print_statement reads it, and the handover is
// checked before the print and written after it.
void VARDO38() {
  SharedState& S = state();
  frame::Hooks hooks;
  hooks.checks = old_year_warning;
  hooks.options = read_statement_options;
  hooks.report = report_names;
  hooks.headings = after_report_start;
  hooks.closing = closing;
  frame::frame_start(38, hooks);

  costrev::build_account_codes();
  if (g.PROFESSIONAL) costrev::create_cash_table();
  // Without the sheet file the statement is still printed; clearing SHEETS just drops the sheets
  // after it.
  if (g.SHEETS && !costrev::open_sheet_file()) {
    S.MSG = "*Errore n." + number_text(S.SE) + " : specifica non ottenibile...";
    WTKED100();
    g.SHEETS = false;
  }
  costrev::scan_journal();
  if (g.PROFESSIONAL) costrev::cash_basis_pass();
  // Code 103 from the scan or the cash-basis pass ends the run before totals are made from
  // incomplete data.
  if (S.SE == 103) frame::frame_end();
  costrev::compute_totals();
  // The print routines take an SE above 101 as a stop, so an earlier code must not reach them.
  S.SE = 0;
  costrev::PrintSetup setup;
  setup.euro = g.EURO;
  setup.sheet = frame::frame().SHEETOUT;
  // The "B" line codes apply to the firm table alone, whatever the status code says for a
  // professional.
  setup.frame_b = g.FRAMEB && !g.PROFESSIONAL;
  setup.fiscal_year = static_cast<int>(val(g.YEAR));
  costrev::handover_checks();
  costrev::print_excluded_notes();
  costrev::print_statement(*g.LINES, g.TABLE, setup);
  // A statement stopped during printing leaves SE above 101, and the sheets are then skipped.
  if (g.SHEETS && S.SE <= 101) costrev::print_sheets();
  costrev::handover_write();
  frame::frame_end();
}

}  // namespace vardo
