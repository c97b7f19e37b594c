// The end of a print's parameter form and the linked-firm choice of the
// balance forms: the edited parameter text carried back into CA (PARMBACK),
// the exits of the last step of a form and of a follow-on form (R9001,
// R9003), and the choice between the balance of a group of linked firms and
// the multi-activity balance (R8016).
//
// The status a form ends with is what the print manager acts on: SE 101
// accepted, 102 refused, 103 abandoned. Every change to a text keeps its
// length (BASIC's MID$ rule).
#pragma once

#include "programs/printmgr/mapline.hpp"

namespace vardo {

// PARMBACK, maps from 2000 on: P21, P22 := MI(461), MI(462); MI(455) := -1
// when SE is above 101 (the saved window is given up), else 0. MS(7), cut or
// padded to P22 characters, replaces exactly the P22 characters of CA from
// P21 when it differs from them, and CA position 1 := "*" (parameters
// changed). Without a record (P21 or P22 0) nothing is written.
void PARMBACK(MapInts& MI, MapTexts& MS);

// R9001, the last step of a print's form: a returning follow-on form gives
// up its saved window (one screen restored); SE := 101. On the last field
// Enter (key 35 too, KEY := 10) ends the form; on another field key 0 is
// Enter. F5 ends it with 102 (103 when the viewer was chosen, MI(477)), Esc
// with 103. An ended form is written back (PARMBACK); an accepted 2801 on
// bound paper (the page length before "%q" begins with "B") and an accepted
// 2901 run their map again with the follow-on form 306 (MI(451) := -306,
// the window not kept; MI(452) := -1, Enter returns).
void R9001(MapInts& MI, MapTexts& MS);

// R9003, the last step of a follow-on form: Enter on the last field, or no
// current field, ends it with SE 101; F5 with 102, Esc with 103. An ended
// form closes the grid (GRIDRESET), leaves the last digit of MI(490) 3 after
// the "%" of "%s" in MS(7) and is written back (PARMBACK). Otherwise Enter,
// or key 0 on a one-character field, goes on (key 19).
void R9003(MapInts& MI, MapTexts& MS);

// R8016, after R8001 (nothing when the value is refused or the key is F5,
// Esc or Up):
//   the linked-firms choice (MI(175) 1) "S": a multi-activity digit in the
//     next item becomes "0"; the group's members (VARDOCOL, key "nnn.nnn"
//     from the firm code) are edited at row 11, column 25 and stored through
//     VDOCOL (an empty list removes the group) until VDOCOL takes them as
//     typed. F5, Esc or an empty list with no group refuse the field and
//     make the choice "N". Quiet runs (MI(478)-MI(480)) accept the list at
//     once; a list that VDOCOL refuses there refuses the field.
//   the multi-activity digit: refused ("0" shown) for a firm without several
//     activities (status positions 245-247 all below "2"); a digit above "0"
//     turns a linked-firms "S" in the item before into "N".
// Every change is painted light red and written into MS(7), MS(6) (the
// field's own row) and the row's layout line.
void R8016(MapInts& MI, MapTexts& MS);

}  // namespace vardo
