// The writer of plain text files of the suite (source kind ".txt"): the
// source's lines as they stand, in code page 437, each ended by CR LF, written
// whole to every "@copy" target.
//
// Source: "#" comment lines and "@copy DOSPATH" lines (before the text), then
// the text. A text line that must begin with "#" or "@copy" is written with
// a "\" in front of it, which is dropped.
#include <string>
#include <vector>

#include "demo/builder/demobuild.hpp"
#include "library/core/basic.hpp"

namespace vardo::demo {

void write_text_file(const std::string& text, const std::string& where, const Output& out) {
  std::vector<std::string> targets;
  std::string bytes;
  int n = 0;
  for (const std::string& line : source_lines(text)) {
    ++n;
    const std::string w = where + ":" + std::to_string(n);
    if (!line.empty() && line[0] == '#') continue;
    if (line.rfind("@copy ", 0) == 0) {
      if (!bytes.empty()) throw BuildError(w + ": @copy comes before the text");
      targets.push_back(trim(line.substr(6)));
      continue;
    }
    if (targets.empty()) throw BuildError(w + ": @copy comes first");
    bytes += source_cp437(!line.empty() && line[0] == '\\' ? line.substr(1) : line, w) + "\r\n";
  }
  if (targets.empty()) throw BuildError(where + ": no @copy target");
  for (const std::string& t : targets) out.write(t, bytes, where);
}

}  // namespace vardo::demo
