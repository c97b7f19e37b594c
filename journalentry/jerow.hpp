// The current page row of the journal-entry routines, read and written safely.
//
// PAGEROW(FIRMX2) is the row being edited while FIRMX2 is 1 to 25; any other
// FIRMX2 (-1: no row) has no row. A read gives "" for no row; a write is
// dropped for no row and never lengthens the row.
#pragma once
#include <string>

namespace vardo {

// True when FIRMX2 names a page row (1-25) that PAGEROW holds.
bool have_page_row(int index);
// PAGEROW(index), or "" when there is no such row.
std::string page_row(int index);
// The current row, PAGEROW(FIRMX2).
std::string current_row();
// MID$(PAGEROW(FIRMX2), col, len) = text, when the row exists.
void put_current_row(long col, const std::string& text);
// The firm status record, FIRM(1), or "" when there is none.
std::string firm_status();
// The screen row of page row r: r - JEW2 + 3.
int screen_row_of(int r);
// Waits for one key through the field editor (a key-only call; FLDLEN is
// kept); KEY its code.
void wait_any_key();

}  // namespace vardo
