// WTKED108: the sort of record numbers by a short key in the work file
// RWKSORT1, for lists too long for memory.
//
// The protocol (start, feed, read back, on WSREC, WSKEY, WSORD and WPKEY) is
// the one of sortcore.hpp. RWKSORT1, named bare, lives in the workstation's
// work folder (dospath.hpp): random access, 12000-byte records, each a page
// of 1000 entries of 12 bytes (columns 1-8 key, 9-10 record number, 11-12 run
// count, 16-bit little-endian); entry n is slot (n - 1) MOD 1000 + 1 of page
// (n - 1) \ 1000 + 1. One page is held in memory and written back before
// another is read. A start deletes the work folder's RWKSORT*.* files, pauses
// a second and opens RWKSORT1 new, on the channel that a start call's WSKEY
// "##" + two digits names, else on a free one; the end of the read-back closes
// it and deletes the RWKSORT*.* files again.
#pragma once

namespace vardo {

void WTKED108();

}  // namespace vardo
