// The existence tests of files and folders.
#pragma once
#include <string>

namespace vardo {

// DIRE(x$): -1 true, 0 false; never fails and changes nothing.
//   name           does a file match the name? DOS wildcards allowed, folders
//                  never match; a "." is appended when the last four
//                  characters hold none, so "X" asks for the file X with no
//                  extension
//   "#" + folder   can the folder be entered? (the current folders are put back)
//   "%" + folder   can a sub-folder be made in it? (makes and removes folder\~.TMP)
//   "@" + folder   can a file be made in it? (creates, closes and deletes folder\~.TMP)
//   "%@" + folder, "@@" + folder   as "%" and "@" with the name ~.EXE
// For "%" and "@" a folder of one character is a drive ("C" is "C:"), and a
// "\" is added when the folder does not end with one: "@C" tests "C:\~.TMP".
int DIRE(std::string& x);

}  // namespace vardo
