// WTKXCOP2(src$, dst$): copies a file with XCOPY, its file-or-folder question
// answered from XCOMSG, and accepts the copy only when the target has the
// source's size (LFILE). dst is a file, or a folder ending in "\", optionally
// followed by " >NUL" or " >" + a file for XCOPY's output (NUL becomes
// NULMSG); it is rewritten with the command tail that was run.
//
// SE on return: 0 copied; 99 copied, but XCOPY wrote on the message line (the
// caller treats it as copied and resets SE); 100 bad name; 101 the old target
// could not be deleted; 102 source missing or empty; 103 copy not verified
// after three more runs; 104 XCOPY counted files copied yet the copy does not
// verify. On failure "*XCOPY: " + the reason stays on the message line.
#pragma once
#include <string>

namespace vardo::balance {

void WTKXCOP2(std::string& src, std::string& dst);

}  // namespace vardo::balance
