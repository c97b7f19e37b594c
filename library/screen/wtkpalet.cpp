/*
 * Requests a screen redraw by touching the screen model.
 */
#include "library/screen/wtkpalet.hpp"

#include "platform/screen.hpp"

namespace vardo {

void WTKPALET() { platform::screen().touch(); }

}  // namespace vardo
