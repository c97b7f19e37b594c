// The BIOS video mode.
#pragma once

namespace vardo {

// The current video mode (the low byte that the BIOS video service reports):
// 3 is the 80 x 25 colour text mode; the message line treats any other mode
// as monochrome.
int VM();

}  // namespace vardo
