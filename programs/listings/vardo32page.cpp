// Sections: the fixed heading lines; an account's heading; the line output
// with its page control.
#include <algorithm>

#include "library/core/basic.hpp"
#include "library/core/state.hpp"
#include "library/format/xdate.hpp"
#include "programs/frame/frame.hpp"
#include "programs/listings/vardo32run.hpp"

namespace vardo::ledger {
namespace {

// With the running balance column the page is 13 columns wider, so headings placed at `+ o` move
// right by that much.
int offset() { return ledger().BALCOL ? 13 : 0; }

// Columns count from 1. The line is widened first so that the text's last column exists: "pag." at
// 104 needs 107 characters. A line already long enough keeps its length.
void put(std::string& line, long col, const std::string& text) {
  if (static_cast<long>(line.size()) < col + static_cast<long>(text.size()) - 1)
    line = pad(line, col + static_cast<long>(text.size()) - 1);
  mid_assign(line, col, text);
}

// The name field split into up to three parts of 32 characters at "/"; a
// part without a following "/" ends at its first double blank and is the last.
std::vector<std::string> name_parts(std::string s) {
  // Always three entries, the unused ones empty, so CARDHEAD can index 0 to 2 unchecked. Text
  // after a third "/" is dropped.
  std::vector<std::string> parts(3);
  for (std::string& part : parts) {
    const long slash = instr(s, "/");
    if (slash > 0) {
      // A part over 32 characters is cut, but the next one still starts after the slash, not at
      // the cut.
      part = rtrim(left(s, std::min(slash - 1, 32L)));
      s = mid(s, slash + 1);
      continue;
    }
    const long blanks = instr(s, "  ");
    part = rtrim(left(blanks > 0 ? left(s, blanks - 1) : s, 32));
    break;
  }
  return parts;
}

bool is_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

// --- the fixed heading lines --------------------------------------------------------------

namespace {

enum class Layout { Card, Sheet, Form };

// FORMMODE wins over SHEETOUT when both are set.
Layout layout() {
  if (ledger().FORMMODE) return Layout::Form;
  return frame::frame().SHEETOUT ? Layout::Sheet : Layout::Card;
}

std::string firm_name() {
  const std::string name = pad(mid(firm(), 110, 40), 40);
  const long slash = instr(name, "/");
  return rtrim(slash > 0 ? left(name, slash - 1) : name);
}

std::string firm_code() { return left(firm(), 3) + "." + mid(firm(), 4, 3); }

std::string period_text() {
  const Ledger& G = ledger();
  return "periodo dal " + SHOWDATE(G.BALFROM) + " al " + SHOWDATE(G.BALTO);
}

}  // namespace

// Builds the lines that are the same for every account. CARDHEAD starts each card from the copy in
// `fixed`, so this must run before it.
void HDRINIT() {
  Ledger& G = ledger();
  frame::FrameState& f = frame::frame();
  const int o = offset();
  const std::string dashes = "  " + string_of(120, '-');
  std::vector<std::string> h(static_cast<size_t>(G.HDRLINES) + 1);
  switch (layout()) {
    case Layout::Card:
      put(h[1], 64 + o, string_of(36, '-'));
      put(h[2], 3, firm_code());
      put(h[2], 12, firm_name());
      put(h[2], 104 + o, "pag.");
      put(h[5], 3, left(period_text(), 34));
      put(h[6], 64 + o, string_of(36, '-'));
      h[7] = dashes;
      put(h[7], 3, "--------data------fattura-----contro");
      put(h[8], 3, "rifer.  reg.    numero data   conto");
      put(h[8], 43, "descrizione operazione" + space(26) + "dare         avere        saldo");
      h[9] = dashes;
      h[2] = pad(h[2], 110 + o);  // room for the page number
      break;
    case Layout::Sheet:
      put(h[1], 39, firm_code());
      put(h[1], 47, left(firm_name(), 34));
      put(h[2], 39, string_of(42, '-'));
      put(h[5], 39, string_of(42, '-'));
      put(h[6], 39, period_text());
      put(h[6], 103 + o, "pag.");
      h[6] = pad(h[6], 109 + o);
      h[7] = dashes;
      put(h[7], 10, "data---numero--data----contr");
      put(h[8], 3, "rifer. reg.   fatt.  fattura  conto");
      put(h[8], 39, "descrizione operazione" + space(30) + "dare         avere        saldo");
      h[9] = dashes;
      break;
    case Layout::Form:
      put(h[1], 3, firm_code());
      put(h[1], 12, firm_name());
      h[6] = "\r";
      put(h[8], 3, period_text());
      put(h[8], 97, "pag.");
      h[8] = pad(h[8], 103);
      h[9] = "\r\r";
      break;
  }
  G.fixed = h;
  f.HDR = h;
}

// --- an account's heading ------------------------------------------------------------------

namespace {

// The fiscal code or VAT number of the heading.
std::string fiscal_text(const std::string& fiscal, Layout mode) {
  // The field is 16 wide. A letter near its start means a fiscal code; otherwise it holds an
  // 11-digit number behind five filler characters, so "0000012345678901" shows as 12345678901.
  if (mode == Layout::Sheet) {
    if (is_letter(char_at(fiscal, 4))) return "cod.fis." + rtrim(fiscal);
    return "par.Iva " + rtrim(left(fiscal, 5) == "00000" ? mid(fiscal, 6) : fiscal);
  }
  const bool form = mode == Layout::Form;
  if (is_letter(char_at(fiscal, 1))) return (form ? "cod.fisc." : "cod.f.") + rtrim(fiscal);
  // Nothing is printed for a field not filled to its last column, nor for a number that is all
  // zeros.
  if (char_at(fiscal, 16) == ' ') return std::string();
  const std::string number = right(fiscal, 11);
  if (val(number) <= 0) return std::string();
  return form ? "part.iva " + number + space(5) : "   p.iva " + number;
}

}  // namespace

void CARDHEAD(const std::string& balance_record) {
  const Ledger& G = ledger();
  frame::FrameState& f = frame::frame();
  const std::string rec = pad(balance_record, 160);
  const int o = offset();
  const Layout mode = layout();
  std::vector<std::string>& h = f.HDR;
  // A full line count makes the next CARDLINE start a page, which prints this heading; page
  // numbers restart with each account.
  f.LINECNT = f.BODYLEN;
  f.PAGENO = 0;
  // The fixed lines again, line 0 as the page breaks left it.
  const std::string top = h.empty() ? std::string() : h[0];
  h = G.fixed;
  h[0] = top;
  std::vector<std::string> parts = name_parts(mid(rec, 18, 63));
  // A second part of just three digits with no third part is not shown: "ALFA/123" gives "ALFA".
  if (parts[1].size() == 3 && is_digit(parts[1][0]) && is_digit(parts[1][1]) && is_digit(parts[1][2]) &&
      parts[2].empty())
    parts[1].clear();
  // Parts a five-digit code from the text stuck to it: "00100ROMA" becomes "00100 ROMA".
  if (parts[2].size() >= 6 && is_digit(parts[2][4]) && is_letter(parts[2][5])) parts[2].insert(5, " ");
  const std::string fiscal = fiscal_text(mid(rec, 81, 16), mode);
  if (mode == Layout::Sheet) {
    put(h[3], 41, mid(rec, 9, 5));
    put(h[3], 47, parts[0]);
    put(h[4], 39, fiscal);
    return;
  }
  // Returns stand in for absent name parts, keeping the height constant: one part gets two
  // returns, two parts get one, three get none.
  if (parts[1].empty() && parts[2].empty())
    parts[0] += "\r\r";
  else if (parts[1].empty())
    parts[0] += "\r";
  else if (parts[2].empty())
    parts[1] += "\r";
  const long names = mode == Layout::Form ? 60 : 66 + o;
  put(h[3], names, parts[0]);
  if (!parts[1].empty()) put(h[4], names, parts[1]);
  if (!parts[2].empty()) put(h[5], names, parts[2]);
  if (mode == Layout::Form) {
    if (G.BYMASTER) {
      put(h[1], 60, mid(rec, 14, 3));
      put(h[1], 64, mid(rec, 9, 5));
    } else {
      put(h[1], 60, mid(rec, 9, 5));
    }
    // The return must come last, after the account code. Taking the larger width keeps the
    // BYMASTER code, which ends at column 68, from being cut.
    h[1] = pad(h[1], std::max(64L, static_cast<long>(h[1].size()))) + "\r";
    // HDRINIT padded this line to 103, and the text takes at most 25 columns from 60, so "pag." at
    // 97 stays intact.
    if (!fiscal.empty()) mid_assign(h[8], 60, fiscal);
    return;
  }
  if (G.BYMASTER) {
    mid_assign(h[2], 66 + o, mid(rec, 14, 3));
    mid_assign(h[2], 70 + o, mid(rec, 9, 5));
  } else {
    mid_assign(h[2], 66 + o, mid(rec, 9, 5));
  }
  if (!fiscal.empty()) put(h[5], 40 + o, fiscal);
}

// --- the line output -------------------------------------------------------------------------

bool CARDLINE(std::string line) {
  SharedState& S = state();
  LibraryBlock& L = lib();
  Ledger& G = ledger();
  frame::FrameState& f = frame::frame();
  // Both flags are taken before PAGEBREAK, because the steps after it need the state as it was on
  // entry.
  const bool heading = !(f.BODYLEN > f.LINECNT);
  const bool first = !f.HEADDONE;
  if (G.FORMMODE) line = FORMLINE(line);
  if (G.NUM2013) line = NUM2013(line);
  f.GAPBEFORE = static_cast<int16_t>(G.blanks);
  f.GAPAFTER = 1;
  L.WLINE = rtrim(line);
  // Blank lines asked for before a line that starts a page go under its
  // heading (the page break forgets GAPBEFORE): they travel in the line.
  const int carried = heading ? G.blanks : 0;
  if (carried > 0) {
    L.WLINE = string_of(carried, '\r') + L.WLINE;
    f.GAPBEFORE = 0;
  }
  // From page 100 the number takes a third digit: room for it after the slot.
  if (heading && f.PAGENO + 1 >= 100) {
    // A slot found at 103 widens the line to 111. This comes before the copy into `kept`, so the
    // extra room survives the restore below.
    for (std::string& h : f.HDR)
      if (const long s = instr(h, " pag."); s > 0 && static_cast<long>(h.size()) < s + 8) h = pad(h, s + 8);
  }
  // The year/number form changes the headings of this page only.
  std::vector<std::string> kept;
  if (heading && G.NUM2013) {
    kept = f.HDR;
    f.HDR = NUM2013(kept);
  }
  frame::PAGEBREAK();
  // The carried returns sit inside one printed line, so they are added to the count here: two
  // blanks add 2. Otherwise the page would run past its length.
  if (carried > 0) f.LINECNT = static_cast<int16_t>(f.LINECNT + carried);
  if (!kept.empty()) {
    kept[0] = f.HDR[0];  // the form feed of the later pages
    f.HDR = kept;
  }
  // A request for blank lines holds for one line only.
  G.blanks = 0;
  ++G.card_lines;
  // A page counts only if its heading was really completed; the first one of the run also resets
  // SHOWN.
  if (heading && f.HEADDONE) {
    ++G.PAGESDONE;
    if (first) S.SHOWN = 0;
  }
  // False tells the caller to stop: a status above 101 means the output was ended.
  return S.SE <= 101;
}

}  // namespace vardo::ledger
