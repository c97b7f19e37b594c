// Hot spots for a framed text window of the viewer.
#pragma once

namespace vardo {

// on = 0: drops the window's list (WTKMOUSE with -30000).
// Otherwise reads the window corners from the viewer request in WLINE (the
// descriptor after the first "#": top row at its positions 3-4, left column
// 5-6, bottom row 7-8, right column 9-10) and hands WTKMOUSE a temporary list:
// code 5 (leave) above the window, beside it on its rows (for a window that
// starts in column 1, right of it on its top row only) and, when the window
// ends above row 24, below it; 0 inside; and, when the request ends with
// "@", buttons on the bottom row: "@@@" Enter (-1) on columns right-28 to
// right-15 and Esc (11) on right-13 to right-2, "@@" Esc there, "@" Enter
// there. The list goes as -30999, or as on itself when on is below -30000.
// The list is left in WKEY; KEY is put back afterwards.
void WTKEDMOU(int& on);

}  // namespace vardo
