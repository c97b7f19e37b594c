// PCL5: dot-matrix control codes to PCL 5 and PJL for laser printers.
//
// Reports are written with the escape codes of dot-matrix printers. The print
// driver passes every line of a laser destination through PCL5, which replaces
// each known code by its PCL 5 equivalent, turns the job prefixes that the
// report start puts before the first line (ESC ESC, ESC CHR(28), ESC CHR(29),
// ESC CHR(30)) into a PJL job header and a page set-up, and the end-of-report
// mark CHR(0) CHR(0) into a printer reset and the PJL universal exit.
//
// Program-run state: whether the first call of the run has happened and the
// font swap (after a first line with prefix T or H, condensed print selects
// face 4102). Both are reset at every program start, so that the printing
// program's own bare prefix line (the first of its run) is swallowed and the
// job header goes out once, from the print manager's first start.
#pragma once
#include <string>

namespace vardo {

// Rewrites `line` in place.
void PCL5(std::string& line);

}  // namespace vardo
