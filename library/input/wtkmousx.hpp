// The mouse driver (interrupt 33h) as the suite calls it.
//
// Before its first call MOUSECALL looks at the interrupt vector at 0:00CC: a
// zero vector, or one that points at an IRET instruction, means that no
// driver is installed and every call does nothing. Otherwise the first call
// (always function 0, reset) decides: the driver is present when it returns
// AX not 0. The finding lasts for the running program.
#pragma once

namespace vardo {

// One driver call with AX, BX, CX, DX = m1 to m4; the results come back in them.
void MOUSECALL(int& m1, int& m2, int& m3, int& m4);

// Driver function 3: the text cell under the mouse (row = vertical pixel / 8
// + 1, column = horizontal pixel / 8 + 1, rounded) and the buttons (-1 when
// pressed, else 0). All zeros without a driver.
void MOUSEPOS(int& row, int& col, int& left, int& right);

// Driver functions 1 (show the mouse cursor) and 2 (hide it).
void MOUSESHOW();
void MOUSEHIDE();

// Whether the driver was found (false before the first MOUSECALL).
bool mouse_driver_found();

}  // namespace vardo
