// The notes texts and the inventory detail of the balance prints: the choice
// field "0" (left out), "1" (printed as it is), "2" (edited first) of each.
//
// Files in the firm folder (ext = YEAREXT, "." for the current year):
//   map 2901            VARDOTNI + ext, the notes to the accounts
//   map 2801            VARDOTNB + ext, the notes after the balance sheet
//   map 2802 field 15   VARDOTNR + ext, the inventory detail (the grid, map 122)
//   map 2802 field 16   VARDOTNL + ext, the notes after the inventory book
// The standard texts are VARDOTNI., VARDOTNB., VARDOTNL. in the suite folder.
#pragma once

#include "programs/printmgr/mapline.hpp"

namespace vardo {

// R8007, after the choice field is edited (R8001 runs first): a quiet run
// takes "2" as "1"; the inventory detail is checked against the inventory
// accounts (INVCHECK) and the choice follows its result; "1" without the
// firm's file becomes "2"; "2", or the return from the grid, runs NOTESEDIT.
// A changed value is painted in light red and written into the field, its
// layout line and the print's text; a changed value or a message keeps the
// cursor on the field (MI(40) 99).
void R8007(MapInts& MI, MapTexts& MS);

// NOTESEDIT: for the inventory detail the grid form 122 is asked for (MI(451)
// 122, back with F5, MS(87) the print's text kept); for a notes text the
// firm's file (VARDOTNI: or the standard text, by a choice in a menu box;
// otherwise the standard text when the firm's is missing) is converted and
// edited with the user's text editor. Result in MS(1): "1", or "0" when the
// standard text is missing ("*Manca testo standard "), the editor could not
// be started ("*Impossibile avviare l'editor di testi", the file unchanged),
// or a VARDOTNB/VARDOTNL file was left shorter than 4 bytes (it is deleted);
// SE 0 or 99.
void NOTESEDIT(MapInts& MI, MapTexts& MS);

}  // namespace vardo
