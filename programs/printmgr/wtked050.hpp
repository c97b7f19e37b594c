// A path resolved through a redirect file.
#pragma once

namespace vardo {

// WTKED050: WFIELD holds a path whose first component (the text before its
// first "\") names a redirect file, a text file whose first line holds a
// folder path. WFIELD becomes that folder (trimmed and cut back to its last
// "\") followed by the rest of the path after its first "\". When the
// redirect file cannot be opened (shared sequential input through WTKED004)
// or is empty, WFIELD is emptied and SE holds the open's status. A path
// without "\" names the redirect file as a whole and keeps nothing after the
// folder; a first line without "\" gives no folder.
void WTKED050();

}  // namespace vardo
