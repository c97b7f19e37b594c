// WTKEDFFR: the supplier's invoice reference "FT" + number in the description
// of a journal row.
#pragma once
#include <string>

namespace vardo {

// "FT" counts in the description (columns 68-93) when it stands at column 68,
// or at 70 to 91 after a character below "0"; its token runs to the next
// blank and must be 3 to 14 characters long (15 with a "." right after "FT")
// and hold a digit 1-9. The row's debit (37) or credit (42) account must
// begin with a supplier letter (positions 203-204 of element 1 of FIRM) and
// its document year (33-34) must be "00" or above. When the first "FT" found
// does not count, the search goes on once from the column after it.
// In: pos -1 also asks for the "." after "FT" to be cut out of the
// description (the rest moves left, a blank enters at 93).
// Out: pos the column of "FT", len the token's length (less the "." cut
// out); both 0 when there is none.
void WTKEDFFR(int& pos, int& len, std::string& row);

}  // namespace vardo
