// STW$: the parts of a DOS path. Part 0: the folder, up to and including the
// last "\" (an empty text when there is none); any other part: the name after
// the last "\" (the whole path when there is none).
#pragma once
#include <string>

namespace vardo {

std::string STW(const std::string& path, int part);

}  // namespace vardo
