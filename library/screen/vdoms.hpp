// The notices: how often a message of the message archive is shown, the
// rotation of a group's notices, the monthly notice and the review of the
// notices set aside. The counters live in free columns of the parameter
// string CA, so they last between runs and are shared by every workstation
// that shares the parameter file:
//   311                 the monthly notice: the character of code 48 + the month last shown
//   80g + 391, g = 1-9  the counter of notice group g (records 6-14, column 71):
//                       "0" on (a blank reads as "0"), one character code a call,
//                       at most CHR(255)
//   472 + 80k, k = 0-8  a notice slot (records 6-14, columns 72-76): the
//                       four-digit message number and its state; a first blank
//                       is a free slot. States: "0"-"9" how often shown, ":"
//                       shown as often as allowed, "<" the same and set aside
//                       for the review
//   711-717, 791-797    old fields, blanked when their last character is not
//                       blank, before a message limit is applied
// Position 476 is also the confirmation flag of print 2501.
//
// The group lists are in the message archive VARDOMSG of the current folder
// (82-byte records): from record 18, the run of records beginning with "##";
// columns 3-4 the group number, 5-80 four-digit message numbers. Group g's
// list is columns 5-80 (trailing blanks removed) of its records in order.
//
// VDOMS(n, m), both by reference:
//   KEY 10 (F10) on entry   the review (n := -2), unless n is 0
//   100 to 9999             show message n at most m times (m negative: then set
//                           it aside; m 0: free its slot); the limit is the last
//                           digit of m
//   1-9, 11-19              group notice of group n (n - 10): each message m times
//   21-99                   group n MOD 10, divisor d = n \ 10: each message due
//                           for m * d calls (m := m * d), shown on every d-th
//   -1                      the monthly notice: 1749, 1816 or 1757 by the month
//                           MOD 3 (0, 1, 2), once a month
//   -2                      the review: every slot set aside is shown while the
//                           key that closes it is F10; KEY := 0 at the end
//   anything else           nothing (0, -3, -4, above 9999, the groups 0 and 10)
// A message due goes into MSG and is shown with WTKED100. A changed counter or
// slot is saved with WTKED023 in mode 1 (WMODE := 1: the head write merges
// with the other workstations' changes). SE is as it was on entry. Errors of
// the file layer reach the caller.
#pragma once

namespace vardo {

void VDOMS(int& n, int& m);

}  // namespace vardo
