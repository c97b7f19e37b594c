// SORTRUN: the statutory books' own in-memory sort of journal record numbers
// by their short date key, on the protocol of library/index/sortcore.hpp
// (WSREC, WSKEY, WSORD, WPKEY). The table starts at the start call's WSREC
// (800 when the first feed starts it) and grows by half (rounded) when it is
// full, with no notice; the read-back's end frees it.
#pragma once

namespace vardo::books {

void SORTRUN();

}  // namespace vardo::books
