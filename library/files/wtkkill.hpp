// Deleting files, with one retry after clearing the read-only attribute.
#pragma once
#include <string>

namespace vardo {

// WTKKILL(name$): deletes every file that the name (DOS wildcards allowed)
// names; a name whose last four characters hold no "." means all its
// extensions (".*" is appended). The mode m is SE on entry:
//   m above -3   wait 1 s after deleting; remove the folder only for ".TMP" names
//                (upper case, as written); ATTRIB retry
//   m = -3       no wait;                 ".TMP" names only;                          ATTRIB retry
//   m = -4       no wait;                 ".TMP" names only;                          no retry
//   m = -5       wait 1 s;                always remove the folder;                   no retry
//   m below -5   no wait;                 always remove the folder;                   no retry
// (a key ends a wait early). Removing the folder: the folder named by the text
// before the last "\" of the name, when that "\" stands at position 5 or later;
// only an empty folder goes, never a drive root nor a current folder.
// On error 70 or 75, where the retry is allowed, "ATTRIB -R name >ATTMSG" is
// run once (cursor hidden at the message position), then after 1 s the
// deletion starts again. SE := 0 when everything went, 101 on any other
// failure (no file matched, a folder that could not go). An empty name does
// nothing and leaves SE as it was.
void WTKKILL(std::string& name);

}  // namespace vardo
