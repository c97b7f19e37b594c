// Sections: the fixed heading lines; an account's heading; the line output
// with its page control.
#include "library/core/basic.hpp"
#include "library/core/state.hpp"
#include "library/format/xdate.hpp"
#include "programs/frame/frame.hpp"
#include "programs/listings/vardo32run.hpp"

namespace vardo::ledger {
namespace {

constexpr int kHeadingLines = 9;

int offset() { return ledger().BALCOL ? 13 : 0; }

void put(std::string& line, long col, const std::string& text) {
  if (static_cast<long>(line.size()) < col + static_cast<long>(text.size()) - 1)
    line = pad(line, col + static_cast<long>(text.size()) - 1);
  mid_assign(line, col, text);
}

// The name field split into up to three parts of 32 characters at "/"; a
// part without a following "/" ends at its first double blank and is the last.
std::vector<std::string> name_parts(std::string s) {
  std::vector<std::string> parts(3);
  for (std::string& part : parts) {
    const long slash = instr(s, "/");
    if (slash > 0) {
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

void HDRINIT() {
  Ledger& G = ledger();
  frame::FrameState& f = frame::frame();
  const std::string& r = firm();
  const int o = offset();
  std::vector<std::string> h(kHeadingLines + 1);
  put(h[1], 64 + o, string_of(36, '-'));
  put(h[2], 3, left(r, 3) + "." + mid(r, 4, 3));
  std::string name = pad(mid(r, 110, 40), 40);
  const long slash = instr(name, "/");
  put(h[2], 12, rtrim(slash > 0 ? left(name, slash - 1) : name));
  put(h[2], 104 + o, "pag.");
  put(h[5], 3, left("periodo dal " + SHOWDATE(G.BALFROM) + " al " + SHOWDATE(G.BALTO), 34));
  put(h[6], 64 + o, string_of(36, '-'));
  h[7] = "  " + string_of(120, '-');
  put(h[7], 3, "--------data------fattura-----contro");
  put(h[8], 3, "rifer.  reg.    numero data   conto");
  put(h[8], 43, "descrizione operazione" + space(26) + "dare         avere        saldo");
  h[9] = "  " + string_of(120, '-');
  h[2] = pad(h[2], 110 + o);  // room for the page number
  ledger().fixed = h;
  f.HDR = h;
}

// --- an account's heading ------------------------------------------------------------------

void CARDHEAD(const std::string& balance_record) {
  const Ledger& G = ledger();
  frame::FrameState& f = frame::frame();
  const std::string rec = pad(balance_record, 160);
  const int o = offset();
  std::vector<std::string>& h = f.HDR;
  f.LINECNT = f.BODYLEN;
  f.PAGENO = 0;
  // The fixed lines again, line 0 as the page breaks left it.
  const std::string top = h.empty() ? std::string() : h[0];
  h = G.fixed;
  h[0] = top;
  h[2] = pad(h[2], 110 + o);
  if (G.BYMASTER) {
    mid_assign(h[2], 66 + o, mid(rec, 14, 3));
    mid_assign(h[2], 70 + o, mid(rec, 9, 5));
  } else {
    mid_assign(h[2], 66 + o, mid(rec, 9, 5));
  }
  std::vector<std::string> parts = name_parts(mid(rec, 18, 63));
  if (parts[1].size() == 3 && is_digit(parts[1][0]) && is_digit(parts[1][1]) && is_digit(parts[1][2]) &&
      parts[2].empty())
    parts[1].clear();
  if (parts[2].size() >= 6 && is_digit(parts[2][4]) && is_letter(parts[2][5])) parts[2].insert(5, " ");
  if (parts[1].empty() && parts[2].empty())
    parts[0] += "\r\r";
  else if (parts[1].empty())
    parts[0] += "\r";
  else if (parts[2].empty())
    parts[1] += "\r";
  put(h[3], 66 + o, parts[0]);
  if (!parts[1].empty()) put(h[4], 66 + o, parts[1]);
  const std::string fiscal = mid(rec, 81, 16);
  std::string shown;
  if (is_letter(char_at(fiscal, 1))) {
    shown = "cod.f." + rtrim(fiscal);
  } else if (char_at(fiscal, 16) != ' ') {
    const std::string number = right(fiscal, 11);
    if (val(number) > 0) shown = "   p.iva " + number;
  }
  if (!shown.empty()) put(h[5], 40 + o, shown);
  if (!parts[2].empty()) put(h[5], 66 + o, parts[2]);
}

// --- the line output -------------------------------------------------------------------------

bool CARDLINE(const std::string& line) {
  SharedState& S = state();
  LibraryBlock& L = lib();
  Ledger& G = ledger();
  frame::FrameState& f = frame::frame();
  const bool heading = !(f.BODYLEN > f.LINECNT);
  const bool first = !f.HEADDONE;
  f.GAPBEFORE = static_cast<int16_t>(G.blanks);
  f.GAPAFTER = 1;
  L.WLINE = line;
  frame::PAGEBREAK();
  G.blanks = 0;
  if (heading && f.HEADDONE) {
    ++G.PAGESDONE;
    if (first) S.SHOWN = 0;
  }
  return S.SE <= 101;
}

}  // namespace vardo::ledger
