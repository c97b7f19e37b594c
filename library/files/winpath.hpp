// The folder of the ATTRIB command.
#pragma once
#include <string>

namespace vardo {

// WINPATH$(): "" when the command interpreter knows ATTRIB without a folder
// (SE 0), else the folder (with a final "\") of the Windows installation that
// holds ATTRIB.EXE (SE 0), else "" with SE -1. It runs "ATTRIB /? >ATTMSG"
// with the message line blanked black on black and the cursor hidden at the
// message position, and tells from the screen whether the interpreter answered
// there; the message line is then written back in bright white on black and
// the cursor put back where it was. Computed once per program run: later calls
// give the kept result with SE 0.
std::string WINPATH();

}  // namespace vardo
