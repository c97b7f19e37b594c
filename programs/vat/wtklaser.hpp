// WTKLASER: a finished print file printed over the preprinted-form overlays
// of a PCL laser printer (model, print file, port 1-3; a negative port is a
// job of a mass run), and WTKLAST, which appends the closing sequence.
//
// The job state of a mass run lies at positions 39-40 of VARDOUPP.TMP (work
// folder): 0 the first job, "-1" a later one, "-2" or "L" at 39 the last.
// Only the first job loads the soft fonts of VARDOLAS\ ("-1" is written once
// they went out, so that a job that could not send them leaves them to the
// next), only the last appends the closing sequence (a single run does both).
// A state file shorter than 40 characters is not used: the job is a middle
// one that loads the fonts and leaves the file as it is.
//
// Returns true when the job went out whole: the print file is then deleted.
// When anything failed (a port digit outside 1-3, a device error, the queue
// refusing the job) the file is kept and false returned. An empty file name
// has no file to close or delete.
#pragma once
#include <string>

namespace vardo {

bool WTKLASER(std::string& model, std::string& file, int& port);
// Appends ESC "*c0F" ESC "E" (soft fonts deleted, printer reset) as one line.
void WTKLAST(std::string& file);

}  // namespace vardo
