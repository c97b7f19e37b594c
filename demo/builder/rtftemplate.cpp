// The writer of RTF templates (source kind ".rtf"): VARDORTF and its kind.
//
// Source: "#" comment lines, "@target DOSPATH", then sections:
//   @section NAME FORM    the section's start line ("@" + NAME (8) + " " +
//                         FORM (2) + "01" + 66 "-"; NAME STAMPE with FORM 01
//                         is the section for any print)
//   ...RTF lines...       as they are (ASCII only)
//   @report               the line where the report's text goes ("02")
//   ...RTF lines...
//   @end                  the section's end line ("**")
// The file is written with CR LF line ends. The writer checks that each
// section has its three lines in order, that its RTF, read around the report,
// opens and closes its groups in balance, and that nothing follows the
// section for any print (the first section that fits a print is taken).
#include <string>

#include "demo/builder/demobuild.hpp"
#include "library/core/basic.hpp"

namespace vardo::demo {
namespace {

std::string marker_line(const std::string& key, const char* part) { return key + part + string_of(66, '-'); }

}  // namespace

void write_rtf_templates(const std::string& text, const std::string& where, const Output& out) {
  std::string target, bytes, key;
  enum { Outside, Head, Tail } at = Outside;
  int depth = 0, n = 0, sections = 0;
  bool generic = false;
  for (const std::string& raw : source_lines(text)) {
    ++n;
    const std::string w = where + ":" + std::to_string(n);
    if (!raw.empty() && raw[0] == '#') continue;
    const std::string line = rtrim(raw);
    if (line.rfind("@target ", 0) == 0) {
      target = trim(line.substr(8));
      continue;
    }
    if (target.empty()) throw BuildError(w + ": @target comes first");
    if (line.rfind("@section ", 0) == 0) {
      if (at != Outside) throw BuildError(w + ": a section inside a section");
      if (generic) throw BuildError(w + ": no section can follow the one for any print (STAMPE 01)");
      const std::string rest = trim(line.substr(9));
      const size_t blank = rest.find(' ');
      const std::string name = rest.substr(0, blank);
      const std::string form = blank == std::string::npos ? "" : trim(rest.substr(blank));
      if (name.empty() || name.size() > 8 || form.size() != 2)
        throw BuildError(w + ": '@section NAME FORM' with a name of 1-8 characters and a form of 2");
      key = "@" + pad(name, 8) + " " + form;
      generic = key == "@STAMPE   01";
      bytes += marker_line(key, "01") + "\r\n";
      at = Head;
      depth = 0;
      ++sections;
      continue;
    }
    if (line == "@report") {
      if (at != Head) throw BuildError(w + ": @report outside a section's head");
      bytes += marker_line(key, "02") + "\r\n";
      at = Tail;
      continue;
    }
    if (line == "@end") {
      if (at != Tail) throw BuildError(w + ": @end without @report");
      if (depth != 0) throw BuildError(w + ": the section's groups do not close (" + std::to_string(depth) + " open)");
      bytes += marker_line(key, "**") + "\r\n";
      at = Outside;
      continue;
    }
    if (line.empty()) continue;
    if (at == Outside) throw BuildError(w + ": RTF outside a section");
    if (line[0] == '@') throw BuildError(w + ": a line of RTF may not begin with '@'");
    for (size_t i = 0; i < line.size(); ++i) {
      const auto c = static_cast<unsigned char>(line[i]);
      if (c >= 128 || c < 32) throw BuildError(w + ": RTF lines are plain ASCII");
      if (line[i] == '\\') {
        ++i;  // a control symbol such as \{ does not open a group
      } else if (line[i] == '{') {
        ++depth;
      } else if (line[i] == '}') {
        if (--depth < 0) throw BuildError(w + ": '}' closes a group that is not open");
      }
    }
    bytes += line + "\r\n";
  }
  if (at != Outside) throw BuildError(where + ": the last section has no @end");
  if (target.empty()) throw BuildError(where + ": no @target");
  if (sections == 0) throw BuildError(where + ": no section");
  out.write(target, bytes, where);
}

}  // namespace vardo::demo
