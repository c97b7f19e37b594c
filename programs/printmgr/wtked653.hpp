// WTKED653: whether the display is to be treated as monochrome.
#pragma once

namespace vardo {

// mono := -1 when the marker file "C:\VARDOVMC" exists, when the BIOS
// equipment byte's display bits (30h) are anything but 20h (80 x 25 colour),
// or when anything on the way fails (no drive C); else 0, and the palette is
// put back to the default colours.
void WTKED653(int& mono);

}  // namespace vardo
