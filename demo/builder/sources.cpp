// The kinds of demo source files beyond plain record tables, by extension.
// Each writer lives in its own file of this folder; add one line here for it.
#include "demo/builder/demobuild.hpp"

namespace vardo::demo {

const std::vector<SourceKind>& source_kinds() {
  static const std::vector<SourceKind> kinds = {
      {".exc", [](const std::string& t, const std::string& w, const Output& o) { void write_export_definitions(const std::string&, const std::string&, const Output&); write_export_definitions(t, w, o); }},
  };
  return kinds;
}

}  // namespace vardo::demo
