// WTKED028: a file that holds one text record.
//
//   mode 1      the file becomes data (20 asterisks when data is empty), and
//               nothing else: no bytes of an earlier, longer record stay behind
//   mode 2      data := the record (as long as data on entry, or the whole
//               file when data is empty), every character below a blank read
//               as a blank
//   mode 0      the file is deleted (every extension when the name has none
//               or ends in ".")
//   other > 0   when the record equals data the file is deleted and mode := 0
//   negative    nothing
// For modes other than 1 a missing file empties data, and an empty file is
// deleted, empties data and sets mode 0. Errors are not reported: the record
// is simply not read or written.
#pragma once
#include <string>

namespace vardo {

void WTKED028(int& mode, const std::string& file, std::string& data);

}  // namespace vardo
