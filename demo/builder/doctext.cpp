/*
 * Turns the readable lines of a text into the finished file's bytes: build_document_text parses
 * and checks them and hands back the target path through an optional pointer, and
 * write_document_text insists on that path before it writes.
 */
#include "demo/builder/doctext.hpp"

#include "demo/builder/demobuild.hpp"
#include "library/core/basic.hpp"

namespace vardo::demo {
namespace {

constexpr size_t kWidth = 80;

}  // namespace

std::string build_document_text(const std::string& text, const std::string& where, std::string* target) {
  std::string tgt, bytes;
  int n = 0;
  for (const std::string& raw : source_lines(text)) {
    ++n;
    const std::string w = where + ":" + std::to_string(n);
    if (raw.rfind("@target ", 0) == 0) {
      tgt = trim(raw.substr(8));
      continue;
    }
    if (raw.empty() || raw[0] != '|') {
      if (trim(raw).empty() || trim(raw)[0] == '#') continue;
      throw BuildError(w + ": a text line begins with \"|\"");
    }
    const std::string line = decode_record_line(rtrim(raw.substr(1)), w);
    // The length is taken after decoding, so "\xNN" counts as one character and not as the four
    // typed in the source.
    if (line.size() > kWidth) throw BuildError(w + ": longer than 80 characters");
    bytes += line + "\r\n";
  }
  if (target) *target = tgt;
  return bytes + "\x1a";
}

void write_document_text(const std::string& text, const std::string& where, const Output& out) {
  std::string target;
  const std::string bytes = build_document_text(text, where, &target);
  if (target.empty()) throw BuildError(where + ": no @target");
  out.write(target, bytes, where);
}

}  // namespace vardo::demo
