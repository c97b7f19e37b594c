// LSTMENU: the print menu, drawn from the report table VARDOLST.
//
// VARDOLST (DATADIR + "VARDOLST.", 222-byte records: 220 characters + CR LF,
// read by record number on channel 6) holds one print a record; a record that
// begins with "'" separates two sections. Columns of an entry:
//    1-36  menu text          37-42 tag (shown while 42 is "!" and CA holds
//    43    "·" the spooler's    no record of the print; blanked once it does)
//    44-54 print name         55-58 print code (55-56 the program)
//    59    class letter       60-61 enabling flag ("R" + digit: an extra check)
//    62    "R" and above: the class is remembered ("O", "S": no printer prompt)
//    63    availability letter  64-220 the parameter template
//
// The box spans rows 1-22 from the menu column (MSGCOL at the start of the
// run, 33) over 44 columns: the header, 20 entry rows, the bottom frame; its
// shadow is the column right of it and row 23. Mouse clicks come through the
// hot-spot list 9903 (entry rows give 100 * row, the bottom frame F1 and F2).
//
// The menu state lives for one run of the print manager.
#pragma once
#include <string>

namespace vardo {

// One step of the menu on channel 6, leaving a row of the box in WKEY:
//   0      opens VARDOLST (SE of the opener; "" in WKEY when it failed) and
//          finds the first entry of the first section, of the second with
//          REGIME 3 or above; WKEY the header
//   1-20   the next record: "║" + columns 1-42 + "║"
//   21     the bottom frame, "segue>>>" at 34 when the next record is an entry
//   22     reads on to the end of the section
//   200    the entry under the bar: " " + the record's first 219 characters,
//          trailing blanks removed (column c of the record is position c + 1)
//   201    page up, 202 page down (inside the section), the 20 rows redrawn
void LSTMENU(int selector);

// The start of a run: every setting back to its start, the box at `column`.
void menu_reset(int column);

// The presets from the parameter file CA for the print code `code` (the code
// decoded from PRTCODE): CA 31 "*" preselects entry 24 by class, CA 30 "*"
// with an empty CODETAB(0) entry 16 with message 1054 while the first key is
// awaited; otherwise CA 35 "A" and above preselects by that class (not for
// print 3201).
void menu_presets(int code);

// Draws the menu with the entry of print `code` (or the preset) under the
// bar. False when VARDOLST cannot be opened: "*File tabella VARDOLST non
// disponibile" has been shown, then a pause of 2 seconds (a key ends it).
bool draw_menu(int code);

// Reads keys and clicks until an entry is chosen: Enter or F9 (KEY -1 or 9),
// F5 or Esc (KEY 5 or 11: chosen, then abandoned by the caller). Returns the
// chosen line from record column 44 on.
std::string read_choice();

// The run without the menu screen: the entry of print `code`, looked up in the
// whole table, without drawing or waiting: 1 found (the line in `chosen`),
// 0 the table holds no entry of that code, -1 VARDOLST cannot be opened
// (shown as for draw_menu).
int take_entry(int code, std::string& chosen);

// The chosen line's columns, as record columns (44-220).
inline constexpr long kLineOffset = 43;

}  // namespace vardo
