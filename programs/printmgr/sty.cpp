/*
 * Each byte is replaced in place through a small lookup table, so the line keeps its length and
 * columns stay aligned.
 */
#include "programs/printmgr/sty.hpp"

#include <iterator>

namespace vardo {
namespace {

struct Translation {
  unsigned char from;
  char to;
};

// The first ten keep themselves when the mode is not 0.
constexpr Translation kTable[] = {
    {218, '-'}, {196, '-'}, {191, '-'}, {192, '-'}, {217, '-'}, {193, '-'}, {194, '-'},
    {179, '|'}, {197, '|'}, {250, '.'}, {169, ' '}, {170, ' '},
};
// Counts table rows from the top, so reordering or inserting rows changes which characters
// survive.
constexpr int kKeptWithMode = 10;

}  // namespace

std::string STY(const std::string& line, int mode) {
  std::string out = line;
  for (char& ch : out) {
    // Where char is signed, bytes from 128 up would be negative and pass the test below unchanged.
    const auto c = static_cast<unsigned char>(ch);
    if (c <= 'z') continue;
    char to = ' ';
    for (int k = 0; k < static_cast<int>(std::size(kTable)); ++k) {
      if (kTable[k].from != c) continue;
      to = (mode != 0 && k < kKeptWithMode) ? ch : kTable[k].to;
      break;
    }
    ch = to;
  }
  return out;
}

}  // namespace vardo
