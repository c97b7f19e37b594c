#include "programs/printmgr/formstub.hpp"

#include "library/core/state.hpp"

namespace vardo::formstub {
namespace {

int every_map(const std::string&) { return -1; }
void form_unchanged(int) { state().SE = 0; }
void no_notes() {}

}  // namespace

MapLookup map_lookup = every_map;
FormStep form_step = form_unchanged;
NotesFiles notes_files = no_notes;

}  // namespace vardo::formstub
