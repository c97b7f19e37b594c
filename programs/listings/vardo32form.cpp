// Sections: the lines of the pre-printed form; the year/number form of
// invoice numbers; the test form.
#include <cctype>

#include "library/core/basic.hpp"
#include "library/core/state.hpp"
#include "library/format/xdate.hpp"
#include "library/input/wtked602.hpp"
#include "library/print/wtked028.hpp"
#include "library/print/wtked141.hpp"
#include "library/print/wtked142.hpp"
#include "library/screen/wtked100.hpp"
#include "platform/dosfile.hpp"
#include "programs/frame/frame.hpp"
#include "programs/listings/vardo32run.hpp"
#include "programs/listings/vdoind.hpp"

namespace vardo::ledger {
namespace {

constexpr int kEnter = -1, kF5 = 5, kEsc = 11;
constexpr const char* kMarkerFile = "VARDOUPP.TMP";
constexpr int kFormWidth = 102;

// `line` blank-filled to at least n characters.
std::string widen(const std::string& line, long n) {
  return static_cast<long>(line.size()) < n ? pad(line, n) : line;
}

// Columns `from`-`to` of `line` (blank-filled).
std::string cols(const std::string& line, long from, long to) { return pad(mid(line, from, to - from + 1), to - from + 1); }

}  // namespace

// --- the lines of the pre-printed form -------------------------------------------------------

std::string FORMLINE(const std::string& card) {
  const std::string in = widen(card, 109);
  // A posting's debit fills columns 82-95; the other lines' end at 94.
  const long debit_end = char_at(in, 3) != ' ' ? 95 : 94;
  std::string out = space(kFormWidth);
  mid_assign(out, 3, cols(in, 3, 8));
  mid_assign(out, 10, cols(in, 33, 37));
  mid_assign(out, 16, cols(in, 16, 22));
  mid_assign(out, 24, cols(in, 24, 25) + cols(in, 27, 28) + cols(in, 30, 31));
  mid_assign(out, 31, cols(in, 10, 11) + cols(in, 13, 14));
  mid_assign(out, 36, cols(in, 39, 81));
  const bool credit = char_at(in, 108) != ' ';
  if (credit) mid_assign(out, 89, cols(in, 95, 108));
  // The debit's digits four places further left, ending at column 90; a
  // zero debit beside a credit says nothing.
  std::string debit = trim(cols(in, 82, debit_end));
  if (credit && right(" " + debit, 2) == " 0") debit.clear();
  // The dashes of a negative balance's line are no debit.
  if (debit.find_first_of("0123456789") == std::string::npos) debit.clear();
  if (!debit.empty()) mid_assign(out, 91 - static_cast<long>(debit.size()), debit);
  return out;
}

// --- the year/number form of invoice numbers ------------------------------------------------

std::string NUM2013(std::string line) {
  if (char_at(line, 3) == ' ' || line.size() < 3) return line;
  line = widen(line, 31);
  mid_assign(line, 1, cols(line, 3, 14) + "  ");
  const std::string kind = mid(causal_by_number(val(mid(line, 39, 3)), 11), 6, 1);
  const std::string number = ltrim(cols(line, 15, 22));
  if ((kind == "1" || kind == "2") && !number.empty() && YEAR4(mid(line, 30, 2)) >= "2013") {
    std::string K = YEAR4(mid(line, 30, 2)) + "/" + number;
    if (K.size() > 10) K.erase(K.size() - 2, 1);
    const bool letter = std::isalpha(static_cast<unsigned char>(K.back()));
    if (letter) K.back() = static_cast<char>(std::tolower(static_cast<unsigned char>(K.back())));
    const long end = K.size() == 11 || (K.size() == 10 && letter) ? 23 : 22;
    mid_assign(line, 13, space(10));
    mid_assign(line, end - static_cast<long>(K.size()) + 1, K);
  }
  return line;
}

std::vector<std::string> NUM2013(std::vector<std::string> hdr) {
  for (size_t i = 1; i < hdr.size() && i <= 9; ++i) {
    std::string& h = hdr[i];
    if (h.empty()) continue;
    if (i <= 6) {
      // The whole line two places left, so that no text is cut.
      h = mid(widen(h, 2), 3);
    } else if (i == 7) {
      h = widen(h, 27);
      mid_assign(h, 1, cols(h, 3, 20) + "--" + cols(h, 21, 27));
    } else if (i == 8) {
      h = widen(h, 24);
      mid_assign(h, 1, cols(h, 3, 24) + "  ");
    } else {
      h = widen(h, 2);
      mid_assign(h, 1, "--");
    }
  }
  return hdr;
}

// --- the test form ---------------------------------------------------------------------------

namespace {

// Whether the test form is offered: once in a mass run, whose marker file
// records it; never to a preview, nor in a run that has no marker file and
// a code above 20000.
bool offered() {
  const SharedState& S = state();
  const frame::FrameState& f = frame::frame();
  if (f.VIEWOUT) return false;
  std::string marker;
  if (S.MASSCNT > 0) {
    marker = space(62);
    int mode = 2;
    WTKED028(mode, kMarkerFile, marker);
  }
  if (!trim(marker).empty()) {
    const long eq = instr(marker, "=");
    if (eq == 0) return true;
    if (char_at(marker, eq + 1) == 'X') return false;
    mid_assign(marker, eq + 1, "X");
    marker = rtrim(marker);
    int mode = 1;
    WTKED028(mode, kMarkerFile, marker);
    return true;
  }
  return S.PRTCODE <= 20000;
}

const std::vector<std::string>& test_lines() {
  static const std::vector<std::string> lines = [] {
    const std::string cr = "\r";
    const std::string start = "  XXXXXX XXXXX  XXXXXX XXXXXX XXXX XXX ";
    const std::string names = space(59) + string_of(32, 'X') + cr;
    return std::vector<std::string>{
        "  XXX.XXX  " + string_of(32, 'X') + space(16) + "XXXXX" + cr + cr,
        names,
        names,
        names + cr + cr,
        "  periodo dal XX/XX/XX al XX/XX/XX" + space(25) + "part.iva XXXXXXXXXXX" + space(17) + "pag. X" +
            string_of(4, '\r'),
        start + string_of(39, 'X') + " " + "XXX.XXX.XXX" + cr,
        start + string_of(39, 'X') + space(13) + "XXX.XXX.XXX" + string_of(17, '\r'),
        space(39) + "Totali" + space(34) + "XXX.XXX.XXX XXX.XXX.XXX" + cr,
        space(39) + "Totali progressivi" + space(22) + "XXX.XXX.XXX XXX.XXX.XXX" + cr,
        space(39) + "Saldo" + string_of(35, '-') + "XXX.XXX.XXX" + "\x0c",
    };
  }();
  return lines;
}

// The ten lines through the driver; false when it stopped.
bool print_test_lines() {
  SharedState& S = state();
  LibraryBlock& L = lib();
  for (const std::string& line : test_lines()) {
    L.WLINE = line;
    S.PRTCMD = 0;
    WTKED141();
    if (S.SE > 101) return false;
  }
  return true;
}

}  // namespace

bool TESTFORM() {
  SharedState& S = state();
  LibraryBlock& L = lib();
  const frame::FrameState& f = frame::frame();
  if (!offered()) return false;
  int se = S.SE;
  const std::string outcome = L.WMASK;
  for (;;) {
    S.MSG = "Tasto X stampa modulo di prova,  Invio=stampa  ";
    WTKED100();
    S.FLDROW = 1;
    S.FLDCOL = 78;
    S.FLDLEN = 1;
    S.FLDTYPE = 331;
    S.FLDAUX = 1500;
    S.CURPOS = 0;
    L.WMASK.clear();
    S.KEY = -30004;
    WTKED602();
    S.PAGELEN = f.pagelen;
    const int key = S.KEY;
    const std::string answer = ucase(left(L.WFIELD, 1));
    S.MSG.clear();
    WTKED100();
    L.WMASK = outcome;
    if (key == kF5 || key == kEsc) return true;
    if (key == kEnter && trim(answer).empty()) break;
    if (answer != "X") continue;
    S.SE = se;
    if (!print_test_lines()) return true;
    if (f.DEST != 'X') {
      // The form is lined up again from a first start of the report.
      platform::dosfile::close(10);
      S.PRTCMD = -1;
      L.WOUT = ledger().WOUT;
      L.WLINE.clear();
      WTKED142();
      S.PAGELEN = f.pagelen;
      if (S.SE > 101) return true;
      se = S.SE;
    }
  }
  S.SE = se;
  return false;
}

}  // namespace vardo::ledger
