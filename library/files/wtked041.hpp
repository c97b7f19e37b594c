// The search step for the desktop and profile folders.
#pragma once

namespace vardo {

// WTKED041: WFIELD holds the Windows folder (none on Linux, ignored), WPATH
// the mode. The one candidate is the desktop folder that the installation's
// settings name ("desktop = C:\USERS\PUBLIC\DESKTOP", a DOS path); the
// profile modes take it without a final "\DESKTOP", and a desktop of another
// name ("C:\USERS\MARIO\SCRIVANIA") by the folder that holds it.
//   "#"  the desktop folder: accepted when it exists and a file can be made in
//        it; when it only exists, it is still the answer, with SE 100
//   "%"  the profile folder, accepted as for "#"
//   "@"  the desktop folder, accepted when it exists
//   "£"  the profile folder, accepted when it exists
// WFIELD := the folder found (without a final "\") or ""; WPATH := "";
// SE := 0 or 100.
void WTKED041();

}  // namespace vardo
