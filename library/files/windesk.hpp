// The desktop and profile folders.
#pragma once
#include <string>

namespace vardo {

// WINDESK$(): the mode is WPATH when it is "%", "@" or "£", else "#" (see
// WTKED041). The Windows folders of C, then D, or else of the current drive,
// are looked up (WINDIR$); on Linux there is none, and the search step
// (WTKED041) runs once on the installation's desktop setting. Returns the
// folder found (without a final "\") or "", also left in WFIELD; WPATH is
// emptied and SE set by the search step (100: the folder exists but no file
// can be made in it). Without a desktop setting nothing is searched: the
// answer and WFIELD are "", WPATH holds the mode and SE stays as it was.
std::string WINDESK();

}  // namespace vardo
