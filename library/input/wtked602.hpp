// The field editor: edits one field of the text screen in place, ends on a
// leaving key, checks and converts the text by the field type and the edit
// mask, shows the display form in the field and reports errors through the
// message line, editing the field again after an error.
//
// WTKED602 takes no arguments and works on the shared cells:
//   in   FLDROW, FLDCOL, FLDLEN (0 = wait for one key only), FLDTYPE (h t u:
//        silent threshold, warning threshold, character class), FLDAUX (colours
//        fg * 100 + bg), CURPOS (cursor column; -1 the last one), CURSEND,
//        KEY (0, 24 = start in insert mode, or a command below -1),
//        WMASK (a final "_" makes an underscore field), WPATH (recall value),
//        WDOCOUT (last number, recalled plus 1 by "+"), P4 (reference date);
//        the field's screen text is its initial value.
//   out  KEY the leaving key code; SE 0 accepted, -1 left with a leaving key,
//        1 changed, 2 empty, 3-8 conversion errors (each only below the
//        silent threshold or once the message line accepted a repeated
//        warning); WFIELD, WKEY, WOUT, WAUXDbl; WDOC the screen text before
//        editing; FTYPH, PAGELEN, FTYPU the digits of FLDTYPE.
// A key-only call (FLDLEN 0) returns the key's code in KEY and its text in WKEY.
//
// The editor's modes (sign, plus, column display, list mode, message
// clearing) are changed only by commands and last for the running program.
// Every key wait goes through WTKMOUSE.
#pragma once

namespace vardo {

void WTKED602();

// Edits the plain text field of `len` characters at (row, col): type 331,
// colours 1500 (white on black), the cursor at its start, no mask and no
// key on entry. WTKED602 leaves the result in WFIELD and KEY as usual.
void edit_plain_field(int row, int col, int len);

}  // namespace vardo
