// WTKED62, the entry-map interpreter: runs one map of the map file VARDOMAP
// as an entry form, with its user exits called through WTKED63.
//
// The caller opens the map file for binary reading on a channel and calls
//
//   int ch = 3, map = -code;   // negative: start afresh (the print manager always does)
//   WTKED62(ch, map);          // both come back non-negative
//
// The interpreter finds the map (through the index VARDOMAP.IND that the map
// file's prelude names, rebuilt when it is missing, empty, older than the map
// file or wrong), paints its window, shows every field with its value, lets
// the user edit one field after the other with the field editor, stores the
// values where they live (data files of the prelude, or the text the exits
// keep in MS(7)), and moves between fields, record rows, pages and follow-on
// maps. Everything particular to a print is done by the exits. The run ends
// when the requested page and map are both 0 (Esc on a field, a kind-4
// window, a negative channel, or an exit). Afterwards the caller reads SE, KEY
// and what the exits stored (the print manager: CA).
//
// A map, a field's "D" statement or an exit that does not exist, a line past
// 250 characters and any run-time error of the run (a map value addressing a
// cell outside the arrays or the screen: 9 or 5) stop the program: the
// message, then end_suite with status 1; nothing is written back.
//
// The arrays, the remembered channel, the reader binding and the data-file
// channels live from one reinitialisation to the next and are reset at every
// program start.
#pragma once

#include "programs/printmgr/mapline.hpp"

namespace vardo {

// WTKED62(channel%, map%), both by reference:
//   channel  the channel on which the caller opened the map file (binary);
//            negative: the run ends before the first edit (a show-only pass).
//   map      the map number; negative forces a reinitialisation; 0 runs the
//            first map of the file.
//   In:      KEY -11 on entry: signed-amount mode (12-character amounts carry
//            "+" or "-"); the shared state the exits read.
//   Out:     channel and map made non-negative; SE, KEY; the control arrays
//            stay for the next call.
void WTKED62(int& channel, int& map);

// The control arrays of the interpreter, for the exits (MD#() has no place in
// an exit's arguments) and the tests.
MapInts& map_ints();
MapTexts& map_texts();
MapNumbers& map_numbers();

// Data file n (1-9) of the prelude is read and written on channel n unless an
// exit points it at another channel (as R0007 does for the inventory rows,
// whose file another procedure keeps open). The table is reset at every
// reinitialisation.
void set_data_channel(int file, int channel);
int data_channel(int file);

}  // namespace vardo
