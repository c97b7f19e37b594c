// The word processor's global template: NORMAL.DOT replaced by the suite's
// template in the template folders of the running Windows version, the
// user's own kept as NORMAL.SAV, or put back from it (see macrofolders.hpp
// for how the folders are found).
#pragma once

namespace vardo {

// WTKED054: WMODE 0 installs (the source file VARDODP0 of the current folder
// copied quietly as NORMAL.DOT, the user's NORMAL.DOT saved once as
// NORMAL.SAV); 1 installs without the follow-up message when it succeeds;
// any other value puts NORMAL.SAV back as NORMAL.DOT; -1 ignores WMASK. A
// folder in WMASK is the only place acted on. A folder whose template cannot
// be saved is left untouched. Out: WMASK the first folder acted on + "\" when
// it was empty; SE the error of the last failing step (0 when none, also when
// there is nothing to do).
void WTKED054();

}  // namespace vardo
