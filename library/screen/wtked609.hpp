// Reading a text file line by line by byte position, forwards and backwards.
//
// The reader is bound to one channel opened for binary access; it keeps the
// current position (the byte, from 1, where the line at the position starts),
// the file's length taken when it was bound, and whether the last call read
// forward. Lines end with LF (a CR before it is dropped); they may be of any
// length, and files of any size.
#pragma once
#include <string>

namespace vardo {

// WTKED609(n, pos, line):
//   pos < 0: binds the reader to channel n, sets the position to |pos| and
//            takes the file's length; with an empty line nothing is read,
//            otherwise the line at the position is returned.
//   pos > 0 and not the current position: moves there; pos = 0 keeps it.
//   n > 0:   reads n lines forward and returns the last; the first line read
//            is the one at the position, unless the previous call also read
//            forward: then it is the one after the line returned last.
//   n < 0:   moves |n| lines back (not before byte 1) and returns that line.
//   n = 0:   with a non-empty line returns the line at the position; with an
//            empty one only repositions.
// Out: line without its line end and with form feeds (CHR(12)) removed, pos
// the byte where it starts. At or past the end of the file line = CHR(26) and
// pos = the file's length.
void WTKED609(int& n, double& pos, std::string& line);

}  // namespace vardo
