// A pause that a key press ends early.
#pragma once

namespace vardo {

// Waits up to `seconds` by the time of day (also across midnight); a key in
// the type-ahead buffer ends the wait at once and stays there.
void pause_or_key(double seconds);

}  // namespace vardo
