// VDOCONTO and CAUSFILL: the account lookup through the account index and the
// completion of a journal row's accounts from the causal table, run on every
// row the due-date schedule examines and shared with the programs that carry
// the same two routines (the registration statistics in its own variant).
//
// VDOCONTO
//   in   WFIELD  five-digit account code; WK6 -1 reads the account record and
//                returns its name, 0 the index alone (Schedule variant)
//   out  SE      0 found, -1 not found (Schedule variant only: the Statistics
//                variant leaves SE alone and its caller tests WPATH)
//        WK12    ARCOG record number of the entry the search stopped on,
//        ACCIX   its index in ACCKEY(): both set also for a missing account,
//                both unchanged for a blank or empty code
//        WPATH   the account's name (columns 18-49 up to a "/", trailing
//                blanks off), or with the group flag its ledger group
//                (columns 14-16); "" when missing
//        ARREC   the account record, when it was read
//   Key FIRMX * 200000 + VAL(WFIELD), a single, among entries KEYB .. KEYC.
//   The Statistics variant always reads the record of a found account; its
//   group flag is cleared at every return.
//
// CAUSFILL
//   in/out JRREC   the row: 19-21 causal, 37-41 debit, 42-46 credit, 68-93
//                  description; blank accounts of a causal from 500 on are
//                  filled from the causal's slots (CAUSAL 50-54, 55-59), a slot
//                  marked "*" (same side) or "-" (other side) taking the
//                  account of the causal numbered by description 68-70
//   out    NAFLAG  -1 when the description's first "$" starts "$N.A" or
//                  "$NA" + a character below "A" (Schedule variant only)
//   scratch WKEY
//   A causal number without an entry in CAUSAL() counts as an empty entry.
#pragma once

namespace vardo {

enum class LookupVariant { Schedule, Statistics };

// The routines' own cells, kept for the program's run.
struct LookupCells {
  int ACCIX = 0;           // ACCKEY() index of the entry the last search stopped on
  int NAFLAG = 0;          // the last row carried the not-applicable tag
  bool GROUPFLAG = false;  // Statistics variant: return the ledger group, once
};
LookupCells& lookup_cells();

void VDOCONTO(LookupVariant v = LookupVariant::Schedule);
void CAUSFILL(LookupVariant v = LookupVariant::Schedule);

}  // namespace vardo
