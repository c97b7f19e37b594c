// WTKED63, the user-exit dispatcher of the entry maps, and the table of the
// print manager's exits.
//
// An exit is named "R" + its four-digit code: code = group x 1000 + routine,
// the group being the R slot that binds it. An exit takes the two control
// arrays of the interpreter, reads and changes their cells and the shared
// state; MD#() is reached through map_numbers() (wtked62.hpp).
//
// The table holds every code of the print manager's exits. An exit that is not
// built yet is a placeholder that changes no cell, so that a map may bind it
// before it exists; each exit module replaces its placeholders in the table of
// wtked63.cpp. Any code the table does not hold (groups 1 and 2 included)
// stops the program.
#pragma once
#include <functional>
#include <map>

#include "programs/printmgr/mapline.hpp"

namespace vardo {

using MapExit = std::function<void(MapInts& MI, MapTexts& MS)>;
using ExitTable = std::map<int, MapExit>;

// WTKED63(MI%(), MS$()): runs the exit whose code is in MI(0). An unknown code
// clears the screen in yellow on black, prints "********* Fase" + the phase
// MI(46) + ": routine R" + the code in four digits + " non prevista" and stops
// the program (end_suite with status 1).
void WTKED63(MapInts& MI, MapTexts& MS);

// The table in use. Tests put a table of their own exits in place and get the
// previous one back; the default table is put back at every program start.
const ExitTable& exit_table();
ExitTable set_exit_table(ExitTable table);
// The print manager's own table (with its placeholders).
ExitTable default_exit_table();
// The codes of the default table that are still placeholders.
std::vector<int> placeholder_exits();

// State that an exit keeps for one form: registered once by the exit module;
// the interpreter calls every such reset at each reinitialisation.
using FormResetFn = void (*)();
void register_form_reset(const char* module, FormResetFn fn);
void reset_form_state();
struct FormReset {
  FormReset(const char* module, FormResetFn fn) { register_form_reset(module, fn); }
};

// What an exit must release when the run of the interpreter ends (files it
// opened on the form's behalf): registered once by the exit module; the
// interpreter calls every such function when a run returns to its caller.
void register_form_end(const char* module, FormResetFn fn);
void end_form_state();
struct FormEnd {
  FormEnd(const char* module, FormResetFn fn) { register_form_end(module, fn); }
};

}  // namespace vardo
