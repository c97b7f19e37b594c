// Which workstation and process made a file: a tag that names both, for the
// temporary and probe files that a process makes in a shared folder, so that
// two processes never pick the same name and a file left by a process that was
// killed can be told from a live one.
#pragma once
#include <string>
#include <string_view>

namespace platform::process {

// "<host>.<pid>": this host's name (letters, digits and "-" only, other
// characters as "-", "LOCALHOST" when it has none), a dot and the process id.
std::string tag();

// Whether the process a tag names is gone: the tag names this host and a
// process id that no longer runs here. A tag of another host, or one that does
// not parse, is never gone (that workstation alone knows).
bool gone(std::string_view tag);

}  // namespace platform::process
