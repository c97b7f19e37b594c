// The writer of the groups file of linked firms (tables/*.col): a text file
// of CR LF lines ended by CHR(26), as the system writes it.
//
// Source lines ("#" starts a comment):
//   @target C:\VARDO\VARDOCOL.USE
//   then the file's lines as they are: its two heading lines (they begin with
//   "-"), then one group line per head firm: the head's key nnn.nnn and a
//   blank, then the members' keys separated by ","
// A group line is checked: keys of three digits, a point and three digits,
// the separators in their places, no key twice, at least one member.
#include <set>

#include "demo/builder/demobuild.hpp"
#include "library/core/basic.hpp"

namespace vardo::demo {
namespace {

bool digit(char c) { return c >= '0' && c <= '9'; }

void check_group_line(const std::string& line, const std::string& where) {
  if (line.size() < 15 || (line.size() + 1) % 8 != 0)
    throw BuildError(where + ": a group line is a key and members of 8 characters each: '" + line + "'");
  std::set<std::string> keys;
  for (size_t at = 0; at < line.size(); at += 8) {
    std::string key = line.substr(at, 7);
    for (size_t i = 0; i < 7; ++i)
      if (i == 3 ? key[i] != '.' : !digit(key[i])) throw BuildError(where + ": '" + key + "' is not a firm key nnn.nnn");
    if (at > 0 && line[at - 1] != (at == 8 ? ' ' : ','))
      throw BuildError(where + ": the separator before '" + key + "' must be " + (at == 8 ? "a blank" : "a comma"));
    if (!keys.insert(key).second) throw BuildError(where + ": firm " + key + " twice in its group");
  }
}

}  // namespace

void write_groups(const std::string& text, const std::string& where, const Output& out) {
  std::string target, bytes;
  int n = 0;
  for (const std::string& raw : source_lines(text)) {
    ++n;
    const std::string w = where + ":" + std::to_string(n);
    std::string line = rtrim(raw);
    if (!line.empty() && line[0] == '#') continue;
    if (line.rfind("@target ", 0) == 0) {
      target = trim(line.substr(8));
      continue;
    }
    if (line.empty()) continue;
    if (target.empty()) throw BuildError(w + ": @target comes first");
    if (line[0] != '-') check_group_line(line, w);
    bytes += source_cp437(line, w) + "\r\n";
  }
  if (target.empty()) throw BuildError(where + ": no @target");
  out.write(target, bytes + "\x1A", where);
}

}  // namespace vardo::demo
