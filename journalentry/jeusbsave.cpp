// Sections: the medium; the question; the save and the hand-over.
#include "journalentry/jeusbsave.hpp"

#include <cctype>
#include <cstdlib>
#include <string>

#include "journalentry/vdorat.hpp"
#include "library/core/basic.hpp"
#include "library/core/progswitch.hpp"
#include "library/core/state.hpp"
#include "library/files/drx.hpp"
#include "library/files/md.hpp"
#include "library/files/wtked056.hpp"
#include "library/input/keypause.hpp"
#include "library/input/wtked602.hpp"
#include "library/screen/screentext.hpp"
#include "library/screen/wtked100.hpp"
#include "platform/dosdir.hpp"
#include "platform/dosfile.hpp"
#include "platform/dospath.hpp"
#include "platform/install.hpp"
#include "platform/runerror.hpp"
#include "platform/screen.hpp"

namespace vardo {
namespace {

namespace dosfile = platform::dosfile;
namespace dospath = platform::dospath;
using platform::RuntimeError;

// Combined bytes of files 1 and 2 above which a diskette is offered; up to this size drives A and
// B give mode 0 and no question.
constexpr long kDisketteLimit = 1400000;
constexpr int kYellow = 14, kBlack = 0, kCyan = 3;

// The cast is needed because tolower and toupper are undefined for the negative values a plain
// char can hold above 127.
char lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }
char upper(char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }

// --- the medium ------------------------------------------------------------------

struct Medium {
  // 0 is no medium, 1 a diskette, 2 a USB drive, 3 a USB drive without the archive file, 4 a USB
  // drive that cannot be written while data has changed. The sign is positive when CA names the
  // drive, negative when the firm record does.
  int mode = 0;
  char drive = ' ';
  bool usable = false;
  bool present = false;  // the drive is there (maybe not writable)
};

bool usb(const Medium& m) { return std::abs(m.mode) >= 2; }

// A closed or failing channel counts as length 0, so the size test can go on without an error.
long file_length(int ch) {
  try {
    return dosfile::is_open(ch) ? dosfile::lof(ch) : 0;
  } catch (const RuntimeError&) {
    return 0;
  }
}

// A drive letter from D upwards in CA column 10 wins over one in column 336 of the firm record.
// Failing both, a diskette is considered, and that branch returns before the drive is tested, with
// usable and present false.
Medium find_medium(const std::string& firm, const std::string& archive_name, bool changed) {
  const SharedState& S = state();
  Medium m;
  const char ca10 = char_at(S.CA, 10), f334 = char_at(firm, 334), f336 = char_at(firm, 336);
  if (lower(ca10) > 'c' && std::isalpha(static_cast<unsigned char>(ca10))) {
    m.mode = 2;
    m.drive = upper(ca10);
  } else if (lower(f336) > 'c' && std::isalpha(static_cast<unsigned char>(f336))) {
    m.mode = -2;
    m.drive = upper(f336);
  } else {
    const char named = f334 != ' ' && f334 != '\0' ? upper(f334) : upper(ca10);
    if (file_length(1) + file_length(2) > kDisketteLimit && (named == 'A' || named == 'B')) {
      m.mode = 1;
      m.drive = named;
    }
    return m;
  }
  std::string test = std::string(1, m.drive) + ":~VARDO.TMP";
  m.usable = DRX(test) != 0;
  // Kept apart from usable so that the caller can tell a write-protected medium from a missing
  // one.
  m.present = platform::drive_present(m.drive) && platform::dosdir::is_folder(std::string(1, m.drive) + ":\\");
  const int sign = m.mode > 0 ? 1 : -1;
  // Mode 3 needs a usable drive, mode 4 an unusable one with changes. An unusable drive without
  // changes stays at 2, or -2 when the firm record named it.
  if (m.usable && !dospath::file_exists(std::string(1, m.drive) + ":\\VARDOARC\\" + archive_name)) m.mode = 3 * sign;
  else if (!m.usable && changed) m.mode = 4 * sign;
  return m;
}

// Header record 3 of the archive (channel 2), column `col` := c.
void mark_header(long col, char c) {
  // The whole record is read and written back, so its other columns survive. Channel 2 must be
  // open.
  std::string rec;
  dosfile::get(2, 3, rec);
  mid_assign(rec, col, std::string(1, c));
  dosfile::put(2, 3, rec);
}

// --- the question ----------------------------------------------------------------------

void paint_notice(const Medium& m, const std::string& firm, bool changed) {
  // The stored message has to be painted first, since the texts below are printed over parts of
  // it.
  SharedState& S = state();
  S.MSG = usb(m) ? "2923" : "2581";
  WTKED100();
  const bool from_usb = lower(char_at(firm, 336)) > 'c';
  const bool mark_blank = char_at(firm, 335) == ' ';
  if (m.mode < 0 || from_usb)
    print_at(1, 35, mark_blank ? "Precedente ingresso da memoria USB " : "Ingresso da memoria USB ", kYellow, kCyan);
  if (std::abs(m.mode) == 4) {
    const std::string text = m.mode > 0      ? "Attenzione: memoria USB non inserita! "
                             : mark_blank    ? "Precedente ingresso da Memoria ora non inserita"
                                             : "Ingresso da memoria USB ora non inserita! ";
    print_at(1, mark_blank ? 34 : 35, text, kYellow, kCyan);
  }
  if (!changed) {
    const bool unsaved = std::abs(m.mode) == 3 || std::abs(m.mode) == 4;
    // \x8a is the accented e of the DOS code page.
    print_at(2, 58, unsaved ? "non risulta salvato:" : "non \x8a stato variato:", kBlack, kCyan);
    // With the archive already on the medium and nothing changed, the proposed answer becomes N;
    // mode 3 keeps the one in the message.
    if (std::abs(m.mode) <= 2) print_at(3, 78, "N", kBlack, kCyan);
  }
  if (from_usb && mark_blank) {
    print_at(3, 74, ",X)", kBlack, kCyan);
    print_at(4, 37,
             m.mode < 0 ? "Per eliminare questo messaggio: indicare X"
                        : "Per eliminare messaggio e marcatura \"m\": X",
             kBlack, kCyan);
  }
}

// The character at (row, col) of the screen.
std::string screen_char(int row, int col) {
  return std::string(1, static_cast<char>(platform::screen().get(row, col).ch));
}

// The answer "S", "N" or "X"; `f5` tells whether it came from F5.
std::string ask(bool save_due, int& f5_count, bool& f5) {
  // Repeats the one-character field until it has S, N or X; other keys just ask again. The caller
  // owns the F5 count because it must survive from one call to the next.
  SharedState& S = state();
  LibraryBlock& L = lib();
  for (;;) {
    // Kept so that an invalid answer can be overwritten with the previous proposal.
    const std::string before = screen_char(3, 78);
    S.FLDROW = 3;
    S.FLDCOL = 78;
    S.FLDLEN = 1;
    S.FLDTYPE = 221;
    S.FLDAUX = 1500;
    S.CURPOS = 78;
    S.KEY = 0;
    L.WMASK = "";
    WTKED602();
    const int key = S.KEY;
    f5 = false;
    std::string answer;
    if (key == -1 || key == 0) {
      answer = ucase(trim(L.WFIELD));
    } else if (key == 5) {
      f5 = true;
      // The first F5 saves when a save is due. If that fails and the question returns, a second F5
      // pauses and answers N, so the user can leave without the medium.
      if (save_due && f5_count == 0) {
        answer = "S";
      } else {
        if (f5_count > 0) pause_or_key(2);
        answer = "N";
      }
      ++f5_count;
    } else if (key == 11) {
      answer = "N";
    } else {
      continue;
    }
    if (answer == "S" || answer == "N" || answer == "X") return answer;
    print_at(3, 78, before, 15, 0);
  }
}

}  // namespace

// Asks whether to copy the firm's data and, on S, prepares the transfer and hands it to program 7
// through NEXTPGM and JECMD. It does nothing when another program is already requested or no
// medium is found.
void JEUSBSAVE() {
  SharedState& S = state();
  LibraryBlock& L = lib();
  if (S.NEXTPGM != 0) return;
  std::string& firm = current_firm_record();
  if (firm.size() < 366) firm = pad(firm, 366);
  const std::string code = mid(firm, 1, 6);
  // The year comes from columns 90-91 when the fiscal dates are filled in, else from 16-17. With
  // code 000123 and 010723 in columns 86-91 the archive is RM000123.23.
  const std::string year = mid(firm, 86, 2) > "00" ? mid(firm, 90, 2) : mid(firm, 16, 2);
  const std::string archive_name = "RM" + code + "." + year;
  const bool changed = S.AUX3 != 0;
  const Medium m = find_medium(firm, archive_name, changed);
  if (m.mode == 0) return;
  paint_notice(m, firm, changed);
  const bool save_due = std::abs(m.mode) == 3 || changed;
  int f5_count = 0;
  bool warned = false;
  for (;;) {
    bool f5 = false;
    const std::string answer = ask(save_due, f5_count, f5);
    if (answer == "N") return;
    if (answer == "X") {
      // The drive mark is cleared in memory and in the file alike. The medium found earlier stays
      // in force, so a later S still copies to it.
      mid_assign(firm, 336, " ");
      mark_header(98, ' ');
      print_at(3, 78, save_due ? "S" : "N", 15, 0);
      pause_or_key(1);
      continue;
    }
    if (usb(m)) {
      if (!m.usable) {
        S.MSG = std::string(m.present ? "*Memoria protetta da scrittura" : "*Memoria USB non inserita") +
                (f5 ? ": dati non salvati" : "");
        WTKED100();
        continue;
      }
      const std::string root = std::string(1, m.drive) + ":\\";
      // A medium with neither files nor the VARDOARC folder skips this check.
      if (!dospath::find_files(root + "*.*").empty() || platform::dosdir::is_folder(root + "VARDOARC")) {
        L.WFIELD = std::string(1, m.drive);
        L.WSREC = 0;
        L.WSORD = 0;
        WTKED056();
        if (S.KEY == 5 || S.KEY == 11) {
          S.MSG = "*Copia su memoria USB non eseguita";
          WTKED100();
          pause_or_key(2);
          return;
        }
        // WSREC and WSORD were both zeroed before the call, and a difference now means foreign
        // files. The warning comes once; the next S goes ahead.
        if (L.WSREC != L.WSORD && !warned) {
          warned = true;
          S.MSG = "-Attenzione: files estranei nella memoria USB!";
          WTKED100();
          continue;
        }
      }
    }
    break;
  }
  // The hand-over after "S".
  const std::string compressed = "RA" + code + "." + year + "R";
  if (usb(m)) {
    // Both files are closed for VDORAT and reopened whatever its result, because the caller and
    // mark_header still need the channels.
    dosfile::close(1);
    dosfile::close(2);
    L.WKEY = compressed;
    L.WFIELD = year;
    L.WPATH = S.FIRMDIR;
    L.WMASK = code;
    L.P4.clear();
    L.WMODE = 2;
    VDORAT();
    // Taken before the reopening and the message call, either of which might alter SE; on failure
    // it is handed back to the caller.
    const int se = S.SE;
    dosfile::open(2, S.FIRMDIR + "ARCOG" + S.YEAREXT, dosfile::Mode::Random, 128);
    dosfile::open(1, S.FIRMDIR + "INCOG1" + S.YEAREXT, dosfile::Mode::Random, 128);
    if (se != 0) {
      // A copy that was not made must not be taken for a saved firm.
      S.MSG = "*Copia su memoria USB non eseguita";
      WTKED100();
      pause_or_key(2);
      S.SE = se;
      return;
    }
    // The r mark goes only after VDORAT has succeeded, again in memory and in the file.
    if (lower(char_at(firm, 336)) > 'c' && char_at(firm, 335) == 'r') {
      mid_assign(firm, 335, " ");
      mark_header(97, ' ');
    }
    std::string folder = std::string(1, m.drive) + ":\\VARDOARC";
    if (!platform::dosdir::is_folder(folder)) MD(folder);
    S.MASSPAR = compressed;
    S.MASSLIST = std::string(1, m.drive) + ":\\VARDOARC\\";
    // JECMD must be kept before it is overwritten below. Program 7 also gets the file name in
    // MASSPAR and the target folder in MASSLIST.
    S.JECMD0 = S.JECMD;
    S.NEXTPGM = 7;
    S.JECMD = -2203;
    return;
  }
  // A diskette needs no archive built here: only the drive is passed, with a different command.
  S.JEW6 = std::string(1, m.drive) + ":";
  S.JECMD0 = S.JECMD;
  S.NEXTPGM = 7;
  S.JECMD = -206;
}

}  // namespace vardo
