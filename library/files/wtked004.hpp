// File opening with sharing and retries: the one place where the suite opens
// a file, and the builder of the annual journal INCOG1.ANN.
#pragma once
#include <cstdint>
#include <string>

namespace vardo {

// WTKED004(name, mode, channel, record length), all written back.
//
// mode = a*100 + b*10 + c, negative for the retry notice after the last
// failed attempt; an a of 10 or more is attempts*10 + action (7021: seven
// attempts, action 0, kind 2, after-action 1).
//   a (before): 0 nothing, 1 close the channel, 2 lock the channel's file,
//               8 build the annual journal from the request in `name`, then open it
//   b (kind):   0 no open, 1-9 the open kinds of platform::dosfile::open_kind()
//   c (after):  0 nothing, 1 test open (closed again; an empty random or binary
//               file is deleted), 2 lock, 3 unlock, 8 an empty file counts as
//               missing (deleted), 9 the file is left empty and open
// channel: 0 takes the next free one; a negative channel means no pauses.
// record length: 0 takes 128 for kinds 0-4 and 2048 for kinds 5-9.
//
// SE on return: 0 done; 100 + b the file did not exist (for kind 6: it did
// and was emptied), never with c = 9 nor b = 0; 51-79 the open failed after
// every attempt (the only step retried, with one-second pauses that a key
// ends); another run-time number for any other failure; 202-207 the annual
// journal was not built and nothing is open.
void WTKED004(std::string& name, int16_t& mode, int16_t& channel, int16_t& reclen);

}  // namespace vardo
