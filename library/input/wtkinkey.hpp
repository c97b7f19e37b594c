// Waiting for one of the few keys of a yes/no or browse prompt.
#pragma once

namespace vardo {

// Empties the type-ahead buffer, then waits for Enter (-1), Esc (11), F5 (5),
// Up (14) or Down (22), ignoring every other key. KEY gets the code, WKEY "".
void WTKINKEY();

}  // namespace vardo
