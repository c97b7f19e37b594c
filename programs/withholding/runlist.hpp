// RUNLIST: the in-memory sorted list of journal records of VARDO37.
//
// One element per run of consecutive records that share a sort key: the key,
// the packed 16-bit number of the run's first record and, once the run holds
// two records or more, the packed 16-bit run length. Elements stand in key
// order (character codes); equal keys keep the order they came in. Element 0
// stays empty.
//
//   add   (WSREC > 0, WSKEY): adds the record under its key. The first call
//         after creation sizes the list: to WSREC when the key is empty (which
//         then adds nothing), else to 800; a full list grows to 1.5 times.
//   read  (WSREC 0): the next record in key order in WSREC, 0 after the last;
//         WSORD the element it came from. After the last the list is freed
//         unless RLKEEP is set (then the next read starts again from the
//         first element); RLKEEP goes back to false.
#pragma once
#include <string>
#include <vector>

namespace vardo {

void RUNLIST();

// -1 in the system: keep the list after it has been read once.
bool& RLKEEP();

// The elements 1..count (element 0 empty), for the invoice check and the
// movement filter; the key is the first key_length() characters of each.
std::vector<std::string>& RUNEL();
int runlist_count();
int runlist_capacity();
size_t runlist_key_length();

}  // namespace vardo
