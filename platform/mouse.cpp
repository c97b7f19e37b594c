/*
 * Keeps one shared mouse state that the back end feeds with movements and clicks and the program
 * reads through int33. Show, hide and the driver reset pass the resulting visibility on to the
 * back end. Without a driver, int33 leaves the registers untouched.
 */
#include "platform/mouse.hpp"

#include "platform/bios.hpp"
#include "platform/console.hpp"

namespace platform::mouse {
namespace {

bool g_present = false;
int g_show = -1;  // the driver's cursor counter: visible at 0
int g_x = 0, g_y = 0;
int g_buttons = 0;
int g_latched = 0;  // buttons of a click not yet seen by a query

void notify() { backend().mouse_visible(g_present && g_show >= 0); }

}  // namespace

void set_present(bool present) {
  g_present = present;
  if (present) {
    bios::poke_word(bios::kMouseVector, 0x0000);
    // The vector's offset is 0, so the segment alone must reach the driver byte: its address has
    // to be a multiple of 16.
    bios::poke_word(bios::kMouseVector + 2, static_cast<uint16_t>(bios::kMouseDriver >> 4));
    bios::poke(bios::kMouseDriver, 0xEB);
  } else {
    bios::poke_word(bios::kMouseVector, 0);
    bios::poke_word(bios::kMouseVector + 2, 0);
    bios::poke(bios::kMouseDriver, bios::kIret);
  }
}

bool present() { return g_present; }
bool visible() { return g_present && g_show >= 0; }

void reset() {
  g_show = -1;
  g_x = g_y = 0;
  g_buttons = g_latched = 0;
}

void int33(Regs& r) {
  if (!g_present) return;
  switch (r.ax) {
    case 0:
      g_show = -1;
      g_latched = 0;
      r.ax = -1;
      r.bx = 2;
      notify();
      break;
    case 1:
      // Shows never count above 0, but hides add up: from -2, two shows are needed.
      if (g_show < 0) ++g_show;
      notify();
      break;
    case 2:
      --g_show;
      notify();
      break;
    case 3:
      // A latched click is reported once, even if the button is already up.
      r.bx = g_buttons | g_latched;
      g_latched = 0;
      r.cx = g_x;
      r.dx = g_y;
      break;
    case 4:
      g_x = r.cx < 0 ? 0 : r.cx > 639 ? 639 : r.cx;
      g_y = r.dx < 0 ? 0 : r.dx > 199 ? 199 : r.dx;
      break;
    default:
      break;
  }
}

void move_to(int row, int col) {
  g_x = (col - 1) * 8;
  g_y = (row - 1) * 8;
}

void click(int row, int col, int buttons) {
  move_to(row, col);
  g_latched |= buttons;
}

void set_buttons(int buttons) { g_buttons = buttons; }

}  // namespace platform::mouse
