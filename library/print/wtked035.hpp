// WTKED035: delivery of a finished spool file to the spool folder.
//
// The spool location is CA 87-159 (the spool folder followed by the name of
// the spool file last started), or the first line of the marker file when
// that field is empty. The file it names, when it is still in the current
// folder and is not the new file in WFIELD, is copied quietly (VDOPY) into the
// spool folder under a temporary name and renamed into place without
// replacing anything (a copy that fails shows VDOPY's message and leaves no
// temporary file); the local file is deleted only after a complete copy (a
// stopped mass print, MASSCNT negative, discards it without copying). Then
// CA 87-159 := the folder + WFIELD and CA position 1 := "*".
//
// Whether the folder takes files is probed with a file named after this
// workstation and process. Before the named file, the delivery takes the
// local spool files that nothing names any more (a killed print's, a part
// left by a failed delivery) to the spool folder, removes empty ones and
// those already delivered, and says so on the message line.
//
// In:  WFIELD = the new spool file name ("" at the end of a report), SE.
// Out: SE unchanged; 108 when the spool folder accepts no files; the error
//      number of a copy that failed (the local file and CA 87-159 are then
//      kept, so that the next delivery tries again); at the end of a report
//      one of whose parts could not be delivered (spool_part_failed), that
//      failure's number.
// Within a running mass print whose last shown status is 104 nothing is
// delivered: the same file goes on in the next report.
#pragma once
#include <string>

namespace vardo {

void WTKED035();

// Whether `name` ends in a spool file name: "_" 12 characters from the end,
// "." 4 from the end and a digit 3 from the end.
bool ends_in_spool_name(const std::string& name);

// The spool marker file: the first file of the current folder whose name ends
// in ".UNI", as its name; "" when there is none.
std::string spool_marker();

// The spool writer's note that the delivery of a part failed when part
// `name` started: the end of that report gives `se` (a refused print).
void spool_part_failed(const std::string& name, int se);

}  // namespace vardo
