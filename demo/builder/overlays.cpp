// The writer of the laser form overlays (source kind ".pcl"): one PCL file
// for each name of the source, in the folder it names, each a frame round
// the A4 page at 300 dots an inch with the overlay's name at its top left,
// so that a page printed over it shows which overlay it got.
//
// Source: "#" comment lines, then "folder DOSPATH" and one "overlay NAME"
// line for each file.
#include <string>

#include "demo/builder/demobuild.hpp"

namespace vardo::demo {
namespace {

const std::string kEsc = "\x1b";

// A filled rule of w x h dots at x, y.
std::string rule(int x, int y, int w, int h) {
  return kEsc + "*p" + std::to_string(x) + "x" + std::to_string(y) + "Y" + kEsc + "*c" + std::to_string(w) + "a" +
         std::to_string(h) + "b0P";
}

std::string overlay(const std::string& name) {
  return kEsc + "&f0S" + rule(100, 100, 2280, 6) + rule(100, 3400, 2280, 6) + rule(100, 100, 6, 3306) +
         rule(2374, 100, 6, 3306) + kEsc + "*p150x180Y" + name + kEsc + "&f1S";
}

}  // namespace

void write_overlays(const std::string& text, const std::string& where, const Output& out) {
  std::string folder;
  for (const SourceStatement& s : source_statements(text, where)) {
    if (s.word == "folder") {
      folder = s.rest;
      if (folder.empty() || folder.back() != '\\') folder += '\\';
    } else if (s.word == "overlay") {
      if (folder.empty()) throw BuildError(s.where + ": folder comes first");
      out.write(folder + s.rest, overlay(s.rest), s.where);
    } else {
      throw BuildError(s.where + ": folder or overlay expected");
    }
  }
}

}  // namespace vardo::demo
