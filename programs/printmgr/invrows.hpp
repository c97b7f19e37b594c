// The channel of the firm's inventory rows VARDOTNR.
//
// The inventory rows (80-byte records) are kept open on a channel of their own
// above 11 while a balance form uses them: channel 6 carries the report table
// for the whole run of the print manager, so the map's data file 6 is pointed
// at this channel instead.
#pragma once
#include <string>

namespace vardo {

// FIRMDIR + "VARDOTNR" + YEAREXT ("." for the current year).
std::string inventory_rows_name();

// The channel on which the inventory rows are open, or 0.
int inventory_rows_open_channel();

// The channel on which the inventory rows are open; when they are not, they
// are opened (random, 80-byte records, denying others, through WTKED004 with
// mode 120; a missing file is made) on the lowest free channel above 11.
// A failed open raises the run-time error that WTKED004 left in SE.
int inventory_rows_channel();

}  // namespace vardo
