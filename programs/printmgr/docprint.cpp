// Sections: the text reader; the page rules; the end; DOCPRINT.
#include "programs/printmgr/docprint.hpp"

#include <climits>
#include <cstdlib>
#include <vector>

#include "library/core/basic.hpp"
#include "library/core/progswitch.hpp"
#include "library/core/state.hpp"
#include "library/files/channelguard.hpp"
#include "library/files/wtked023.hpp"
#include "library/print/vdowex.hpp"
#include "library/print/wtked141.hpp"
#include "library/print/wtked142.hpp"
#include "library/screen/wtked100.hpp"
#include "library/screen/wtked609.hpp"
#include "platform/dosfile.hpp"
#include "platform/dospath.hpp"
#include "platform/runerror.hpp"
#include "programs/printmgr/docrange.hpp"
#include "programs/printmgr/markers.hpp"
#include "programs/printmgr/printrun.hpp"
#include "programs/printmgr/sty.hpp"

namespace vardo {
namespace {

namespace dosfile = platform::dosfile;

constexpr int kTextChannel = 3;
constexpr int kLookAhead = 7;
constexpr int kUpdateLetter = 10;  // the section of the update letter

// --- the text reader ------------------------------------------------------------------

// The lines of the text on channel 3 through the line reader; the text ends
// at its first CHR(26) (or at the end of the file without one).
class TextReader {
 public:
  TextReader() {
    int n = kTextChannel;
    double pos = -1;
    std::string none;
    WTKED609(n, pos, none);
  }
  // The next line; false at the end of the text.
  bool next(std::string& line) {
    if (ended_) return false;
    int n = 1;
    double pos = 0;
    WTKED609(n, pos, line);
    start_ = pos;
    return cut(line, ended_);
  }
  // Up to `count` lines after the current one, the reader put back where it
  // was: the next call of next() still gives the line after the current one.
  std::vector<std::string> peek(int count) {
    std::vector<std::string> lines;
    bool end = ended_;
    for (int i = 0; i < count && !end; ++i) {
      std::string line;
      int n = 1;
      double pos = 0;
      WTKED609(n, pos, line);
      if (!cut(line, end)) break;
      lines.push_back(line);
    }
    // Reading the current line again leaves the reader on it, reading forward.
    int n = 1;
    double pos = start_;
    std::string again;
    WTKED609(n, pos, again);
    return lines;
  }

 private:
  // The line cut at a CHR(26); false when nothing is left of it.
  static bool cut(std::string& line, bool& end) {
    const size_t eof = line.find('\x1a');
    if (eof == std::string::npos) return true;
    end = true;
    line.erase(eof);
    return eof > 0;
  }
  bool ended_ = false;
  double start_ = 1;  // where the current line starts
};

// --- the page rules ---------------------------------------------------------------------

bool empty_or_rule(const std::string& line) {
  const std::string t = trim(line);
  return t.empty() || t.find_first_not_of('-') == std::string::npos;
}

bool update_letter_title(const std::string& line) {
  return left(ltrim(line), 6) == "\xa9VARDO" && instr(line, "ettera di aggiornamento") > 0;
}

std::string page_number_line(int page) { return space(71) + "pag." + rpad(std::to_string(page), 3) + "\r"; }

// One line through the driver; false when the print must stop.
bool print_line(const std::string& line) {
  auto& S = state();
  lib().WLINE = line;
  S.PRTCMD = 0;
  WTKED141();
  return S.SE < 102;
}

// --- the end --------------------------------------------------------------------------------

void back_to_caller(const std::string& message) {
  auto& S = state();
  S.NEXTPGM = S.CALLPGM;
  S.CALLPGM = kPrintManager;
  S.MSG = message;
}

// A refusal: no last line, no preview, no file message.
void refuse(const std::string& message) {
  auto& S = state();
  PrintRun& run = print_run();
  run.preview = run.file = false;
  S.SE = 102;
  S.PRTCODE = std::abs(S.PRTCODE) % 10000;
  back_to_caller(message);
  dosfile::close(kTextChannel);
  dosfile::close(10);
}

void lower_request_letter() {
  auto& S = state();
  const auto k = static_cast<size_t>(print_run().k);
  if (k >= S.FIRM.size() || S.FIRM[k].size() < 241) return;
  char& c = S.FIRM[k][240];
  if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
}

// Step 4 after the lines: the last line, the outputs closed, the office
// hand-over and where the run goes.
void finish(bool any_printed) {
  auto& S = state();
  auto& L = lib();
  PrintRun& run = print_run();
  if (S.SE == 102) return refuse(L.WMASK.empty() ? "*" + L.P4 + " Stampante non pronta" : L.WMASK);
  if (S.SE != 103 && !any_printed) return refuse("*" + L.P4 + " Nessun dato da stampare");
  const bool done = S.SE != 103;
  std::string last = run.word || run.sheet ? "" : "\x0c";
  if (done) {
    S.SE = 104;
  } else {
    last = L.WMASK + last;
    S.SE = 101;
    S.SHOWN = 101;
    S.KEY = 0;
  }
  L.WLINE = last;
  S.PRTCMD = 0;
  WTKED141();
  const bool accepted = done && S.SE <= 101;
  if (accepted) {
    lower_request_letter();
    if (S.NEXTPGM == kUpdateLetter) {
      if (S.CA.size() < 31) S.CA = pad(S.CA, 80);
      S.CA[0] = '+';
      S.CA[30] = '-';
      const int se = S.SE;
      L.WMODE = 0;
      WTKED023(S.CA);
      S.SE = se;
    }
  }
  std::string message = L.WMASK;
  S.PRTCMD = -104;
  WTKED141();
  dosfile::close(10);
  const bool refused = message.empty() || message[0] == '*';
  if (!refused) {
    // The hand-over's notice (or its failure) becomes the end message.
    const int se = S.SE;
    VDOWEX();
    S.SE = se;
    message = L.WMASK;
  }
  S.PRTCODE = std::abs(S.PRTCODE) % 10000;
  if (refused || !accepted) {
    back_to_caller(message);
  } else if (run.file) {
    back_to_caller(L.P4 + " Stampa su file terminata");
  } else if (run.preview) {
    S.PRTCODE = -S.PRTCODE - 10000;
    S.MSG = L.P4 + " Visualizzazione stampa";
    const int se = S.SE;
    WTKED100();
    S.SE = se;
  } else {
    back_to_caller(message);
  }
  dosfile::close(kTextChannel);
}

}  // namespace

// --- DOCPRINT ----------------------------------------------------------------------------------

void DOCPRINT() {
  auto& S = state();
  auto& L = lib();
  PrintRun& run = print_run();
  const bool guide = line_columns(55, 4) == "2000";
  const std::string name = guide ? "VARDODOC" : "VARDOPR0";
  const int section = S.NEXTPGM;
  const std::string text = mid(S.CA, S.P21, S.P22);
  const int body = guide ? 59 : page_length_position(text) ? page_length_of(text) - 6 : 60;
  const bool preview_output = run.preview && !run.file;

  // 1. The work cells and the counters.
  S.WK1 = S.WK2 = S.WK3 = S.WK4 = S.WK5 = S.WK6 = S.WK7 = S.WK8 = S.WK9 = S.WK10 = S.WK11 = 0;
  S.SE = 101;
  L.WMODE = -1;
  S.MSGLEN = 44;
  S.PRTCMD = 0;
  int page = 0, count = 0, break_line = body;
  bool spool_made = !run.spooler;

  // 2. The text on channel 3.
  ChannelGuard guard;
  try {
    // A binary open would make the missing text as an empty file.
    if (!platform::dospath::file_exists(S.DATADIR + name)) throw platform::RuntimeError(53, "open", S.DATADIR + name);
    dosfile::open(kTextChannel, S.DATADIR + name, dosfile::Mode::Binary, 2048, dosfile::Access::Read,
                  dosfile::Share::DenyNone);
    guard.own(kTextChannel);
    TextReader reader;

    // 3. The lines.
    std::string line;
    while (reader.next(line)) {
      // a. Sections ("@" lines).
      if (left(line, 1) == "@") {
        if (!guide) {
          if (S.WK1 == 0 && static_cast<int>(val(mid(line, 2))) == section)
            S.WK1 = 1;
          else if (S.WK1 != 0)
            break;
        }
        continue;
      }
      if (!guide && S.WK1 == 0) continue;
      // b. The update letter numbers its own pages.
      if (update_letter_title(line)) page = 0;
      // c. Counted, box characters made printable.
      ++count;
      line = STY(line, run.preview ? -1 : 0);
      // d. Explicit page ends.
      const bool mark = page_mark(line) > 0;
      if (!mark && rtrim(line) == ".") {
        S.WK4 = -1;
        line.clear();
        break_line = count - 1;
      }
      // e. Counted breaks.
      if (S.WK3 == 0 && S.WK4 == 0 && !mark) {
        const bool heading = chapter_heading(line) >= 0;
        if (heading && count > 40 && count <= body - 6) {
          break_line = count - 1;
        } else if (count == body - 6) {
          break_line = count + 6;
          int i = 0;
          for (const std::string& ahead : reader.peek(kLookAhead)) {
            ++i;
            if (chapter_heading(ahead) >= 0) {
              S.WK2 = -1;
              break_line = count + i - 1;
              break;
            }
            if (empty_or_rule(ahead)) break_line = count + i;
          }
        }
      }
      // f. A new page.
      std::string out = line;
      if (count > break_line) {
        const bool numbered = S.WK3 == 0;
        const bool range_done = S.WK9 != 0 && S.WK6 != 0;
        ++page;
        // The page-number line ends a page that printed something.
        if (numbered && S.WK5 == 0 && !print_line(page_number_line(page))) break;
        if (range_done) break;
        count = 1;
        break_line = S.WK3 != 0 ? INT_MAX : body;
        S.WK2 = S.WK4 = 0;
        out = "\x0c" + out;
      }
      // The mark ends its page; the text paginates itself from here on.
      if (mark) {
        S.WK3 = -1;
        break_line = count;
      }
      // g. The line end and the range.
      out += '\r';
      if (guide) {
        DOCRANGE(out, count, preview_output);
        // h. Nothing inside the range, or the range's last page done.
        if (S.WK9 != 0) {
          if (S.WK6 != 0 && (S.WK11 == 0 || count == 1)) break;
          if (S.WK5 != 0) continue;
          if (S.WK6 != 0) out = "\r";
        }
      }
      // i. The line.
      if (!spool_made) {
        spool_made = true;
        S.PRTCMD = 0;
        WTKED142();
        if (S.SE != 101) {
          S.SE = 102;  // the spool file's refusal is in WMASK
          break;
        }
      }
      if (!print_line(out)) break;
      S.WK1 = -1;
    }
  } catch (const platform::RuntimeError&) {
    return refuse("*File " + name + " non disponibile");
  }

  // 4. The end.
  if (S.WK9 != 0 && S.WK11 == 0 && S.SE < 102) {
    S.PRTCODE = std::abs(S.PRTCODE) % 10000;
    back_to_caller("*Nulla da stampare tra i due limiti");
    dosfile::close(kTextChannel);
    dosfile::close(10);
    return;
  }
  finish(S.WK1 == -1);
}

}  // namespace vardo
