// The journal-entry routines by name.
//
// The journal-entry program (program 7) calls the routines of this folder
// without arguments: it fills the cells of the shared state block and of the
// library block, calls, and reads the results from the same cells (SE 0
// accepts, 99 refuses, other codes per routine). Every such routine is listed
// in one table, so that a caller that knows only a routine's name (the
// program-7 stand-in's call scripts) finds it. The row classification
// functions, which take a row by reference, VDOAMTFMT, which takes its
// value, width and picture choice, VDOFFR, which takes a record number and a
// row (JEFFRDEL and JEDESC call it), and VDOINC, which takes the name of
// its journal (VDORAT calls it), are not in the table.
#pragma once
#include <string_view>
#include <utility>
#include <vector>

namespace vardo {

using Routine = void (*)();

// Every routine of the table, in the order of their modules.
const std::vector<std::pair<std::string_view, Routine>>& journal_routines();

// The routine of that name (upper case, as the system names it), or nullptr.
Routine find_journal_routine(std::string_view name);

}  // namespace vardo
