// VDOCOL: the groups file of linked firms, VARDOCOL.USE in the suite folder.
//
// A text file (CR LF lines) holding one group line per head firm: slots of 8
// characters, slot 1 the head's key nnn.nnn (its firm code with a point after
// the third digit) and a blank, every further slot a member's key, the slots
// after the second separated by ","; nothing after the last. A line is found
// by its first 7 characters. A file written while empty begins with two
// heading lines; every line other than the one being changed is kept as it is.
//
// The file is replaced whole: the new content is written to VARDOCOL.TMP in
// the same folder and renamed over VARDOCOL.USE in one step, so that a reader
// finds the old file or the new one, never a part of one. Writers (a store or
// a removal) hold the writers' lock on VARDOCOL.LCK, a file that is never
// renamed, from the reading of the old file to the rename; readers take no
// lock and never wait.
#pragma once
#include <string>

namespace vardo {

// VDOCOL(line): right-trimmed and stripped of a final "," on entry, then
//   7 characters (a key)         query: line := the stored group line,
//                                right-trimmed, or "" when there is none
//   10 characters (key, blank, year)  query; the year goes into messages
//   9 characters ending " *"     removes the key's group line; line := ""
//   more than 10 (key, blank, members)  checks every member, stores the line
//                                (replacing the key's line or appended at the
//                                end) and line := the line as stored
// Members typed as six digits get their point; the separators are rewritten.
// A member that is in no firm table, or has no archive of the group's year,
// is cut from the line and named in the message; the others are still
// checked and the line is stored without it.
//
// Cells: SE 0 done, 100 a format, repeat or compatibility error (CURPOS at
// the offending character for format and repeat errors), otherwise the
// number of a file error; CHGFLAG 0 on return; MSG shown on the message line
// (1-second pause) when there is something to say. Errors found before the
// file step leave VARDOCOL.USE untouched; so does any failure of the file step.
void VDOCOL(std::string& line);

}  // namespace vardo
