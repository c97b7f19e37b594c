#include "programs/printmgr/formstub.hpp"

#include "library/core/state.hpp"
#include "programs/printmgr/vdoniv.hpp"

namespace vardo::formstub {
namespace {

int every_map(const std::string&) { return -1; }
void form_unchanged(int) { state().SE = 0; }

}  // namespace

MapLookup map_lookup = every_map;
FormStep form_step = form_unchanged;
NotesFiles notes_files = VDONIV;

}  // namespace vardo::formstub
