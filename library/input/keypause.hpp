// The pause that a key press ends early: every "wait N seconds (a key ends
// the wait)" of the library goes through pause_or_key.
#pragma once

namespace vardo {

// Waits up to `seconds` by the time of day (also across midnight); a key in
// the type-ahead buffer ends the wait at once and stays there for the caller.
// A mouse click does not end it (the click stays pending for the caller too).
void pause_or_key(double seconds);

}  // namespace vardo
