// VDOINC: journals of the older layout (80-byte rows) enlarged to the
// 128-byte journal row, the first 80 columns kept and the rest blank.
#pragma once
#include <string>

namespace vardo {

// spec (shortened by the call):
//   ending "#" + yy     a year limit: journals ".yy" above "50" and below it
//                       are left out
//   ending "@..."       accepted for the file numbers of the opening routine
//                       (every channel here is a free one)
//   holding "INCOG1"    the one journal named from "INCOG1" on, in the folder
//                       before it ("INCOG1." a journal without extension);
//                       after a conversion channel 1 is left open on it
//                       with 128-byte records
//   otherwise           the folder selection of the firm folder list
//                       (VDORSX): every journal "INCOG1" and "INCOG1.yy" of
//                       the listed folders, at most 20 a folder, each
//                       converted firm's general archive stamped with the
//                       layout number 5700 (header record 3, 91-92)
// A journal is written under a temporary name in its own folder and takes
// the old one's place in one step only once it is complete; nothing else is
// deleted. Progress "Ampliamento archivi: " + the file on the message line
// (MSGCOL 31 during the run). SE: as the last journal examined left it (0
// converted, 98 already enlarged), or the failed step's status; each error
// shows "*Ampliam.archivi Errore n." + step + "-" + number + " " + file and
// waits for a key (steps: 1 folder list, 2 list file, 3 opening the journal,
// 4 creating the copy, 5 unexpected content, 9 a failed file operation).
void VDOINC(std::string& spec);

}  // namespace vardo
