// VARDO28, program 28: the balance sheet ("BILANCIO-TR") or, with the
// request letter "I", the inventory book ("INVENTARI") of a firm, of its
// group of linked firms or of one of its activities: the ledger groups and
// accounts classified into assets, liabilities, revenues, costs, memorandum
// accounts and the customer and supplier detail, with the profit or loss of
// the period, in Lire, Euro, whole Euro or both, in Italian or German; the
// items of the inventory accounts and a free text of notes.
//
// Sections of the program (one state, vardo28run.hpp):
//   vardo28.cpp       options, the recomputation, captions, headings, the
//                     page handling, the order of the phases, the end
//   vardo28body.cpp   classification, group checks, results, the summary by
//                     ledger groups and the account listing
//   vardo28inv.cpp    the inventory detail (VARDOTNR) and the notes
//                     (VARDOTNB, VARDOTNL)
// The registry heading for the bound books is VDOINTBIL (vdointbil.hpp).
#pragma once

namespace vardo {

void VARDO28();

}  // namespace vardo
