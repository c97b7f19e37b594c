// Writer of the withholding tax-code table VARDOARA (".ara" sources): a text
// file of lines ending in CR LF, read by VDOARA.
//
// Source lines: "#" comments of the source, "@target C:\VARDO\VARDOARA", then
// the table's lines as they stand (code page 437). Lines that begin with "*"
// or a digit are the table's entries, every other line (a blank first) is a
// comment of the table itself. The writer checks what the reader relies on:
// at most 64 characters a line, at most 20 entries, an entry's code of four
// digits or "*" in column 1, its date (columns 6-13) eight digits when given.
#include <cctype>
#include <string>

#include "demo/builder/demobuild.hpp"

namespace vardo::demo {
namespace {

constexpr size_t kWidth = 64;
constexpr int kEntries = 20;

bool digits(const std::string& s) {
  for (char c : s)
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  return !s.empty();
}

}  // namespace

void write_vardoara(const std::string& text, const std::string& where, const Output& out) {
  std::string target, bytes;
  int n = 0, entries = 0;
  for (const std::string& raw : source_lines(text)) {
    ++n;
    const std::string w = where + ":" + std::to_string(n);
    if (!raw.empty() && raw[0] == '#') continue;
    if (raw.rfind("@target ", 0) == 0) {
      target = raw.substr(8);
      continue;
    }
    if (target.empty()) {
      if (raw.find_first_not_of(' ') == std::string::npos) continue;
      throw BuildError(w + ": a table line before @target");
    }
    const std::string line = source_cp437(raw, w);
    if (line.size() > kWidth) throw BuildError(w + ": longer than 64 characters");
    if (!line.empty() && (line[0] == '*' || std::isdigit(static_cast<unsigned char>(line[0])))) {
      if (++entries > kEntries) throw BuildError(w + ": more than 20 entries");
      if (line[0] != '*' && !digits(line.substr(0, 4))) throw BuildError(w + ": the code is not four digits");
      const std::string date = line.size() > 5 ? line.substr(5, 8) : "";
      if (date.find_first_not_of(' ') != std::string::npos && !digits(date))
        throw BuildError(w + ": the date (columns 6-13) is not YYYYMMDD");
    }
    bytes += line + "\r\n";
  }
  if (target.empty()) throw BuildError(where + ": no @target");
  out.write(target, bytes, where);
}

}  // namespace vardo::demo
