/*
 * Draws a box of lines over a saved screen area, moves a highlight among its choice lines and puts
 * the area back. One pass prints the lines with their shadow, finds the choice column and
 * recolours the choice areas; a loop then repaints the highlight around each key read. Position,
 * colours and first choice come in through the shared state and the library block, and the choice
 * and the ending key go back the same way.
 */
#include "programs/printmgr/wtkmenu.hpp"

#include <algorithm>

#include "library/core/basic.hpp"
#include "library/core/state.hpp"
#include "library/input/wtkinkey.hpp"
#include "library/screen/screentext.hpp"
#include "library/screen/wtked018.hpp"
#include "library/screen/wtked019.hpp"
#include "library/screen/wtked608.hpp"
#include "platform/screen.hpp"

namespace vardo {
namespace {

// Repaints `len` screen characters at row, col in fg on bg (inside the screen only).
void repaint(int row, int col, int len, int fg, int bg) {
  if (row < 1 || row > 25 || col > 80 || len <= 0) return;
  // Cuts off the part left of the screen: column -1 with length 5 becomes column 1 with length 3.
  if (col < 1) {
    len -= 1 - col;
    col = 1;
  }
  len = std::min(len, 81 - col);
  if (len > 0) WTKED019(row, col, len, fg, bg);
}

}  // namespace

void WTKMENU(const std::vector<std::string>& item) {
  auto& S = state();
  auto& L = lib();
  const int n = static_cast<int>(item.size()) - 1;
  const int top = S.MSGROW, lcol = S.MSGCOL;
  const int width = n >= 1 ? static_cast<int>(item[1].size()) : 0;

  // Colours.
  int lfg = L.WFG, lbg = L.WBG, cfg = 0, cbg = 7;
  // Splits a combined value: 1207 gives 12 for the choice areas and 7 for the lines.
  if (L.WFG > 100) {
    cfg = L.WFG / 100;
    lfg = L.WFG % 100;
  }
  if (L.WBG > 100) {
    cbg = L.WBG / 100;
    lbg = L.WBG % 100;
  }
  if (lfg == 0 && lbg == 0) lbg = 7;
  const int aux = S.FLDAUX == 0 ? 1500 : S.FLDAUX;
  const int hfg = aux / 100, hbg = aux % 100;

  // One column right of the box and one row below it, so that the saved area also covers the
  // shadow.
  const int c = lcol + width, b = top + std::max(n, 0);
  int r1 = std::clamp(top, 1, 25), c1 = std::clamp(lcol, 1, 80), r2 = std::clamp(b, 1, 25), c2 = std::clamp(c, 1, 80);
  WTKED608(r1, c1, r2, c2);
  const bool shadow = S.SE != -2 && c <= 80;

  int p = 0, count = 0, first_row = 0, last_row = top - 1;
  for (int k = 1; k <= n && !item[static_cast<size_t>(k)].empty(); ++k) {
    const std::string& line = item[static_cast<size_t>(k)];
    const int row = top + k - 1;
    last_row = row;
    if (row >= 1 && row <= 25) print_at(row, lcol, line, lfg, lbg);
    if (shadow && k > 1) repaint(row, c, 1, 8, 0);
    if (p == 0) {
      const long dash = instr(left(line, 4), "-");
      if (dash) p = static_cast<int>(dash);
    }
    if (p != 0 && char_at(line, p) == '-') {
      if (++count == 1) first_row = row;
      // With width 20 and p 3 the area is 16 characters, columns 3 to 18 of the line, which leaves
      // two untouched at either end.
      repaint(row, lcol + p - 1, width - 2 * p + 2, cfg, cbg);
    }
  }
  if (S.SE != -2) repaint(last_row + 1, lcol + 1, c - lcol, 8, 0);

  if (count == 0) {
    S.KEY = 11;
  } else {
    if (S.FLDROW < 1 || S.FLDROW > count) S.FLDROW = 1;
    int shown = 0;
    auto& sc = platform::screen();
    for (;;) {
      const int row = first_row + S.FLDROW - 1;
      const bool cursor = sc.cursor_visible;
      sc.cursor_visible = false;
      if (shown) repaint(shown, lcol + p - 1, width - 2 * p + 2, cfg, cbg);
      repaint(row, lcol + p - 1, width - 2 * p + 2, hfg, hbg);
      shown = row;
      WTKINKEY();
      sc.cursor_visible = cursor;
      // A non-blank cell in row 1 above the box's left edge has the row blanked from there on. A
      // box starting in row 1 is left out, as its own first line would be wiped.
      if (top > 1) {
        std::string cell(1, ' ');
        int one = 1, mc = std::clamp(lcol, 1, 80);
        WTKED018(one, mc, cell);
        if (cell != " ") print_at(1, mc, space(81 - mc), 7, 0);
      }
      if (S.KEY == -1 || S.KEY == 5 || S.KEY == 11) break;
      // Keys 14 and 22 move up and down and stop at the first and last choice without wrapping.
      if (S.KEY == 14 && S.FLDROW > 1) --S.FLDROW;
      if (S.KEY == 22 && S.FLDROW < count) ++S.FLDROW;
    }
  }
  // Row 0 makes WTKED608 put back the area saved at the start.
  r1 = 0;
  WTKED608(r1, c1, r2, c2);
  L.WFG = 0;
  L.WBG = 0;
}

}  // namespace vardo
