// Restoring the default colour palette.
#pragma once

namespace vardo {

// Puts the display's default palette back. The screen model keeps no
// palette, so all this does is mark the screen for a redraw; it never fails.
void WTKPALET();

}  // namespace vardo
