// A pause of a given length.
#pragma once

namespace vardo {

// Waits t seconds by the time of day (its whole length also across
// midnight), then empties the type-ahead buffer: keys typed meanwhile are
// dropped.
void WTKWAIT(float t);

}  // namespace vardo
