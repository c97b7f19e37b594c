// The availability checks of a chosen print: may the print run for the
// current firm at all?
//
// Read: the chosen line (record columns 44 on: class letter 59, enabling flag
// 60-61, availability letter 63), the firm status record FIRM(k) and FIRM(1),
// CA 28-29 (year) and 237, P22 (0 = journal not re-sorted), FIRMDISK, SQCHK,
// REGIME, FIRMDIR position 5 (archive kind), CALLPGM, MASSCNT and WROW
// 365-366 (the firm record copy of an earlier parameter step of the run).
// The checks run in a fixed order and each failing one writes its text into
// MSG, so the last failing check's text is the one reported; MSG "" = the
// print may run.
#pragma once
#include <string>

namespace vardo {

// What the checks leave for the print manager.
enum class CheckOutcome {
  Done,          // MSG "" (may run) or the refusal text
  ChooseAgain,   // a Lire-only print asked for without the menu: draw the menu instead
};

// `k` the firm's element of FIRM; `created` the status record was created
// for the run (every enabling flag then counts as set); a check that finds
// no firm loaded sets it, so that the record is emptied at the end of the run.
// `kept_key` -4 for a run without the menu screen.
CheckOutcome check_print(const std::string& line, int k, bool& created, int kept_key);

// The regime table: six characters per REGIME 0-6, the availability digits
// that the regime allows.
inline constexpr const char* kRegimeTable = "        1578  1579   267  4567  3567  4567";

}  // namespace vardo
