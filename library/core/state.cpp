/*
 * Holds the single instance of both shared blocks; a reset assigns fresh values in place, so
 * references obtained earlier stay valid.
 */
#include "library/core/state.hpp"

namespace vardo {

namespace {
SharedState g_state;
LibraryBlock g_lib;
}  // namespace

SharedState& state() { return g_state; }
LibraryBlock& lib() { return g_lib; }

void reset_state() { g_state = SharedState{}; }
void reset_library_block() { g_lib = LibraryBlock{}; }

}  // namespace vardo
