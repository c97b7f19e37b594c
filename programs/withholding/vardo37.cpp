// Sections: the module's state; the report table and the options; the
// registry checks; the two-year join; the trace file; the end of print; the
// program.
#include "programs/withholding/vardo37.hpp"

#include <algorithm>
#include <exception>

#include "accounting/archives/qfs.hpp"
#include "library/core/basic.hpp"
#include "library/core/progswitch.hpp"
#include "library/core/resets.hpp"
#include "library/core/state.hpp"
#include "library/files/channelguard.hpp"
#include "library/files/dire.hpp"
#include "library/files/wtked004.hpp"
#include "library/format/xdate.hpp"
#include "library/print/wtked141.hpp"
#include "library/print/wtked142.hpp"
#include "library/screen/wtked100.hpp"
#include "platform/dosfile.hpp"
#include "platform/runerror.hpp"
#include "programs/frame/frame.hpp"
#include "programs/withholding/ramoves.hpp"
#include "programs/withholding/rapasses.hpp"
#include "programs/withholding/runlist.hpp"
#include "programs/withholding/vdo37560.hpp"

namespace vardo {
namespace {

namespace dosfile = platform::dosfile;

RaState g;
ModuleReset reset_vardo37{"VARDO37", [] { g = RaState{}; }};

// --- the report table and the options -------------------------------------------------------

struct Report {
  const char* p4;
  const char* marker;  // the option marker: "E" 3 characters after it = amounts in Euro
  int16_t body;        // BODYLEN
};

// By REPKIND + 1 (-1 accounts .. 3 frame L).
constexpr Report kReports[] = {
    {"SCHEDE-RA   ", "%6", 48},
    {"CERTIF-RA   ", "%6", 32},
    {"MOD-770D  ", "%6", 99},
    {"MOD-770D  ", "%6", 99},
    {"MOD-770L ", "%4", 37},
};

const Report& report() { return kReports[std::clamp(g.REPKIND + 1, 0, 4)]; }

// The character of CA `offset` after the marker's start in the print's
// parameter record; CA position `offset` when the record does not hold it.
char after_marker(const std::string& marker, long offset) {
  const SharedState& S = state();
  const long at = instr(mid(S.CA, S.P21, S.P22), marker);
  const char c = char_at(S.CA, (at > 0 ? S.P21 + at - 1 : 0) + offset);
  return c == '\0' ? ' ' : c;
}

char option(long offset) {
  const char c = char_at(state().CA, state().P21 + offset);
  return c == '\0' ? ' ' : c;
}

// The options that choose the report's form, before the report start.
void read_report_options() {
  const SharedState& S = state();
  const std::string& r = current_firm_record();
  g.KIND2367 = instr("2367", mid(r, 251, 1)) > 0 && mid(r, 251, 1) != "";
  g.PASTYEAR = mid(S.FIRMDIR, 3, 3) == "RSP";
  g.NOALIGN = option(73) == 'A';
  g.MARKER = report().marker;
  g.EUROOUT = after_marker(g.MARKER, 3) == 'E';
  g.UNITDIV = g.EUROOUT ? 100 : 1000;
}

// --- the registry checks --------------------------------------------------------------------

// The report of the request letter and, for the frames, the registry checks;
// a refusal leaves its text in MSG.
void report_checks() {
  SharedState& S = state();
  g.FIRMIX = static_cast<int16_t>(frame::frame().FIRMIX);
  g.FIRMCODE = left(frame::frame().FIRMREC, 6);
  if (!S.MSG.empty()) return;  // a common check refused
  const char letter = current_firm_record()[240];
  if (letter < 'P' || letter > 'T') {
    S.MSG = "*Stampa R.A. non prevista";
    return;
  }
  g.REPKIND = static_cast<int16_t>(letter - 81);
  if (g.REPKIND == 1 || g.REPKIND == 2) {
    std::string golma = "\\GOLMA\\GOLMAARC";
    if (DIRE(golma) == 0) {
      S.MSG = "*GOLMA non installato: stampa impossibile";
      return;
    }
    QFS("GOLMAARC    05");
    QFS(g.FIRMCODE + "2000101428");
    if (S.SE != 0) {
      S.MSG = "*Ditta non in GOLMA: stampa impossibile";
      return;
    }
    S.SE = 0;
    if (g.REPKIND == 2) g.REPKIND = 3;
  }
}

bool exists(std::string name) { return DIRE(name) != 0; }

}  // namespace

// --- the two-year join ----------------------------------------------------------------------

int join_years() {
  SharedState& S = state();
  LibraryBlock& L = lib();
  S.SE = 0;
  std::string next = "." + right(number_text(val(mid(S.YEAREXT, 2, 2)) + 101), 2);
  const std::string mask = L.WMASK, field = L.WFIELD, path = L.WPATH;
  L.WFIELD = S.FIRMDIR + "INCOG1" + S.YEAREXT;
  L.WPATH = S.FIRMDIR + "INCOG1" + next;
  if (!exists(L.WPATH)) {
    mid_assign(L.WPATH, 5, "E");
    L.WPATH = left(L.WPATH, 17);
    next.clear();
  }
  L.WMASK = g.JOINFILE = "RWB" + mid(S.FIRMDIR, 6, 5);
  auto restore = [&] {
    L.WMASK = mask;
    L.WFIELD = field;
    L.WPATH = path;
  };
  if (!exists(L.WPATH)) {
    g.PASTYEAR = false;
    g.JOINFILE.clear();
    restore();
    return 0;
  }
  std::string archive = left(L.WPATH, 11) + "ARCOG" + next;
  const bool had = exists(archive);
  int16_t mode = 20, ch = 4, reclen = 128;
  WTKED004(archive, mode, ch, reclen);
  const int status = S.SE;
  try {
    if (status == 0) {
      std::string rec;
      dosfile::get(4, 3, rec);
    }
    dosfile::close(4);
    // The open makes a missing archive: it goes again.
    if (status != 0 && !had && platform::dospath::file_exists(archive)) dosfile::kill(archive);
  } catch (const platform::RuntimeError&) {
  }
  if (status != 0) {
    restore();
    return status;
  }
  dosfile::close(1);
  VDO37560();
  if (S.SE != 0) {
    L.WMASK = "*Ditta " + left(g.FIRMCODE, 3) + "." + mid(g.FIRMCODE, 4, 3) + " in aggiornamento: stampa impossibile";
    S.SE = 105;
    return 0;
  }
  dosfile::open(1, g.JOINFILE, dosfile::Mode::Random, 128);
  restore();
  return 0;
}

namespace {

// --- the trace file -------------------------------------------------------------------------

// CTLMSG in the workstation's work folder, written whole; a failure changes nothing.
void write_trace() {
  const SharedState& S = state();
  const LibraryBlock& L = lib();
  std::string t = "P4$ =" + L.P4 + "<\r\n";
  t += "P24$=" + g.P24 + "<\r\n";
  t += "SE% =" + str(S.SE) + " \r\n";
  t += "P21%=" + str(S.P21) + " \r\n";
  t += "P22%=" + str(S.P22) + " \r\n";
  t += "CA$ =\r\n";
  for (size_t p = 0; p + 80 <= S.CA.size(); p += 80) t += S.CA.substr(p, 80) + "\r\n";
  t += '\x1a';
  try {
    dosfile::replace("CTLMSG", t);
  } catch (const std::exception&) {
  }
}

// --- the end of print -----------------------------------------------------------------------

void print_closing(const std::string& line) {
  SharedState& S = state();
  lib().WLINE = line;
  S.PRTCMD = 0;
  WTKED141();
  if (S.SE == 104) S.SE = 101;  // the output was completed
}

// From the closing line to the office hand-over; frame_end then hands over.
void end_of_print() {
  SharedState& S = state();
  LibraryBlock& L = lib();
  frame::FrameState& f = frame::frame();
  const bool frames = g.REPKIND >= 1;
  const std::string eject = (g.REPKIND < 1 || f.HEADDONE) && !f.LASEROUT ? "\x0c" : "";
  if (S.SE > 101) {
    // A refusal, a failure or a stop: no preview; only an interruption is printed.
    f.VIEWOUT = f.FILEOUT = false;
    if (S.SE == 103) print_closing(L.WMASK + eject);
  } else {
    if (frames) L.WMASK.clear();
    S.SE = 104;
    std::string text;
    if (!g.FOUND) {
      text = L.P4 + ": nessuna registrazione R.A. trovata";
    } else if (g.ERRFOUND) {
      text = "*ERRORI riscontrati: stampare CONTI INDIVIDUALI";
      if (g.REPKIND == 3) f.VIEWOUT = f.FILEOUT = false;
    }
    if (!frames)
      print_closing(text + eject);
    else if (!text.empty())
      L.WMASK = text;
    else
      print_closing(eject);
    if (S.SE > 101 && S.SE != 104) f.VIEWOUT = f.FILEOUT = false;
  }
  if (g.PASTYEAR) {
    dosfile::close(1);
    dosfile::open(1, S.FIRMDIR + "INCOG1" + S.YEAREXT, dosfile::Mode::Random, 128);
    if (S.SE != 105 && !g.JOINFILE.empty()) try {
        dosfile::kill(g.JOINFILE + ".*");
      } catch (const platform::RuntimeError&) {
      }
  }
  if (!g.FRAMEFILE.empty() && dosfile::is_open(3)) {
    dosfile::close(3);
    try {
      dosfile::kill(g.FRAMEFILE + ".*");
    } catch (const platform::RuntimeError&) {
    }
  }
  dosfile::close(10);
  S.PRTCODE = std::abs(S.PRTCODE) % 10000;
  write_trace();
  if (L.P4.empty()) L.P4 = g.P24;
  frame::close_and_hand_over();
  if (f.VIEWOUT) L.P4 = g.P24;  // the preview message
}

// --- the program ----------------------------------------------------------------------------

void show_preparation() {
  SharedState& S = state();
  const int se = S.SE, pagelen = S.PAGELEN;
  S.MSG = lib().P4 + " Preparazione stampa in corso...";
  WTKED100();
  S.SE = se;
  S.PAGELEN = pagelen;
}

// The period, the payee range and the option digit; false when the run ends.
void read_period() {
  SharedState& S = state();
  frame::FrameState& f = frame::frame();
  if (S.MASSCNT > 0)
    frame::mass_period_start(true);
  else
    f.PERIOD = pad(mid(S.CA, S.P21, 6), 6) + pad(mid(S.CA, S.P21 + 15, 6), 6);
  g.PERIOD = f.PERIOD;
  if (g.REPKIND <= 1) g.PAYRANGE = pad(mid(S.CA, S.P21 + 30, 5), 5) + pad(mid(S.CA, S.P21 + 43, 5), 5);
  const int digit = static_cast<int>(val(std::string(1, option(62))));
  if (g.REPKIND == 0) g.COPIES = f.VIEWOUT ? 1 : digit;
  if (g.REPKIND == 1) g.REPKIND = static_cast<int16_t>(g.REPKIND + digit);
}

}  // namespace

RaState& ra() { return g; }

void VARDO37() {
  SharedState& S = state();
  LibraryBlock& L = lib();
  frame::Hooks hooks;
  hooks.checks = report_checks;
  hooks.options = read_report_options;
  hooks.report = [] {
    lib().P4 = report().p4;
    lib().WOUT = "0100";
  };
  hooks.exit = end_of_print;
  hooks.page = RAPAGE;
  frame::frame_start(37, hooks);
  frame::FrameState& f = frame::frame();
  g.P24 = rtrim(L.P4);

  const std::string& r = current_firm_record();
  g.FYYY = static_cast<int16_t>(val(mid(r, 22, 2)));
  g.PAYRANGE = mid(r, 203, 1) + "0000" + mid(r, 204, 1) + "9999";
  g.YEARKEY = DATEKEY("0101" + mid(r, 16, 2));
  const std::string& first = S.FIRM.size() > 1 ? S.FIRM[1] : r;
  g.JRNDATES = mid(first, 86, 2) < "01" ? "0101" + mid(first, 16, 2) + "3112" + mid(first, 16, 2) : mid(first, 86, 12);
  RALAYOUT();
  g.ROWCOUNT = static_cast<int16_t>(std::min(dosfile::lof(1) / 128, kMaxJoinRows));
  g.YEARBREAK = g.KIND2367 ? 0 : 32767;
  f.BODYLEN = f.LINECNT = report().body;
  show_preparation();

  int archive_status = 0;
  if (g.PASTYEAR) {
    archive_status = join_years();
    if (S.SE == 105) frame::frame_end();
  }
  read_period();
  if (archive_status > 101) {
    S.SE = archive_status;
    frame::frame_end();
  }
  if (g.REPKIND == 1 || g.REPKIND == 2) RAFORM();

  RAHEAD();
  g.PERIODKEY = DATEKEY(left(g.PERIOD, 6)) + DATEKEY(mid(g.PERIOD, 7, 6));
  g.CURYEAR = YEAR4(mid(g.PERIOD, 5, 2));
  if (g.KIND2367) {
    if (left(g.PERIOD, 4) == "0101") g.CURYEAR = right("000" + number_text(val(g.CURYEAR) - 1), 4);
    g.YEARKEY = left(g.PERIODKEY, 8);
  }
  RADOCS();
  RASORT();
  RAERRCHK();

  L.WOUT = "0100";
  S.PRTCMD = -10;
  WTKED142();
  if (S.SE > 101) frame::frame_end();
  if (g.REPKIND <= 0) S.PRTCMD = -1;
  ChannelGuard frame_file;  // the frame work file, opened by the print pass
  if (g.FOUND) {
    if (g.REPKIND == 0) {
      // Certificates are not printed while movements lack their invoice.
      for (int copy = 1; copy <= g.COPIES && S.SE <= 101 && !g.ERRFOUND; ++copy) {
        RLKEEP() = copy < g.COPIES;
        RAPRINT(copy, frame_file);
      }
    } else {
      RAPRINT(1, frame_file);
    }
    if (g.REPKIND >= 1 && !g.ERRFOUND && S.SE <= 101) RAFRAMES();
  }
  frame::frame_end();
}

}  // namespace vardo
