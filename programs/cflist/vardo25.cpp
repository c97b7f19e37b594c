// Sections: the run's state; the start (kind, years, destination, declarant,
// year check, report, page values, option screen); the firm batch and the
// declarant record; the causal kind table; the criteria text; the program.
#include "programs/cflist/vardo25.hpp"

#include <cstdint>

#include "library/core/basic.hpp"
#include "library/core/progswitch.hpp"
#include "library/core/resets.hpp"
#include "library/core/state.hpp"
#include "library/files/channelguard.hpp"
#include "library/files/dire.hpp"
#include "library/files/wtked004.hpp"
#include "library/files/wtkkill.hpp"
#include "library/format/stp.hpp"
#include "library/format/stz.hpp"
#include "library/format/xdate.hpp"
#include "library/input/wtked602.hpp"
#include "library/print/wtked028.hpp"
#include "library/print/wtked141.hpp"
#include "library/print/wtked142.hpp"
#include "library/screen/screentext.hpp"
#include "library/screen/wtked100.hpp"
#include "platform/bios.hpp"
#include "platform/dosfile.hpp"
#include "platform/runerror.hpp"
#include "programs/cflist/fntae.hpp"
#include "programs/cflist/vardo25e.hpp"
#include "programs/cflist/vardo25l.hpp"
#include "programs/cflist/vardo25run.hpp"
#include "programs/cflist/vardo25t.hpp"
#include "programs/frame/frame.hpp"

namespace vardo::cflist {
namespace {

namespace dosfile = platform::dosfile;

// One state for the whole program, reached from outside through run(). start() replaces it with a
// fresh Run, so nothing carries over from an earlier run in the same session.
Run g_run;
ModuleReset reset_run{"VARDO25", [] { g_run = Run{}; }};

constexpr int kF5 = 5, kEsc = 11;
constexpr int kRecordLength = 576;  // the declarant record

// The four digits of a two-digit year: "19" + yy above "50", else "20" + yy.
std::string four_digits(const std::string& yy) { return (yy > "50" ? "19" : "20") + yy; }

std::string year_text(int y) { return std::to_string(y); }

// Today as DDMMYYYY from the platform's clock.
std::string today8() {
  const platform::bios::DateTime t = platform::bios::now();
  // Adding 100 and keeping two digits pads with a zero: day 5 gives 105, then "05".
  return right(number_text(t.day + 100), 2) + right(number_text(t.month + 100), 2) + std::to_string(t.year);
}

// The time of day as hh:mm:ss.
std::string time_of_day() { return platform::bios::time_text(); }

std::string firm1() {
  const SharedState& S = state();
  return pad(S.FIRM.size() > 1 ? S.FIRM[1] : std::string(), 366);
}

// offset counts from 0 at P21, so option(8, 1) is the ninth character of the record. The padding
// guarantees len characters, which lets callers take [0] even when CA is short.
std::string option(long offset, long len) {
  const SharedState& S = state();
  return pad(mid(S.CA, S.P21 + offset, len), len);
}

// The character `offset` after the marker in the print parameter record; a
// blank when the record does not hold the marker.
char after_marker(const std::string& marker, long offset) {
  const SharedState& S = state();
  const std::string rec = mid(S.CA, S.P21, S.P22);
  const long at = instr(rec, marker);
  if (at <= 0) return ' ';
  // at is 1-based within the record, hence the - 1. With "%r" at 10, offsets -2 and -1 read
  // characters 8 and 9, just before the marker; with "%n" at 10, offset 3 reads character 13.
  const char c = char_at(S.CA, S.P21 + at - 1 + offset);
  return c == '\0' ? ' ' : c;
}

// A plain DOS file name: not empty, no drive, no folder, no wildcard.
bool plain_name(const std::string& n) {
  if (n.empty()) return false;
  for (char c : n)
    if (c == ':' || c == '\\' || c == '/' || c == '*' || c == '?' || c == ' ') return false;
  return true;
}

// Ends the run with status n through the exit.
[[noreturn]] void fail_with(int n) {
  state().SE = n;
  EXIT();
}

}  // namespace

Run& run() { return g_run; }

// --- the start ------------------------------------------------------------------------------

void start_values() {
  SharedState& S = state();
  Run& R = g_run;
  frame::FrameState& f = frame::frame();
  R.KIND = option(0, 1)[0];
  // A one-digit year is padded ("9" gives "009", then "09") and a blank one becomes "00", read as
  // 2000.
  const std::string yy = right("00" + trim(mid(S.CA, 28, 2)), 2);
  R.LISTYEAR = four_digits(yy);
  const int y = static_cast<int>(val(R.LISTYEAR));
  R.NEXTYEAR = year_text(y + 1);
  R.PREVYEAR = year_text(y - 1);
  // True from 2010 on, and the next flag from 2012 on: the year in the name is itself excluded.
  R.Y2009 = y > 2009;
  R.Y2011 = y > 2011;
  R.PRINTLIST = R.KIND == 'L' || R.KIND == 'M' || R.KIND == 'N';
  R.CRITERIA = R.KIND == 'C';
  // Kinds from 'T' up are telematic; of these, 'T' itself is the one without a report.
  R.TELKIND = R.KIND >= 'T';
  R.REPORT = R.KIND != 'T';
  // A starting amount only: option_screen lets the user change it, and declarant_record replaces
  // it with the one in the declarant record.
  R.MINAMT = 3600;
  if (!R.TELKIND) {
    const char cf = option(8, 1)[0];
    R.CUSTONLY = cf == 'C';
    R.SUPPONLY = cf == 'F';
  }
  f.DEST = after_marker("%n", 3);
  f.VIEWOUT = f.DEST == 'V' || f.DEST == 'F';
  f.FILEOUT = f.DEST == 'F';
  f.LASEROUT = f.DEST == 'L' || f.DEST == 'T' || f.DEST == 'U' || f.DEST == 'W';
  f.SHEETOUT = f.DEST == 'D' || f.DEST == 'E';
  // The page length before "%r", without a cap.
  const char a = after_marker("%r", -2), b = after_marker("%r", -1);
  f.pagelen = frame::page_length_of(std::string{a, b});
  S.PAGELEN = f.pagelen;
}

void declarant_from_firm() {
  Run& R = g_run;
  const std::string r = firm1();
  // Seven characters with the dot, the form in which columns 30-36 of the register hold the key;
  // firm_batch compares the two directly.
  R.FIRMKEY = mid(r, 1, 3) + "." + mid(r, 4, 3);
  R.DECLFISC = mid(r, 187, 11);
  std::string name = mid(r, 110, 40);
  const long slash = instr(name, "/");
  if (slash > 0) name = left(name, slash - 1);
  R.DECLNAME = rtrim(name);
}

namespace {

// One character, "S" or "N", at (row, col); F5 and Esc count as "N".
char year_answer(int row, int col) {
  SharedState& S = state();
  LibraryBlock& L = lib();
  for (;;) {
    print_at(row, col, " ", 15, 0);
    edit_plain_field(row, col, 1);
    if (S.KEY == kF5 || S.KEY == kEsc) return 'N';
    const std::string v = ucase(left(L.WFIELD, 1));
    if (v == "S" || v == "N") return v[0];
  }
}

}  // namespace

void year_check() {
  SharedState& S = state();
  Run& R = g_run;
  const platform::bios::DateTime now = platform::bios::now();
  const int y = static_cast<int>(val(R.LISTYEAR));
  // Goes on without asking for last year, for the current year unless telematic, and for 2010 up
  // to 31 January 2012. Any other year needs an "S" on the screen.
  bool go = y == now.year - 1 || (y == now.year && !R.TELKIND) || (y == 2010 && DATEKEY(today8()) <= "20120131");
  S.SE = 0;
  if (!go) {
    S.MSG = "2822";
    WTKED100();
    print_at(3, 63, R.LISTYEAR, 0, 7);
    if (year_answer(3, 70) == 'N') S.SE = 102;
    S.MSG.clear();
    WTKED100();
    // PAGELEN is put back after the screen call so that the page length read before "%r" stands,
    // whatever the call left there.
    S.PAGELEN = frame::frame().pagelen;
  }
  if (S.SE == 0 && R.TELKIND) {
    S.MSG = mid(S.CA, 8, 1) > "C" && !R.Y2009 ? "2827" : "3154";
    S.KEY = 0;
    WTKED100();
    if (S.KEY == kF5 || S.KEY == kEsc) S.SE = 102;
    S.MSG.clear();
    WTKED100();
    S.PAGELEN = frame::frame().pagelen;
  }
  // Inside this function 102 stands for a refusal; it leaves as 201 for telematic kinds and 202
  // for the others.
  if (S.SE == 102) S.SE = R.TELKIND ? 201 : 202;
}

void report_values() {
  SharedState& S = state();
  LibraryBlock& L = lib();
  Run& R = g_run;
  frame::FrameState& f = frame::frame();
  const std::string len2 = right(number_text(f.pagelen), 2);
  L.P4 = R.CRITERIA ? "CRITERIOECF" : "CLI-FORN";
  // With 66 lines, kind 'N' gives "0366", the criteria "0266" and the other reports "0166".
  if (R.REPORT) L.WOUT = (R.KIND == 'N' ? "03" : R.CRITERIA ? "02" : "01") + len2;
  R.P4SAVE = L.P4;
  R.WOUTSAVE = L.WOUT;
  S.PRTCMD = 0;
  S.SE = 0;
  if (R.REPORT) {
    WTKED142();
    S.PAGELEN = f.pagelen;
    // 100 and 101 do not stop the run; any other non-zero status becomes 200 and returns before
    // PRINTSTARTED is set.
    if (S.SE != 0 && S.SE != 100 && S.SE != 101) {
      S.SE = 200;
      return;
    }
    f.PRINTSTARTED = true;
  }
  S.SE = 0;
  // A page of 66 lines leaves a body of 51. LINECNT below starts equal to BODYLEN, the count of a
  // full page, before any line is printed.
  f.BODYLEN = static_cast<int16_t>(f.pagelen - 15);
  R.WIDTH = R.TELKIND ? 80 : 95;
  L.WLINE = space(R.WIDTH);
  f.LINECNT = f.BODYLEN;
  f.GAPBEFORE = 0;
  f.GAPAFTER = 1;
}

void option_screen() {
  SharedState& S = state();
  LibraryBlock& L = lib();
  Run& R = g_run;
  const bool later = R.Y2011;
  print_at(16, 30, "- Numero e tipo stampante .................", 1, 7);
  print_at(19, 30, later ? "- Indicare l'importo a partire dal quale i     " : "- Indicare l'importo a partire dal quale le    ", 1, 7);
  print_at(20, 30, later ? "  corrispettivi devono essere estratti:        " : "  fatture devono essere estratte:              ", 1, 7);
  print_at(21, 30, "  importo uguale o superiore a Euro ...[      ]", 15, 0);
  print_at(22, 30, later ? "  0=tutti i corrispettivi" + space(22) : "  0=tutte le fatture" + space(27), 6, 7);
  // Left only by F5 or Esc (status 202) or by an accepted amount. Other keys from 1 to 10, and SE
  // from 3 up, draw the field again with the old MINAMT, which changes only on acceptance.
  for (;;) {
    print_at(21, 70, STP(R.MINAMT, "ZZ.ZZ9"), 15, 0);
    S.FLDROW = 21;
    S.FLDCOL = 70;
    S.FLDLEN = 6;
    S.FLDTYPE = 225;
    S.FLDAUX = 1500;
    S.CURPOS = 70;
    L.WMASK = "ZZ.ZZ9";
    S.KEY = 0;
    WTKED602();
    S.PAGELEN = frame::frame().pagelen;
    if (S.KEY == kF5 || S.KEY == kEsc) {
      S.SE = 202;
      return;
    }
    if (S.KEY != -1 && S.KEY >= 1 && S.KEY <= 10) continue;
    if (S.SE >= 3) continue;
    R.MINAMT = L.WAUXDbl;
    break;
  }
  S.SE = 0;
}

// --- the firm batch and the declarant record ---------------------------------------------------

namespace {

// Opens the register "VARDOARC." + yy on channel ch: true when open, false
// when it does not exist; another failure is status 203 with its name.
bool open_register(const std::string& yy, int16_t ch) {
  SharedState& S = state();
  Run& R = g_run;
  std::string name = "VARDOARC." + yy;
  int16_t mode = 128, channel = ch, len = 128;
  WTKED004(name, mode, channel, len);
  // A missing register is no error: SE is cleared and the caller gets false. Other failures give
  // false too, so the caller must test SE after each call before it relies on the result.
  if (S.SE == 102) {
    S.SE = 0;
    return false;
  }
  if (S.SE != 0) {
    R.FILENAME = name;
    S.SE = 203;
    return false;
  }
  return true;
}

std::string two_of(const std::string& four) { return right(four, 2); }

// The record number of the first entry of `key` in the register on ch, 0 none.
long find_key(int ch, const std::string& key, std::string& rec) {
  for (long r = 1, n = dosfile::records(ch); r <= n; ++r) {
    dosfile::get(ch, r, rec);
    rec = pad(rec, 128);
    // A blank in column 30 marks the end of the used entries; records behind it are not searched.
    if (char_at(rec, 30) == ' ') return 0;
    if (mid(rec, 30, 7) == key) return r;
  }
  return 0;
}

}  // namespace

// The telematic counterpart of declarant_from_firm. A failed open, a short file, a read error and
// an unusable file name all end as 218. Channel 4 is given back on return, because firm_batch
// opens RWV00000 on it next.
void declarant_record() {
  SharedState& S = state();
  Run& R = g_run;
  std::string name = "VARDOECS.USE";
  int16_t mode = 128, ch = 4, len = kRecordLength;
  S.SE = 0;
  try {
    ChannelGuard guard;
    WTKED004(name, mode, ch, len);
    if (S.SE != 0) {
      S.SE = 218;
      return;
    }
    guard.own(ch);
    if (dosfile::lof(ch) < kRecordLength) {
      S.SE = 218;
      return;
    }
    std::string r;
    dosfile::get(ch, 1, r);
    r = pad(r, kRecordLength);
    guard.close();
    R.MINAMT = val(mid(r, 26, 6));
    R.TELFILE = trim(mid(r, 563, 11));
    R.FIRMKEY = mid(r, 553, 7);
    R.DECLFISC = trim(mid(r, 514, 16));
    const char kind = char_at(r, 163);
    // A character from 'A' up at 163 means a person. With a blank there, the person's name is
    // taken only if 259-318 is empty and 164-183 is filled; otherwise the name comes from 259-318.
    const bool person = kind >= 'A' || (kind == ' ' && trim(mid(r, 259, 60)).empty() && !trim(mid(r, 164, 20)).empty());
    R.DECLNAME = person ? trim(mid(r, 164, 20)) + " " + trim(mid(r, 188, 19)) : trim(mid(r, 259, 60));
    if (!plain_name(R.TELFILE)) {
      R.TELFILE.clear();
      S.SE = 218;
    }
  } catch (const platform::RuntimeError&) {
    S.SE = 218;
  }
}

// Writes to RWV00000 a line for each accepted entry of the firm in the list year's register, with
// its neighbour from the next or previous year. For telematic kinds declarant_record must run
// before the scan, since it supplies the key searched for. No accepted entry gives 230, also when
// the list year's register does not exist.
void firm_batch() {
  SharedState& S = state();
  Run& R = g_run;
  const std::string yy = two_of(R.LISTYEAR), ny = two_of(R.NEXTYEAR), py = two_of(R.PREVYEAR);
  S.SE = 0;
  // Closes channels 4 to 7 on every way out, error returns included. causal_table opens channel 4
  // afterwards and RWVCLIFO uses 7, so both must be free by then.
  struct Closer {
    ~Closer() {
      for (int ch = 4; ch <= 7; ++ch)
        if (dosfile::is_open(ch)) dosfile::close(ch);
    }
  } closer;
  const bool current = open_register(yy, 5);
  if (S.SE != 0) return;
  const bool next = open_register(ny, 6);
  if (S.SE != 0) return;
  const bool prev = open_register(py, 7);
  if (S.SE != 0) return;
  if (R.TELKIND) {
    declarant_record();
    if (S.SE != 0) return;
  }
  {
    std::string name = "RWV00000";
    int16_t mode = 169, ch = 4, len = 128;
    WTKED004(name, mode, ch, len);
    if (S.SE != 0) {
      S.SE = 206;
      return;
    }
  }
  const int required = static_cast<int>(val(mid(S.CA, 20, 4)));
  bool written = false;
  std::string rec;
  for (long r = 1, n = current ? dosfile::records(5) : 0; r <= n; ++r) {
    dosfile::get(5, r, rec);
    rec = pad(rec, 128);
    if (char_at(rec, 30) == ' ') break;
    if (mid(rec, 30, 7) != R.FIRMKEY) continue;
    const char st = char_at(rec, 90);
    // Tested only when columns 20-23 of CA hold more than 1. An entry in a state other than c, s
    // or t stops the printed lists with 228; the other kinds pass over it.
    if (st != 'c' && st != 's' && st != 't' && required > 1) {
      if (R.PRINTLIST) {
        S.SE = 228;
        return;
      }
      continue;
    }
    // Columns 1-7 hold the key, 8-15 "RS" and six characters, 16-25 blanks for the neighbour,
    // 26-29 the register record number, 30 a blank. With the line end that makes the 32 bytes
    // firm_list_lines reads back, so a change of length must be made in both.
    std::string line = mid(rec, 30, 7) + "RS" + mid(rec, 23, 6) + space(10);
    int code = 304;
    line += rpad(STZ(static_cast<double>(r), code), 4) + " ";
    if (R.REGREC == 0) R.REGREC = r;
    std::string other;
    // An entry with "0101" at 59-62 looks for its neighbour in the next year, any other in the
    // previous one. A neighbour that is not found is no error and leaves 16-25 blank.
    if (mid(rec, 59, 4) == "0101") {
      if (next && find_key(6, R.FIRMKEY, other) > 0) {
        mid_assign(line, 16, "RS" + mid(other, 23, 6));
        // Columns 11-15 and 19-23 are the last five characters of the two six-character codes.
        // Their first characters, at 10 and 18, may differ; a difference in the five stops the run
        // with 204.
        if (mid(line, 11, 5) != mid(line, 19, 5)) {
          S.SE = 204;
          return;
        }
      }
    } else if (prev && find_key(7, R.FIRMKEY, other) > 0) {
      mid_assign(line, 16, "RS" + mid(other, 23, 6) + py);
      // Here the neighbour's code must also begin with 'P'. Columns 24-25 have taken the previous
      // year's two digits.
      if (char_at(line, 18) != 'P' || mid(line, 11, 5) != mid(line, 19, 5)) {
        S.SE = 204;
        return;
      }
    }
    dosfile::print_line(4, line);
    written = true;
    // Other kinds need just the first accepted entry; telematic ones go on to collect the further
    // entries with the same key.
    if (!R.TELKIND) break;
  }
  if (!written) S.SE = 230;
}

std::vector<std::string> firm_list_lines() {
  std::vector<std::string> lines;
  try {
    ChannelGuard guard;
    const int ch = dosfile::freefile();
    dosfile::open(ch, "RWV00000", dosfile::Mode::Random, 32);
    guard.own(ch);
    // The integer division drops an incomplete last line. An error ends the reading quietly, and
    // the caller gets the lines gathered so far, or an empty list.
    const long whole = dosfile::lof(ch) / 32;
    std::string rec;
    for (long r = 1; r <= whole; ++r) {
      dosfile::get(ch, r, rec);
      lines.push_back(rec);
    }
  } catch (const platform::RuntimeError&) {
  }
  return lines;
}

// --- the causal kind table ---------------------------------------------------------------------

void causal_table() {
  SharedState& S = state();
  Run& R = g_run;
  std::string name = S.DATADIR + "VARDOTAB";
  int16_t mode = 118, ch = 4, len = 80;
  S.SE = 0;
  try {
    ChannelGuard guard;
    WTKED004(name, mode, ch, len);
    if (S.SE != 0) {
      S.SE = 209;
      return;
    }
    guard.own(ch);
    std::string rec;
    for (long r = 1, n = dosfile::records(ch); r <= n; ++r) {
      dosfile::get(ch, r, rec);
      rec = pad(rec, 80);
      if (mid(rec, 9, 1) >= "A") continue;
      const long i = static_cast<long>(val(mid(rec, 9, 3)));
      // A row with "512" at 9-11 and "03" at 3-4 sets CAUSKIND[512] to 3. A later row with the
      // same number overwrites the earlier one, and a number beyond the table is ignored.
      if (i >= 0 && i < static_cast<long>(R.CAUSKIND.size())) R.CAUSKIND[static_cast<size_t>(i)] = static_cast<int>(val(mid(rec, 3, 2)));
    }
    guard.close();
  } catch (const platform::RuntimeError&) {
    S.SE = 209;
  }
}

// --- the criteria text -------------------------------------------------------------------------

void criteria_text() {
  SharedState& S = state();
  LibraryBlock& L = lib();
  Run& R = g_run;
  std::string name = "VARDOECC.";
  int16_t mode = 158, ch = 3, len = 128;
  S.SE = 0;
  try {
    ChannelGuard guard;
    WTKED004(name, mode, ch, len);
    if (S.SE != 0) {
      S.SE = 229;
      return;
    }
    guard.own(ch);
    while (!dosfile::eof(ch)) {
      const std::string line = dosfile::line_input(ch);
      // A line holding just a period becomes a form feed and so starts a new page; the others get
      // back the line end that line_input took off.
      L.WLINE = line == "." ? std::string("\x0c") : line + "\r\n";
      S.PRTCMD = 0;
      WTKED141();
      R.PRINTED = true;
    }
    guard.close();
  } catch (const platform::RuntimeError&) {
    S.SE = 229;
    return;
  }
  S.SE = 0;
}

void drop_work_file(const std::string& name) {
  SharedState& S = state();
  std::string probe = name;
  // Nothing is deleted when DIRE finds no such name. SE ends at 0 either way, so a failed deletion
  // does not stop the run.
  if (DIRE(probe) != 0) {
    std::string victims = name + ".*";
    S.SE = -3;
    WTKKILL(victims);
  }
  S.SE = 0;
}

// --- the program ---------------------------------------------------------------------------------

namespace {

// Frame and run state are cleared before program_start, and start_values comes before the checks
// because they test its flags. EXIT does not return, so a failed check ends the program on the
// spot.
void start() {
  SharedState& S = state();
  Run& R = g_run;
  frame::FrameState& f = frame::frame();
  f = frame::FrameState{};
  f.profile = frame::profile(25);
  R = Run{};
  StartOptions o;
  o.printer_width = 255;
  program_start(o);
  S.SE = 0;
  start_values();
  if (R.TELKIND) {
    // A telematic run needs something present in \LOSTEL; when DIRE finds nothing there the run
    // ends with 224.
    std::string probe = "\\LOSTEL\\*.*";
    if (DIRE(probe) == 0) fail_with(224);
  } else {
    declarant_from_firm();
  }
  year_check();
  if (S.SE != 0) EXIT();
  report_values();
  if (S.SE != 0) EXIT();
  // The criteria kind ends here, before the work files and the class table are touched.
  if (R.CRITERIA) {
    criteria_text();
    EXIT();
  }
  if (R.PRINTLIST && R.Y2009) {
    option_screen();
    if (S.SE != 0) EXIT();
  }
  S.MSG = "Estrazione fatture dagli archivi VARDO...";
  WTKED100();
  S.PAGELEN = f.pagelen;
  if (R.TELKIND) {
    int mode = 1;
    std::string title = "Preparazione file telematico Elenco Clienti/Fornitori " + SHOWDATE(today8()) + " " +
                        time_of_day();
    WTKED028(mode, "VARDOUPV.TMP", title);
  }
  // From here on the three years have two digits. year_check compares the full year, so it has to
  // run before this.
  R.LISTYEAR = two_of(R.LISTYEAR);
  R.NEXTYEAR = two_of(R.NEXTYEAR);
  R.PREVYEAR = two_of(R.PREVYEAR);
  drop_work_file("RWVERNOP");
  // Channel 8 lies outside the 4 to 7 that firm_batch closes, so the class table stays open
  // through it.
  FNTAE("#8");
  if (S.SE != 0) fail_with(225);
}

}  // namespace

void VARDO25() {
  SharedState& S = state();
  Run& R = g_run;
  start();
  // SE must be tested before the next step: causal_table begins by setting it to 0, which would
  // lose a failure of firm_batch.
  firm_batch();
  if (S.SE != 0) EXIT();
  causal_table();
  if (S.SE != 0) EXIT();
  HEADINGS();
  EXTRACT();
  if (S.SE != 0) EXIT();
  // Customers (or suppliers) sharing a VAT number stop the run. RWVCLIFO
  // stays open on channel 7 for what follows.
  LibraryBlock& L = lib();
  L.WMODE = 7;
  L.WKEY = R.LETTERS;
  VDODOP();
  DUPLICATE_STOP();
  if (S.SE != 0) EXIT();
  if (R.TELKIND)
    TELEMATIC();
  else
    LISTS();
  EXIT();
}

}  // namespace vardo::cflist
