/*
 * Copies source lines to the output bytes and checks their block structure on the way. Each header
 * line opens a Block, and the definition lines after it raise that block's counters. A block can
 * be judged only once it is complete, so check runs at the next header and once more after the
 * last line. The output is written last, so a failed check leaves nothing written by this code.
 */
#include "demo/builder/exportdefs.hpp"

#include <vector>

#include "library/core/basic.hpp"

namespace vardo::demo {
namespace {

struct Block {
  std::string header;
  int line = 0;
  int defs = 0, layouts = 0, pairs_lines = 0;
};

void check(const Block& b, const std::string& where) {
  std::string w = where + ":" + std::to_string(b.line);
  // defs counts the layout line too, so the limit of 50 leaves room for 24 pattern and template
  // pairs.
  if (b.defs > 50) throw BuildError(w + ": more than 50 definition lines");
  if (b.layouts != 1) throw BuildError(w + ": a block needs one column layout line (\"|...\")");
  if (b.pairs_lines % 2 != 0) throw BuildError(w + ": a pattern line without its template line");
}

}  // namespace

void write_export_definitions(const std::string& text, const std::string& where, const Output& out) {
  std::string target, bytes;
  std::vector<Block> blocks;
  int n = 0;
  for (const std::string& line : source_lines(text)) {
    ++n;
    if (!line.empty() && line[0] == '#') continue;
    std::string w = where + ":" + std::to_string(n);
    if (line.rfind("@target ", 0) == 0) {
      target = trim(line.substr(8));
      continue;
    }
    if (target.empty()) throw BuildError(w + ": @target comes first");
    std::string rec = decode_record_line(rtrim(line), w);
    bytes += rec + "\r\n";
    // An empty line is already in the bytes but counts towards no block.
    if (rec.empty()) continue;
    if (rec[0] == '@') {
      if (rec.size() < 12 || rec[9] != ' ') throw BuildError(w + ": a header line is \"@\" + name (8) + \" \" + form (2)");
      if (!blocks.empty()) check(blocks.back(), where);
      blocks.push_back(Block{rec, n});
      continue;
    }
    if (blocks.empty()) throw BuildError(w + ": a definition line before the first header line");
    if (trim(rec).empty()) continue;
    Block& b = blocks.back();
    ++b.defs;
    if (rec[0] == '|')
      ++b.layouts;
    else
      ++b.pairs_lines;
  }
  if (!blocks.empty()) check(blocks.back(), where);
  if (target.empty()) throw BuildError(where + ": no @target");
  out.write(target, bytes, where);
}

}  // namespace vardo::demo
