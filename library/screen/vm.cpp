/*
 * Masks the screen's stored video mode to its low byte.
 */
#include "library/screen/vm.hpp"

#include "platform/screen.hpp"

namespace vardo {

int VM() { return platform::screen().video_mode & 0xFF; }

}  // namespace vardo
