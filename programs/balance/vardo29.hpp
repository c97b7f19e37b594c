// VARDO29, program 29: the balance sheet of a firm in the EU format (print
// name "BIL-CEE "): the rows of the EU heading table VARDOTCE, each with the
// amount of the current and of the previous fiscal year computed from the
// EU heading codes at the end of the accounts' names, optionally with the
// accounts that feed each row, followed on request by the firm's notes to the
// accounts (VARDOTNI).
//
// Sections of the program (one state, vardo29run.hpp):
//   vardo29.cpp      options, the previous year, the checks and notices, the
//                    recomputation, the report start, the phases, the end
//   vardo29prt.cpp   headings, the marking of the rows, the three layouts,
//                    the signature block, the notes
//   vardo29det.cpp   STG and the account detail (work file RWU)
//   vardo29a.cpp     the heading table and its evaluation (work file RWT)
#pragma once

namespace vardo {

void VARDO29();

}  // namespace vardo
