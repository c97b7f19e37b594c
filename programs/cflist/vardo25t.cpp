#include "programs/cflist/vardo25t.hpp"

#include "library/core/state.hpp"

namespace vardo::cflist {

// No file is written yet: the run ends normally.
void TELEMATIC() { state().SE = 0; }

}  // namespace vardo::cflist
