// VARDO3, the print manager (program 3): the menu of the prints, the checks,
// the parameter step and the hand-over to the printing program; the preview
// of a print that comes back, and the print again from the viewer.
//
// PRTCODE at start:
//   -19999 to -10001   preview return: VARDOPRT.LST (work folder) in the
//                      viewer, deleted; key 9 prints again without the menu
//   -3998 to -2001     with MASSCNT > 0: the mass print has no print for this firm
//   0 or 1-9999        the menu, with that print preselected
//   code + 10000       no menu: the print of that code
//   code + 20000       mass step: no menu, no form unless the output is a file
//   -20001 and below   re-run after a preview, parameters in PAGEROW(28)
// The run always ends with a switch: to the printing program (the first two
// digits of the code; CALLPGM untouched) or back to the caller (CALLPGM 3,
// the refusal text in MSG with SE 102).
#pragma once

namespace vardo {

void VARDO3();

}  // namespace vardo
