// The mouse driver's interrupt 33h services that the system uses, in the
// driver's virtual pixels: 8 to a text cell, (0,0) the top left corner.
// Functions: 0 reset and presence, 1 show, 2 hide, 3 position and buttons,
// 4 set position.
#pragma once
#include <cstdint>

namespace platform::mouse {

struct Regs {
  int ax = 0, bx = 0, cx = 0, dx = 0;
};

void int33(Regs& r);

// Whether a driver is installed: sets the interrupt vector at 0:00CC and the
// byte it points at (IRET when absent).
void set_present(bool present);
bool present();
bool visible();

// Input from the back end, in text cells (1-based).
void move_to(int row, int col);
// A click: the button is seen down by the next position query, released after it.
void click(int row, int col, int buttons = 1);
void set_buttons(int buttons);

void reset();

}  // namespace platform::mouse
