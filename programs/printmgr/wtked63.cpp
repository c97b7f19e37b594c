/*
 * Maps the exit codes of the entry maps to the functions that carry them out and runs one on
 * request. The default table joins the list of known codes with the functions at hand, a code
 * without one getting an entry that does nothing. The table in use starts as that default, can be
 * swapped for another, and is rebuilt by the module reset. Dispatch looks up the code held in cell
 * 0 and ends the program when nothing callable is found. Two separate lists collect functions that
 * other modules register, one run at reinitialisation and one at the end of a run.
 */
#include "programs/printmgr/wtked63.hpp"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "library/core/basic.hpp"
#include "library/core/progswitch.hpp"
#include "library/core/resets.hpp"
#include "library/screen/screentext.hpp"
#include "platform/screen.hpp"
#include "programs/printmgr/balchecks.hpp"
#include "programs/printmgr/boundbook.hpp"
#include "programs/printmgr/codecheck.hpp"
#include "programs/printmgr/destination.hpp"
#include "programs/printmgr/entryflow.hpp"
#include "programs/printmgr/firmdata.hpp"
#include "programs/printmgr/formend.hpp"
#include "programs/printmgr/formstart.hpp"
#include "programs/printmgr/invgrid.hpp"
#include "programs/printmgr/invtotals.hpp"
#include "programs/printmgr/notes.hpp"
#include "programs/printmgr/parmtext.hpp"
#include "programs/printmgr/printerexits.hpp"
#include "programs/printmgr/r7015.hpp"
#include "programs/printmgr/r8019.hpp"
#include "programs/printmgr/ranges.hpp"
#include "programs/printmgr/registry.hpp"

namespace vardo {
namespace {

// Every code of the exit table, group by group. An exit not built yet is the
// placeholder, which changes no cell.
const int kCodes[] = {
    // group 0
    1, 7, 10, 16, 19,
    // group 3
    3001, 3002, 3006, 3007, 3015, 3017, 3020, 3023, 3026, 3028, 3030,
    // group 4
    4001, 4004,
    // group 5
    5001, 5003, 5007, 5009, 5012,
    // group 6
    6001, 6007, 6008, 6014, 6015, 6021, 6902,
    // group 7
    7001, 7002, 7003, 7004, 7005, 7006, 7007, 7008, 7010, 7011, 7012, 7014, 7015, 7016, 7018, 7019, 7020, 7021,
    7023, 7024, 7025, 7026, 7027, 7030,
    // group 8
    8001, 8002, 8006, 8007, 8011, 8016, 8019,
    // group 9
    9001, 9003, 9007};

void placeholder(MapInts&, MapTexts&) {}

// The exits built so far, by code; every other code of kCodes is a placeholder.
ExitTable built_exits() {
  return {
      {1, R0001},    {7, R0007},    {10, R0010},   {16, R0016},   {19, R0019},
      {3001, R3001}, {3002, R3002}, {3015, R3015}, {3017, R3017}, {3026, R3026}, {3030, R3030},
      {5001, R5001}, {5003, R5003}, {5007, R5007}, {5009, R5009}, {5012, R5012},
      {6001, R6001}, {6007, R6007}, {6008, R6008}, {6014, R6014}, {6015, R6015}, {6021, R6021}, {6902, R6902},
      {7001, R7001}, {7002, R7002}, {7004, R7004}, {7005, R7005}, {7007, R7007}, {7008, R7008},
      // registry, dates and amounts
      {3006, R3006}, {3007, R3007}, {3020, R3020}, {3023, R3023}, {3028, R3028}, {4001, R4001}, {4004, R4004},
      // selection ranges and code checks
      {7006, R7006}, {7011, R7011}, {7016, R7016}, {7018, R7018}, {7019, R7019}, {7020, R7020}, {7021, R7021},
      {7026, R7026}, {7030, R7030},
      // printer options
      {7003, R7003}, {7010, R7010}, {7012, R7012}, {7014, R7014}, {7023, R7023}, {7024, R7024},
      {7025, R7025},
      {8001, R8001}, {8002, R8002}, {8006, R8006}, {8016, R8016}, {9001, R9001}, {9003, R9003},
      // customer/supplier list and declarant record
      {8019, R8019},
      // address-label sheet
      {7015, R7015},
      // inventory detail and notes texts
      {7027, R7027}, {8007, R8007}, {8011, R8011}, {9007, R9007},
  };
}

ExitTable g_table = default_exit_table();
ModuleReset g_reset{"WTKED63", [] { g_table = default_exit_table(); }};

struct FormResets {
  std::vector<std::pair<const char*, FormResetFn>> fns;
};
// A function-local static, so the list exists as soon as a module registers, even from the
// constructor of a static object that runs before this file's own globals are set up.
FormResets& form_resets() {
  static FormResets r;
  return r;
}
FormResets& form_ends() {
  static FormResets r;
  return r;
}

}  // namespace

// Walks kCodes, not the built exits: a function whose code is missing from kCodes does not reach
// the table. A new exit therefore needs an entry in both lists.
ExitTable default_exit_table() {
  ExitTable t;
  ExitTable built = built_exits();
  for (int code : kCodes) {
    auto it = built.find(code);
    t[code] = it != built.end() ? it->second : MapExit(placeholder);
  }
  return t;
}

// With the two lists as they stand, each code of kCodes has its function and the result is empty.
std::vector<int> placeholder_exits() {
  std::vector<int> out;
  ExitTable built = built_exits();
  for (int code : kCodes)
    if (!built.count(code)) out.push_back(code);
  return out;
}

const ExitTable& exit_table() { return g_table; }

// After the swap the by-value parameter holds the former table, which goes back to the caller for
// a later restore.
ExitTable set_exit_table(ExitTable table) {
  std::swap(table, g_table);
  return table;
}

void WTKED63(MapInts& MI, MapTexts& MS) {
  const int code = MI[0];
  auto it = g_table.find(code);
  // The second test catches an entry holding an empty function, which a table put in place from
  // outside may contain; calling it would throw.
  if (it == g_table.end() || !it->second) {
    platform::screen().clear(colour_attribute(14, 0));
    // The zeros in front pad short codes: 16 becomes "000016", cut to "0016".
    std::string text = "********* Fase" + str(MI[46]) + " : routine R" + right("0000" + number_text(code), 4) +
                       " non prevista";
    print_at(1, 1, text, 14, 0);
    // This call must not return, since the code below dereferences the iterator, which may be the
    // end of the table.
    end_suite(1, text);
  }
  // A copy, so that an exit that changes the table does not pull itself away.
  MapExit fn = it->second;
  fn(MI, MS);
}

// Duplicates are not filtered: a function registered twice runs twice.
void register_form_reset(const char* module, FormResetFn fn) { form_resets().fns.emplace_back(module, fn); }

// Runs in registration order, which across modules follows static construction, so one reset must
// not rely on another. A reset must not register a further one either, as growing the vector would
// break this loop.
void reset_form_state() {
  for (auto& [name, fn] : form_resets().fns) fn();
}

void register_form_end(const char* module, FormResetFn fn) { form_ends().fns.emplace_back(module, fn); }

void end_form_state() {
  for (auto& [name, fn] : form_ends().fns) fn();
}

}  // namespace vardo
