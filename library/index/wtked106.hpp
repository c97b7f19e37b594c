// WTKED106: the in-memory sort of record numbers by a short key.
//
// The protocol (start, feed, read back, on WSREC, WSKEY, WSORD and WPKEY) is
// the one of sortcore.hpp. The table holds up to its capacity (the start
// call's |WSREC|, at most 15000; 800 when the first feed starts the sort) and
// grows by a fifth when it is full, with the notice "REDIM tabella Sort (n)"
// on the message line for a second. A first read-back call with WSORD -1 keeps
// the table's memory after the end; otherwise the end frees it.
#pragma once

namespace vardo {

void WTKED106();

}  // namespace vardo
