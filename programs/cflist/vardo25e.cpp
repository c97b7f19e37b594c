#include "programs/cflist/vardo25e.hpp"

#include "library/core/state.hpp"

namespace vardo::cflist {

// Nothing is extracted yet: the run goes on to its list with no document.
void EXTRACT() { state().SE = 0; }

}  // namespace vardo::cflist
