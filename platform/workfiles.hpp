// Files of the workstation's work folder on the system's channels, and the
// deletions the sorts and the account index need.
//
// The system keeps its fixed-name work files (RWKSORT1, ...) in its current
// folder; here they live in the work folder of the workstation
// (dospath::workdir()), so that two workstations never share one. The work
// folder is not on one of the installation's drives, so a work file is opened
// by its bare name through open() below, which hands the channel layer a DOS
// name of the work folder for the duration of the open only.
#pragma once
#include <string>
#include <string_view>

#include "platform/dosfile.hpp"

namespace platform::workfiles {

// Opens the work file `name` (a bare DOS name, "RWKSORT1") on `channel`, as
// dosfile::open does. Throws RuntimeError: 76 when no work folder is set,
// 64 for a name with a folder part, else what dosfile::open throws.
void open(int channel, std::string_view name, dosfile::Mode mode, int reclen);

// Deletes every file of the work folder whose name matches the DOS wildcard
// `pattern` ("RWKSORT*.*"); other folders are never touched. Returns how many
// were deleted. Throws RuntimeError when a matching file cannot be deleted.
int kill(std::string_view pattern);

// Deletes the file of a DOS path when it exists. Refused with 55 while one of
// our own channels holds it. Throws RuntimeError when it cannot be deleted.
void remove(std::string_view dos_path);

// DOS wildcard matching of one file name, ignoring ASCII case: the name part
// and the extension are matched separately, "*" matches the rest of its part,
// "?" one character or none at the end of its part; "*.*" also matches a
// name without a dot.
bool wildcard_match(std::string_view pattern, std::string_view name);

}  // namespace platform::workfiles
