// Map files for the tests of the entry-map interpreter: lines made of a screen
// image (cut or padded to 80 columns) and statements, written into the suite
// folder of the scratch installation and opened as the print manager opens them.
#pragma once
#include <string>
#include <vector>

#include "library/core/basic.hpp"
#include "platform/dosfile.hpp"
#include "tests/support/fixture.hpp"

namespace vardo::test {

// A map line: the image in columns 1-80, the statements from column 81.
inline std::string map_line(const std::string& image, const std::string& statements = {}) {
  return pad(image, 80) + statements;
}

// The file's bytes: CR LF after each line, the end mark after the last.
inline std::string map_file(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& l : lines) out += l + "\r\n";
  return out + "\x1a";
}

// The prelude that names the index for channel 3 and a virtual file 5.
inline std::vector<std::string> prelude() {
  return {map_line("", "F30008VARDOMAP.IND"), map_line("", "F50080")};
}

// Writes C:\VARDO\VARDOMAP and opens it on channel 3 for binary reading.
inline void open_map(const std::vector<std::string>& lines, int channel = 3) {
  namespace dosfile = platform::dosfile;
  if (dosfile::is_open(channel)) dosfile::close(channel);
  dosfile::replace("C:\\VARDO\\VARDOMAP", map_file(lines));
  dosfile::open(channel, "C:\\VARDO\\VARDOMAP", dosfile::Mode::Binary, 2048, dosfile::Access::Read,
                dosfile::Share::DenyNone);
}

}  // namespace vardo::test
