// Whether a drive holds exactly the installation set.
#pragma once
#include <string>

namespace vardo {

// DRCO(d$) -> -1 / 0, d by reference: 0 when the drive test DRX fails on the
// drive of d's first character; otherwise d := DRCP$(d) and the answer says
// whether the files of that folder are exactly the installation set:
//   root "X:\"               INSTALLA.EXE, VARDOPIA.EXE, VARDOARJ.EXE and
//                            VARDODP1.ARJ, all four, and no other file
//   folder "X:\VARDO_CD\"    VARDOPIA.EXE, VARDOARJ.EXE, VARDODP1.ARJ,
//                            VARDODP2.ARJ and VARDODP3.ARJ, all five, and
//                            INSTALLA.EXE or not; no other file
// Names are matched without regard to case; folders do not count. Never fails.
int DRCO(std::string& d);

}  // namespace vardo
