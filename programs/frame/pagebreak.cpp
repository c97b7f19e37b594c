// The page-break writer and the page-number rules of the headings.
#include <algorithm>
#include <cstdlib>

#include "library/core/basic.hpp"
#include "library/core/state.hpp"
#include "library/print/wtked141.hpp"
#include "programs/frame/frame.hpp"

namespace vardo::frame {
namespace {

// The leading control characters (codes below 32) of a line, at most 5.
long control_prefix(const std::string& line) {
  long n = 0;
  while (n < 5 && n < static_cast<long>(line.size()) && static_cast<unsigned char>(line[static_cast<size_t>(n)]) < 32)
    ++n;
  return n;
}

bool selected(const Profile& p, size_t i) { return p.page_line < 0 || static_cast<size_t>(p.page_line) == i; }

// "PAG." of the upper-cased line, else CHR(255) taken as 3 characters before it:
// up to 3 digits after the 4 characters from the slot, as many as the line has
// room for; one free column and a number above 9 shift the rest of the line
// from the slot one column left, so that 2 digits fit.
bool slot_number(std::string& line, int page) {
  long s = instr(ucase(line), "PAG.");
  if (s == 0) {
    long m = instr(line, "\xff");
    if (m == 0) return false;
    s = m - 3;
  }
  if (s < 1) return false;
  const std::string t = number_text(page);
  long room = static_cast<long>(line.size()) - (s + 4) + 1;
  long n = std::min(room, 3L);
  if (room == 1 && page > 9 && s > 1) {
    line = left(line, s - 2) + mid(line, s) + " ";
    --s;
    n = 2;
  }
  if (n > 0) mid_assign(line, s + 4, right(t, n));
  return true;
}

// "pag.", else CHR(255): the last 2 digits, 4 columns after "pag." or just after the marker.
bool pag2_number(std::string& line, int page) {
  const std::string t = right(number_text(page), 2);
  if (long s = instr(line, "pag.")) {
    mid_assign(line, s + 4, t);
    return true;
  }
  if (long m = instr(line, "\xff")) {
    mid_assign(line, m + 1, t);
    return true;
  }
  return false;
}

}  // namespace

void number_page() {
  FrameState& f = frame();
  const Profile& p = *f.profile;
  std::vector<std::string>& hdr = f.HDR;
  switch (p.page_rule) {
    case PageRule::Book: {
      ++f.PAGENO;
      const std::string t = number_text(f.PAGENO);
      if (f.page_prefix.empty()) {
        if (hdr.size() > 1) mid_assign(hdr[1], static_cast<long>(hdr[1].size()) - static_cast<long>(t.size()) + 1, t);
      } else if (!hdr.empty()) {
        long col = 120 - static_cast<long>(t.size()) + control_prefix(hdr[0]);
        mid_assign(hdr[0], col, "Pag. " + f.page_prefix + "/" + t);
      }
      break;
    }
    case PageRule::Slot:
    case PageRule::Pag2:
      // Every heading line that holds a slot takes the next number; a
      // heading without one (a registry heading) still counts its page.
      {
        bool any = false;
        for (size_t i = 0; i < hdr.size(); ++i) {
          if (!selected(p, i)) continue;
          bool held = p.page_rule == PageRule::Slot ? slot_number(hdr[i], f.PAGENO + 1) : pag2_number(hdr[i], f.PAGENO + 1);
          if (held) ++f.PAGENO;
          any = any || held;
        }
        if (!any) ++f.PAGENO;
      }
      break;
    case PageRule::Pag2Blank:
    case PageRule::Pag2Fixed:
    case PageRule::Pag3: {
      ++f.PAGENO;
      const std::string t = number_text(f.PAGENO);
      for (size_t i = 0; i < hdr.size(); ++i) {
        if (!selected(p, i)) continue;
        long s = instr(hdr[i], p.page_slot);
        if (s == 0) continue;
        if (p.page_rule == PageRule::Pag2Blank)
          mid_assign(hdr[i], s + 5, right(t, f.PAGENO >= 100 ? 3 : 2) + " ");
        else if (p.page_rule == PageRule::Pag2Fixed)
          mid_assign(hdr[i], s + 5, right(t, 2));
        else
          mid_assign(hdr[i], s + (f.PAGENO >= 10 ? 5 : 6), right(t, 3));
      }
      break;
    }
    case PageRule::None: ++f.PAGENO; break;
  }
}

void PAGEBREAK() {
  SharedState& S = state();
  LibraryBlock& L = lib();
  FrameState& f = frame();
  const Profile& p = *f.profile;
  if (f.silent) return;
  const std::string copy = L.WLINE;
  if (S.SE < 100) S.SE = 101;
  auto send = [&](const std::string& line) {
    L.WLINE = line;
    S.PRTCMD = 0;
    WTKED141();
    return S.SE <= 101;
  };
  bool going = true;
  if (!(f.BODYLEN > f.LINECNT)) {
    number_page();
    if (f.hooks.page) f.hooks.page();
    int16_t extra = 0;
    if (p.first_page_extras) {
      if (f.continued) {
        for (std::string& h : f.HDR) {
          if (long at = instr(h, "segue")) {
            mid_assign(h, at - 1, space(7));
            f.continued = false;
            break;
          }
        }
      }
      if (!f.HEADDONE) going = send("\x12");
    }
    const size_t count = f.heading_count < 0 ? f.HDR.size() : std::min(f.HDR.size(), static_cast<size_t>(f.heading_count));
    for (size_t i = 0; going && i < count; ++i) {
      std::string line = f.HDR[i];
      const long ctl = control_prefix(line);
      if (!line.empty()) {
        if (i >= 1) line += '\r';
        if ((line.size() > 4 || p.margin_every_line) && f.LEFTMARGIN != 0) line.insert(static_cast<size_t>(ctl), space(f.LEFTMARGIN));
        going = send(line);
      }
      if (going && i == 3 && p.first_page_extras && !f.HEADDONE) {
        for (const std::string& x : f.extra_lines) {
          if (!(going = send(x + '\r'))) break;
          ++extra;
        }
      }
    }
    if (going) {
      if (!f.HEADDONE) {
        f.HEADDONE = true;
        if (f.HDR.empty()) f.HDR.emplace_back();
        if (f.ff_over_first && !f.HDR[0].empty())
          mid_assign(f.HDR[0], 1, "\x0c");
        else
          f.HDR[0] = "\x0c" + f.HDR[0];
      }
      f.GAPBEFORE = 0;
      f.LINECNT = extra;
    }
  }
  if (going) {
    std::string line = space(f.LEFTMARGIN) + copy;
    line = string_of(f.GAPBEFORE, '\r') + line + string_of(f.GAPAFTER, '\r');
    f.LINECNT = static_cast<int16_t>(std::abs(f.LINECNT) + f.GAPBEFORE + f.GAPAFTER);
    send(line);
    f.GAPAFTER = 1;
    if (!p.keep_gap_before) f.GAPBEFORE = 0;
  }
  L.WLINE = copy;
  if (S.SE > 101 && p.clear_mask_on_stop) L.WMASK.clear();
}

}  // namespace vardo::frame
