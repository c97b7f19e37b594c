// The kinds of demo source files beyond plain record tables, by extension.
// Each writer lives in its own file of this folder; declare it and add one line here for it.
// Folders of sources (one writer for all the files of the folder) follow.
#include "demo/builder/demobuild.hpp"
#include "demo/builder/vardomap.hpp"

namespace vardo::demo {

// These writers have no common header, so each declaration has to repeat its definition's
// parameter list exactly. A parameter changed on one side only makes a different overload, which
// compiles here and then fails at link time.
void write_vardotab(const std::string& text, const std::string& where, const Output& out);
void write_golma(const std::string& text, const std::string& where, const Output& out);
void write_mutab(const std::string& text, const std::string& where, const Output& out);
void write_export_definitions(const std::string& text, const std::string& where, const Output& out);
void write_messages(const std::string& text, const std::string& where, const Output& out);
void write_vardoivi(const std::string& text, const std::string& where, const Output& out);
void write_rtf_templates(const std::string& text, const std::string& where, const Output& out);
void write_groups(const std::string& text, const std::string& where, const Output& out);
void write_report_table(const std::string& text, const std::string& where, const Output& out);
void write_vardoara(const std::string& text, const std::string& where, const Output& out);
void write_text_file(const std::string& text, const std::string& where, const Output& out);
void write_document_text(const std::string& text, const std::string& where, const Output& out);
void write_vardotce(const std::string& text, const std::string& where, const Output& out);
// A folder writer gets the directory itself instead of a file's text, and lists and reads the
// files on its own. write_texts makes no use of datadir but keeps the parameter, since the entries
// of folder_kinds() share one signature.
void write_texts(const std::filesystem::path& dir, const std::string& datadir, const Output& out);
void write_vardotae(const std::string& text, const std::string& where, const Output& out);
void write_overlays(const std::string& text, const std::string& where, const Output& out);

// Pairs an extension, dot included, with its writer. The table is a function-local static: it is
// built on the first call, and the returned reference stays good until the program ends.
const std::vector<SourceKind>& source_kinds() {
  static const std::vector<SourceKind> kinds = {
      {".tab", write_vardotab},
      {".golma", write_golma},
      {".mutab", write_mutab},
      {".exc", write_export_definitions},
      {".msg", write_messages},
      {".ivi", write_vardoivi},
      {".rtf", write_rtf_templates},
      {".col", write_groups},
      {".lst", write_report_table},
      {".ara", write_vardoara},
      {".txt", write_text_file},
      {".doc", write_document_text},
      {".tae", write_vardotae},
      {".tce", write_vardotce},
      {".pcl", write_overlays},
  };
  return kinds;
}

// The same scheme for whole folders, keyed by a bare folder name without a dot or a slash.
// write_entry_maps is declared by an included header, so it needs no declaration above.
const std::vector<FolderKind>& folder_kinds() {
  static const std::vector<FolderKind> kinds = {
      {"maps", write_entry_maps},
      {"texts", write_texts},
  };
  return kinds;
}

}  // namespace vardo::demo
