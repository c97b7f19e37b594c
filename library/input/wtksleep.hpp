// Waiting a limited time for a key.
#pragma once

namespace vardo {

// Waits at most |t| seconds for Enter, Esc, F5, F6, Up or Down (codes -1, 11,
// 5, 6, 14, 22), any other key (-1) or, when t > 0, a press of the left
// mouse button (-1). t returns the code, 0 when the time ran out. The
// type-ahead buffer is not emptied: only the key that ends the wait is taken.
// The wait lasts its whole length also when it runs across midnight.
void WTKSLEEP(float& t);

}  // namespace vardo
