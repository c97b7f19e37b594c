// Where the parameter file lies.
#pragma once

namespace vardo {

// WTKED027: WFIELD := "C:\" when the root of drive C can be entered, else the
// current drive ("X:"); WKEY := the current drive ("X:") when a file VARDOPAR
// lies in the current folder of the current drive (the second copy), else "".
// The current folders are left as they were.
void WTKED027();

}  // namespace vardo
