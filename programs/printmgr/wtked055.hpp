// The spreadsheet's macro workbook: VARDO.XLS copied into, or removed from,
// the spreadsheet's start-up folders (XLSTART) of the running Windows
// version (see macrofolders.hpp for how the folders are found).
#pragma once

namespace vardo {

// WTKED055: WMODE 0 installs (the source file VARDODPX of the current folder
// copied quietly as VARDO.XLS), any other value removes VARDO.XLS; below 0
// WMASK is ignored, -2 or below gives no final message. A folder in WMASK is
// the only place acted on. Out: WMASK the first folder acted on + "\" when it
// was empty; SE the error of the last failing step (0 when none, also when
// there is nothing to do: no known version or no Windows folder).
void WTKED055();

}  // namespace vardo
