// The world of the document print's tests: the demo installation with its
// guide and letters (or small texts made by the demo builder's code put in
// their place), the print's parameter record in CA and the run state that the
// print manager's parameter step leaves, so that the print can run alone; and
// the pages of what it printed.
#pragma once
#include <string>
#include <vector>

#include "demo/builder/doctext.hpp"
#include "library/core/basic.hpp"
#include "library/core/state.hpp"
#include "programs/printmgr/docprint.hpp"
#include "programs/printmgr/printrun.hpp"
#include "tests/support/programs.hpp"

namespace vardo::test {

class DocTest : public SuiteTest {
 protected:
  void SetUp() override {
    SuiteTest::SetUp();
    script("");
  }
  // The text `name` (VARDODOC or VARDOPR0) of the suite folder made from the
  // builder's source lines ("|" + text each).
  void put_text(const std::string& name, const std::vector<std::string>& lines) {
    std::string src;
    for (const std::string& l : lines) src += "|" + l + "\n";
    put_file(host("C:\\VARDO\\" + name), demo::build_document_text(src, name));
  }
  // The state in which the print manager runs print `code` (2000: the guide,
  // else the VARDOPR0 section `section`) with the parameter text `text`.
  void prepare(int code, const std::string& text, int section = 0, bool preview = false, bool file = false) {
    auto& S = state();
    S.DATADIR = "C:\\VARDO\\";
    S.CA = pad("+", 80) + pad("$0001,", 80);
    const std::string rec = (code == 2000 ? "$2004," : "$2001,") + text;
    S.P21 = static_cast<int>(S.CA.size()) + 7;
    S.P22 = static_cast<int>(text.size());
    S.CA += pad(rec, (static_cast<long>(rec.size()) + 79) / 80 * 80);
    S.PRTCODE = code;
    S.NEXTPGM = section;
    S.CALLPGM = 0;
    S.FIRM.assign(2, space(366));
    S.FIRM[1][240] = 'E';
    PrintRun& run = print_run();
    run = PrintRun{};
    run.k = 1;
    run.name = code == 2000 ? "GUIDA" : "LETTERA";
    run.line = pad(run.name, 11) + std::to_string(code) + "E00";
    run.preview = preview || file;
    run.file = file;
    lib().P4 = run.name;
  }
  // What the print sends, as the port sink gets it, through a report already
  // started on port 1.
  std::string print_raw() {
    return printed_bytes("C:\\VARDO\\OUT.PRN", [] { DOCPRINT(); });
  }
};

// The pages of raw output: split at each form feed, each page's lines at CR.
inline std::vector<std::vector<std::string>> pages_of(const std::string& bytes) {
  std::vector<std::vector<std::string>> pages;
  size_t p = 0;
  for (;;) {
    const size_t ff = bytes.find('\x0c', p);
    const std::string piece = bytes.substr(p, ff == std::string::npos ? std::string::npos : ff - p);
    std::vector<std::string> lines;
    for (size_t q = 0; q < piece.size();) {
      const size_t cr = piece.find('\r', q);
      if (cr == std::string::npos) {
        lines.push_back(piece.substr(q));
        break;
      }
      lines.push_back(piece.substr(q, cr - q));
      q = cr + 1;
    }
    if (!lines.empty() || ff != std::string::npos) pages.push_back(lines);
    if (ff == std::string::npos) break;
    p = ff + 1;
  }
  while (!pages.empty() && pages.back().empty()) pages.pop_back();
  return pages;
}

// The page-number line of page n.
inline std::string page_number_line(int n) { return space(71) + "pag." + rpad(std::to_string(n), 3); }

}  // namespace vardo::test
