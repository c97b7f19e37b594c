// DMAP, whether a print has an entry map, and the map index VARDOMAP.IND that
// it shares with the map interpreter WTKED62.
//
// The index is a random file of 8-byte records, one IEEE double each:
// (map number x 10 + kind digit) x 10,000,000 + the byte position (from 1)
// of the map's "M" line in the map file, in the order of the maps. It lives
// beside the map file in the suite folder. An index that is missing, of 7
// bytes or less, older than the map file, or whose entry does not lead to the
// "M" line of its number, is rebuilt from the map file and put in place in one
// step (dosfile::replace), so that no workstation ever reads half an index.
#pragma once
#include <string>
#include <vector>

namespace vardo {

// DMAP(code$): -1 when a map numbered by the 4-character text `code` is listed
// in the index of the suite folder's map file, else 0.
//   In:  code (e.g. "2501"); DATADIR (the suite folder, "C:\VARDO\"): the index
//        is the folder's last five characters + "MAP.IND" there
//        ("C:\VARDO\VARDOMAP.IND"), the map file the same name without ".IND".
//   Out: the result only; SE, MSG and SHOWN are as before the call (a rebuild
//        shows its notice on the message line and clears it again).
//   Any run-time error ends the search with the result found so far.
int DMAP(const std::string& code);

// --- the index, for the interpreter and the tests -----------------------------------------------

// The entries of the index `index_name`, rebuilt first from the map file open
// for binary reading on `map_channel` when the index is missing, 7 bytes or
// less, older than the map file, or when `force` is set. `rebuilt` tells
// whether it was. Run-time errors of the file layer propagate.
std::vector<double> load_map_index(int map_channel, const std::string& index_name, bool force, bool& rebuilt);

// The entries that the map file on `map_channel` gives: one for each "M"
// line before the end mark.
std::vector<double> scan_map_file(int map_channel);

// Whether the byte position of `entry` starts, in the map file on
// `map_channel`, the "M" line of the entry's map number and kind digit.
bool entry_holds_map(int map_channel, double entry);

// The 8-byte records of a list of entries, as the index file holds them.
std::string index_bytes(const std::vector<double>& entries);

}  // namespace vardo
