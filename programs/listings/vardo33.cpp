// Sections: the program's state and the way back (journal and regime); the
// text file; the page headings; the lines; the commands; the text search; the
// passes; the program.
#include "programs/listings/vardo33.hpp"

#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "library/core/basic.hpp"
#include "library/core/resets.hpp"
#include "library/core/state.hpp"
#include "library/files/channelguard.hpp"
#include "library/files/dire.hpp"
#include "library/files/wtked023.hpp"
#include "library/format/xdate.hpp"
#include "library/print/wtked141.hpp"
#include "platform/dosfile.hpp"
#include "platform/runerror.hpp"
#include "programs/frame/frame.hpp"

namespace vardo {
namespace {

namespace dosfile = platform::dosfile;

constexpr int kText = 1;   // the causal text file, on the journal's channel during the run
constexpr int kTable = 3;  // the table file
constexpr long kLine = 80;

struct Causals {
  int ORIGREGIME = 0;
  int regime = 0;            // the working regime
  bool WITHACC = false;      // with the default accounts (F10)
  bool FORM750 = false;      // tax-return model 750
  bool standard = false;     // the standard texts (AUX1 99)
  bool EXPASS = false;       // pass 2
  int LINECNT = 66;
  std::vector<std::string> HDR = std::vector<std::string>(7);
  std::string CMDSTR, TXTLINE, yy;
  std::vector<std::string> EXTEXT = std::vector<std::string>(1);  // section 3 from element 1
  bool positioned = false;   // the text positioning of the pass was made
  bool section3 = false;     // the "3-" line was found
  bool need_line = true;     // pass 1: the next search reads a new line
  bool text_end = false;     // pass 1 met the end of the text file
  bool restored = true;
};

Causals g;
ModuleReset reset_causals{"VARDO33", [] { g = Causals{}; }};

// The way back, on every way out: the journal on channel 1 again and the
// firm's regime as found. The dispatcher keeps channel 1 across the switch,
// so a text file left there would reach the next program.
void restore() {
  SharedState& S = state();
  if (g.restored) return;
  g.restored = true;
  S.REGIME = g.ORIGREGIME;
  if (dosfile::is_open(kTable)) dosfile::close(kTable);
  dosfile::close(kText);
  dosfile::open(kText, S.FIRMDIR + "INCOG1" + S.YEAREXT, dosfile::Mode::Random, 128);
}

struct RestoreOnExit {
  ~RestoreOnExit() {
    try {
      restore();
    } catch (const platform::RuntimeError&) {
      // The journal cannot be opened again: the next program finds channel 1 closed.
    }
  }
};

int working_regime(int regime) {
  if (regime == 1) return 2;
  if (regime == 3 || regime == 6) return 4;
  return regime;
}

bool among(const char* set, char c) { return c != '\0' && std::strchr(set, c) != nullptr; }

// The kind digits (column 23) of the causal records kept for the working regime.
const char* record_set() {
  switch (g.regime) {
    case 2: return " 13579";
    case 4:
    case 5: return " 34567";
    default: return " ";
  }
}

// The kind digits of the text lines adopted for the working regime.
const char* text_set() {
  switch (g.regime) {
    case 2: return " 1579";
    case 4: return " 4567";
    case 5: return " 3567";
    default: return " ";
  }
}

// --- the text file --------------------------------------------------------------------------

// The next line of the text file; false at its end.
bool read_line(std::string& line) {
  if (dosfile::eof(kText)) return false;
  line = dosfile::line_input(kText);
  return true;
}

// Once a pass, before its first listed record: pass 1 goes to its section;
// pass 2 reads on to the "3-" line and keeps the lines after it.
void position_text() {
  if (!g.EXPASS) {
    if (g.positioned) return;
    g.positioned = true;
    g.TXTLINE.clear();
    const char* section = g.standard ? "2-" : "1-";
    std::string line;
    while (read_line(line))
      if (left(line, 2) == section) break;
    g.need_line = true;
    return;
  }
  if (g.section3) return;
  std::string line;
  while (read_line(line)) {
    if (left(line, 2) != "3-") continue;
    g.section3 = true;
    while (read_line(line)) g.EXTEXT.push_back(line);
    break;
  }
}

// --- the page headings ----------------------------------------------------------------------

std::string today_or_year() { return g.yy.empty() ? SHOWDATE(left(TIMESTAMP(), 6)) : "ANNO " + g.yy; }

// The plain column heads, with the regime's marks in pass 1.
void plain_heads() {
  std::string three = "cod       descrizione" + space(29) + "conto  conto";
  std::string four = string_of(50, '-') + "Dare---Avere";
  if (g.regime != 0) {
    mid_assign(three, 5, "rigo");
    mid_assign(four, 5, g.yy < "50" || g.yy > "97" ? "Unico" : g.FORM750 ? "750" : "740");
  }
  g.HDR[3] = three;
  g.HDR[4] = four;
}

const char* regime_title(int regime) {
  switch (regime) {
    case 1: return "DITTE IN REGIME FORFETTARIO";
    case 2: return "DITTE E RAPPRESENTANTI";
    case 3: return "PROFESSIONISTI IN REGIME FORFETTARIO";
    case 4:
    case 6: return "PROFESSIONISTI IN REGIME SEMPLIFICATO";
    case 5: return "PROFESSIONISTI IN REGIME ORDINARIO";
    default: return "";
  }
}

bool send(std::string line);

bool headings(const std::string& rec) {
  SharedState& S = state();
  std::vector<std::string>& h = g.HDR;
  if (instr(g.CMDSTR, "@0") > 0 && instr(g.CMDSTR, "-") > 0) {
    h[3].clear();
    h[4] = string_of(79, '-');
  } else {
    plain_heads();
  }
  if (h[1].empty()) {
    h[1] = "TABELLA CODICI CAUSALE CONTABILITA' A PARTITA DOPPIA" + space(10);
    mid_assign(h[1], 55, today_or_year());
    if (g.regime != 0) {
      mid_assign(h[1], 37, "SEMPLIFICATA    ");
      h[2] = regime_title(g.ORIGREGIME);
    }
    plain_heads();
  }
  const std::string code = mid(rec, 9, 3);
  bool iva_line = g.regime == 0;
  if (g.standard) {
    mid_assign(h[1], 37, space(16));
    h[2] = "********** TESTI STANDARD **********";
    if (code < "400") iva_line = false;
  }
  if (iva_line) {
    h[2] = mid(rec, 17, 1) > "0" || (g.standard && code >= "400") ? "*** MOVIMENTI RIGUARDANTI I REGISTRI IVA ***"
                                                                   : "*** MOVIMENTI NON RIGUARDANTI I REGISTRI IVA ***";
  }
  if (g.EXPASS) {
    h[1] = "Tabella codici di esenzione, non imponibilita' o esclusione" + space(20);
    mid_assign(h[1], 71, today_or_year());
    h[2] = "dal campo applicativo Iva, da indicare in posizione \"% IVA\"" + space(16);
    h[3] = "Cod   A=Acq.    Descrizione" + space(43) + "Decr.Iva";
    h[4] = "------V=Vend." + string_of(44, '-') + "Art--Comma---Legge----";
  }
  for (int i = 0; i <= 5; ++i) {
    std::string line = h[static_cast<size_t>(i)];
    if (i >= 1) line += '\r';
    if (line.empty()) continue;
    LibraryBlock& L = lib();
    L.WLINE = line;
    if (S.SE < 100) S.SE = 101;
    S.PRTCMD = 0;
    WTKED141();
    if (S.SE > 101) return false;
  }
  h[0] = "\x0c";
  g.LINECNT = 0;
  return true;
}

// --- the lines ------------------------------------------------------------------------------

// The tax-return model's words: "G" + digit becomes "B" + digit and "740"
// becomes "750", from the line's second character on.
void model_750(std::string& line) {
  for (size_t i = 1; i < line.size(); ++i) {
    if (line[i] == 'G' && i + 1 < line.size() && line[i + 1] >= '1' && line[i + 1] <= '9') line[i] = 'B';
    if (line.compare(i, 3, "740") == 0) line[i + 1] = '5';
  }
}

bool send(std::string line) {
  SharedState& S = state();
  LibraryBlock& L = lib();
  if (!g.EXPASS && g.FORM750 && g.yy > "50" && g.yy < "99") model_750(line);
  if (right(line, 3) == "  .") line.back() = ' ';
  for (char& c : line)
    if (c == '\xff') c = ' ';
  L.WLINE = line + "\r";
  if (S.SE < 100) S.SE = 101;
  S.PRTCMD = 0;
  WTKED141();
  if (S.SE > 101) return false;
  ++g.LINECNT;
  return true;
}

// The text that follows the "@5" at `at` in the command string, "" when none.
std::string text_after(long at) {
  const std::string t = mid(g.CMDSTR, at + 2);
  return !t.empty() && t[0] != '@' ? t : std::string();
}

void blank_from(std::string& line, long column) {
  if (const long a = instr(column, line, "@")) mid_assign(line, a, space(kLine - a + 1));
}

std::string causal_line(const std::string& rec, long at) {
  std::string line = space(kLine);
  mid_assign(line, 1, mid(rec, 9, 3));
  const long desc = g.regime == 0 ? 6 : 5;
  mid_assign(line, desc, mid(rec, 31, 30));
  if (const std::string t = text_after(at); !t.empty()) {
    mid_assign(line, desc, t);
    blank_from(line, 6);
  }
  struct Side {
    long column, mark, account;
  };
  for (const Side s : {Side{51, 19, 61}, Side{58, 20, 66}}) {
    const char mark = char_at(rec, s.mark);
    if (mark == '1') mid_assign(line, s.column, "CLIEN");
    if (mark == '2') mid_assign(line, s.column, "FORN.");
    const std::string account = mid(rec, s.account, 5);
    if (g.WITHACC && char_at(rec, s.account) > ' ') mid_assign(line, s.column, account);
    if (g.regime == 5 && (account == "86000" || account == "87000" ||
                          (account == "99999" && among("03", char_at(rec, 17)) && char_at(rec, 12) != '7')))
      mid_assign(line, s.column, "CASSA");
  }
  if (g.WITHACC) mid_assign(line, 65, mid(rec, 12, 15));
  return line;
}

std::string exemption_line(const std::string& rec, long at) {
  std::string line = space(kLine);
  mid_assign(line, 1, mid(rec, 10, 2));
  const char side = char_at(rec, 20);
  mid_assign(line, 7, side == 'A' || side == 'V' ? std::string(1, side) : std::string("AV"));
  mid_assign(line, 10, mid(rec, 21, 16) + " " + mid(rec, 37, 24));
  if (std::isdigit(static_cast<unsigned char>(char_at(rec, 10))))
    mid_assign(line, 14, "ALIQUOTA IVA " + mid(rec, 12, 2) + "%");
  if (std::string t = text_after(at); !t.empty()) {
    long column = 10;
    if (t[0] == '(')
      column = 9;
    else if (left(t, 5) == space(5))
      t = mid(t, 6);
    mid_assign(line, column, t);
    blank_from(line, 9);
  }
  return line;
}

// --- the commands ---------------------------------------------------------------------------

bool all_digits(const std::string& s) {
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return !s.empty();
}

// The text of an "@4" line, with its account numbers blanked in the variant
// without accounts.
std::string own_line(long at) {
  const long next = instr(at + 2, g.CMDSTR, "@");
  std::string t = next > 0 ? mid(g.CMDSTR, at + 2, next - at - 2) : mid(g.CMDSTR, at + 2);
  const char first = char_at(t, 1);
  if (g.WITHACC || first < '0' || first > '6') return t;
  if (at == 5) {
    if (all_digits(mid(t, 51, 5)) && all_digits(mid(t, 58, 5)) && mid(t, 56, 2) == "  ") mid_assign(t, 51, space(12));
  } else {
    for (long c : {51L, 58L}) {
      const char ch = char_at(t, c);
      if (ch > ' ' && ch < 'A') mid_assign(t, c, space(5));
    }
  }
  return t;
}

// Carries out the commands of CMDSTR for the record; false when the driver stopped.
bool commands(const std::string& rec) {
  for (long p = 2; p <= static_cast<long>(g.CMDSTR.size()); ++p) {
    if (char_at(g.CMDSTR, p) != '@') continue;
    const char k = char_at(g.CMDSTR, p + 1);
    const int d = k >= '0' && k <= '9' ? k - '0' : 0;
    bool going = true;
    switch (d) {
      case 1:
      case 2:
      case 3:
        for (int i = 0; going && i < d; ++i) going = send(std::string());
        break;
      case 4: going = send(own_line(p)); break;
      case 5: going = send(g.EXPASS ? exemption_line(rec, p) : causal_line(rec, p)); break;
      default: going = headings(rec); break;
    }
    if (!going) return false;
  }
  return true;
}

// --- the text search ------------------------------------------------------------------------

// Lists a record: its command string, the text lines of its code, their
// commands. False when the driver stopped.
bool list_record(const std::string& rec) {
  position_text();
  g.CMDSTR = mid(rec, 9, 3) + mid(rec, 23, 1) + "@5";
  size_t element = 0;
  if (g.EXPASS) mid_assign(g.CMDSTR, 4, " ");
  if (g.LINECNT > 55) g.CMDSTR = left(g.CMDSTR, 4) + "@0@5";
  bool has_text = false;
  for (;;) {
    if (g.EXPASS) {
      ++element;
      g.TXTLINE = element < g.EXTEXT.size() ? g.EXTEXT[element] : std::string();
    } else if (g.need_line) {
      // The text ends: this code and the ones after it go without text.
      if (g.text_end || !read_line(g.TXTLINE)) {
        g.text_end = true;
        g.TXTLINE.clear();
        break;
      }
      g.need_line = false;
    }
    if (g.TXTLINE.size() < 38 && mid(g.TXTLINE, 5, 2) == "@5" && char_at(g.TXTLINE, 7) != '@')
      g.TXTLINE = pad(g.TXTLINE, 38);
    const std::string t3 = left(g.TXTLINE, 3), k3 = left(g.CMDSTR, 3);
    bool consumed = t3 < k3 || g.EXPASS;
    if (t3 == k3) {
      has_text = true;
      consumed = true;
      const char kind = char_at(g.TXTLINE, 4);
      if (among(text_set(), kind)) mid_assign(g.CMDSTR, 4, std::string(1, kind));
    }
    if (left(g.TXTLINE, 4) == left(g.CMDSTR, 4)) {
      g.CMDSTR = g.TXTLINE;
      if (!commands(rec)) return false;
    }
    if (consumed && !g.EXPASS) g.need_line = true;
    const bool done = g.EXPASS ? t3 != k3 && (left(g.TXTLINE, 1) != "A" || has_text) : t3 > k3;
    if (done) break;
  }
  return has_text || commands(rec);
}

// --- the passes -----------------------------------------------------------------------------

std::string table_record(long r) {
  std::string rec;
  dosfile::get(kTable, r, rec);
  return pad(rec, kLine);
}

const std::string& causal_entry(long n) {
  static const std::string none;
  const auto& c = state().CAUSAL;
  return n >= 0 && n < static_cast<long>(c.size()) ? c[static_cast<size_t>(n)] : none;
}

// Pass 1, the causal codes; false when the driver stopped.
bool causal_pass() {
  for (long r = 1;; ++r) {
    std::string rec = table_record(r);
    const char c1 = char_at(rec, 1), c9 = char_at(rec, 9);
    if (c1 == 'A') continue;
    if (c1 != 'T') return true;
    if (c9 >= 'A') continue;
    if (!std::isdigit(static_cast<unsigned char>(c9))) continue;
    if (g.regime != 0 && c9 < '5') continue;
    if (g.regime == 0 && c9 > '4') return true;
    rec = left(rec, 11) + pad(causal_entry(static_cast<long>(val(mid(rec, 9, 3)))), kLine - 11);
    if (!among(record_set(), char_at(rec, 23)) || mid(rec, 9, 3) < "001") continue;
    if (!list_record(rec)) return false;
  }
}

// Pass 2, the exemption codes; false when the driver stopped.
bool exemption_pass() {
  g.EXPASS = true;
  g.LINECNT = 66;
  g.TXTLINE.clear();
  for (long r = 1;; ++r) {
    const std::string rec = table_record(r);
    const char c1 = char_at(rec, 1), c9 = char_at(rec, 9);
    if (c1 == 'A') continue;
    if (c1 != 'T' || c9 < 'A') return true;
    if (c9 > 'A') continue;
    if (!list_record(rec)) return false;
  }
}

// --- the program ----------------------------------------------------------------------------

void closing_line() {
  SharedState& S = state();
  frame::FrameState& f = frame::frame();
  if (S.SE > 101) {
    f.VIEWOUT = false;
    f.FILEOUT = false;
  }
  // A causal table listed on paper or to a file clears the installation's mark.
  if (S.SE != 102 && char_at(S.CA, 30) == '*' && (!f.VIEWOUT || f.FILEOUT)) {
    LibraryBlock& L = lib();
    mid_assign(S.CA, 1, "*");
    mid_assign(S.CA, 30, "-");
    L.WROW = "+" + mid(S.CA, 2, 79);
    const int se = S.SE;
    L.WMODE = 1;
    WTKED023(S.CA);
    S.SE = se;
  }
  frame::closing_line();
}

void run_passes() {
  SharedState& S = state();
  LibraryBlock& L = lib();
  try {
    g.LINECNT = 66;
    g.TXTLINE.clear();
    dosfile::close(kText);
    dosfile::open(kText, S.DATADIR + "VARDOTDE." + g.yy, dosfile::Mode::Input);
    dosfile::open(kTable, S.DATADIR + "VARDOTAB." + g.yy, dosfile::Mode::Random, kLine, dosfile::Access::Read,
                  dosfile::Share::DenyNone);
    if (causal_pass()) exemption_pass();
  } catch (const platform::RuntimeError& e) {
    L.WMASK = "*Tabella causali anno " + g.yy + " Err=" + std::to_string(e.code);
    S.SE = 102;
  }
}

}  // namespace

void VARDO33() {
  SharedState& S = state();
  g = Causals{};
  g.WITHACC = S.KEY == 10;
  g.standard = S.AUX1 == 99;
  g.ORIGREGIME = S.REGIME;
  g.regime = working_regime(S.REGIME);
  g.yy = S.CODETAB.empty() ? std::string() : S.CODETAB[0];
  g.restored = false;
  RestoreOnExit on_exit;
  S.REGIME = g.regime;
  frame::Hooks hooks;
  hooks.checks = [] {
    std::string name = state().DATADIR + "VARDOTDE." + g.yy;
    if (DIRE(name) == 0) state().MSG = "*Tabella causali anno " + g.yy + " non pi\x97 stampabile";
  };
  hooks.options = [] { g.FORM750 = char_at(frame::frame().FIRMREC, 232) == '2'; };
  hooks.report = [] {
    lib().P4 = "CAUSALI";
    lib().WOUT = "01" + right(str(state().PAGELEN), 2);
  };
  hooks.closing = [] { restore(); };
  hooks.closing_line = [] { closing_line(); };
  frame::frame_start(33, hooks);
  run_passes();
  frame::frame_end();
}

}  // namespace vardo
