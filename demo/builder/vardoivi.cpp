// Writer of the ventilation table VARDOIVI (".ivi" sources): a text file of
// lines ending in CR LF, read by the ventilation step VDOIVI.
//
// Source lines (after "@target C:\VARDO\VARDOIVI"):
//   section causals TITLE      a section of causal ranges
//   section rates TITLE        a section of rate lists
//   A|V YY|** NNN-NNN ...      causal section: purchases (A) or takings (V) of
//                              year YY (or every year), causal ranges
//   A|V YY|** I=CC ...         rate section: rate index I (1-22) stands for the
//                              rate code CC; the other indexes are 00 (not ventilated)
// Lines written:
//   section   "-" x 13, the letter "c" or "a" at column 14, a blank and the title
//   causals   column 1 the kind, 10-11 the year, from 14 groups "NNN-NNN "
//   rates     column 1 the kind, 10-11 the year, from 14 22 fields "CC "
// Within a section the reader takes lines up to the first one of exactly its
// year, so the lines of every year ("**") come before those of single years.
#include <string>
#include <vector>

#include "demo/builder/demobuild.hpp"
#include "library/core/basic.hpp"

namespace vardo::demo {
namespace {

bool digits_only(const std::string& s, size_t n) {
  if (s.size() != n) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

std::vector<std::string> words(const std::string& line) {
  std::vector<std::string> out;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && line[i] == ' ') ++i;
    size_t j = line.find(' ', i);
    if (j == std::string::npos) j = line.size();
    if (j > i) out.push_back(line.substr(i, j - i));
    i = j;
  }
  return out;
}

}  // namespace

void write_vardoivi(const std::string& text, const std::string& where, const Output& out) {
  std::string target, bytes;
  char section = 0;
  int n = 0;
  for (const std::string& raw : source_lines(text)) {
    ++n;
    const std::string w = where + ":" + std::to_string(n);
    std::string line = trim(raw);
    if (line.empty() || line[0] == '#') continue;
    if (line.rfind("@target ", 0) == 0) {
      target = trim(line.substr(8));
      continue;
    }
    if (target.empty()) throw BuildError(w + ": @target comes first");
    std::vector<std::string> f = words(line);
    std::string row;
    if (f[0] == "section") {
      if (f.size() < 2 || (f[1] != "causals" && f[1] != "rates"))
        throw BuildError(w + ": section causals|rates TITLE");
      section = f[1] == "causals" ? 'c' : 'a';
      size_t t = line.find(f[1]) + f[1].size();
      row = string_of(13, '-') + section + " " + source_cp437(trim(line.substr(t)), w);
    } else {
      if (!section) throw BuildError(w + ": a data line before the first section");
      if ((f[0] != "A" && f[0] != "V") || f.size() < 3) throw BuildError(w + ": A|V YY|** then the data");
      if (f[1] != "**" && !digits_only(f[1], 2)) throw BuildError(w + ": the year is two digits or **");
      row = pad(f[0], 9) + f[1] + "  ";
      if (section == 'c') {
        for (size_t i = 2; i < f.size(); ++i) {
          const std::string& g = f[i];
          if (g.size() != 7 || g[3] != '-' || !digits_only(g.substr(0, 3), 3) || !digits_only(g.substr(4), 3) ||
              g.substr(0, 3) > g.substr(4))
            throw BuildError(w + ": a causal range is NNN-NNN, the lower bound first");
          if ((g[0] >= '5') != (g[4] >= '5') || (g[0] >= '5' && g[0] != g[4]))
            throw BuildError(w + ": a range does not cross a hundred from 500 on");
          row += g + " ";
        }
      } else {
        std::vector<std::string> fields(22, "00");
        for (size_t i = 2; i < f.size(); ++i) {
          size_t eq = f[i].find('=');
          std::string index = eq == std::string::npos ? "" : f[i].substr(0, eq);
          std::string code = eq == std::string::npos ? "" : f[i].substr(eq + 1);
          if (index.empty() || index.size() > 2 || !digits_only(index, index.size()) || !digits_only(code, 2))
            throw BuildError(w + ": a rate is I=CC");
          int k = std::stoi(index);
          if (k < 1 || k > 22) throw BuildError(w + ": rate indexes run from 1 to 22");
          fields[static_cast<size_t>(k - 1)] = code;
        }
        for (const std::string& c : fields) row += c + " ";
      }
    }
    bytes += row + "\r\n";
  }
  if (target.empty()) throw BuildError(where + ": no @target");
  out.write(target, bytes, where);
}

}  // namespace vardo::demo
