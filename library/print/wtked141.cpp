// Sections: driver state; readiness tests; status texts; commands; the
// alignment prompt; printing a line; WTKED141 itself (the status loop).
#include "library/print/wtked141.hpp"

#include <cmath>
#include <optional>

#include "library/core/basic.hpp"
#include "library/core/resets.hpp"
#include "library/core/state.hpp"
#include "library/input/keypause.hpp"
#include "library/input/wtked602.hpp"
#include "library/print/pcl5.hpp"
#include "library/print/wtked035.hpp"
#include "library/print/wtked143.hpp"
#include "library/print/wtked145.hpp"
#include "library/print/wtked146.hpp"
#include "library/screen/wtked100.hpp"
#include "platform/bios.hpp"
#include "platform/console.hpp"
#include "platform/dosfile.hpp"
#include "platform/dospath.hpp"
#include "platform/headless.hpp"
#include "platform/keyboard.hpp"
#include "platform/printer.hpp"
#include "platform/runerror.hpp"

namespace vardo {
namespace {

namespace dosfile = platform::dosfile;

// --- driver state ---------------------------------------------------------------

struct Driver {
  int port = 0;                     // printer port (0 = the first printer)
  int channel = 0;                  // 10 after any port command, 0 before
  bool reopen = false;              // open "LPTn:" on channel 10 at the next call
  bool pcl = false, prefix = false, spool = false, csv = false;  // the filters
  int pending_ff = 0;               // form feeds collected by the alignment prompt
  std::optional<std::string> title; // unset: taken from P4 at the next status step
  std::string text100, text101;     // the prompt and printing texts of the title
  std::string align_line;           // the alignment prompt's sample line
  char key_letter = 0;              // the alignment prompt's key letter
};

Driver g_d;
ModuleReset reset_wtked141{"WTKED141", [] {
                             g_d = Driver{};
                             platform::printer::install();
                             platform::printer::reset_device_text();  // widths 255, a new line
                           }};

const std::string kEsc = "\x1b";

// --- readiness ------------------------------------------------------------------

// The printer port of the channel (0 when it is a file or not open).
int port_of_channel(int ch) {
  try {
    if (!dosfile::is_open(ch)) return 0;
    return platform::printer::port_of(platform::dospath::device_of(dosfile::name(ch)));
  } catch (const platform::RuntimeError&) {
    return 0;
  }
}

// A headless run whose key script is used up can never press Esc: the driver
// takes that as the Esc that ends its retries.
bool script_used_up() {
  auto* h = dynamic_cast<platform::HeadlessBackend*>(&platform::backend());
  return h && h->script_done() && !platform::peek_input();
}

// --- status texts -----------------------------------------------------------------

void prepare_texts() {
  const std::string& p4 = lib().P4;
  std::string t = p4;
  if (!t.empty() && static_cast<unsigned char>(t.back()) >= '0') t += ' ';
  g_d.title = t;
  std::string base = "Preparare la stampante e Invio";
  if (g_d.port != 0) base = left(base, 22) + " " + std::to_string(g_d.port) + mid(base, 23);
  g_d.text100 = t + base;
  g_d.text101 = t + "Stampa in corso...";
}

std::string status_text(int se) {
  const std::string& t = *g_d.title;
  std::string s;
  switch (se) {
    case 100: s = g_d.text100; break;
    case 101: s = g_d.text101; break;
    case 102:
      s = "*" + t + "Stampante non pronta";
      if (g_d.prefix) s = left(s, static_cast<long>(s.size()) - 20) + "File non accessibile";
      break;
    case 103: s = "*" + t + "Stampa interrotta"; break;
    case 104: s = t + "Stampa terminata"; break;
    default: break;
  }
  int col = state().MSGCOL > 0 ? state().MSGCOL : 33;
  if (static_cast<long>(s.size()) > 81 - col) s.erase(0, std::min(s.size(), t.size()));
  return s;
}

// Shows a status on the message line (which records it in SHOWN) and leaves
// its text in WMASK; a text already in MSG is shown instead below 102.
void show(int se, const std::string& text) {
  auto& S = state();
  lib().WMASK = text;
  if (S.PRTCMD < 0) platform::bios::beep();
  if (S.MSG.empty() || se >= 102) S.MSG = text;
  S.SE = se;
  WTKED100();
  S.SE = se;
  S.SHOWN = se;
}

// --- commands -----------------------------------------------------------------------

// Inserts the pending form feeds after the last escape sequence of the line.
void insert_form_feeds(std::string& line) {
  size_t at = 0;
  for (size_t i = 0; i < line.size(); ++i) {
    if (line[i] != '\x1b') continue;
    size_t end = i + 2;  // ESC and its letter
    if (i + 1 < line.size() && std::string("-+3ACJ").find(line[i + 1]) != std::string::npos) ++end;
    at = std::min(end, line.size());
  }
  line.insert(at, std::string(static_cast<size_t>(g_d.pending_ff), '\x0c'));
  g_d.pending_ff = 0;
}

void start_alignment() {
  auto& L = lib();
  std::string w = L.WLINE;
  long at = instr(w, "@");
  std::string sample = at > 0 ? left(w, at - 1) : w;
  std::string prompt = at > 0 ? mid(w, at + 1) : std::string();
  while (!prompt.empty() && prompt[0] == '@') {
    ++g_d.pending_ff;
    prompt.erase(0, 1);
  }
  std::string lt = ltrim(w);
  g_d.key_letter = lt.empty() ? ' ' : lt[0];
  if (prompt.empty()) prompt = std::string("Tasto ") + g_d.key_letter + " per centrare la casella, Invio=stampa";
  prompt += "  ";
  g_d.align_line = sample;
  g_d.title = "";
  g_d.text100 = prompt;
  L.WLINE = "\x12" + kEsc + "3\x01" + sample + "\r";
}

// --- printing a line -------------------------------------------------------------------

// Puts the line through the filters that are on, ready for the channel.
// `in_csv` is true while the CSV export runs, so that a failure of its final
// rewrite can be told apart (`line` is then already converted).
void filter(std::string& line, bool& in_csv) {
  in_csv = false;
  if (g_d.pcl) PCL5(line);
  if (g_d.prefix) WTKED143(line);
  if (g_d.spool) WTKED145(line);
  in_csv = g_d.csv;
  if (g_d.csv) WTKED146(line);
  in_csv = false;
}

// The filtered line made ready for the channel: the first CHR(255) becomes a
// blank, a final pair of NULs goes.
void finish(std::string& line) {
  size_t ff = line.find('\xff');
  if (ff != std::string::npos) line[ff] = ' ';
  if (line.size() >= 2 && line[line.size() - 1] == '\0' && line[line.size() - 2] == '\0') line.resize(line.size() - 2);
}

// The line through the filters that are on, ready for the channel.
std::string filtered(std::string line) {
  bool in_csv = false;
  filter(line, in_csv);
  finish(line);
  return line;
}

// Writes the bytes to the output: channel 10, or the first printer.
void emit(const std::string& bytes) {
  if (g_d.channel == 10) {
    dosfile::print(10, bytes);
    return;
  }
  if (bytes.empty()) return;
  dosfile::print_to("PRN", bytes);
}

// Opens "LPTn:" on channel 10 for a port command; the request stays until the
// port opens, so that every retry tries the port again.
void reopen() {
  if (!g_d.reopen) return;
  dosfile::close(10);
  if (g_d.port > platform::printer::kPorts)
    throw platform::RuntimeError(platform::rterr::kDeviceUnavailable, "open", "LPT" + std::to_string(g_d.port) + ":");
  dosfile::open(10, "LPT" + std::to_string(g_d.port) + ":", dosfile::Mode::Output);
  g_d.reopen = false;
}

// What the end of a report does once its last line is out: the spool file is
// delivered, a print queue gets its job. A failure becomes the outcome.
void end_of_report() {
  auto& S = state();
  auto& L = lib();
  std::string failure;
  if (g_d.spool) {
    L.WFIELD.clear();
    int keep = S.SE;
    WTKED035();
    if (S.SE != keep) failure = "Stampa non consegnata allo spooler";
    S.SE = keep;
  }
  int port = g_d.channel == 10 ? port_of_channel(10) : 1;
  if (port > 0 && !platform::printer::end_job(port)) failure = "Stampa rifiutata dalla coda di stampa";
  if (!failure.empty()) {
    std::string text = "*" + g_d.title.value_or("") + failure;
    S.MSG.clear();
    show(102, text);
  }
}

}  // namespace

// --- readiness tests ---------------------------------------------------------------------

int LP() { return platform::printer::ready(1) ? -1 : 0; }

int LPT(int port) {
  try {
    if (port >= 1 && port <= platform::printer::kPorts) return platform::printer::ready(port) ? -1 : 0;
    if (port == 10) return LP();
    if (port >= 11 && port <= 13) {
      if (int p = port_of_channel(10)) return platform::printer::ready(p) ? -1 : 0;
      dosfile::print(10, "");
      return -1;
    }
  } catch (const platform::RuntimeError&) {
  }
  return 0;
}

// --- the driver --------------------------------------------------------------------------

void WTKED141() {
  auto& S = state();
  auto& L = lib();
  platform::printer::install();
  bool failed = false;
  try {
    reopen();
  } catch (const platform::RuntimeError&) {
    failed = true;
  }
  const int cmd = S.PRTCMD;
  S.FLDLEN = 0;
  const std::string copy = L.WLINE;
  std::optional<std::string> unsent;  // the filtered bytes of a write that failed

  // Commands.
  if (cmd != 0) {
    bool as_line = (cmd == -2 || cmd == -3) && (g_d.pcl || g_d.prefix);
    if (cmd > 0) {
      if (cmd <= 9) {
        g_d.port = cmd;
        g_d.channel = 10;
        g_d.reopen = true;
      } else if (cmd != 100 && cmd <= 199) {
        g_d.port = cmd % 100;
        g_d.channel = 10;
      }
      S.PRTCMD = 0;
      return;
    }
    auto printing = [&](bool quiet) {
      S.SE = 101;
      if (!quiet) S.SHOWN = 0;
    };
    if (!as_line) {
      switch (cmd) {
        case -1:
          g_d.title.reset();
          if (g_d.spool || g_d.prefix) {
            if (S.SE != 104) {
              S.SE = 101;
              S.SHOWN = 101;
            }
          } else if (!LPT(g_d.port + 10)) {
            S.SE = 102;
          } else if (S.SE < 100 || S.SHOWN == 102) {
            S.SE = 100;
          }
          break;
        case -2:
          start_alignment();
          break;
        case -3:
          if (L.WLINE.empty()) {
            S.PRTCMD = 0;
            return;
          }
          if (L.WLINE.back() == '#') {
            g_d.pending_ff = 0;
            L.WLINE.pop_back();
          }
          L.WLINE = kEsc + "3$" + kEsc + "2" + L.WLINE;
          insert_form_feeds(L.WLINE);
          S.SE = 101;
          g_d.title.reset();
          break;
        case -4:
        case -104:
          g_d.pcl = g_d.prefix = g_d.spool = g_d.csv = false;
          break;
        case -5:
        case -105:
          g_d.pcl = true;
          printing(cmd == -105);
          break;
        case -6: case -106: case -8: case -108: case -11: case -111:
          g_d.prefix = true;
          printing(cmd < -100);
          break;
        case -7:
        case -107:
          g_d.spool = true;
          break;
        case -9:
        case -109:
          g_d.prefix = g_d.csv = true;
          printing(cmd == -109);
          break;
        case -12:
        case -112:
          printing(cmd == -112);
          break;
        default:
          break;
      }
    }
    if (cmd != -2 || as_line) S.PRTCMD = 0;
    if (cmd < -99) {
      if (cmd != -105 || L.WLINE.empty()) return;
      // -105 with a line: printed at once, without a status.
      unsent = filtered(L.WLINE);
      try {
        emit(*unsent);
        return;
      } catch (const platform::RuntimeError&) {
        failed = true;
      }
    }
  }

  // The title is taken from P4 at every call; the alignment prompt keeps its own.
  if (S.PRTCMD != -2) g_d.title.reset();

  // The status loop: show the status, wait where it says so, print the line,
  // and after a failure show "not ready" and try the same bytes again.
  bool ending = false;                // the line carries the end of the report
  bool script_esc = false;            // the key script ran out during a pause
  bool rewrite_again = false;         // the CSV export's final rewrite failed on `unsent`
  if (failed) {
    S.SE = 102;
    S.SHOWN = 99;
  }
  for (;;) {
    {
      // Step 3.
      if (!g_d.title) prepare_texts();
      // A key waiting in the type-ahead buffer is taken; Esc stops the print.
      platform::peek_input();
      if (auto k = platform::keyboard::take(); k && k->ch == 27) S.KEY = 11;
      if (S.SE == 102 && script_esc) S.KEY = 11;
      if (S.PRTCMD == -2) S.SE = LPT(g_d.port + 10) ? 100 : 102;
      if (S.KEY == 11) {
        if (S.SE == 102) return;
        S.SE = 103;
      }
      // Step 4.
      if (S.SE != S.SHOWN) {
        int se = S.SE;
        std::string text = status_text(se);
        if (se == 103 || se == 104) L.WLINE += std::string("\0\0", 2);
        if (se == 104) {
          ending = true;
          if (g_d.csv) L.WLINE = "\x87\x87\x87\x87" + L.WLINE;
        }
        show(se, text);
        S.FLDAUX = 1500;
        S.FLDROW = S.MSGROW;
        S.FLDCOL = S.MSGLEN + S.MSGCOL - 1;
        S.FLDTYPE = 331;
        S.CURPOS = -2;
        // Step 5.
        if (se > 101) {
          if (se == 102) {
            // Three seconds, or until a key is typed (step 3 then takes it).
            // A headless run whose key script is used up can never press Esc:
            // that counts as the Esc that ends the retries.
            pause_or_key(3);
            if (platform::keyboard::empty() && script_used_up()) script_esc = true;
          }
          if (se == 103) {
            // An interrupted report still ends its queue job with what it printed.
            if (int p = port_of_channel(10)) platform::printer::end_job(p);
            return;
          }
          if (L.WLINE.empty() && !unsent) return;
          S.SE = 101;
          S.KEY = 0;
        } else if (se == 100) {
          // Step 6: wait for Enter (F9, F10 or a typed key also go on).
          bool interrupted = false, again = false;
          for (;;) {
            S.KEY = S.PRTCMD == -2 ? -30004 : -30003;
            if (S.PRTCMD == -2) S.FLDLEN = 1;
            WTKED602();
            S.SE = 100;  // the editor's own status does not replace the print status
            int k = S.KEY;
            if (k == 5 || k == 11) {
              interrupted = true;
              break;
            }
            if (k == -1 || k == 0 || k == 9 || k == 10) break;
          }
          if (interrupted) {
            S.KEY = 11;
            S.PRTCMD = 0;
            L.WLINE.clear();
            continue;
          }
          if (S.PRTCMD == -2) {
            if (S.KEY == -1) {
              L.WLINE = g_d.align_line;
              S.PRTCMD = -3;
              return;
            }
            again = !(S.KEY == 0 && !L.WFIELD.empty() && L.WFIELD[0] == g_d.key_letter);
            if (again) {
              S.SHOWN = 99;
              continue;
            }
            // The key letter: the sample line is printed again.
          }
        }
      }
    }
    // Step 7. A line the filters made is never filtered again: after a failed
    // write its bytes go out as they were; after a failed final rewrite of the
    // CSV export, the export tries the rewrite again and its line stays.
    std::string out = unsent ? *unsent : L.WLINE;
    try {
      if (!unsent) {
        bool in_csv = false;
        try {
          filter(out, in_csv);
        } catch (const platform::RuntimeError&) {
          if (in_csv) {
            unsent = out;
            rewrite_again = true;
          }
          throw;
        }
        finish(out);
      } else if (rewrite_again) {
        WTKED146(out);
        finish(out);
        rewrite_again = false;
      }
      unsent = out;
      reopen();
      emit(out);
      unsent.reset();
    } catch (const platform::RuntimeError&) {
      failed = true;
    }
    if (!failed) {
      // Step 8.
      if (ending) {
        ending = false;
        // A last line that went out on a retry ends the report as any last
        // line does: "finished" shown, the status back at 101.
        if (S.SHOWN != 104) {
          S.MSG.clear();
          show(104, status_text(104));
          S.SE = 101;
        }
        end_of_report();
        return;
      }
      if (S.SHOWN == 102 && cmd == -1) {
        S.SE = 100;
        L.WLINE.clear();
        continue;
      }
      // A line printed after the interruption was shown ends the queue job too.
      if (S.SE == 103) {
        if (int p = port_of_channel(10)) platform::printer::end_job(p);
        return;
      }
      if (S.PRTCMD != -2) return;
    }
    // Step 9: not ready; the same line again after the pause.
    if (failed) S.SE = 102;
    failed = false;
    S.SHOWN = 99;
    L.WLINE = copy;
    if (S.PRTCMD == -2) L.WLINE = "\x12" + kEsc + "3\x01" + g_d.align_line + "\r";
  }
}

}  // namespace vardo
