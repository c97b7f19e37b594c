#include "programs/cflist/vardo25l.hpp"

#include "library/core/state.hpp"

namespace vardo::cflist {

// No list is printed yet: the run ends normally.
void LISTS() { state().SE = 0; }

}  // namespace vardo::cflist
