// VDORSX. Sections: names and small steps; the listing and its passes, one
// method a step; the call.
#include "accounting/archives/vdorsx.hpp"

#include <cctype>
#include <vector>

#include "accounting/archives/firmfiles.hpp"
#include "library/core/basic.hpp"
#include "library/core/procfail.hpp"
#include "library/core/state.hpp"
#include "library/files/channelguard.hpp"
#include "library/files/dire.hpp"
#include "library/files/wtkkill.hpp"
#include "library/index/wtked106.hpp"
#include "platform/dosfile.hpp"
#include "platform/dospath.hpp"
#include "platform/runerror.hpp"

namespace vardo {
namespace {

namespace dosfile = platform::dosfile;
namespace dospath = platform::dospath;
using platform::RuntimeError;

// --- names and small steps -------------------------------------------------------

constexpr int kLineLength = 39;
constexpr int kArchiveRecord = 128;
constexpr long kArchiveHeader = 384;  // three header records
const char* const kList = "VARDORSX.";
const char* const kTmp = "VARDORSX.TMP";
const char* const kTm2 = "VARDORSX.TM2";

// Sequential input without a new-file status, sequential output without one,
// a random file left empty and open, random exclusive.
constexpr int kModeRead = 59;
constexpr int kModeWrite = 69;
constexpr int kModeScratch = 29;
constexpr int kModeExclusive = 20;

// A step that failed with its status: the call ends there, the step is the
// failure's detail.
[[noreturn]] void step_failed(int step, int status) {
  throw ProcedureFailure(status, {}, step);
}

// Esc while an error was trapped: the call ends at once.
struct Stopped {};

bool is_alnum(char c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Deletes every file that the name matches, through WTKKILL without its
// pause and its retry; nothing to delete is no failure. True when done.
bool kill_files(const std::string& name) {
  std::string probe = name;
  if (!DIRE(probe)) return true;
  std::string n = name;
  state().SE = -4;
  WTKKILL(n);
  return state().SE == 0;
}

void drop_work_files() {
  kill_files(kTmp);
  kill_files(kTm2);
}

// The lines of a text file (mode 59), or the failed step.
std::vector<std::string> read_lines(const std::string& name, int step) {
  ChannelGuard guard;
  int ch = 0;
  if (!firmfiles::open(name, kModeRead, ch, 0)) step_failed(step, state().SE);
  guard.own(ch);
  std::vector<std::string> out;
  try {
    while (!dosfile::eof(ch)) out.push_back(dosfile::line_input(ch));
  } catch (const RuntimeError& e) {
    step_failed(step, e.code);
  }
  return out;
}

// Writes the lines as a new text file (mode 69), or the failed step.
void write_lines(const std::string& name, const std::vector<std::string>& lines, int step) {
  ChannelGuard guard;
  int ch = 0;
  if (!firmfiles::open(name, kModeWrite, ch, 0)) step_failed(step, state().SE);
  guard.own(ch);
  try {
    for (const auto& l : lines) dosfile::print_line(ch, l);
    guard.close();
  } catch (const RuntimeError& e) {
    step_failed(step, e.code);
  }
}

// The general archive files of a folder that its kind holds: "ARCOG" in an
// "E" folder, "ARCOG." + two digits in a "P" folder (DOS names relative to
// the archive root).
std::vector<std::string> folder_archives(const std::string& folder) {
  std::vector<std::string> out;
  char kind = folder[2];
  for (const auto& r : dospath::find_files(folder + "\\ARCOG.*")) {
    std::string base = r.dos.substr(r.dos.rfind('\\') + 1);
    bool fits = kind == 'E' ? base == "ARCOG"
                            : base.size() == 8 && base.compare(0, 6, "ARCOG.") == 0 && is_digit(base[6]) &&
                                  is_digit(base[7]);
    if (fits) out.push_back(folder + "\\" + base);
  }
  return out;
}

// The archive of a list line: "ARCOG" for kind "E", "ARCOG." + the line's year for "P".
std::string line_archive(const std::string& line) {
  std::string folder = left(line, 8);
  return folder + "\\ARCOG" + (mid(line, 3, 1) == "P" ? "." + mid(line, 17, 2) : "");
}

// The sort key of a pass.
std::string sort_key(const std::string& line, char digit) {
  switch (digit) {
    case '1':
      return left(line, 8);
    case '2':
      return mid(line, 10, 6);
    default: {
      std::string yy = mid(line, 17, 2);
      return (yy > "50" ? "19" : "20") + yy;
    }
  }
}

// --- the listing -------------------------------------------------------------------

class Listing {
 public:
  Listing(const std::string& opt, const std::string& sel) : opt_(opt) {
    std::string p = sel;
    if (p == "N") {
      names_ = true;
      p.clear();
    } else if (p.size() >= 2 && p.compare(p.size() - 2, 2, "@N") == 0) {
      names_ = true;
      p.resize(p.size() - 2);
    }
    if (p.size() > 9 && right(p, 3)[0] == '.') year_ = right(p, 2);
    std::string given = left(p, 8);
    given_pattern_ = !given.empty();
    pattern_ = given + mid("RS??????", static_cast<long>(given.size()) + 1);
    archive_data_ = opt.find_first_of("23") != std::string::npos;
  }

  void run() {
    step1_clear();
    step2_list();
    step3_copy();
    if (archive_data_) step4_archives();
    step5_sort();
    step6_finish();
  }

  // The outcome as VDORSX leaves it.
  void finish(const ProcedureFailure* failed, bool stopped) {
    SharedState& S = state();
    bool none = !failed && !stopped && empty_;
    if (failed || none || stopped) kill_files("VARDORSX.*");
    else drop_work_files();
    int shown = failed ? failed->detail : none ? 10 : trapped_ ? 99 : 0;
    int se = failed ? failed->status : sharing_ ? sharing_ : trapped_;
    if (!stopped) {
      std::string text;
      if (none) {
        if (!given_pattern_) text = " Nessun archivio ditta";
      } else if (shown != 0 || se != 0) {
        text = "*Creazione file VARDORSX: errore" + str(shown) + "-" + number_text(se);
      }
      if (!text.empty()) firmfiles::show(text, 2);
    }
    S.SHOWN = shown;
    S.SE = se;
  }

 private:
  // An error of one archive: remembered, and Esc waiting ends the call.
  void trap(int code) {
    trapped_ = code;
    if (code == platform::rterr::kPermissionDenied || code == platform::rterr::kPathFileAccess) sharing_ = code;
    if (firmfiles::take_esc()) throw Stopped{};
  }

  void step1_clear() {
    if (!kill_files("VARDORSX.*")) step_failed(12, state().SE);
    kept_message_ = firmfiles::message_line_text();
  }

  // The sub-folders of the archive root (the current folder of the current
  // drive) whose names match the pattern, one bare name a line. The pattern
  // only ever meets names: it is never part of a path.
  void step2_list() {
    char drive = dospath::current_drive();
    std::string root = std::string(1, drive) + ":" + dospath::current_folder(drive);
    if (root.back() != '\\') root += '\\';
    std::vector<std::string> names;
    try {
      for (const auto& r : dospath::find_folders(root + "*.*")) {
        std::string base = r.dos.substr(r.dos.rfind('\\') + 1);
        if (dospath::wildcard_match(pattern_, base)) names.push_back(base);
      }
    } catch (const RuntimeError& e) {
      step_failed(1, e.code);
    }
    write_lines(kTmp, names, 1);
    firmfiles::restore_message_line(kept_message_);
  }

  void step3_copy() {
    std::vector<std::string> lines;
    for (const auto& raw : read_lines(kTmp, 1)) {
      std::string l = vdorsx_detail::folder_line(raw);
      if (!l.empty()) lines.push_back(l);
    }
    write_lines(kTm2, lines, 2);
    kill_files(kTmp);
    empty_ = lines.empty();
  }

  void step4_archives() {
    bool with_year = opt_.find('3') != std::string::npos;
    std::vector<std::string> out;
    for (const auto& line : read_lines(kTm2, 3)) {
      if (line.find('?') != std::string::npos) {
        out.push_back(line);
        continue;
      }
      for (const auto& name : folder_archives(left(line, 8))) {
        std::string l = line;
        if (!archive_line(name, with_year, l)) continue;
        out.push_back(l);
      }
    }
    write_lines(kTmp, out, 4);
    kill_files(kTm2);
    try {
      dosfile::rename(kTmp, kTm2);
    } catch (const RuntimeError& e) {
      step_failed(4, e.code);
    }
    empty_ = out.empty();
  }

  // Fills the line from one archive; false when it is left out (too short,
  // not openable, of another year than the one asked for).
  bool archive_line(const std::string& name, bool with_year, std::string& line) {
    ChannelGuard guard;
    int ch = 0;
    if (!firmfiles::open(name, kModeExclusive, ch, kArchiveRecord)) {
      trap(state().SE);
      return false;
    }
    guard.own(ch);
    std::string rec;
    try {
      if (dosfile::lof(ch) < kArchiveHeader) return false;
      dosfile::get(ch, 1, rec);
      guard.close();
    } catch (const RuntimeError& e) {
      trap(e.code);
      return false;
    }
    std::string code = mid(rec, 3, 6);
    bool digits = code.size() == 6;
    for (char c : code) digits = digits && is_digit(c);
    std::string yy = mid(rec, 88, 2) > "00" ? mid(rec, 92, 2) : mid(rec, 14, 2) > "00" ? mid(rec, 18, 2) : "??";
    if (!year_.empty() && yy != year_) return false;
    mid_assign(line, 10, digits ? code : "??????");
    if (with_year) mid_assign(line, 17, yy);
    return true;
  }

  void step5_sort() {
    for (auto d = opt_.rbegin(); d != opt_.rend(); ++d) {
      if (*d == '0') {
        for (const auto& line : read_lines(kTm2, 5))
          if (!kill_files(left(line, 8) + "\\VARDOARC.*")) trap(state().SE);
      } else if (*d >= '1' && *d <= '3') {
        sort_pass(*d);
      }
    }
  }

  // One stable pass by the key of `digit`: the lines go as records into
  // VARDORSX.TMP, their numbers through the sort, and TM2 is written again
  // in the sorted order.
  void sort_pass(char digit) {
    std::vector<std::string> lines = read_lines(kTm2, 5);
    if (lines.empty()) return;
    int len = static_cast<int>(lines[0].size());
    for (const auto& l : lines)
      if (static_cast<int>(l.size()) != len) step_failed(6, 99);
    ChannelGuard guard;
    int ch = 0;
    if (!firmfiles::open(kTmp, kModeScratch, ch, len)) step_failed(6, state().SE);
    guard.own(ch);
    LibraryBlock& L = lib();
    std::vector<std::string> sorted;
    try {
      L.WSORD = 0;
      L.WSKEY.clear();
      L.WSREC = static_cast<int>(-static_cast<long>(lines.size()));
      WTKED106();
      for (size_t n = 0; n < lines.size(); ++n) {
        dosfile::put(ch, static_cast<long>(n + 1), lines[n]);
        L.WSREC = static_cast<int>(n + 1);
        L.WSKEY = sort_key(lines[n], digit);
        WTKED106();
      }
      for (;;) {
        L.WSREC = 0;
        WTKED106();
        if (L.WSREC == 0) break;
        std::string rec;
        dosfile::get(ch, L.WSREC, rec);
        sorted.push_back(rec);
      }
      guard.close();
    } catch (const RuntimeError& e) {
      step_failed(6, e.code);
    }
    write_lines(kTm2, sorted, 7);
    // Gone before the next pass, which would otherwise wait to empty it.
    kill_files(kTmp);
  }

  void step6_finish() {
    if (empty_) return;
    try {
      dosfile::rename(kTm2, kList);
    } catch (const RuntimeError&) {
      step_failed(11, 99);
    }
    if (names_) add_names();
  }

  // Records of line length + 2 (the CR LF stays at the end of each).
  void add_names() {
    ChannelGuard guard;
    int ch = 0;
    if (!firmfiles::open(kList, kModeExclusive, ch, kLineLength + 2)) step_failed(8, state().SE);
    guard.own(ch);
    try {
      long n = dosfile::records(ch);
      for (long r = 1; r <= n; ++r) {
        std::string line;
        dosfile::get(ch, r, line);
        mid_assign(line, 20, firm_name(line_archive(line)));
        dosfile::put(ch, r, line);
      }
      guard.close();
    } catch (const RuntimeError& e) {
      step_failed(8, e.code);
    }
  }

  // Record 1 columns 112-128 and record 2 columns 9-11, blanked from the first "/".
  std::string firm_name(const std::string& archive) {
    ChannelGuard guard;
    int ch = 0;
    if (!firmfiles::open(archive, kModeExclusive, ch, kArchiveRecord)) step_failed(9, state().SE);
    guard.own(ch);
    std::string r1, r2;
    try {
      dosfile::get(ch, 1, r1);
      dosfile::get(ch, 2, r2);
      guard.close();
    } catch (const RuntimeError& e) {
      step_failed(9, e.code);
    }
    std::string name = mid(r1, 112, 17) + mid(r2, 9, 3);
    size_t slash = name.find('/');
    if (slash != std::string::npos) name = name.substr(0, slash);
    return pad(name, 20);
  }

  std::string opt_;
  std::string pattern_;
  std::string year_;          // "." + yy asked for: yy, else ""
  bool names_ = false;
  bool given_pattern_ = false;
  bool archive_data_ = false;
  bool empty_ = true;
  int trapped_ = 0;           // last trapped error
  int sharing_ = 0;           // last 70 or 75 trapped
  std::string kept_message_;
};

}  // namespace

namespace vdorsx_detail {

std::string folder_line(std::string name) {
  if (name.size() == 8 && (name.compare(0, 2, "SE") == 0 || name.compare(0, 2, "SP") == 0) && name[7] == '.')
    name = "R" + name;
  if (!name.empty() && name[0] == '\0') name[0] = 'R';
  if (name.size() > 8 && (name[8] == '.' || name[8] == '\0')) name.erase(8, 1);
  bool fits = name.size() == 8 && name.compare(0, 2, "RS") == 0 && (name[2] == 'E' || name[2] == 'P') &&
              is_alnum(name[3]) && is_alnum(name[4]) && is_digit(name[5]) && is_digit(name[6]) &&
              is_digit(name[7]);
  return fits ? pad(name, kLineLength) : std::string();
}

}  // namespace vdorsx_detail

void VDORSX(std::string& opt, std::string& sel) {
  Listing l(opt, sel);
  try {
    l.run();
    l.finish(nullptr, false);
  } catch (const ProcedureFailure& f) {
    l.finish(&f, false);
  } catch (const Stopped&) {
    l.finish(nullptr, true);
  }
}

}  // namespace vardo
