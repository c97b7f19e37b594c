// Whether a drive can be used.
#pragma once
#include <string>

namespace vardo {

// DRX(d$): d$ is a drive letter, or a file name whose first character is the
// drive. -1 when the root of that drive can be entered and, for a name longer
// than one character, a file of that name can be created (for output, then
// closed and deleted) with the drive's root as its current folder; else 0.
// "B" is refused at once when DRB finds no second diskette drive, and so is a
// drive the installation does not map or a removable one with nothing mounted. The current
// folders are put back; never fails.
int DRX(std::string& d);

}  // namespace vardo
