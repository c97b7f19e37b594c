// Facts about the machine learnt through the command interpreter: whether a
// drive or folder can be listed, the sub-folders of a folder, the Windows
// version and the Windows system folder. While a command runs, the hiding line
// (row MSGROW from MSGCOL, or the cursor's row from column 1 when MSGROW is 0)
// is blanked black on black so that what the command writes on the screen
// stays invisible.
#pragma once
#include <string>

namespace vardo {

// WTKED005: WFIELD a file pattern, possibly on a diskette drive ("A:", "B:").
// Out: WFIELD the first matching file name, "*.*" when nothing matches but the
// drive or folder can be listed, "" when it cannot; SE 0, or the error number
// (WFIELD emptied, WMODE 0). A pending MSG is shown; MSG is always emptied.
void WTKED005();

// WTKEXDIR(folder$): writes DIRMSG, one 39-character line for each sub-folder
// of folder (a folder path, possibly followed by "\*" and a pattern): the name
// in columns 1-8, its extension in 10-12, "<DIR>" at 15-19. A name that is not
// an 8.3 name under which the folder can be entered as written is left out.
void WTKEXDIR(const std::string& folder);

// The version code a version line names ("95", "98", "MI", "NT", "20", "XP",
// "VI", or ""): the later families are read from every line, the earlier ones
// on the first reading only.
std::string version_code(const std::string& line, bool first_reading);

// WER$: the Windows version code, "" when none is recognised.
std::string WER();

// WINSYS$: the Windows system folder ending in "\SYSTEM32\", or "".
std::string WINSYS();

}  // namespace vardo
