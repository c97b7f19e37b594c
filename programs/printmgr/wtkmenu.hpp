// WTKMENU: a ready-made box of text lines with a highlighted choice.
//
// item[1..n] (element 0 unused) are printed unchanged from MSGROW, MSGCOL,
// each taken to be as wide as item[1]; an empty line ends the box. The first
// line with a "-" among its first four characters fixes the choice column p;
// every line with a "-" at p is a choice, and the choices are taken to stand
// on consecutive rows from the first one. A choice's area runs from column p
// of its line over (width - 2p + 2) characters.
//
// Cells read: MSGROW, MSGCOL the top-left corner; WFG, WBG the colours of the
// lines (both 0: 0 on 7), a value above 100 carrying in its hundreds the
// colours of the choice areas (default 0 on 7); FLDAUX the highlight as
// fg * 100 + bg (0: 15 on 0); FLDROW the choice to highlight first; SE -2 for
// a box without shadow (a box reaching column 81 gets none either).
// Cells written: FLDROW the choice highlighted at the end, KEY the key that
// ended (-1 Enter, 5 F5, 11 Esc), WFG and WBG 0. The screen under the box is
// put back. A box without any choice returns at once with KEY 11.
#pragma once
#include <string>
#include <vector>

namespace vardo {

void WTKMENU(const std::vector<std::string>& item);

}  // namespace vardo
