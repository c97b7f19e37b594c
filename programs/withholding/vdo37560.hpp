// VDO37560: the copy of the two-year journal join of VARDO37.
//
// Copies every record of the journal WFIELD, then every record of the journal
// WPATH, in order, into WMASK (made empty first), all random files of
// 128-byte records opened exclusive. SE 0, or 105 when any of the three
// cannot be opened; every file opened is closed again, and a partly written
// output stays. Record numbers are 16-bit: the copy stops at 32767 records.
#pragma once

namespace vardo {

constexpr long kMaxJoinRows = 32767;

void VDO37560();

}  // namespace vardo
