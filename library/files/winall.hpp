// The common (All-Users) profile folder.
#pragma once
#include <string>

namespace vardo {

// WINALL$(): the common profile folder, with a final "\". With WPATH "%" or
// "£" it is the profile folder that WINDESK$ finds in that mode. Otherwise the
// desktop folder is found (mode "#") and turned into its shared folder: a
// folder without "\DESKTOP" gives its drive root; else the folder is cut after
// the "\" before "DESKTOP"; a folder with "\PUBLIC" or "\ALLUSE~1" stays so; one
// with a single "\" after its drive root (the Windows folder itself) gets
// "ALLUSE~1\"; a folder that cannot be entered gives its drive root; nothing at
// all gives "C:\". WFIELD and WPATH are left as they were; SE := 100 when no
// file can be made in the folder returned, else 0.
std::string WINALL();

}  // namespace vardo
