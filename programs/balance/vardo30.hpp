// VARDO30, program 30: the balance print ("BILANCIO", print name "BILVARDO")
// of a firm, of its group of linked firms or of one of its activities: every
// account group with its accounts, their debit and credit balances and their
// progressive totals (or, in Lire and Euro, the balance in both currencies),
// section by section, with group, section and final totals.
//
// Sections of the program (one state, vardo30run.hpp):
//   vardo30.cpp       options, the recomputation, the page set-up, the end
//   vardo30hdr.cpp    the page headings and the group member list
//   vardo30body.cpp   the selection of groups and accounts, the group table,
//                     the summary by groups, the accounts, the totals
//
// The balance is read from channel 2: the firm's ARCOG when the print asks
// for the firm's own balance (whole fiscal year, its own currency), else the
// balance file ARCOG.BIL that the recomputation (vdocalbil.hpp) rebuilt.
#pragma once

namespace vardo {

void VARDO30();

}  // namespace vardo
