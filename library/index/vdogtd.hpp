// The account index: the sorted key table ACCKEY() of the general archive,
// with its tail in the overflow file VARDOIND when it is too large for memory.
//
// Entry (10 bytes, the same in ACCKEY(), in VARDOIND and in the collective
// table): 1-4 the key as a single (MKS$), 5-6 the ARCOG record number (MKI$),
// 7-8 a second number kept for the builder of the table, 9 the state of the
// record (its column 2; "c" and above: lookups never return the entry), 10
// its type letter (column 17).
// Entry 0 is the header: 1-4 a key below every entry's, 5-6 the extension of
// the overflow file (two CHR(0) or two blanks: none, everything in memory),
// 7-8 the number of entries, 9-10 the number held in memory.
// Keys, with FIRMX the current firm's index: group ggg FIRMX * 100000 +
// VAL(ggg + "1"); class heading d FIRMX * 100000 + d * 1000; account FIRMX *
// 200000 + its code; 6099999 marks the end of the entries. Groups (with the
// class headings) are entries KEYA .. KEYB - 1, accounts KEYB .. KEYC.
//
// VARDOIND is FIRMDIR + "VARDOIND." + the header's extension, random access,
// 10-byte records, on channel 11, which stays open across program switches.
// With capacity = the upper bound of ACCKEY() at the first call of a program,
// entry n above the capacity is record n - capacity of the file.
#pragma once
#include <string>
#include <string_view>

namespace vardo {

// The one operation on the table. A one-character op is a command:
//   "S" insertion step: entry n moves down while its key is below the key of
//       the entry before it; n returns its final position
//   "I" new table: the state is forgotten, channel 11 closed, the overflow
//       file deleted
//   "O" opens the overflow file on channel 11 unless it is in use already,
//       and has it reopened before the next use of the file part
//   "E" the whole table into memory (n := -1 when part of it was in the file)
//   "Q" back to memory and file as the header splits it, the file part
//       written to VARDOIND up to the end entry (n := -1 when there is a file
//       part)
//   "R" capacity and counts to 0, channel 11 closed, the overflow file deleted
// Otherwise n < 0 fetches entry -n into op, n > 0 stores op (cut or padded
// with blanks to 10 bytes) as entry n, n = 0 does nothing.
// Errors of the file layer reach the caller as platform::RuntimeError.
void VDOGTD(int& n, std::string& op);

// Entry n as a 10-character text (a fetch through VDOGTD).
std::string DE(int n);

// The halving search over entries low .. high - 1 (keys ascending): the last
// entry whose key is not above `key`, or `low` itself, which is never
// compared. The callers test the entry they get.
int index_search(float key, int low, int high);

// The ARCOG record number of a code, found by binary search over the index:
// a three-character group code ("301") among the groups, a five-character
// account code ("30101") among the accounts, a class digit ("3", or "3" with
// two blanks, as a class heading's record writes it) among the groups.
// Returns -1 when the code is not in the index, when the entry is cancelled
// (state "c" or above) and for a code of any other length; the caller's
// status then becomes -1.
int ACCFIND(std::string_view code);

}  // namespace vardo
