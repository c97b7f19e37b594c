/*
 * Finds out about files, sub-folders and the Windows version, partly by running DOS commands whose
 * output goes to work files in the current folder (DIRMSG, DIRMSG.TMP, VERMSG) that are then read
 * back. Whatever a command still writes to the screen falls on a line blanked black on black, and
 * WTKED005 also uses that line to tell whether DIR complained. WER reads VER through first_line
 * and version_code, and asks again through the CMD.EXE found by WINSYS when the first answer is
 * only "NT".
 */
#include "programs/printmgr/probes.hpp"

#include <algorithm>
#include <vector>

#include "library/core/basic.hpp"
#include "library/core/state.hpp"
#include "library/files/windir.hpp"
#include "library/screen/screentext.hpp"
#include "library/screen/wtked100.hpp"
#include "platform/dosdir.hpp"
#include "platform/dosfile.hpp"
#include "platform/dospath.hpp"
#include "platform/dosshell.hpp"
#include "platform/runerror.hpp"
#include "platform/screen.hpp"

namespace vardo {
namespace {

namespace dosfile = platform::dosfile;
namespace dosdir = platform::dosdir;

// The line that hides a command's screen output.
struct HidingLine {
  int row, col;
  HidingLine() {
    auto& S = state();
    auto& scr = platform::screen();
    // Without a message row the cursor's row is used, clamped because the cursor may stand outside
    // the screen.
    row = S.MSGROW > 0 ? S.MSGROW : std::clamp(scr.cursor_row, 1, platform::Screen::kRows);
    col = S.MSGROW > 0 ? std::clamp(S.MSGCOL, 1, platform::Screen::kCols) : 1;
  }
  // Blanks the line black on black and puts the cursor at its start.
  void blank() const {
    print_at(row, col, space(platform::Screen::kCols - col + 1), 0, 0);
    auto& scr = platform::screen();
    scr.cursor_row = row;
    scr.cursor_col = col;
  }
  // Redirection catches normal output only, so an error text still reaches the screen and starts
  // at this cell. Only this first cell is looked at, so blank() must come before the command.
  bool written() const { return platform::screen().get(row, col).ch != ' '; }
};

// The first line of a work file that is not blank, upper-cased; "" when the
// file is missing or holds none.
std::string first_line(const std::string& name) {
  if (!platform::dospath::file_exists(name)) return "";
  int ch = dosfile::freefile();
  std::string line;
  try {
    dosfile::open(ch, name, dosfile::Mode::Input);
    while (!dosfile::eof(ch)) {
      line = dosfile::line_input(ch);
      if (!trim(line).empty()) break;
      // Clearing here makes a file of blank lines end with "" and not with its last blank line.
      line.clear();
    }
  } catch (const platform::RuntimeError&) {
    line.clear();
  }
  if (dosfile::is_open(ch)) dosfile::close(ch);
  return ucase(line);
}

bool holds(const std::string& text, const char* what) { return instr(text, what) > 0; }

// Whether a name is an 8.3 name: one to eight characters, optionally a dot and
// one to three more.
bool short_name(const std::string& name) {
  long dot = instr(name, ".");
  if (dot == 0) return !name.empty() && name.size() <= 8;
  std::string ext = mid(name, dot + 1);
  // The dot at 2 to 9 means a base of one to eight characters. "A.B.C" fails because its extension
  // "B.C" holds another dot.
  return dot >= 2 && dot <= 9 && !ext.empty() && ext.size() <= 3 && instr(ext, ".") == 0;
}

// The 39-character line of a sub-folder in the classic listing layout.
std::string listing_line(const std::string& name) {
  long dot = instr(name, ".");
  std::string base = dot ? left(name, dot - 1) : name, ext = dot ? mid(name, dot + 1) : "";
  // 8 + 1 + 3 + 7 + 20 characters make 39; "DATA.OLD" becomes "DATA", five blanks, "OLD" and the
  // mark.
  return left(base + space(8), 8) + " " + left(ext + space(3), 3) + "  <DIR>" + space(20);
}

}  // namespace

// Replaces the search pattern in WFIELD by the bare name of the first match, by "*.*" when nothing
// matches but DIR runs without complaint, or by "" when DIR writes an error. A runtime error puts
// its code in SE. MSG is emptied on every way out.
void WTKED005() {
  auto& S = state();
  auto& L = lib();
  S.SE = 0;
  if (L.WFIELD.empty()) {
    S.MSG = "";
    return;
  }
  try {
    std::string d = L.WFIELD;
    std::string head = ucase(left(d, 2));
    // For a diskette, DIR is asked about the drive alone; find_files still gets the full pattern.
    if (head == "A:" || head == "B:") d = left(d, 2);
    auto found = platform::dospath::find_files(L.WFIELD);
    L.WFIELD = "";
    if (!found.empty()) {
      std::string dos = found.front().dos;
      // "C:\DATA\A.TXT" gives "A.TXT". With no separator find_last_of returns npos, and adding 1
      // wraps to 0, so the whole name is kept.
      L.WFIELD = dos.substr(dos.find_last_of("\\:") + 1);
    } else {
      HidingLine hide;
      auto& scr = platform::screen();
      const int cur_row = scr.cursor_row, cur_col = scr.cursor_col;
      hide.blank();
      platform::dosshell::run("DIR/A " + d + " >DIRMSG");
      if (hide.written())
        hide.blank();
      else
        L.WFIELD = "*.*";
      scr.cursor_row = cur_row;
      scr.cursor_col = cur_col;
    }
    if (!S.MSG.empty()) {
      WTKED100();
      S.SE = 0;
    }
  } catch (const platform::RuntimeError& e) {
    S.SE = e.code;
    L.WFIELD = "";
    L.WMODE = 0;
  }
  S.MSG = "";
}

// Writes the sub-folders of a folder to DIRMSG in the classic listing layout, from the bare names
// DIR puts in DIRMSG.TMP. If that file cannot be opened, DIRMSG is written empty, so no earlier
// listing remains.
void WTKEXDIR(const std::string& folder) {
  std::string f = folder;
  // "C:\DATA\*.*" is cut to "C:\DATA\", backslash included, as the prefix for the is_folder test.
  if (long star = instr(f, "\\*"); star > 0) f = left(f, star);
  if (right(f, 1) != "\\") f += "\\";
  HidingLine hide;
  auto& scr = platform::screen();
  const int cur_row = scr.cursor_row, cur_col = scr.cursor_col;
  hide.blank();
  platform::dosshell::run("DIR " + folder + "/A:D/B >DIRMSG.TMP");
  scr.cursor_row = cur_row;
  scr.cursor_col = cur_col;
  std::vector<std::string> names;
  int in = dosfile::freefile();
  try {
    dosfile::open(in, "DIRMSG.TMP", dosfile::Mode::Input);
    while (!dosfile::eof(in)) names.push_back(dosfile::line_input(in));
  } catch (const platform::RuntimeError&) {
  }
  if (dosfile::is_open(in)) dosfile::close(in);
  std::string out;
  for (const auto& name : names) {
    if (name.empty()) continue;
    unsigned char first = static_cast<unsigned char>(name[0]);
    // Drops names such as "." or "$X". The unsigned comparison keeps names that start with an
    // accented letter, whose codes are above 127.
    if (first < 'A' && !(first >= '0' && first <= '9')) continue;
    // Readers enter the folder under the name they read back: a name that is
    // longer than 8.3, or one with a dot that cannot be entered as written, is left out.
    if (!short_name(name) || (instr(name, ".") > 0 && !dosdir::is_folder(f + name))) continue;
    out += listing_line(name) + "\r\n";
  }
  try {
    dosfile::replace("DIRMSG", out);
  } catch (const platform::RuntimeError&) {
  }
}

// The order of the tests matters, and the line must be in upper case. "MS-DOS VERSION 5.00.500"
// gives "NT", which is provisional: the second reading knows only "VI", "XP" and "20" and returns
// "" for the rest, so WER keeps "NT".
std::string version_code(const std::string& line, bool first_reading) {
  if (holds(line, "WS [") && holds(line, " 6.")) return "VI";
  if (holds(line, " XP")) return "XP";
  if (holds(line, " 2000 ")) return "20";
  if (!first_reading) return "";
  if (holds(line, " NT") || (left(line, 6) == "MS-DOS" && holds(line, " 5."))) return "NT";
  if (holds(line, " MI")) return "MI";
  if (holds(line, " 98")) return "98";
  if (holds(line, " 95")) return "95";
  return "";
}

std::string WER() {
  platform::dosshell::run("VER >VERMSG");
  std::string code = version_code(first_line("VERMSG"), true);
  if (code == "NT") {
    std::string sys = WINSYS();
    if (!sys.empty() && platform::dospath::file_exists(sys + "CMD.EXE")) {
      platform::dosshell::run(sys + "CMD/C VER >VERMSG");
      std::string refined = version_code(first_line("VERMSG"), false);
      if (!refined.empty()) code = refined;
    }
  }
  return code;
}

std::string WINSYS() {
  for (auto drive : windows_drives()) {
    std::string w = WINDIR(drive);
    if (w.empty()) continue;
    try {
      // The closing backslash is needed, since WER appends "CMD.EXE" directly. A drive that raises
      // an error is passed over and the next one tried.
      if (!platform::dospath::find_files(w + "\\SYSTEM32\\*.*").empty()) return w + "\\SYSTEM32\\";
    } catch (const platform::RuntimeError&) {
    }
  }
  return "";
}

}  // namespace vardo
