// Making a folder.
#pragma once
#include <string>

namespace vardo {

// MD(path$): when a file of that name exists (the name with "." appended when
// it holds no ".", so that a name without extension is meant), the file is
// deleted; then the folder is made. Every failure is ignored: a folder that
// cannot be made is simply not there afterwards.
void MD(std::string& path);

}  // namespace vardo
