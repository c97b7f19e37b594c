// VARDO32, program 32: ledger cards on plain paper ("SCHEDA-CONTO" for one
// account, "SCHEDE-CONTO" for a range). For each account of the range that
// has rows up to the period's end, a card: the firm and account heading, the
// balance before the period, a line for each posting of the period with the
// registration's document data, a description and the amount (optionally a
// running balance), then the period and progressive totals and the balance.
// The postings come through the journal's account index INCOG1.IND, built
// for the run and deleted at its end; the Lire/Euro rounding corrections of
// the recomputed balance file go into each account's first fitting posting.
#pragma once

namespace vardo {

void VARDO32();

}  // namespace vardo
