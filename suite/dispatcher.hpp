// The program table and the dispatcher loop that stands in for the system's
// program switch: all programs are linked into one executable, and starting
// program n means calling its entry from this table.
#pragma once
#include <functional>
#include <map>

namespace vardo {

using ProgramEntry = std::function<void()>;

// Program number -> entry. Tests may fill or change it.
std::map<int, ProgramEntry>& program_table();
// Puts the suite's own programs into the table (menu and journal-entry
// stand-ins, the print manager, the printing programs).
void install_programs();

// What every program start does before the entry runs: the named library
// block emptied, every registered module reset, channels other than 1, 2, 10
// and 11 closed.
void prepare_program_start();

// Runs programs from `first` until one ends the suite. Returns the exit
// status. An unknown program number ends the run as the run-time did when a
// program file was missing: "File not found" on the screen, status 53.
int run_suite(int first);

}  // namespace vardo
