// VDORSX: the list of the firm folders of the archive root.
//
// The firm folders lie side by side in the archive root (the current folder
// of the current drive): "RSE" + number for the current year, "RSP" + number
// for past years. VDORSX lists them into the text file VARDORSX, optionally
// with the firm code, the fiscal year and the firm name that each folder's
// general archive holds, sorted by any combination of folder, code and year.
// The folders are found by matching the archive root's sub-folders against a
// DOS name pattern: no command runs.
//
// VARDORSX and its work files VARDORSX.TMP and VARDORSX.TM2 are work files of
// the workstation (platform/dospath.hpp): they are opened by their bare names
// and live in the workstation's work folder. VARDORSX is a text file of lines
// of 39 characters + CR LF (also read as a random file of 41-byte records):
//    1-8   folder name: "RS" + "E" or "P" + two letters or digits + three digits
//   10-15  firm code of the folder's archive (record 1 columns 3-8), "??????"
//          when not six digits; with option "2" or "3"
//   17-18  fiscal year: record 1 columns 92-93 when 88-89 are above "00", else
//          18-19 when 14-15 are above "00", else "??"; with option "3"
//   20-39  with the names: record 1 columns 112-128 + record 2 columns 9-11,
//          blanked from the first "/"
//
// VDORSX(opt, sel):
//   sel  "N": every folder, with the names; a text ending "@N": the same with
//        the names; otherwise a folder pattern of up to 8 characters that
//        replaces the start of "RS??????"; a text longer than 9 characters ends
//        with a year ("." + two digits: only lines of that year are kept)
//   opt  digits read from the last to the first; "2" or "3" anywhere asks for
//        the archive data; each digit is one sort pass, so the first digit is
//        the main key: "1" folder, "2" firm code, "3" four-digit year ("19" +
//        yy when yy is above "50", else "20" + yy); "0" deletes "VARDOARC.*"
//        in every listed folder
// Out: SHOWN the step that failed (1-2 first copy, 3-4 archive pass, 5-7 sort
// passes, 8-9 names, 11 list missing, 12 old list not deletable), 10 when no
// folder was found, 99 when an error was trapped (an archive that cannot be
// opened is trapped and left out of the list), else 0. SE the failed step's
// status, otherwise the last trapped error (a sharing refusal, 70 or 75, is
// kept before any other), otherwise 0. A failed step or an empty list leaves
// no VARDORSX file. The outcome is shown on the message line for 2 seconds;
// Esc waiting when an error is trapped ends the call at once, without a list.
#pragma once
#include <string>

namespace vardo {

void VDORSX(std::string& opt, std::string& sel);

namespace vdorsx_detail {
// A listed folder name as the list keeps it: an 8-character name that begins
// "SE" or "SP" and ends with "." gets its lost "R" back, a first CHR(0)
// becomes "R", a "." or CHR(0) after 8 characters goes; the result is the
// name left-aligned in 39 characters, or "" when it is not a firm folder name.
std::string folder_line(std::string name);
}  // namespace vdorsx_detail

}  // namespace vardo
