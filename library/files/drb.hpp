// Whether a second diskette drive is installed.
#pragma once

namespace vardo {

// DRB(): -1 when the BIOS equipment word counts two or more diskette drives
// (bits 6-7, the number of drives minus one, are not 0), else 0.
int DRB();

}  // namespace vardo
