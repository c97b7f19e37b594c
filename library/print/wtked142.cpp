// Sections: the output name; the markers of the parameter record; the file
// outputs; the spool file; WTKED142 itself.
#include "library/print/wtked142.hpp"

#include <cstdint>
#include <cstdlib>

#include "library/core/basic.hpp"
#include "library/core/state.hpp"
#include "library/files/md.hpp"
#include "library/files/wtked004.hpp"
#include "library/input/wtksleep.hpp"
#include "library/print/wtked028.hpp"
#include "library/print/wtked029.hpp"
#include "library/print/wtked030.hpp"
#include "library/print/wtked035.hpp"
#include "library/print/wtked141.hpp"
#include "library/print/wtked143.hpp"
#include "library/print/wtked145.hpp"
#include "library/print/wtked146.hpp"
#include "library/screen/wtked100.hpp"
#include "platform/console.hpp"
#include "platform/dosfile.hpp"
#include "platform/dospath.hpp"
#include "platform/keyboard.hpp"
#include "platform/runerror.hpp"

namespace vardo {
namespace {

namespace dosfile = platform::dosfile;

const std::string kEsc = "\x1b";

std::string file_part(const std::string& name) {
  size_t s = name.find_last_of("\\:");
  return s == std::string::npos ? name : name.substr(s + 1);
}

// The output name: the preview file and the default file name.
std::string output_name() {
  const auto& L = lib();
  if (!L.P4.empty()) {
    if (L.WOUT.size() > 11) {
      std::string n = rtrim(mid(L.WOUT, 5));
      if (file_part(n).find('.') == std::string::npos) n += ".CSV";
      return n;
    }
    return rtrim(left(L.P4, 8)) + ".TXT";
  }
  std::string cwd = platform::dospath::current_folder(platform::dospath::current_drive());
  return instr(ucase(cwd), "VARDO") > 0 ? "VARDO.TXT" : "LST.LST";
}

// Makes the folder of a file name (the part before its last "\", when that
// lies after position 4), through MD: a file of the folder's name goes first.
// Failures are ignored: the open reports them.
void make_folder_of(const std::string& name) {
  size_t s = name.rfind('\\');
  if (s == std::string::npos || s + 1 <= 4) return;
  std::string folder = name.substr(0, s);
  MD(folder);
}

bool ends_with_ci(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && ucase(right(s, static_cast<long>(tail.size()))) == tail;
}

// Opens a file output on channel 10; on failure leaves the message, stops a
// mass print, waits 10 seconds (a key ends the wait) and returns false.
bool open_output(std::string name, char letter) {
  auto& S = state();
  int16_t mode = 169, ch = 10, reclen = 0;
  WTKED004(name, mode, ch, reclen);
  int se = S.SE;
  if (se == 0 || (se >= 100 && se <= 109)) return true;
  if (se == 70 || se == 75) {
    if (ends_with_ci(name, ".CSV"))
      S.MSG = "*Chiudere prima questa stampa in Excel";
    else if (ends_with_ci(name, ".TXT") && letter == 'P')
      S.MSG = "*Chiudere prima questa stampa in PDF";
    else if (ends_with_ci(name, ".TXT") && letter == 'W')
      S.MSG = "*Chiudere prima questa stampa in Word";
    else
      S.MSG = "*File " + file_part(name) + " inaccessibile";
  } else {
    S.MSG = "*Open " + name + ": errore" + str(se);
  }
  S.MASSCNT = -std::abs(S.MASSCNT);
  WTKED100();
  float t = 10;
  WTKSLEEP(t);
  S.SE = se;
  return false;
}

// The page length of the spool header: "066", or "0" + the two digits before
// "%r", or else before "%q".
std::string page_length(const std::string& rec) {
  long p = instr(rec, "%r");
  if (p == 0) p = instr(rec, "%q");
  if (p < 3) return "066";
  return "0" + mid(rec, p - 2, 2);
}

// Prepares the spool file of a continue-mode start (state().SE: 0, or the failure).
void start_spool(const std::string& rec) {
  auto& S = state();
  auto& L = lib();
  std::string code = std::to_string(std::abs(S.PRTCODE) % 10000);
  code = std::string(4 - code.size(), '0') + code;
  L.WFIELD = code;
  L.WMODE = S.MASSCNT > 0 ? -1 : 0;
  WTKED030();
  if (S.SE != 0) return;
  L.WFIELD = "_" + left(L.WFIELD, 4) + "001.001";
  WTKED029();
  if (S.SE != 0) return;
  std::string folder = L.WKEY, name = L.WFIELD;
  WTKED035();
  if (S.SE != 0) return;
  std::string test = name;
  int16_t mode = -7021, ch = 10, reclen = 0;
  WTKED004(test, mode, ch, reclen);
  if (S.SE == 102) S.SE = 0;
  if (S.SE >= 51 && S.SE <= 79) S.SE = 103;  // the retry notice was left with Esc or F5
  if (S.SE != 0) return;
  L.WSKEY = folder + name;
  std::string empty;
  WTKED145(empty);
  try {
    dosfile::open(10, name, dosfile::Mode::Append);
    if (dosfile::lof(10) == 0) {
      L.WLINE = spool_header(code, mid(name, 6, 3), page_length(rec));
      S.PRTCMD = -7;
    } else {
      S.PRTCMD = -107;
    }
  } catch (const platform::RuntimeError& e) {
    S.SE = e.code;
  }
}

// In a mass print to a laser port the port digit goes into VARDOUPP.TMP.
void note_mass_port() {
  auto& S = state();
  if (S.MASSCNT <= 0 || S.PRTCMD <= 100 || !platform::dospath::file_exists("VARDOUPP.TMP")) return;
  std::string rec;
  int mode = 2;
  WTKED028(mode, "VARDOUPP.TMP", rec);
  long p = instr(rec, "Port=0");
  if (p == 0) return;
  mid_assign(rec, p + 5, std::to_string(S.PRTCMD % 10));
  rec = rtrim(rec);
  mode = 1;
  WTKED028(mode, "VARDOUPP.TMP", rec);
}

}  // namespace

void WTKED142() {
  auto& S = state();
  auto& L = lib();
  // 1. The entry, the output name, the form code.
  const bool none_if_empty = S.SE == -3;
  S.SE = 0;
  const int entry = S.PRTCMD;
  const bool first = entry == -1;
  const bool cont = entry == 0;
  std::string outname = output_name();
  if (S.CA.size() < 395) S.CA.resize(395, ' ');
  mid_assign(S.CA, 388, pad(left(L.WOUT, 4), 8));
  if (first) {
    long at = instr(L.WLINE, "@WTK");
    if (at > 0) {
      outname = ltrim(mid(L.WLINE, at + 4));
      L.WLINE = left(L.WLINE, at - 1);
    }
  } else if (cont) {
    L.WLINE.clear();
  }
  std::string density = "\x12";
  const int q = cont ? 100 : 0;

  // 2. The markers of the parameter record.
  const std::string rec = mid(S.CA, S.P21, S.P22);
  const long po = instr(rec, "%o");
  long ps = instr(rec, "%s");
  const long pc = instr(rec, "%c");
  long pn = instr(rec, "%n");
  char letter = 0;
  if (ps > 0) {
    long item = ps;
    while (item > 1 && char_at(rec, item - 1) != ',') --item;
    letter = char_at(rec, item);
  }
  if (pc > 0) {
    char d = char_at(rec, pc - 4);
    if (static_cast<unsigned char>(d) < 'C') d = char_at(rec, pc - 3);
    if (d == 'C') density = "\x0f";
    if (d == 'S') density = kEsc + "3" + "\x1b" + "\x0f";
  }

  if (entry == -10) ps = pn = 0;  // 3. a second part: the density code only
  if (ps > 0) {
    // 5. File kinds get their control line.
    bool file_kind = std::string("DEFJPW").find(letter) != std::string::npos || (letter == 'L' && po > 0);
    if (file_kind && letter != 0) {
      char k = letter == 'D' ? '\x1e' : letter == 'E' ? '\x1d' : (letter == 'F' || letter == 'P') ? '\x1c' : '\x1b';
      L.WLINE = std::string("\x87\x87\x0c") + k + "\x87\x87";
      if (letter == 'D' || letter == 'E') L.WOUT = left(L.WOUT, 4) + rtrim(mid(S.CA, 327, 51));
      if (letter == 'L') letter = 'V';
      WTKED143(L.WLINE);
      if (letter == 'D' || letter == 'E') {
        WTKED146(L.WLINE);
        if (S.SE == 102) return;
      }
    }
    // 6. The port.
    if (pn > 0) {
      char digit = char_at(rec, pn - 4);
      int d = digit >= '0' && digit <= '9' ? digit - '0' : 0;
      bool quiet = std::string("DEFPVWX").find(letter) != std::string::npos || cont;
      S.PRTCMD = d + (quiet ? 100 : 0);
      note_mass_port();
      if (S.PRTCMD != 0) WTKED141();
    }
    // 7. The destination's driver command and line prefix.
    S.SE = 101;
    switch (letter) {
      case 'L': S.PRTCMD = -5 - q; L.WLINE = kEsc + kEsc + L.WLINE; break;
      case 'T': S.PRTCMD = -5 - q; L.WLINE = kEsc + "\x1c" + L.WLINE; break;
      case 'U': S.PRTCMD = -5 - q; L.WLINE = kEsc + "\x1d" + L.WLINE; break;
      case 'H': S.PRTCMD = -5 - q; L.WLINE = kEsc + "\x1e" + L.WLINE; break;
      case 'V': S.PRTCMD = -6 - q; L.WLINE.clear(); density.clear(); break;
      case 'F': case 'P': case 'W': S.PRTCMD = -8 - q; L.WLINE.clear(); density.clear(); break;
      case 'D': case 'E': S.PRTCMD = -9 - q; L.WLINE.clear(); density.clear(); break;
      case 'J': S.PRTCMD = -111; L.WLINE.clear(); break;
      case 'I': S.PRTCMD = -112; break;
      case 'X': S.PRTCMD = -7; density.clear(); break;
      default: S.PRTCMD = entry; S.SE = 100; break;
    }
    if (first) {
      S.SHOWN = 0;
    } else {
      S.SE = 101;
      S.SHOWN = 101;
    }
    // 8. File outputs are opened on the first start.
    if (first && (S.PRTCMD == -6 || S.PRTCMD == -8 || S.PRTCMD == -9)) {
      std::string name = S.PRTCMD == -6   ? outname
                         : S.PRTCMD == -8 ? rtrim(mid(S.CA, 167, 51))
                                          : rtrim(mid(S.CA, 327, 51));
      if (S.PRTCMD == -9) make_folder_of(name);
      S.PRTCMD -= 100;
      if (none_if_empty && (name.empty() || name.back() == '\\')) return;
      int se = S.SE;
      if (!open_output(name, letter)) return;
      S.SE = se;
    }
    // 9. The spooler.
    if (S.PRTCMD == -7) {
      // A refusal names itself in WMASK and stops a mass print.
      auto refuse = [&](int se) {
        S.SE = se;
        L.WMASK = se == 27    ? "*Spooler non disponibile"
                  : se == 103 ? "*Stampa interrotta"
                  : se == 108 ? "*Percorso spooler in VARDOPAR non valido"
                              : "*WTKED142 Errore n." + str(se);
        S.MASSCNT = -std::abs(S.MASSCNT);
      };
      dosfile::close(10);
      platform::peek_input();
      if (auto k = platform::keyboard::front(); k && k->ch == 27) {
        platform::keyboard::take();
        refuse(103);
        return;
      }
      S.PRTCMD = 0;
      L.WLINE.clear();
      L.WSKEY.clear();
      if (first) return;
      start_spool(rec);
      if (S.SE != 0) {
        refuse(S.SE);
        return;
      }
      S.SE = 101;
      S.SHOWN = 0;
    }
  }
  // 10. The driver carries out the command; continue mode sends the density.
  if (S.PRTCMD != 0) WTKED141();
  if (cont && !density.empty()) {
    L.WLINE = density;
    S.PRTCMD = 0;
    WTKED141();
  }
}

}  // namespace vardo
