// VPR$: a journal position stepped by rows.
#pragma once
#include <string>

namespace vardo {

// pos = six digits vvpprr (volume, page 01-99, row 01-25); n rows forward
// (n > 0) or back (n < 0), one row at a time. Forward, row 25 is followed by
// row 01 of the next page, page 99 by page 01 of the next volume, volume 99
// by volume 01; back the other way round. A pos that is not six characters
// beginning with a digit gives "".
std::string VPR(const std::string& pos, int n);

}  // namespace vardo
