// VDOBOL: the page and line of every printed journal position of a final
// run, and their transfer into the journal at its end.
//
// page > 0, record mode: after each printed line of a final run, with the
// page and line it was printed on. page <= 0, transfer mode: once at the end.
// Until the work file lands this records nothing.
#pragma once

namespace vardo::books {

void VDOBOL(float& page, float& line);

}  // namespace vardo::books
