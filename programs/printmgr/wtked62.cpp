// The entry-map interpreter.
//
// Sections: module state; small helpers (cells, exits, screen, reader, the
// stop); initialisation and the prelude; the index and the map lookup;
// phase 1 (load the map) and phase 2 (read the rows); phase 3 (paint);
// phase 4 (show the fields); phases 5-10 (choose, locate, highlight,
// prepare); phase 11 (edit) with the help line and the mouse spots; phases
// 12-15 (after editing, show, store); phase 16 (follow-on maps, the end);
// phase 17 (move) and the page indicator; phases 18-19 (leave the field);
// WTKED62.
#include "programs/printmgr/wtked62.hpp"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "library/core/basic.hpp"
#include "library/core/progswitch.hpp"
#include "library/core/resets.hpp"
#include "library/core/state.hpp"
#include "library/format/stz.hpp"
#include "library/format/wtked633.hpp"
#include "library/input/keypause.hpp"
#include "library/input/wtked602.hpp"
#include "library/input/wtkmouse.hpp"
#include "library/input/wtkwait.hpp"
#include "library/screen/screentext.hpp"
#include "library/screen/wtked015.hpp"
#include "library/screen/wtked100.hpp"
#include "library/screen/wtked608.hpp"
#include "library/screen/wtked609.hpp"
#include "platform/console.hpp"
#include "platform/dosfile.hpp"
#include "platform/keyboard.hpp"
#include "platform/runerror.hpp"
#include "platform/screen.hpp"
#include "programs/printmgr/dmap.hpp"
#include "programs/printmgr/wtked63.hpp"
#include "programs/printmgr/wtked652.hpp"

namespace vardo {
namespace dosfile = platform::dosfile;

namespace {

// --- module state -----------------------------------------------------------------------------------

struct Paint {
  // A coloured stripe that phase 3 draws in one row and repeats in the rows below it, down to
  // last_row.
  int fg = 0, bg = 0, col = 0, width = 0, last_row = 0;
};

// What outlives a call of WTKED62. A further call with the same signed channel and a map not below
// 0 goes on with these cells and the open data files; otherwise run() builds them anew.
struct Interpreter {
  // Attributes cascade through four blocks of 42 cells: 258-299 from the prelude, 208-249 for the
  // map, 56-97 for the group and 98-139 for the field. A block holds 32 cells of colours and
  // ranges, then 10 exit codes, so an attribute sits at the same offset in each block. A level
  // normally starts as a copy of the one above it before its own statement is applied.
  MapInts MI{kMapInts};
  MapTexts MS{kMapTexts};
  MapNumbers MD{kMapNumbers};
  bool initialised = false;
  int last_channel = 0;       // the signed channel of the last call
  int channel = 0;            // the map file's channel
  // A channel passed below 0 shows the map without editing; see phase 10.
  bool negative_channel = false;
  bool signed_mode = false;   // KEY -11 on entry
  std::string index_name;     // "" = the prelude named no index
  std::array<int, 10> data{}; // data file -> channel (0 = the file's own number)
  std::vector<int> opened;    // data channels the prelude opened
  std::vector<StatementGroup> groups_of_map;  // the "G" groups of the current "M" line, 1-based
  MapInts saved_ints{450};    // follow-on: MI(1..449) of the calling map
  MapTexts saved_texts{61};   // follow-on: MS(1..60)
  // The calling map's saved window when its follow-on started: the screen
  // stack's depth and its marks MI(454), MI(455).
  int caller_depth = 0, caller_454 = 0, caller_455 = 0;
  bool help = false;          // the help line is on
  bool spots_valid = false;   // the mouse spots of the map are built
  long last_family = -1;
  bool index_checked = false; // a rebuild after a failed entry check was done in this call
};

Interpreter g;
ModuleReset g_reset{"WTKED62", [] {
  // The channels are closed first, since the assignment below forgets their numbers.
  for (int ch : g.opened)
    if (dosfile::is_open(ch)) dosfile::close(ch);
  g = Interpreter{};
}};

// --- small helpers ----------------------------------------------------------------------------------

void copy_cells(MapInts& MI, int to, int from, int n) {
  for (int i = 0; i < n; ++i) MI[to + i] = MI[from + i];
}
// Both ends are included, whereas copy_cells takes a count.
void clear_cells(MapInts& MI, int from, int to) {
  for (int i = from; i <= to; ++i) MI[i] = 0;
}

// Runs the exit `code` when it is set.
void run_exit(int code) {
  if (code == 0) return;
  // The exit finds its code in MI(0) and answers through the cells: MI(19) steers the painting,
  // MI(25) names the next field, MI(15) and MI(17) ask for another map.
  g.MI[0] = code;
  WTKED63(g.MI, g.MS);
}
// An "R0" of a "G" statement works on MI() only.
void run_group_exit(int code) {
  if (code == 0) return;
  g.MI[0] = code;
  MapTexts none;
  WTKED63(g.MI, none);
}
// Slot s (5-9): the group-level exit when it differs from the field's and is of
// the group hundreds (10 s + 9), then the field-level one.
void run_slot(int s) {
  MapInts& MI = g.MI;
  // Slot 5 looks at cells 93 and 135; a group code from 5900 to 5999 runs there besides the
  // field's own. The field code is read again afterwards, so a group exit may replace it.
  const int gcode = MI[88 + s], fcode = MI[130 + s];
  if (gcode != fcode && gcode / 100 == 10 * s + 9) run_exit(gcode);
  run_exit(MI[130 + s]);
}

// LOCATE row, col: COLOR fg, bg: PRINT text, with the run-time's checks.
void put(int row, int col, const std::string& text, int fg, int bg) {
  // A position or colour out of range is thrown as a run-time error, which WTKED62 turns into the
  // end of the suite.
  if (row < 1 || row > platform::Screen::kRows || col < 1 || col > platform::Screen::kCols || fg < 0 || fg > 31 ||
      bg < 0 || bg > 15)
    throw platform::RuntimeError(platform::rterr::kIllegalFunctionCall,
                                 "print at " + std::to_string(row) + "," + std::to_string(col));
  print_at(row, col, text, fg, bg);
}

// The screen text of a row (80 characters).
std::string screen_row(int row) {
  std::string s(80, ' ');
  for (int c = 1; c <= 80; ++c) s[static_cast<size_t>(c - 1)] = static_cast<char>(platform::screen().get(row, c).ch);
  return s;
}

// The stop: rows blanked in yellow on black, the message through the message
// line, the end of the suite with a non-zero status.
[[noreturn]] void stop(const std::string& message, int r1, int r2) {
  // Uses print_at and not put(), so the stop itself cannot run into the range errors of put().
  for (int r = r1; r <= r2; ++r) print_at(r, 1, space(80), 14, 0);
  lib().WFG = 31;
  state().MSG = message;
  state().SE = 99;
  WTKED100();
  end_suite(1, message);
}

// The reader: the line at a byte position, and the lines after it.
std::string line_at(double pos) {
  // WTKED609 takes its orders from the arguments: n 0 with a text in line reads at pos, n 0 with
  // an empty line only moves there, n 1 reads on and returns the position, and pos -1 binds the
  // channel in n. After a move, the next read returns the line at that very position, which grow()
  // and phase2() count on.
  int n = 0;
  std::string line = "x";
  WTKED609(n, pos, line);
  return line;
}
void reposition(double pos) {
  int n = 0;
  std::string none;
  WTKED609(n, pos, none);
}
std::string next_line(double& pos) {
  int n = 1;
  pos = 0;
  std::string line = "x";
  WTKED609(n, pos, line);
  return line;
}
void bind_reader() {
  int n = g.channel;
  double pos = -1;
  std::string none;
  WTKED609(n, pos, none);
}

void check_length(const std::string& line) {
  if (static_cast<long>(line.size()) > kMaxMapLine)
    stop("*Errore fase" + str(g.MI[46]) + " : riga di" + str(static_cast<double>(line.size())) + " caratteri", 3, 5);
}

// A file without an entry in data uses its own number as channel, the way the prelude opens it.
int data_channel_of(int n) { return n >= 1 && n <= 9 && g.data[static_cast<size_t>(n)] ? g.data[static_cast<size_t>(n)] : n; }

// --- initialisation and the prelude --------------------------------------------------------------------

void reinitialise(int ch) {
  // The data files of the map file used before are closed before their list is dropped; otherwise
  // the opens below could meet a number still in use.
  for (int c : g.opened)
    if (dosfile::is_open(c)) dosfile::close(c);
  g.opened.clear();
  g.data = {};
  g.index_name.clear();
  g.groups_of_map.clear();
  g.help = false;
  g.spots_valid = false;
  g.last_family = -1;
  g.caller_depth = g.caller_454 = g.caller_455 = 0;
  reset_form_state();
  MapInts& MI = g.MI;
  MI.redim(kMapInts);
  g.MS.redim(kMapTexts);
  g.MD.redim(kMapNumbers);
  // Any value but 0 marks the map channel as bound; phase 1 binds the reader again when it finds
  // 0.
  MI[ch] = -1;
  clear_cells(MI, 13, 16);
  // Foreground 7 is the default of the first two colour sets until a prelude statement changes it.
  MI[258] = 7;
  MI[266] = 7;
  g.channel = ch;
  bind_reader();
  // Byte positions count from 1. The prelude ends at the first map line or at the end mark.
  reposition(1);
  for (;;) {
    double pos = 0;
    std::string line = next_line(pos);
    if (is_end_mark(line) || is_map_line(line)) break;
    check_length(line);
    line = cut_comment(line);
    switch (char_at(line, kStatementColumn)) {
      case 'A':
        // MD() takes one index entry per map from MD(1) on, so this number has to cover the maps
        // of the file.
        g.MD.redim(static_cast<long>(val(mid(line, 82))) + 1);
        break;
      case 'F': {
        // Column 82 is the file number, 83-86 the record length, and the name starts at 87. For
        // the map file's own number the name is that of the index.
        const int n = static_cast<int>(val(mid(line, 82, 1)));
        const int len = static_cast<int>(val(mid(line, 83, 4)));
        const std::string name = rtrim(mid(line, 87));
        if (n == ch) {
          g.index_name = name;
          break;
        }
        // The sign tells the later phases where records come from: above 0 the file is open with
        // that record length, below 0 it is only declared and the exits have to supply the data.
        MI[n] = -len;
        if (!name.empty()) {
          MI[n] = len;
          dosfile::open(n, name, dosfile::Mode::Random, len);
          g.opened.push_back(n);
        }
        break;
      }
      case 'C':
      case 'R':
        for (const StatementGroup& grp : parse_groups(line)) apply_group(grp, kPreludeLevel, MI);
        break;
      default:
        break;
    }
  }
}

// --- the index and the map lookup ------------------------------------------------------------------------

void load_index(bool force, bool& rebuilt) {
  std::vector<double> entries = load_map_index(g.channel, g.index_name, force, rebuilt);
  // Entries count from 1 in MD() and from 0 in the vector; MI(13) is their number.
  for (size_t i = 0; i < entries.size(); ++i) g.MD[static_cast<long>(i) + 1] = entries[i];
  g.MI[13] = static_cast<int>(entries.size());
}

// Adds the next "M" line behind the last entry as a new entry; false at the end mark.
bool grow() {
  MapInts& MI = g.MI;
  // Reading starts again at the last known map, whose own line is skipped. With no entries it
  // starts at byte 1, and the prelude lines are passed over because they are not map lines.
  double pos = MI[13] > 0 ? entry_position(g.MD[MI[13]]) : 1;
  reposition(pos);
  bool skip = MI[13] > 0;  // the last entry's own line
  for (;;) {
    std::string line = next_line(pos);
    if (is_end_mark(line)) return false;
    if (skip) {
      skip = false;
      continue;
    }
    if (is_map_line(line)) {
      g.MD[MI[13] + 1] = index_entry(line, pos);
      ++MI[13];
      return true;
    }
  }
}

// The entry number of the requested map or page, 0 when there is none.
int find_entry() {
  MapInts& MI = g.MI;
  // MI(14) and MI(16) are the entry and the number of the current map, MI(15) and MI(17) the
  // requested ones. A difference between the entries asks for a page and wins over the map number.
  if (MI[15] != MI[14]) {
    const int t = MI[15];
    while (t > MI[13] && grow()) {
    }
    return t >= 1 && t <= MI[13] ? t : 0;
  }
  const long target = MI[17];
  // A number ending in 00 or 99 accepts the last entry reached. With maps 1201, 1202 and 1301, a
  // search upwards for 1299 stops before 1301 and gives 1202; one downwards from 1301 for 1200
  // gives 1201.
  const bool wildcard = target % 100 == 0 || target % 100 == 99;
  int cur = MI[14] >= 1 && MI[14] <= MI[13] ? MI[14] : 0;
  const long cur_map = cur ? entry_map(g.MD[cur]) : 0;
  if (cur && cur_map == target) return cur;
  // The walk relies on map numbers rising through the file: it gives up at the first number past
  // the target.
  const int dir = target > cur_map ? 1 : -1;
  for (;;) {
    const int next = cur + dir;
    if (next < 1) break;
    if (next > MI[13] && !grow()) break;
    const long m = entry_map(g.MD[next]);
    if (m == target) return next;
    if ((dir > 0 && m > target) || (dir < 0 && m < target)) break;
    cur = next;
  }
  return wildcard ? cur : 0;
}

void lookup() {
  MapInts& MI = g.MI;
  MapTexts& MS = g.MS;
  // MI(450) steps a follow-on map through its life: 1 starts it and saves the caller's cells, 2
  // means that it is on the screen, 3 that the caller has its cells back. Cells from 450 up are
  // outside the copy, so the state of the follow-on survives the return.
  if (MI[450] == 1) {
    for (int i = 1; i <= 449; ++i) g.saved_ints[i] = MI[i];
    for (int i = 1; i <= 60; ++i) g.saved_texts[i] = MS[i];
    MI[450] = 2;
    MI[207] = MI[52];
  } else if (MI[450] == 2) {
    for (int i = 1; i <= 449; ++i) MI[i] = g.saved_ints[i];
    for (int i = 1; i <= 60; ++i) MS[i] = g.saved_texts[i];
    MI[450] = 3;
    // The saved MI(17) already named the follow-on, so the caller's own number is put back as the
    // request.
    MI[17] = MI[16];
    MI[15] = MI[14];
  }
  const bool remember = MI[200] == 0;
  if (remember) copy_cells(MI, 200, 250, 5);
  const int group = MI[50], first_shown = MI[436] ? MI[MI[436] + 3] : 0, record_row = MI[51], field = MI[52];
  for (;;) {
    const int e = find_entry();
    if (e == 0) {
      stop("*Errore fase 1 : mappa" + str(MI[17]) + " non trovata", 3, 6);
    }
    const double entry = g.MD[e];
    const std::string line = line_at(entry_position(entry));
    // The line at the stored position must be a map line with the entry's key. One rebuild per
    // call is tried; without an index file, or at a second mismatch, the program stops.
    if (!is_map_line(line) || map_key(line) != entry_key(entry)) {
      // An index entry that does not lead to its map: the index is rebuilt once.
      if (g.index_name.empty() || g.index_checked)
        stop("*Errore fase 1 : mappa" + str(MI[17]) + " non trovata", 3, 6);
      g.index_checked = true;
      bool rebuilt = false;
      load_index(true, rebuilt);
      MI[14] = 0;
      if (MI[15] == MI[14]) MI[15] = 0;
      continue;
    }
    MI[18] = MI[16];
    MI[16] = MI[17] = static_cast<int>(entry_map(entry));
    MI[14] = MI[15] = e;
    if (remember) {
      MI[250] = MI[16];
      MI[251] = group;
      MI[252] = first_shown;
      MI[253] = record_row;
      MI[254] = field;
    }
    check_length(line);
    lib().WROW = line;
    reposition(entry_position(entry));
    if (MI[450] != 2) {
      MI[206] = MI[16];
      MI[207] = MI[52];
    }
    const long family = MI[16] / 100;
    // For a new family of maps (number / 100) the entry and the byte position of its first map are
    // noted. The position is split over two cells: 123456 gives 12 and 3456.
    if (MI[441] != 0 && family != g.last_family && MI[450] != 2) {
      int first = e;
      while (first > 1 && entry_map(g.MD[first - 1]) / 100 == family) --first;
      MI[441] = first;
      const long pos = static_cast<long>(entry_position(g.MD[first]));
      MI[442] = static_cast<int>(pos / 10000);
      MI[443] = static_cast<int>(pos % 10000);
    }
    g.last_family = family;
    return;
  }
}

// --- phase 1: load the map; phase 2: read the rows ------------------------------------------------------

// The "G" statement of group gi applied again for one of its fields.
void apply_g(int gi) {
  MapInts& MI = g.MI;
  // Starting again from the map level wipes what another group left in the shared group cells.
  copy_cells(MI, 56, 208, 42);
  const int r0 = apply_group(g.groups_of_map[static_cast<size_t>(gi - 1)], kGroupLevel, MI);
  // A group of two or more rows without a record limit gets 32767, and it starts at record 1
  // unless the statement says otherwise. A paged group needs its current first record put back
  // into MI(159) after this.
  if (MI[152] >= 2) {
    if (MI[158] == 0) MI[158] = 32767;
    if (MI[159] == 0) MI[159] = 1;
  }
  run_group_exit(r0);
}

int phase1() {
  MapInts& MI = g.MI;
  MapTexts& MS = g.MS;
  MI[46] = 1;
  if (MI[g.channel] == 0) bind_reader();
  lookup();
  MI[41] = 0;
  MS[9].clear();
  if (MI[40] > -2) MI[40] = 0;
  // A return position belongs to one map and is dropped when another is loaded.
  if (MI[200] != 0 && MI[200] != MI[16]) clear_cells(MI, 200, 204);
  MI[200] = std::abs(MI[200]);
  if (MI[450] == 3) {
    // A follow-on that returns at the first key (a legend, shown and left at
    // once) stays on the screen while the calling field is edited; leaving
    // the field puts back the screen under it.
    if (MI[451] == 0 && MI[452] >= -3) return 16;
    return MI[453] <= 1 ? 11 : 16;
  }
  MI[400] = 0;
  MI[440] = 0;
  MI[444] = 0;
  MI[445] = 0;
  clear_cells(MI, 41, 55);
  // The old field count must be read before its cell is cleared, and it is clamped because the
  // position table ends at field 99.
  const int old = std::clamp(MI[300], 0, 99);
  clear_cells(MI, 300, 300 + old);
  g.spots_valid = false;

  std::vector<StatementGroup> groups = parse_groups(expand_repeats(cut_comment(lib().WROW)));
  // The order is the cascade: prelude defaults first, the "M" statement on top of them, then the
  // result copied to the group and field levels.
  copy_cells(MI, 208, 258, 42);
  if (!groups.empty() && groups[0][0].letter == 'M') run_exit(apply_group(groups[0], kMapLevel, MI));
  copy_cells(MI, 56, 208, 42);
  copy_cells(MI, 98, 208, 42);
  MI[49] = 0;
  MI[148] = 99;
  MI[149] = MI[142] < 4 ? -1 : 0;
  MI[197] = 0;
  clear_cells(MI, 401, 435);
  g.groups_of_map.clear();
  for (const StatementGroup& grp : groups) {
    // Groups beyond the fourth are ignored, since the table in cells 408-435 has four entries of
    // seven cells.
    if (grp[0].letter != 'G' || MI[49] >= 4) continue;
    g.groups_of_map.push_back(grp);
    copy_cells(MI, 56, 208, 42);
    apply_group(grp, kGroupLevel, MI);
    if (MI[152] >= 2) {
      if (MI[158] == 0) MI[158] = 32767;
      if (MI[159] == 0) MI[159] = 1;
    }
    const int gi = ++MI[49];
    // Group 1 uses 408-414 and group 4 uses 429-435: first field, last field, a cell set to 0 and
    // the first record shown; phase 4 adds the first and last column and the end of the last
    // field.
    const int e = 401 + 7 * gi;
    MI[e] = MI[150];
    MI[e + 1] = MI[151];
    MI[e + 2] = 0;
    MI[e + 3] = MI[159];
    // Marks that some group can page: more than one row and a step above 0.
    if (MI[152] > 1 && MI[153] > 0) MI[197] = -1;
  }
  MI[440] = 0;
  // The parameters of the last "G" statement must not apply to fields outside a group.
  clear_cells(MI, 150, 159);
  MI[50] = 0;
  MI[436] = 0;
  return 2;
}

int phase2() {
  MapInts& MI = g.MI;
  MapTexts& MS = g.MS;
  MI[46] = 2;
  std::vector<std::string> rows;
  reposition(entry_position(g.MD[MI[14]]));
  for (;;) {
    double pos = 0;
    std::string line = next_line(pos);
    // The map's own line is the first row, so a map line ends the reading only once a row is
    // there.
    if (is_end_mark(line) || (!rows.empty() && is_map_line(line)) || rows.size() >= 25) break;
    check_length(line);
    rows.push_back(cut_comment(line));
  }
  const int count = static_cast<int>(rows.size());
  for (int r = 1; r <= count; ++r) {
    std::string& full = rows[static_cast<size_t>(r - 1)];
    // Continuation text is added to this row, but the rows it comes from stay screen rows of their
    // own.
    for (int k = r + 1; continues(full) && k <= count; ++k)
      if (!join_continuation(full, rows[static_cast<size_t>(k - 1)])) break;
    full = expand_repeats(full);
    MI[47] = r;
    MI[48] = r;
    for (const StatementGroup& grp : parse_groups(full)) {
      if (grp[0].letter != 'R') continue;
      for (const Statement& st : grp)
        if (st.letter == 'R' && st.selector == 0 && st.count > 0 && st.fields[0] != 0) run_exit(st.fields[0]);
    }
    run_exit(MI[290]);
    // MS(11)-MS(35) keep text and statements and change as values are shown; MS(36)-MS(60) keep
    // the bare 80 columns, from which the empty form of a field is taken again.
    MS[10 + r] = full;
    MS[35 + r] = left(full, 80);
  }
  MI[47] = count;
  for (int r = count + 1; r <= 25; ++r) MS[10 + r].clear();
  MI[191] = 0;
  if (count > 0) {
    const std::string& img = MS[35 + count];
    const long p = instr(img, ">>\xc4");
    // Encodes column x 10 + first character of the page text. With ">>" at column 70, "segue"
    // before it gives 631, the whole text from column 63; without it the result is 708, only the
    // last two characters.
    if (p > 6) MI[191] = mid(img, p - 7, 7) == "\xc4\xc4segue" ? static_cast<int>(10 * (p - 7) + 1) : static_cast<int>(10 * p + 8);
  }
  if (MI[255] != 0) {
    for (int base : {56, 64, 72, 80, 98, 106, 114, 122, 208, 216, 224, 232}) WTKED015(MI[base], MI[base + 1]);
  }
  return 3;
}

// --- phase 3: paint the window ---------------------------------------------------------------------------

struct Window {
  int r1, r2, c1, c2, width;
};
Window window() {
  MapInts& MI = g.MI;
  Window w{};
  // Without explicit rows the window is as high as the map; without a start column it is 80
  // columns wide.
  w.r1 = MI[143] ? MI[143] : 1;
  w.r2 = MI[143] ? MI[144] : MI[47];
  w.c1 = MI[145] ? MI[145] : 1;
  w.width = MI[145] ? MI[146] : 80;
  w.c2 = w.c1 + w.width - 1;
  return w;
}

int substitute(int colour) {
  MapInts& MI = g.MI;
  if (MI[184] == 0 || MI[450] == 2) return colour;
  // MI(184) 1 and MI(185) 4 turn colour 1 into 4 and the bright 9 into 12.
  if (colour == MI[184]) return MI[185];
  if (colour == MI[184] + 8) return MI[185] + 8;
  return colour;
}

int phase3() {
  MapInts& MI = g.MI;
  MapTexts& MS = g.MS;
  MI[46] = 3;
  const Window w = window();
  const int kind = MI[142];
  const bool framed = kind == 4 || kind == 9;
  const bool shadow = framed && w.r2 < 24 && w.c2 < 80;
  // The screen under a framed window is saved once per map, before anything is painted, with one
  // more row and column when there is a shadow. MI(454) names the map it was saved for, and
  // MI(455) -1 says that it has to be put back.
  if (framed && MI[16] != MI[454]) {
    int r1 = w.r1, c1 = w.c1, r2 = std::min(25, w.r2 + (shadow ? 1 : 0)), c2 = std::min(80, w.c2 + (shadow ? 1 : 0));
    WTKED608(r1, c1, r2, c2);
    MI[454] = MI[16];
    MI[455] = -1;
  }
  if (MI[149] != 0) {
    MI[149] = 0;
    for (int r = w.r1; r <= w.r2; ++r) put(r, w.c1, space(w.width), MI[56], MI[57]);
  }
  std::vector<Paint> kept;
  bool had_c0 = false;
  for (int row = w.r1; row <= w.r2; ++row) {
    // The pieces of the row before have overwritten the first field colours, so these start again
    // from the level above.
    if (had_c0) copy_cells(MI, 98, 56, 8);
    const std::string& full = MS[10 + row];
    std::vector<StatementGroup> c0;
    for (StatementGroup& grp : parse_groups(full))
      if (grp[0].letter == 'C' && grp[0].selector == 0) c0.push_back(std::move(grp));
    had_c0 = !c0.empty();
    const int dcol = MI[58] ? MI[58] : w.c1;
    const int dwidth = MI[59] ? MI[59] : w.width;
    const int dfg = MI[56], dbg = MI[57];
    bool covers = false;
    if (!c0.empty()) {
      const StatementGroup& f = c0[0];
      covers = f[0].count >= 4 && f[0].fields[2] == dcol && f[0].fields[3] == dwidth;
    }
    // Skipped when the first piece covers the same columns, which would otherwise be written
    // twice.
    if (!covers) put(row, dcol, mid(full, dcol, dwidth), substitute(dfg), substitute(dbg));
    bool end_row = false;
    for (const StatementGroup& grp : c0) {
      if (end_row) break;
      apply_group(grp, kFieldLevel, MI);
      for (const Statement& st : grp) {
        if (st.letter != 'R') continue;
        const int code = st.selector * 1000 + (st.count ? st.fields[0] : 0);
        if (code >= 1 && code <= 999) {
          MI[19] = 0;
          MS[6] = full;  // the exit works on the row being painted
          run_exit(code);
          // The exit steers through MI(19): 4 or 5 drops this piece, 6 also the later pieces of
          // the row, and 7 ends the painting of the window.
          if (MI[19] == 4 || MI[19] == 5) goto next_group;
          if (MI[19] == 6) {
            end_row = true;
            goto next_group;
          }
          if (MI[19] == 7) return 4;
        }
        break;
      }
      {
        int fg = MI[98], bg = MI[99];
        if (fg == 0 && bg == 0) {
          fg = dfg;
          bg = dbg;
        }
        int col = MI[100] ? MI[100] : dcol;
        int width = MI[101] ? MI[101] : dwidth;
        if (col > w.c2) goto next_group;
        // A piece that starts left of the window loses what sticks out: with the window at 10,
        // column 7 and width 8 become column 10 and width 5.
        if (col < w.c1) {
          width -= w.c1 - col;
          col = w.c1;
        }
        if (width > 0) put(row, col, mid(full, col, width), substitute(fg), substitute(bg));
        if (MI[104] == row && MI[105] > row && kept.size() < 40) kept.push_back({fg, bg, col, width, MI[105]});
      }
    next_group:;
    }
    for (const Paint& k : kept)
      if (k.last_row >= row && MI[104] != row && k.width > 0) put(row, k.col, mid(full, k.col, k.width), substitute(k.fg), substitute(k.bg));
  }
  // A kind 4 window whose corner is a plain vertical bar gets no shadow. Elsewhere the characters
  // under the shadow are read back and written again in dark grey, so they stay readable; with
  // MI(255) set they are blanked.
  if (shadow && !(kind == 4 && platform::screen().get(w.r1, w.c1).ch == 0xB3)) {
    const bool mono = MI[255] != 0;
    for (int r = w.r1 + 1; r <= w.r2 + 1; ++r) {
      std::string c(1, mono ? ' ' : static_cast<char>(platform::screen().get(r, w.c2 + 1).ch));
      put(r, w.c2 + 1, c, 8, 0);
    }
    for (int c = w.c1 + 1; c <= w.c2 + 1; ++c) {
      std::string ch(1, mono ? ' ' : static_cast<char>(platform::screen().get(w.r2 + 1, c).ch));
      put(w.r2 + 1, c, ch, 8, 0);
    }
  }
  // A legend needs no fields: it goes back to phase 1 at once, which restores the caller.
  if (MI[450] == 2 && MI[452] < -3) return 1;
  return 4;
}

// --- phase 4: show the fields ------------------------------------------------------------------------------

// The group (1-4) that a field belongs to, 0 for none.
int group_of(int f) {
  MapInts& MI = g.MI;
  for (int gi = 1; gi <= MI[49]; ++gi)
    if (f >= MI[401 + 7 * gi] && f <= MI[402 + 7 * gi]) return gi;
  return 0;
}

// Applies a field's "D" statement group (mode "D"): its group first, then its own statements.
void apply_field(const StatementGroup& grp) {
  MapInts& MI = g.MI;
  const int f = grp[0].count ? grp[0].fields[0] : 0;
  const int gi = group_of(f);
  if (gi) {
    // apply_g resets the group cells to the "G" statement, so the first record now shown has to
    // come back from the group table; otherwise a paged group would be read from its start again.
    apply_g(gi);
    MI[50] = gi;
    MI[436] = 401 + 7 * gi;
    MI[159] = MI[MI[436] + 3];
  } else {
    copy_cells(MI, 56, 208, 42);
    clear_cells(MI, 150, 159);
    MI[50] = 0;
    MI[436] = 0;
  }
  // MI(195) and MI(196) were set from the field before. When 0, this field keeps that field's
  // colours or exits instead of taking the group's, so the order in which fields are applied
  // matters.
  if (MI[195]) copy_cells(MI, 98, 56, 32);
  if (MI[196]) copy_cells(MI, 130, 88, 10);
  run_exit(apply_group(grp, kFieldLevel, MI));
  MI[195] = MI[165];
  MI[196] = MI[166];
}

// The "D" statement group of field f on a row's line, or nullopt.
std::optional<StatementGroup> field_statement(int row, int f) {
  if (row < 1 || row > 25) return std::nullopt;
  for (StatementGroup& grp : parse_groups(g.MS[10 + row]))
    if (grp[0].letter == 'D' && grp[0].count && grp[0].fields[0] == f) return grp;
  return std::nullopt;
}

int display_width() {
  MapInts& MI = g.MI;
  return MI[173] ? MI[173] : MI[181];
}
int data_length() {
  MapInts& MI = g.MI;
  int len = MI[181];
  // Class 9 counts as 1. The classes below 3 are cut to the visible width; the others keep the
  // full data length, because cutting a number would change its value.
  const int cls = MI[175] == 9 ? 1 : MI[175];
  if (cls < 3 && MI[173] && len > MI[173]) len = MI[173];
  return len;
}

int record_number() {
  MapInts& MI = g.MI;
  // With MI(178) 2, MI(179) 5, first record 4, record row 2 and step 1 this is 2005 + 5 = 2010.
  return MI[178] * 1000 + MI[179] + (MI[159] + MI[51] - 1) * MI[155];
}

void mark_value(int f, bool value) {
  MapInts& MI = g.MI;
  int& p = MI[300 + f];
  if (p == 0) return;
  const int sign = p < 0 ? -1 : 1;
  int a = std::abs(p);
  // A position is row x 1000 + column, plus 100 while the field holds a value: row 5, column 12 is
  // 5012 empty and 5112 filled. The old 100 comes off first so that it is not added twice, and the
  // sign, which marks a show-only field, is kept.
  const bool has = a % 1000 >= 100;
  if (has) a -= 100;
  if (value) a += 100;
  p = sign * a;
}

// Writes a display form into the row's full line at a column.
void into_line(int row, int col, const std::string& text) {
  std::string& full = g.MS[10 + row];
  const long need = col + static_cast<long>(text.size()) - 1;
  // The first 80 columns are the screen part of the line, so a short line is padded to at least
  // that length.
  if (static_cast<long>(full.size()) < need) {
    std::string head = pad(left(full, 80), std::max<long>(need, 80));
    full = static_cast<long>(full.size()) > 80 ? head + mid(full, 81) : head;
  }
  mid_assign(full, col, text);
}

void field_colours(int f, int& fg, int& bg) {
  MapInts& MI = g.MI;
  // Both limits 0 mean all fields; outside the limits the first colour pair is used instead of the
  // second.
  if ((MI[110] == 0 && MI[111] == 0) || (f >= MI[110] && f <= MI[111])) {
    fg = MI[106];
    bg = MI[107];
  } else {
    fg = MI[98];
    bg = MI[99];
  }
}

// Loads the value of the field whose "D" statement is applied and shows it.
void load_and_show(int row, int rr) {
  MapInts& MI = g.MI;
  MapTexts& MS = g.MS;
  const int f = MI[171];
  MI[19] = 0;
  MI[51] = rr;
  MI[52] = f;
  const int width = display_width();
  const int len = data_length();
  MI[0] = 0;
  MI[21] = row + rr * MI[154];
  MI[22] = MI[172];
  MS[1].clear();
  MS[3].clear();
  MS[5].clear();
  MS[2] = pad(mid(MS[35 + MI[21]], MI[22], width), width);
  const int n = MI[177];
  if (n != 0) {
    // An open file is read into its own buffer MS(60 + n) and copied to MS(7); for a file only
    // declared, the exit has to bring the record into MS(7).
    if (MI[n] > 0) {
      const int rec = record_number();
      MI[11] = rec / 1000;
      MI[12] = rec % 1000;
      dosfile::get(data_channel_of(n), rec, MS[60 + n]);
      MS[7] = MS[60 + n];
    } else {
      run_exit(MI[131]);
    }
    // A record may hold several rows of a table: with start 11 and 20 characters a row, record row
    // 2 is read from 51.
    if (MI[180]) MS[1] = mid(MS[7], MI[180] + MI[51] * MI[156], len);
  }
  run_exit(MI[133]);
  run_exit(MI[134]);
  if (MI[19] == 1) MS[1] = mid(MS[7], MI[180], len);
  const int at = MI[19] > 4 ? 1 : MI[22];
  const bool value = !trim(MS[1]).empty();
  mark_value(f, value);
  const int cls = MI[175] == 9 ? 1 : MI[175];
  if (MI[19] <= 2) {
    if (MI[157] != 0 && MI[171] == MI[157]) MS[1] = rpad(number_text(MI[159] + MI[51]), width);
    if (cls < 3 && MS[3].empty()) MI[19] = 3;
    // On the first build MI(400) is 0 and the 4 skips an empty value, as its form is already
    // painted. On a redraw it is -1 and the resulting 3 writes it, to cover the value shown
    // before.
    if (trim(MS[1]).empty()) MI[19] = 4 + MI[400];
  }
  if (MI[19] == 4) return;
  if (MI[19] > 2) {
    // The display form an exit made (the value over its row of "_", an
    // amount in its picture) goes over the screen text; without one the
    // value itself is shown as it stands.
    const std::string shown = MS[5].empty() ? MS[1] : MS[5];
    MS[5] = MS[2];
    mid_assign(MS[5], 1, shown);
    MS[2] = MS[5];
  } else {
    PictureArgs p;
    p[1] = MS[1];
    p[2] = MS[2];
    p[3] = MS[3];
    WTKED633(MI[175] * 10 + MI[176], p);
    MS[1] = p[1];
    MS[3] = p[3];
    // Classes below 3 keep their left end, numbers their right end.
    MS[5] = cls < 3 ? left(p[5], width) : right(p[5], width);
  }
  into_line(MI[21], at, MS[5]);
  int fg = 0, bg = 0;
  field_colours(f, fg, bg);
  put(MI[21], MI[22], MS[5], fg, bg);
}

// A page move of the current scrolling group: true when the first record changed.
bool page_group(int dir) {
  MapInts& MI = g.MI;
  if (!MI[436]) return false;
  int& first = MI[MI[436] + 3];
  const int step = MI[153] > 0 ? MI[153] : 1;
  const int old = first;
  if (dir < 0) {
    first = std::max(1, first - step);
  } else if (first + step + MI[152] - 1 <= MI[158] || first + MI[152] <= MI[158]) {
    // Moves only while a record lies below the rows shown. With 10 rows, a step of 9 and 25
    // records, the first record goes 1, 10, 19 and stops there.
    if (first + MI[152] <= MI[158]) first += step;
  }
  MI[159] = first;
  return first != old;
}

void page_indicator(bool forward);

// A waiting PgUp or PgDn while fields are shown: the key taken, the move done.
int page_key_waiting() {
  MapInts& MI = g.MI;
  if (MI[190] != 0) return 0;
  // The key is only looked at here; phase 4 takes it when it acts on it, and other keys stay for
  // the editor. Scan codes 73 and 81 are PgUp and PgDn.
  platform::peek_input();
  auto k = platform::keyboard::front();
  if (!k || k->ch != 0) return 0;
  const int up = MI[438] ? MI[438] : 0, down = MI[439] ? MI[439] : 0;
  if (k->scan == 73 || (up && k->scan == up)) return 15;
  if (k->scan == 81 || (down && k->scan == down)) return 23;
  return 0;
}

int move_page(int key);

int phase4() {
  MapInts& MI = g.MI;
  MapTexts& MS = g.MS;
  // The first pass builds the map with MI(400) at 0; it is -1 afterwards, and a page move then
  // redraws the current group alone.
  for (;;) {
    MI[46] = 4;
    MI[195] = -1;
    MI[196] = -1;
    clear_cells(MI, 446, 449);
    // The position to return to: group, first record, record row and field. It is used only when
    // it fits the loaded map and is then cleared, so that it acts a single time.
    const bool valid = MI[201] >= 1 && MI[201] <= 4 && MI[202] > 0 && MI[203] >= 0 && MI[203] <= 24 &&
                       MI[204] >= 1 && MI[204] <= 99 && MI[201] <= MI[49];
    if (!valid) clear_cells(MI, 200, 204);  // nothing to return to
    if (valid) {
      MI[50] = MI[201];
      MI[436] = 401 + 7 * MI[50];
      MI[MI[436] + 3] = MI[202];
      MI[159] = MI[202];
      MI[53] = MI[203];
      MI[54] = MI[204];
      clear_cells(MI, 200, 204);
    }
    const Window w = window();
    int r1 = w.r1, r2 = w.r2;
    const int only = MI[400] != 0 ? MI[50] : 0;
    if (only) {
      const int e = 401 + 7 * only;
      const int first_row = std::abs(MI[300 + MI[e]]) / 1000;
      apply_g(only);
      r1 = first_row;
      r2 = first_row + std::max(1, MI[152]) * std::max(1, MI[154]) - 1;
      const int c1 = MI[e + 4], width = MI[e + 5] - MI[e + 4] + 1;
      bool abandoned = false;
      for (int r = r1; r <= std::min(r2, 25); ++r) {
        std::string& full = MS[10 + r];
        if (static_cast<long>(full.size()) < c1) {
          state().MSG = "*Errore n.801," + number_text(only) + "," + number_text(c1) + "," + number_text(width) + "," +
                        number_text(r) + "," + number_text(static_cast<double>(full.size())) +
                        " segnalare al serv.assistenza";
          state().SE = 99;
          WTKED100();
          pause_or_key(3600);
          platform::keyboard::take();
          abandoned = true;
          break;
        }
        // The group's columns go back to the empty form before new values are written; otherwise a
        // shorter page would keep old text in the lines.
        mid_assign(full, c1, mid(MS[35 + r], c1, width));
      }
      if (abandoned) break;
    }
    int flow = 0;
    bool first_build = MI[400] == 0;
    for (int row = std::max(1, r1); row <= std::min(25, r2) && flow != 7 && flow != 8 && flow != 9; ++row) {
      std::vector<StatementGroup> ds;
      for (StatementGroup& grp : parse_groups(MS[10 + row]))
        if (grp[0].letter == 'D' && grp[0].count) ds.push_back(std::move(grp));
      for (const StatementGroup& d : ds) {
        const int f = d[0].fields[0];
        const int gi = group_of(f);
        if (only && gi != only) continue;
        // Applied even when the field is then passed over, because the next field may inherit its
        // colours and exits.
        apply_field(d);
        if (f < MI[147] || f > MI[148] || MI[172] == 0) continue;
        if (first_build) {
          MI[300] = std::max(MI[300], f);
          int pos = row * 1000 + MI[172];
          // A negative position makes the field show-only for enterable().
          if (MI[174] % 5 == 0 && MI[176] < 9) pos = -pos;
          MI[300 + f] = pos;
          if (MI[444] == 0 || row < MI[444]) MI[444] = row;
          MI[445] = std::max(MI[445], row);
          if (gi) {
            const int e = 401 + 7 * gi;
            const int last = MI[172] + display_width() - 1;
            if (MI[e + 4] == 0 || MI[172] < MI[e + 4]) MI[e + 4] = MI[172];
            MI[e + 5] = std::max(MI[e + 5], last);
            if (f == MI[e + 1]) MI[e + 6] = last;
          }
        }
        const int rows = gi ? std::max(1, MI[152]) : 1;
        const int first_rec = gi ? MI[159] : 1;
        // From record 19 of 25 with 10 rows, 7 are loaded and the second loop clears the other 3.
        const int shown = gi ? std::clamp(MI[158] - first_rec + 1, 0, rows) : 1;
        for (int rr = 0; rr < shown; ++rr) {
          load_and_show(row, rr);
          flow = MI[19];
          if (flow >= 5) break;
          if (int key = page_key_waiting()) {
            platform::keyboard::take();
            // 9 goes to phase 1 for another map; 8 starts the redraw from the new first record
            // without finishing this page.
            flow = move_page(key) == 1 ? 9 : 8;
            break;
          }
        }
        for (int rr = shown; rr < rows; ++rr) {
          const int srow = row + rr * MI[154];
          if (srow < 1 || srow > 25) continue;
          const int wdt = display_width();
          // A row with a vertical bar gets its printed form back, so the table lines are not wiped
          // out.
          if (instr(MS[35 + srow], "\xb3") > 0)
            put(srow, MI[172], mid(MS[35 + srow], MI[172], wdt), MI[106], MI[107]);
          else
            put(srow, MI[172], space(wdt), MI[106], MI[107]);
        }
        if (flow == 6 || flow == 7 || flow == 8 || flow == 9) break;
        if (flow == 5) continue;
      }
      if (flow == 6 || flow == 5) flow = 0;
    }
    if (flow == 9) return 1;
    MI[400] = -1;
    if (flow == 8) continue;
    if (MI[200] != 0) continue;
    break;
  }
  // A field asked for through MI(205) wins over the remembered one; phase 17 clears the cell.
  if (MI[205] != 0) MI[54] = MI[205];
  g.spots_valid = false;
  MI[30] = 0;
  MI[51] = MI[53];
  MI[52] = MI[54];
  clear_cells(MI, 53, 55);
  MI[195] = -1;
  MI[196] = -1;
  state().MSGROW = MI[35];
  state().MSGCOL = MI[36];
  return 5;
}

// --- phases 5-10 ----------------------------------------------------------------------------------------

bool enterable(int f) { return f >= 1 && f <= std::min(99, g.MI[300]) && g.MI[300 + f] >= 1000; }

// The record rows shown of group gi.
int rows_shown(int gi) {
  MapInts& MI = g.MI;
  if (!gi) return 1;
  const int e = 401 + 7 * gi;
  const int first = MI[e + 3] ? MI[e + 3] : 1;
  // Read from the group's own statement, since MI(152) and MI(158) describe the group applied
  // last. At least one row is reported even past the last record.
  const StatementGroup& grp = g.groups_of_map[static_cast<size_t>(gi - 1)];
  int rows = 1, records = 32767;
  if (grp[0].count > 2) rows = std::max(1, grp[0].fields[2]);
  if (grp[0].count > 8) records = grp[0].fields[8] ? grp[0].fields[8] : (rows >= 2 ? 32767 : 0);
  return std::clamp(records - first + 1, 1, rows);
}

// The next enterable field from (f, rr), forwards or backwards; false when there is none.
bool next_enterable(int& f, int& rr, bool backwards) {
  MapInts& MI = g.MI;
  // The search includes the start field itself and leaves f and rr alone when it finds nothing.
  // The bound on the steps makes sure that it ends.
  const int top = std::min(99, MI[300]);
  int cf = std::max(1, f), crr = rr;
  for (int guard = 0; guard < 100 * 26; ++guard) {
    const int gi = group_of(cf);
    if (gi) {
      const int first = MI[401 + 7 * gi], last = MI[402 + 7 * gi];
      if (!backwards && cf > last) {
        if (crr + 1 < rows_shown(gi)) {
          ++crr;
          cf = first;
        } else {
          crr = 0;
          cf = last + 1;
          continue;
        }
      } else if (backwards && cf < first) {
        if (crr > 0) {
          --crr;
          cf = last;
        } else {
          cf = first - 1;
          continue;
        }
      }
    } else {
      crr = 0;
    }
    if (cf < 1 || cf > top) return false;
    if (enterable(cf)) {
      f = cf;
      rr = crr;
      return true;
    }
    cf += backwards ? -1 : 1;
    // entering a group from outside: its first record row (forwards) or its last (backwards)
    const int ng = group_of(cf);
    if (ng && ng != gi) crr = backwards ? rows_shown(ng) - 1 : 0;
  }
  return false;
}

int phase5() {
  MapInts& MI = g.MI;
  MI[46] = 5;
  run_slot(5);
  int f = std::min(MI[52], MI[300]);
  int rr = MI[51];
  if (!enterable(f)) {
    int nf = f, nrr = rr;
    // Looks forward from the wanted field, then once more from field 1, so a second failure means
    // that the map has no field to enter.
    if (next_enterable(nf, nrr, false) || (nf = 1, nrr = 0, next_enterable(nf, nrr, false))) {
      f = nf;
      rr = nrr;
    } else {
      f = 0;
      rr = 0;
    }
  }
  MI[52] = f;
  MI[51] = rr;
  // Such a map still waits for a key, through an input of length 0 in the corner.
  if (f == 0) {
    MI[21] = 1;
    MI[22] = 1;
    MI[23] = 0;
    MI[24] = 330;
    return 10;
  }
  // Same place as before: its attributes are still applied, so phases 6 to 8 are skipped.
  if (f == MI[54] && rr == MI[53]) return 9;
  return 6;
}

int phase6() {
  MapInts& MI = g.MI;
  MapTexts& MS = g.MS;
  MI[46] = 6;
  const int f = MI[52];
  const int row = std::abs(MI[300 + f]) / 1000;
  std::optional<StatementGroup> d = field_statement(row, f);
  if (!d) stop("*Errore fase 5 : campo" + str(f) + " non trovato", 3, 5);
  // Kept aside because the exits run inside apply_field may change the cells.
  const int rr = MI[51];
  apply_field(*d);
  MI[51] = rr;
  MI[52] = f;
  MI[21] = row + MI[51] * MI[154];
  MI[22] = MI[172];
  MS[6] = MS[10 + MI[21]];
  field_colours(f, MI[256], MI[257]);
  return 7;
}

int phase7() {
  MapInts& MI = g.MI;
  MapTexts& MS = g.MS;
  MI[46] = 7;
  const int f = MI[52];
  // The row is lit only when the cursor came to a new one; MI(55) is the row of the last edit.
  if ((MI[114] || MI[115]) && (MI[119] == 0 || (f >= MI[118] && f <= MI[119])) && MI[21] != MI[55]) {
    const int r1 = MI[120] ? MI[120] : MI[21], r2 = MI[121] ? MI[121] : r1;
    const int col = MI[116] ? MI[116] : MI[22], width = MI[117] ? MI[117] : display_width();
    for (int r = r1; r <= r2; ++r) put(r, col, pad(mid(MS[10 + r], col, width), width), MI[114], MI[115]);
  }
  return 8;
}

int phase8() {
  MapInts& MI = g.MI;
  MapTexts& MS = g.MS;
  MI[46] = 8;
  const int f = MI[52];
  // Drawn on top of the row colours of phase 7, so the order of the two phases matters.
  if ((MI[122] || MI[123]) && f >= MI[126] && (MI[127] == 0 || f <= MI[127])) {
    const int col = MI[124] ? MI[124] : MI[22], width = MI[125] ? MI[125] : display_width();
    put(MI[21], col, pad(mid(MS[6], col, width), width), MI[122], MI[123]);
  }
  return 9;
}

int phase9() {
  MapInts& MI = g.MI;
  MapTexts& MS = g.MS;
  MI[46] = 9;
  if (MI[450] == 2 && MI[452] < -2) return 1;
  if (MI[52] == 0) return 10;
  int fg = 0, bg = 0;
  WTKED652(MI[21], MI[22], fg, bg);
  // The colours on the screen packed as foreground x 100 + background, 15 on 1 being 1501; phase
  // 13 unpacks them when the field's own are not known.
  MI[20] = fg * 100 + bg;
  const int width = display_width();
  // With MI(176) at 9 or more the edit length is 0.
  MI[23] = MI[176] < 9 ? width : 0;
  const int c = MI[175] == 9 ? 1 : MI[175];
  // MI(174) 2 and class 3 give 220 + 3 = 223.
  MI[24] = static_cast<int>(val(mid("330110220230330", 3 * (MI[174] % 5) + 1, 3))) + c;
  MS[2] = pad(mid(MS[35 + MI[21]], MI[22], width), width);
  MS[3].clear();
  MS[4].clear();
  MS[9].clear();
  if (c > 4) {
    PictureArgs p;
    p[2] = MS[2];
    WTKED633(MI[176] ? MI[176] : c, p);
    MS[3] = p[3];
  }
  if (char_at(MS[2], 2) == '_' && (MS[3].empty() || MS[3].back() != '_')) {
    if (MS[3].empty())
      MS[3] = MS[2];
    else
      MS[3] += "_";
  }
  return 10;
}

int phase10() {
  MapInts& MI = g.MI;
  MI[46] = 10;
  run_slot(6);
  if (MI[142] == 4 || g.negative_channel) {
    MI[15] = 0;
    MI[17] = 0;
    return 16;
  }
  // The exit just run may have asked for another map, a follow-on or another field.
  if (MI[15] != MI[14] || MI[17] != MI[16] || MI[451] != 0) return 16;
  if (MI[25] != 0) {
    MI[52] = MI[25];
    MI[25] = 0;
    return 5;
  }
  return 11;
}

// --- phase 11: edit -----------------------------------------------------------------------------------------

void build_spots() {
  MapInts& MI = g.MI;
  const Window w = window();
  std::vector<std::array<int, 4>> list;
  list.push_back({MI[142] == 9 ? w.r1 : w.r1, w.c1, w.r2, w.c2});
  // the field spots, row by row
  for (int f = 1; f <= std::min(99, MI[300]); ++f) {
    if (!enterable(f)) continue;
    const int row = std::abs(MI[300 + f]) / 1000, col = std::abs(MI[300 + f]) % 1000 % 100;
    int from = col, to = w.c2 - 1;
    bool first_of_row = true;
    for (int o = 1; o <= std::min(99, MI[300]); ++o) {
      if (o == f || MI[300 + o] == 0) continue;
      const int orow = std::abs(MI[300 + o]) / 1000, ocol = std::abs(MI[300 + o]) % 1000 % 100;
      if (orow != row) continue;
      if (ocol < col) first_of_row = false;
      if (ocol > col) to = std::min(to, ocol - 1);
    }
    // The first field of a row also takes the clicks on the text to its left, and a spot ends just
    // before the next field.
    if (first_of_row) from = w.c1 + 1;
    const int gi = group_of(f);
    const int rows = gi ? rows_shown(gi) : 1;
    const int step = gi ? std::max(1, g.groups_of_map[static_cast<size_t>(gi - 1)][0].fields[4]) : 1;
    // 10000 + record row x 100 + field: row 2 of field 7 is 10207, which phase 17 takes apart.
    for (int rr = 0; rr < rows; ++rr) list.push_back({row + rr * step, from, to, 10000 + rr * 100 + f});
  }
  const std::string last = screen_row(w.r2);
  // Key labels such as F3 in the bottom row become spots of 8 columns with the key's number; an F
  // without a digit after it is passed over.
  for (long p = instr(last, "F"); p > 0; p = instr(p + 1, last, "F")) {
    const int n = static_cast<int>(val(mid(last, p + 1, 2)));
    if (n >= 1 && n <= 99 && (char_at(last, p + 1) >= '0' && char_at(last, p + 1) <= '9'))
      list.push_back({w.r2, static_cast<int>(p), static_cast<int>(p) + 7, n});
  }
  for (int r = std::max(1, w.r2 - 1); r <= w.r2; ++r) {
    const std::string text = ucase(screen_row(r));
    if (long p = instr(text, "INVIO")) list.push_back({r, static_cast<int>(p), static_cast<int>(p) + 19, -1});
    if (long p = instr(text, "ESC")) list.push_back({r, static_cast<int>(p), static_cast<int>(p) + 7, 11});
  }
  if (w.r2 < 25) {
    if (long p = instr(last, "<<")) list.push_back({w.r2, static_cast<int>(p), static_cast<int>(p) + 3, 15});
    if (long p = instr(last, ">>")) list.push_back({w.r2, static_cast<int>(p), static_cast<int>(p) + 2, 23});
  }
  if (MI[142] == 9 && list.size() > 1) list[1][0] = -list[1][0];
  std::string bytes;
  // Four 16-bit integers per spot; eight zero bytes close the list.
  for (auto& e : list)
    for (int v : e) bytes += mki(static_cast<int16_t>(v));
  bytes += std::string(8, '\0');
  g.MS[190] = bytes;
  SharedState& S = state();
  const int key = S.KEY;
  lib().WKEY = bytes;
  // KEY is borrowed to pass a value to WTKMOUSE and put back after the call, because phase 11
  // still needs it.
  S.KEY = (MI[450] == 2 && MI[140] == 2) ? -9998 : -MI[16];
  WTKMOUSE();
  S.KEY = key;
  g.spots_valid = true;
}

void help_line() {
  MapInts& MI = g.MI;
  SharedState& S = state();
  // Map 1203, field 7, record row 2 reads 1203-07-02.
  std::string text = "Mappa-Campo: " + right("0000" + number_text(MI[16]), 4) + "-" + right("00" + number_text(MI[52]), 2);
  if (MI[50]) text += "-" + right("00" + number_text(MI[51]), 2);
  text += "  Utente:" + str(S.KEYN);
  // The help line goes through the normal message routine, so the status of the edit is put back
  // afterwards.
  const int se = S.SE, shown = S.SHOWN;
  S.MSG = text;
  MI[40] = 99;
  S.SE = 99;
  WTKED100();
  S.SE = se;
  S.SHOWN = shown;
}

int phase11() {
  MapInts& MI = g.MI;
  MapTexts& MS = g.MS;
  SharedState& S = state();
  LibraryBlock& L = lib();
  MI[46] = 11;
  if (S.MOUSESAV != 0 && !g.spots_valid) build_spots();
  if (MI[23] == 0) MI[30] = MI[176] < 9 ? -1 : 0;
  S.FLDAUX = MI[20];
  S.FLDROW = MI[21];
  S.FLDCOL = MI[22];
  S.FLDLEN = MI[23];
  S.FLDTYPE = MI[24];
  S.CURPOS = MI[30];
  L.WPATH = MS[2];
  L.WMASK = MS[3];
  L.P4 = MS[4];
  if (S.KEY > -2) S.KEY = g.signed_mode ? (MI[181] == 12 ? -9 : -2) : 0;
  if (g.help && MI[52] != 0) help_line();
  WTKED602();
  // Key 80 switches the help line and edits the same field again without leaving it.
  if (S.KEY == 80) {
    g.help = !g.help;
    S.SE = 99;
    S.KEY = 0;
    return 11;
  }
  const std::string before = L.WDOC;
  // In an amount left empty, decimals filled with zeros would look like a change, so "_,00" is
  // turned back into the "_,__" that was there.
  if (right(L.WOUT, 4) == "_,00" && right(before, 4) == "_,__" &&
      left(L.WOUT, static_cast<long>(L.WOUT.size()) - 2) == left(before, static_cast<long>(before.size()) - 2))
    mid_assign(L.WOUT, static_cast<long>(L.WOUT.size()) - 1, "__");
  // Taken at the first edit only. After a refused entry the field is edited again, and the
  // comparison still has to be with the form shown first.
  if (MS[9].empty()) MS[9] = before;
  if (S.KEY == 16) S.KEY = 19;
  MI[30] = 0;
  MI[39] = MS[9] != L.WOUT ? -1 : 0;
  MI[40] = S.SE;
  MI[41] = S.KEY;
  MI[43] = S.SHOWN;
  MI[45] = MI[39];
  MS[1] = L.WFIELD;
  MS[5] = L.WOUT;
  // The codes of the field spots lie above 99 and are kept apart in MI(26), so that they are not
  // taken for keys.
  if (S.KEY > 99) {
    MI[26] = S.KEY;
    MI[41] = 0;
    S.KEY = 0;
  }
  // Key 11 gives up: nothing is stored and both requests go to 0.
  if (S.KEY == 11) {
    MI[15] = 0;
    MI[17] = 0;
    MI[39] = 0;
    MI[45] = 0;
  }
  return MI[52] == 0 ? 15 : 12;
}

// --- phases 12-15 -------------------------------------------------------------------------------------------

int phase12() {
  MapInts& MI = g.MI;
  MapTexts& MS = g.MS;
  MI[46] = 12;
  run_slot(7);
  run_slot(8);
  // A status above 2 sends the user back to the same field before anything is shown or stored.
  if (MI[40] > 2) return 11;
  const int len = MI[181];
  const int cls = MI[175] == 9 ? 1 : MI[175];
  if (static_cast<int>(MS[1].size()) != len) {
    // A number of the wrong length is rewritten for the stored length; in signed mode one of 12
    // characters gets "+" in front unless it is negative.
    if (cls >= 3 && !trim(MS[1]).empty() && len > 0) {
      const bool negative = ltrim(MS[1]).rfind('-', 0) == 0;
      MS[1] = STZ(val(MS[1]), len + 400);
      if (g.signed_mode && len == 12 && !negative && !MS[1].empty()) MS[1][0] = '+';
    } else {
      MS[1] = pad(MS[1], len);
    }
  }
  // A request for another map, or a return position set for this one, keeps the entry from being
  // stored.
  if (MI[15] != MI[14] || MI[17] != MI[16]) MI[45] = 0;
  if (MI[200] == MI[16] && MI[201] > 0) {
    MI[45] = 0;
    MI[437] = 4;
  }
  // Where the cursor is now, for phase 5 to tell whether it moves and for phase 18 to know which
  // field is left.
  MI[53] = MI[51];
  MI[54] = MI[52];
  MI[55] = MI[21];
  return 13;
}

int phase13() {
  MapInts& MI = g.MI;
  MapTexts& MS = g.MS;
  if (MI[39] == 0) return 14;
  MI[46] = 13;
  MI[19] = 0;
  if (MI[134] != 0 && MI[134] != -1) run_exit(MI[134]);
  if (MI[19] <= 3 && MI[52] != 0) {
    int fg = MI[256], bg = MI[257];
    // Phase 16 sets -1 after a follow-on map; the colours that phase 9 found on the screen are
    // then used.
    if (fg < 0) {
      fg = MI[20] / 100;
      bg = MI[20] % 100;
    }
    put(MI[21], MI[22], MS[5], fg, bg);
  }
  // Both copies of the row are kept in step with the screen, since phases 8 and 18 paint from
  // them.
  mid_assign(MS[6], MI[22], MS[5]);
  into_line(MI[21], MI[22], MS[5]);
  return 14;
}

int phase14() {
  MapInts& MI = g.MI;
  MapTexts& MS = g.MS;
  if (MI[45] == 0) return 15;
  MI[46] = 14;
  const int len = MI[181];
  if (static_cast<int>(MS[1].size()) < len) MS[1] = pad(MS[1], len);
  const int n = MI[177];
  if (n == 0) return 15;
  const int col = MI[180] + MI[51] * MI[156];
  const int rec = record_number();
  MI[0] = MI[131];
  MI[10] = n;
  MI[19] = 0;
  MI[193] = rec / 1000;
  MI[194] = rec % 1000;
  MI[192] = -1;
  const bool real = MI[n] > 0;
  // The record is fetched again just before the change, so only the field's columns differ from
  // what is stored. An exit replaces the reading or the writing when one is set; a file only
  // declared depends on them.
  if (MI[131] != 0) {
    run_exit(MI[131]);
    if (MI[19] < 2) mid_assign(MS[7], col, MS[1], len);
  } else if (real) {
    dosfile::get(data_channel_of(n), rec, MS[60 + n]);
    mid_assign(MS[60 + n], col, MS[1], len);
    MS[7] = MS[60 + n];
  }
  if (MI[132] != 0) {
    run_exit(MI[132]);
  } else if (real) {
    MS[60 + n] = MS[7];
    dosfile::put(data_channel_of(n), rec, MS[7]);
  }
  mark_value(MI[52], !trim(MS[1]).empty());
  return 15;
}

int phase15() {
  MapInts& MI = g.MI;
  MI[46] = 15;
  run_slot(9);
  if (MI[15] == 0 && MI[17] == 0) return 16;
  if (MI[15] != MI[14] || MI[17] != MI[16]) return 16;
  // Codes below 100 go to phase 18, which leaves the field and then jumps; higher ones pass
  // through phase 16 first.
  if (MI[437] != 0) return MI[437] < 100 ? 18 : 16;
  if (MI[40] > 2) return 11;
  return 16;
}

// --- phase 16: follow-on maps and the end ---------------------------------------------------------------

void pop_all() {
  int r1 = 0, c1 = 0, r2 = 0, c2 = 0;
  while (screen_stack_depth() > 0) {
    r1 = 0;
    WTKED608(r1, c1, r2, c2);
  }
}

// 0 = the run ends; otherwise the next phase.
int phase16() {
  MapInts& MI = g.MI;
  MapTexts& MS = g.MS;
  MI[46] = 16;
  if (MI[450] == 0 && MI[451] == 0) MI[458] = 0;
  if (MI[451] < 0) {
    MI[451] = -MI[451];
    MI[455] = 0;
  }
  if (MI[451] != 0 && MI[451] == MI[454] && MI[450] == 3) MI[450] = 0;
  const bool returned = MI[450] == 3;
  if (returned) {
    MI[450] = 0;
    g.spots_valid = false;
    // -1 tells phases 13 and 18 not to rely on the old field colours.
    if (MI[455] == 0) {
      MI[256] = -1;
      MI[257] = -1;
    }
  }
  const bool ending = MI[15] == 0 && MI[17] == 0;
  if (returned && MI[452] < -3 && !ending) {
    // Only the screens saved since the legend started go (unless an exit put
    // them back already); the calling map's own saved window stays saved.
    // When the run ends, the form's last step has said what is put back.
    int r1 = 0, c1 = 0, r2 = 0, c2 = 0;
    while (screen_stack_depth() > g.caller_depth) {
      r1 = 0;
      WTKED608(r1, c1, r2, c2);
    }
    MI[454] = g.caller_454;
    MI[455] = g.caller_455;
  }
  if ((returned || ending) && MI[455] != 0 && (ending || MI[452] >= -3)) {
    MI[454] = 0;
    MI[455] = 0;
    pop_all();
  }
  // A value above 2 in MI(453) is the phase to go on with, unless another is already set.
  if (MI[437] == 0 && MI[453] > 2) MI[437] = MI[453];
  if (MI[456] != 0) {
    const int ch = MI[456];
    if (dosfile::is_open(ch)) dosfile::close(ch);
    if (ch >= 1 && ch <= 9) MI[ch] = 0;
    MI[456] = 0;
  }
  if (MI[457] != 0) {
    // The screen text of the row, -1 meaning the field's own, is read back into the stored line;
    // otherwise the next repaint would lose what was written there directly.
    const int r = MI[457] == -1 ? MI[21] : MI[457];
    std::string& full = MS[10 + r];
    if (full.size() < 80) full = pad(full, 80);
    mid_assign(full, 1, screen_row(r));
    MI[192] = -1;
    MI[457] = 0;
  }
  if (MI[451] != 0) {
    if (MI[450] == 2) {
      MI[41] = MI[452];
    } else {
      // Depth and marks are noted before the follow-on can save a screen of its own, so that the
      // return takes off no more than that.
      g.caller_depth = screen_stack_depth();
      g.caller_454 = MI[454];
      g.caller_455 = MI[455];
      MI[17] = MI[451];
      MI[451] = 0;
      MI[450] = 1;
      MI[458] = MI[17];
    }
  }
  // A follow-on goes back through phase 1 when its return key was pressed or MI(452) is below -1;
  // otherwise the cursor moves inside it.
  if (MI[450] == 2) return MI[41] == MI[452] || MI[452] < -1 ? 1 : 17;
  if (MI[450] == 1) {
    MI[459] = 0;
    // Without a return key the follow-on counts as a legend, shown and left at once.
    if (MI[452] == 0) MI[452] = -4;
    MI[453] = MI[452] < 0 && MI[456] == 0 ? 1 : 2;
  }
  if (MI[450] == 0) MI[453] = 0;
  if (MI[15] == 0 && MI[17] == 0) return 0;
  if (MI[15] != MI[14] || MI[17] != MI[16]) return 1;
  MI[450] = 0;
  MI[452] = 0;
  MI[453] = 0;
  return 17;
}

// --- phase 17: move; the page indicator --------------------------------------------------------------------

void page_indicator(bool forward) {
  MapInts& MI = g.MI;
  MapTexts& MS = g.MS;
  if (MI[191] == 0 || !MI[436]) return;
  if (forward) WTKWAIT(0.2f);
  const int first = MI[MI[436] + 3];
  const int rows = std::max(1, MI[152]), step = MI[153];
  std::string text;
  // The end text appears once the last record is in view or a further step would pass it. The
  // three texts are nine characters long, so MI(191) can cut them alike.
  if (first + rows > MI[158] || first + step > MI[158])
    text = "\xc4\xc4<<<<<\xc4\xc4";
  else if (first == 1)
    text = "\xc4\xc4segue>>";
  else
    text = "<<segue>>";
  text = mid(text, MI[191] % 10);
  const int row = MI[47], col = MI[191] / 10;
  put(row, col, text, MI[208], MI[209]);
  // Written into both stored copies too, so a later redraw does not bring back the old text.
  mid_assign(MS[35 + row], col, text);
  mid_assign(MS[10 + row], col, text);
}

// PgUp (15) or PgDn (23): the scrolling group pages, else the map of several
// pages goes to the previous or next map. 1 when the map changes.
int move_page(int key) {
  MapInts& MI = g.MI;
  // A scrolling map with the cursor in a group pages its records before its maps. MI(437) 4 makes
  // the next phases leave the field and redraw from phase 4.
  if (MI[197] != 0 && MI[436] != 0) {
    const int gi = MI[50];
    apply_g(gi);
    MI[159] = MI[MI[436] + 3];
    if (page_group(key == 15 ? -1 : 1)) MI[437] = 4;
    page_indicator(key == 23);
    return 0;
  }
  // Kind 1 can go only forward, 3 only back and 2 both ways; kinds 6 to 8 behave alike.
  const int kind = MI[142] % 5;
  if (key == 15 && (kind == 2 || kind == 3)) MI[15] = MI[14] - 1;
  if (key == 23 && (kind == 1 || kind == 2)) MI[15] = MI[14] + 1;
  return MI[15] != MI[14] ? 1 : 0;
}

int field_row(int f) { return std::abs(g.MI[300 + f]) / 1000; }
// Column of a field's position (row x 1000 + column, + 100 while it holds a value).
int field_col(int f) { return std::abs(g.MI[300 + f]) % 1000 % 100; }

int phase17() {
  MapInts& MI = g.MI;
  MI[46] = 17;
  int key = MI[41];
  const bool refused = MI[40] > 0;
  const int old_f = MI[52], old_rr = MI[51];
  int f = MI[52], rr = MI[51];
  if (MI[205] != 0) {
    f = MI[205];
    MI[205] = 0;
    if ((key == 14 || key == 22) && !group_of(f)) key = 0;
  }
  // -1, which the spot on INVIO carries too, moves on like 19.
  if (key == -1) key = 19;
  if (MI[40] >= 0) MI[40] = 0;
  const int gi = group_of(f);
  bool backwards = false;
  if (MI[26] > 10000) {
    // 10207 goes back to record row 2 and field 7.
    rr = (MI[26] % 10000) / 100;
    f = MI[26] % 100;
    MI[26] = 0;
  } else if (f == 0 && key != 15 && key != 23) {
    key = 0;
  } else {
    switch (key) {
      case 13:
        f = 1;
        rr = 0;
        break;
      case 21: {
        const int last = MI[300];
        // When the last field is in the cursor's own group, the goal is the first field of the
        // last row shown.
        const int lg = group_of(last);
        if (lg && lg == gi) {
          f = MI[401 + 7 * gi];
          rr = rows_shown(gi) - 1;
        } else {
          f = last;
          rr = 0;
        }
        backwards = true;
        break;
      }
      case 14:
      case 22: {
        const bool up = key == 14;
        if (gi) {
          if (up && rr == 0) {
            // Above the first row the group pages back. The return position is set so that phase 4
            // brings the cursor to the top row in the same field after the redraw.
            if (MI[197] != 0 && move_page(15) == 0 && MI[437] == 4) {
              MI[200] = MI[16];
              MI[201] = gi;
              MI[202] = MI[MI[436] + 3];
              MI[203] = 0;
              MI[204] = f;
            }
            break;
          }
          if (!up && rr + 1 >= rows_shown(gi)) {
            if (MI[197] != 0) move_page(23);
            break;
          }
          rr += up ? -1 : 1;
          break;
        }
        // the field on the nearest row above or below, closest in column
        const int row = field_row(f), col = field_col(f);
        int best = 0, best_row = 0, best_dist = 0;
        for (int o = 1; o <= std::min(99, MI[300]); ++o) {
          if (!enterable(o)) continue;
          const int orow = field_row(o);
          if ((up && orow >= row) || (!up && orow <= row)) continue;
          const int dist = std::abs(field_col(o) - col);
          // The nearest row counts first, the column distance only between fields of one row.
          const bool nearer = best == 0 || (up ? orow > best_row : orow < best_row) || (orow == best_row && dist < best_dist);
          if (nearer) {
            best = o;
            best_row = orow;
            best_dist = dist;
          }
        }
        if (best) {
          f = best;
          rr = 0;
        } else if (!up && MI[197] != 0) {
          move_page(23);
        }
        backwards = up;
        break;
      }
      case 15:
      case 23:
        move_page(key);
        break;
      case 17:
      case 18: {
        int nf = f - 1, nrr = rr;
        // From the first field of a record row the step goes to the last field of the row above.
        if (gi && f == MI[401 + 7 * gi] && rr > 0) {
          nf = MI[402 + 7 * gi];
          nrr = rr - 1;
        }
        if (next_enterable(nf, nrr, true)) {
          f = nf;
          rr = nrr;
        }
        if (key == 17) MI[30] = -1;
        break;
      }
      case 19: {
        int nf = f + 1, nrr = rr;
        // With fields 3 to 5 in the group, field 5 of row 0 is followed by field 3 of row 1; on
        // the last row the cursor stays.
        if (gi && f == MI[402 + 7 * gi]) {
          if (rr + 1 < rows_shown(gi)) {
            nf = MI[401 + 7 * gi];
            nrr = rr + 1;
          } else {
            nf = f;  // stays at the last field of the last row
            break;
          }
        }
        if (next_enterable(nf, nrr, false)) {
          f = nf;
          rr = nrr;
        }
        break;
      }
      case 20: {
        const int row = field_row(f);
        int best = 0;
        // Finds the leftmost field of the nearest row below.
        for (int o = 1; o <= std::min(99, MI[300]); ++o)
          if (enterable(o) && field_row(o) > row && (best == 0 || field_row(o) < field_row(best) ||
                                                     (field_row(o) == field_row(best) && field_col(o) < field_col(best))))
            best = o;
        if (best) {
          f = best;
          rr = 0;
        }
        break;
      }
      default:
        break;
    }
  }
  if (f != 0 && !enterable(f)) {
    // A goal that cannot be entered slides on in the direction of the move; when nothing is found
    // the cursor stays where it was.
    int nf = f, nrr = rr;
    if (next_enterable(nf, nrr, backwards)) {
      f = nf;
      rr = nrr;
    } else {
      f = old_f;
      rr = old_rr;
    }
  }
  MI[52] = f;
  MI[51] = rr;
  if (MI[15] != MI[14] || MI[17] != MI[16]) return 1;
  if (MI[437] != 0) return 18;
  // 10 runs the exits of slot 6 and edits again; after a refusal control goes straight back to the
  // editor.
  if (f == old_f && rr == old_rr) return refused ? 11 : 10;
  return 18;
}

// --- phases 18-19: leave the field ----------------------------------------------------------------------------

int phase18() {
  MapInts& MI = g.MI;
  MapTexts& MS = g.MS;
  if (MI[300] > 0 && MI[21] >= 1) {
    MI[46] = 18;
    const int len = MI[23] ? MI[23] : MI[181];
    if (MI[256] >= 0 && len > 0) {
      int fg = MI[256], bg = MI[257];
      const int f = MI[54] ? MI[54] : MI[52];
      // While the row stays lit, the field left takes the row's colours and not its own; the block
      // below takes the light off once the cursor changes rows.
      if ((MI[114] || MI[115]) && (MI[119] == 0 || (f >= MI[118] && f <= MI[119]))) {
        fg = MI[114];
        bg = MI[115];
      }
      put(MI[21], MI[22], pad(mid(MS[10 + MI[21]], MI[22], len), len), fg, bg);
    }
    const int next_row = MI[52] ? field_row(MI[52]) + MI[51] * MI[154] : MI[21];
    if (next_row != MI[21] && (MI[114] || MI[115])) {
      MI[46] = 19;
      const int r1 = MI[120] ? MI[120] : MI[21], r2 = MI[121] ? MI[121] : r1;
      const int col = MI[108] ? MI[108] : (MI[116] ? MI[116] : MI[22]);
      const int width = MI[109] ? MI[109] : (MI[117] ? MI[117] : len);
      for (int r = r1; r <= r2; ++r) {
        // Inside the rows MI(112)-MI(113) the second colour pair is the normal one, outside them
        // the first.
        const bool in1 = MI[112] == 0 || (r >= MI[112] && r <= MI[113]);
        put(r, col, pad(mid(MS[10 + r], col, width), width), in1 ? MI[106] : MI[98], in1 ? MI[107] : MI[99]);
      }
    }
  }
  const int p = MI[437];
  if (p == 0) return 5;
  MI[437] = 0;
  // 104 means phase 4 with the cursor kept: the current field goes to MI(205), which phase 4
  // reads.
  if (p >= 100) {
    MI[200] = 0;
    MI[205] = MI[52];
    return p - 100;
  }
  return p;
}

// --- WTKED62 ------------------------------------------------------------------------------------------------------

void run(int& channel, int& map) {
  SharedState& S = state();
  MapInts& MI = g.MI;
  // The signed channel is compared, so a change from 5 to -5 also starts afresh.
  const bool reinit = !g.initialised || channel != g.last_channel || map < 0;
  g.last_channel = channel;
  g.negative_channel = channel < 0;
  channel = std::abs(channel);
  map = std::abs(map);
  g.index_checked = false;
  if (reinit) {
    g.initialised = true;
    reinitialise(channel);
  }
  // Equal entry numbers make the search go by map number; map 0 asks for the first entry instead.
  MI[15] = MI[14];
  MI[17] = map;
  MI[35] = 1;
  MI[36] = 30;
  S.MSGROW = 0;
  if (map == 0) MI[15] = 1;
  if (!g.index_name.empty()) {
    bool rebuilt = false;
    load_index(false, rebuilt);
    if (rebuilt && map == 0) {
      MI[15] = 1;
      MI[17] = 0;
    }
  }
  if (MI[255] != 0)
    for (int base : {258, 266, 274, 282}) WTKED015(MI[base], MI[base + 1]);
  // The -11 in KEY is meant for this routine and must not reach the editor, hence the 0.
  g.signed_mode = S.KEY == -11;
  if (g.signed_mode) S.KEY = 0;
  int phase = 1;
  // A phase function returns the number of the next phase, and 0 ends the run; an unknown number
  // goes on with the choice of the field.
  while (phase != 0) {
    switch (phase) {
      case 1: phase = phase1(); break;
      case 2: phase = phase2(); break;
      case 3: phase = phase3(); break;
      case 4: phase = phase4(); break;
      case 5: phase = phase5(); break;
      case 6: phase = phase6(); break;
      case 7: phase = phase7(); break;
      case 8: phase = phase8(); break;
      case 9: phase = phase9(); break;
      case 10: phase = phase10(); break;
      case 11: phase = phase11(); break;
      case 12: phase = phase12(); break;
      case 13: phase = phase13(); break;
      case 14: phase = phase14(); break;
      case 15: phase = phase15(); break;
      case 16: phase = phase16(); break;
      case 17: phase = phase17(); break;
      case 18:
      case 19: phase = phase18(); break;
      default: phase = 5; break;
    }
  }
}

}  // namespace

void WTKED62(int& channel, int& map) {
  try {
    run(channel, map);
    // Reached only when the run ends without a run-time error.
    end_form_state();
  } catch (const platform::RuntimeError& e) {
    // An untrapped run-time error stops the program, as the run-time did.
    channel = std::abs(channel);
    map = std::abs(map);
    end_suite(1, std::string("WTKED62: ") + e.what());
  }
}

// References into the live state: writing through them changes what the next phase sees, and a
// reset replaces the contents.
MapInts& map_ints() { return g.MI; }
MapTexts& map_texts() { return g.MS; }
MapNumbers& map_numbers() { return g.MD; }

// File numbers outside 1-9 are ignored; channel 0 goes back to the file's own number.
void set_data_channel(int file, int channel) {
  if (file >= 1 && file <= 9) g.data[static_cast<size_t>(file)] = channel;
}
int data_channel(int file) { return data_channel_of(file); }

}  // namespace vardo
