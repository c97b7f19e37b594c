// LFILE(path$, size#): the summed size in bytes of every file that the path
// (DOS wildcards allowed in the file name) names, read from a DIR listing in
// DATMSG (left in place). On any error of the listing size is 0 and SE the
// error number, else SE is 0.
#pragma once
#include <string>
#include <vector>

namespace vardo::balance {

void LFILE(const std::string& path, double& size);

// The sum that LFILE takes from one listing line by line: a line counts when
// it has a date separator "/" (else ".") in columns 13-31 and the same one
// three columns on, begins with the name pattern and holds the extension
// pattern from column 10; its size is the number in the nine columns that
// start twelve before the separator. `file` is the file-name part of the path.
double listed_size(const std::vector<std::string>& lines, const std::string& file);

}  // namespace vardo::balance
