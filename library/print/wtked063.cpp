// Sections: RTF text; the marker lines; WTKED063.
#include "library/print/wtked063.hpp"

#include <cstdint>

#include "library/core/basic.hpp"
#include "library/core/state.hpp"
#include "library/files/wtked004.hpp"
#include "library/input/wtkwait.hpp"
#include "library/screen/wtked100.hpp"
#include "platform/codepage.hpp"
#include "platform/dosfile.hpp"
#include "platform/runerror.hpp"

namespace vardo {
namespace {

namespace dosfile = platform::dosfile;

// --- the marker lines ----------------------------------------------------------------

constexpr const char* kGeneric = "@STAMPE   0101";
constexpr long kMarkerKey = 12;  // "@" + name (8) + " " + form code (2)

// Key (12), part (2) and 66 dashes make a line of 80 characters; the first 14 are enough to
// recognise a marker.
std::string marker(const std::string& key, const char* part) { return key + part + string_of(66, '-'); }

// Opens `name` through the file-opening procedure on the next free channel;
// the channel, or 0 with the open's status in SE.
int open_file(std::string name, int16_t mode) {
  int16_t ch = 0, reclen = 0;
  WTKED004(name, mode, ch, reclen);
  return state().SE == 0 ? ch : 0;
}

// Takes 0 for a file that was never opened, so the cleanup can pass all three channels whatever
// step failed.
void close_quietly(int ch) {
  try {
    if (ch > 0 && dosfile::is_open(ch)) dosfile::close(ch);
  } catch (const platform::RuntimeError&) {
  }
}

void kill_quietly(const std::string& name) {
  try {
    dosfile::kill(name);
  } catch (const platform::RuntimeError&) {
  }
}

}  // namespace

// --- RTF text --------------------------------------------------------------------------

std::string rtf_line(const std::string& text) {
  std::string out;
  out.reserve(text.size() + 16);
  for (char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    if (c == '\\' || c == '{' || c == '}') {
      out += '\\';
      out += ch;
    } else if (c >= 128) {
      // \uN takes a signed 16-bit number; "?" is what a reader without
      // Unicode shows instead (one character, as \uc1 says).
      const auto u = static_cast<int16_t>(static_cast<uint16_t>(platform::codepage::to_unicode(c)));
      // A code above 32767 comes out negative: 40000 is written as -25536.
      out += "\\u" + std::to_string(u) + "?";
    } else {
      out += ch;
    }
  }
  // Runs after the escaping, which would otherwise double the backslash of "\page ".
  for (size_t at; (at = out.find('\f')) != std::string::npos;) out.replace(at, 1, "\\page ");
  return out;
}

// --- WTKED063 ----------------------------------------------------------------------------

void WTKED063() {
  auto& S = state();
  auto& L = lib();
  S.SE = 0;
  L.WMASK.clear();
  const bool sibling = left(L.WKEY, 8) == "GOLMARTF";
  const long at = instr(L.WKEY, "@");
  std::string ext = at > 0 ? mid(L.WKEY, at + 1) : "";
  if (ext.empty()) ext = "RTF";
  // Swaps the last three characters of WDOC, so it must end in a three-letter extension: with WKEY
  // "@DOC", "X.TXT" gives "X.DOC".
  L.WDOCOUT = left(L.WDOC, static_cast<long>(L.WDOC.size()) - 3) + ext;

  // Only records the failure; the message is shown once the channels are closed.
  auto refuse = [&](const std::string& text) {
    S.SE = 99;
    L.WMASK = text;
  };
  const long n = static_cast<long>(L.P4.size());
  const std::string first = left(L.P4, 1);
  if (n < 5 || n > 11 || first.empty() || instr(sibling ? "CIS" : "BCDGLMPRS", first) == 0) {
    // Nothing was opened: no file of the report is touched.
    refuse("*Nome stampa errato: " + L.P4 + "<");
    S.MSG = L.WMASK;
    S.SE = 0;
    WTKED100();
    WTKWAIT(10);
    S.SE = 99;
    return;
  }

  const std::string tmpl = sibling ? "GOLMARTF" : "VARDORTF";
  const std::string text_file = L.WDOC;
  const std::string doc = L.WDOCOUT;
  int text_ch = 0, doc_ch = 0, tmpl_ch = 0;
  int doc_error = 0;
  try {
    // Inside this lambda a refusal ends the building alone, and the closing and deleting below
    // still run.
    [&] {
      text_ch = open_file(text_file, 58);
      if (!text_ch) return refuse("*File " + text_file + " non accessibile");
      doc_ch = open_file(doc, 69);
      if (!doc_ch) {
        // Kept apart because refuse overwrites SE with 99, and the cleanup needs the open's own
        // error.
        doc_error = S.SE;
        return refuse("*" + doc + " in uso: chiudere il documento " + (sibling ? "Word" : ""));
      }
      tmpl_ch = open_file(tmpl, 58);
      if (!tmpl_ch) return refuse("*File " + tmpl + " non accessibile");

      // The section: the print's own, or the generic one.
      const std::string own = marker("@" + pad(L.P4, 8) + " " + pad(left(L.WOUT, 2), 2), "01");
      std::string key;
      while (key.empty()) {
        if (dosfile::eof(tmpl_ch)) return refuse("*Stampa non prevista in " + tmpl);
        std::string line = dosfile::line_input(tmpl_ch);
        // Whichever comes first in the template wins, so a print's own section must stand before
        // the generic one. The own marker must match as a whole line, the generic one by 14
        // characters. The generic key "@STAMPE   01" then leads to the markers "@STAMPE   0102"
        // and "@STAMPE   01**".
        if (line == own || left(line, 14) == kGeneric) key = left(line, kMarkerKey);
      }
      const std::string insert = key + "02", end = key + "**";
      for (;;) {
        if (dosfile::eof(tmpl_ch)) return refuse("*File " + tmpl + " non valido");
        std::string line = dosfile::line_input(tmpl_ch);
        if (left(line, 14) == insert) break;
        dosfile::print_line(doc_ch, line);
      }

      // The report text.
      bool started = false;
      std::string held;
      while (!dosfile::eof(text_ch)) {
        std::string line = dosfile::line_input(text_ch);
        // Drops empty lines only before the first text; later ones become empty paragraphs.
        if (!started && line.empty()) continue;
        started = true;
        // A form feed alone on its line waits for the next line and shares its paragraph. Several
        // in a row therefore give one page break, and one at the end of the report gives no blank
        // last page.
        if (line == "\f") {
          held = "\\page ";
          continue;
        }
        // The held break is added outside rtf_line, which would escape its backslash.
        dosfile::print_line(doc_ch, "\\par " + held + rtf_line(line));
        held.clear();
      }

      for (;;) {
        if (dosfile::eof(tmpl_ch)) return refuse("*File " + tmpl + " non valido");
        std::string line = dosfile::line_input(tmpl_ch);
        if (left(line, 14) == end) break;
        // Another marker before the closing one means the section is not properly ended; refusing
        // keeps the next section out of the document.
        if (left(line, 1) == "@") return refuse("*File " + tmpl + " non valido");
        dosfile::print_line(doc_ch, line);
      }
    }();
  } catch (const platform::RuntimeError& e) {
    refuse("*File " + doc + " non accessibile");
    if (e.code == platform::rterr::kPermissionDenied) doc_error = e.code;
  }

  close_quietly(text_ch);
  close_quietly(doc_ch);
  close_quietly(tmpl_ch);
  const bool failed = S.SE != 0;
  WTKWAIT(1);
  // The text file goes after a failure too, so once the print name is accepted a caller cannot
  // retry with the same text.
  kill_quietly(text_file);
  if (!failed) return;
  S.MSG = L.WMASK;
  S.SE = 0;
  WTKED100();
  WTKWAIT(10);
  // Removes a half-built document, but not after a permission error, when the file may be one that
  // the user still has open.
  if (doc_error != platform::rterr::kPermissionDenied) kill_quietly(doc);
  S.SE = 99;
}

}  // namespace vardo
