// The address-label sheet of the label print's parameter form: the account
// letters and the label dimensions, and the sheet layout kept consistent
// (the width proposed for the labels across, compressed print where it is
// needed, the labels that fit down a page).
//
// The sheet in the parameter text MS(7), by columns: 1 the first account
// letter (field 1; field 2 the last one), 17 labels across (field 3), 25-27
// the height in mm (field 4), 29-31 the width in mm (field 5), 33 the top
// margin value (field 6; the margin in lines is the value - 1), 44 a second
// margin value (field 7), 55 the density "C" or "N" (field 8), 61-62 the page
// length (field 9), 66-67 the labels down (field 10). The form shows the
// width, the density and the labels down at rows 15, 20 and 22 (columns 73,
// 75 and 74) and the sheet text at row 22, column 42.
#pragma once

#include "programs/printmgr/mapline.hpp"

namespace vardo {

// R7015, after a field was edited (nothing on F5 or Esc):
//   fields 1, 2  the letters must lie in the customer letters (FIRM(1)
//                198-199) or in the supplier letters (203-204), both in the
//                same range; field 1 goes on with key 19
//   field 3      "1" skips field 5 (shown "___"); the sheet text at row 22
//   fields 4, 5  the height 17-102 mm, the width 83-126 mm (50-126 with
//                compressed print); a 0 shows the minimum in the field
//   field 8      a density the width cannot take goes back to field 5
// then, after fields 3-10 when nothing was refused and no field is pending,
// the layout: the width proposed for 3-6 labels across, compressed print
// required and switched on, the labels down INT((page length - (top margin
// value - 1) - 2) * 25.4 / (height * 6) + 0.2), computed only for a stored
// height of at least 17 mm. Its warnings are shown only after the form's
// editing started (MI(46) 12 on).
void R7015(MapInts& MI, MapTexts& MS);

}  // namespace vardo
