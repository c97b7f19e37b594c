// The output-destination exit of the print manager's entry forms (group 7,
// run after the destination letter was edited; a result MI(40) above 2 edits
// the field again).
#pragma once

#include "programs/printmgr/mapline.hpp"

namespace vardo {

// R7014: checks the destination letter against the print's parameters and
// the installation: the spreadsheet and text destinations are refused on
// bound-book paper ("*Incompatibile con Uso Bollo") and fix the options they
// cannot honour; the viewer is noted; a mass print takes no file destination;
// the spooler needs its marker file and a folder holding something; laser
// printing with compressed type leaves the notice 1658 for the message line,
// once in a run of the print manager. WSKEY is given back at a normal end.
void R7014(MapInts& MI, MapTexts& MS);

}  // namespace vardo
