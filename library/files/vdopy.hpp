// Copying a file, with optional verification, and its message.
#pragma once
#include <string>

namespace vardo {

// VDOPY(source$, target$): copies the file source$ to target$.
//   - Each name runs up to its first "/", "<" or ">", trailing blanks removed.
//     An empty target, or one ending with ":" or "\", takes the source's file
//     name; a target without any "." gets one (no extension).
//   - "/V" in either argument (any case) turns verification on: every block is
//     read back from both files and, when they differ, written again, up to
//     four attempts a block; each difference counts as a correction.
//   - ">NUL" in the target argument is quiet mode: no message on success.
//   - Blocks of 8192 bytes; WMODE above 1023 sets another block size for the
//     rest of the program run (WMODE := 0).
// The source is opened exclusive, an empty one counting as missing (open mode
// 88); the target exclusive and made empty (89), so a target that names the
// source's own file is refused with 70. After a failed copy the target is
// deleted when this copy had made it, never a file that was there and could
// not be opened (the source itself included). A block that still reads back
// differently after its fourth attempt fails the copy with 57.
// SE on return: 0; the source open's status (108: missing or empty); the
// target open's status (plus 100 when above 100); the run-time error of the
// copy (57, 61, ...); the last error when the clean-up had to give up. The
// message goes to the message line (WTKED100) with, after a failure, a wait of
// 3 seconds that a key ends. WFG := 0.
void VDOPY(std::string& source, std::string& target);

}  // namespace vardo
