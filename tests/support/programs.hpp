// Helpers for the tests of the suite's programs: firm years of the
// installation and of firm sources, and what a program prints into a report.
// Header-only, apart from fixture.hpp, so that the tests that do not use them
// do not link the programs' code (the print driver, the menu stand-in) and
// its start-up.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "accounting/archives/vardotab.hpp"
#include "demo/builder/demobuild.hpp"
#include "library/core/basic.hpp"
#include "library/core/state.hpp"
#include "library/print/wtked141.hpp"
#include "platform/dosfile.hpp"
#include "platform/dospath.hpp"
#include "suite/standins.hpp"
#include "tests/support/fixture.hpp"

namespace vardo::test {

// The print's parameter record "$" + code + "," + `text` appended to CA over
// as many 80-character records as it needs, as the print manager leaves it:
// P21 and P22 on the text, PRTCODE the print.
inline void add_print_parameters(int code, const std::string& text) {
  SharedState& S = state();
  S.P21 = static_cast<int>(S.CA.size()) + 7;
  S.P22 = static_cast<int>(text.size());
  const std::string rec = "$" + std::to_string(code) + "," + text;
  S.CA += pad(rec, (static_cast<long>(rec.size()) + 79) / 80 * 80);
  S.PRTCODE = code;
}

// A year of a firm of the installation in use as the menu lists it: the
// current one, or the first past one listed when `current` is false. A failure
// of the test and an empty FirmYear when the installation has no such year.
inline FirmYear firm_year(const std::string& code, bool current = true) {
  for (const FirmYear& f : list_firm_years())
    if (f.code == code && f.current == current) return f;
  ADD_FAILURE() << "no firm year " << code << (current ? " (current)" : " (past)");
  return {};
}

// The journal rows of the first year of a firm source, posted with `tables`
// by the demo builder, without the end mark.
inline std::vector<std::string> journal_rows(const std::string& source, const SuiteTables& tables) {
  demo::FirmSource firm = demo::parse_firm(source, "test firm");
  demo::YearFiles files = demo::make_year_files(firm, firm.years[0], &tables);
  files.incog1.pop_back();  // the end mark
  return files.incog1;
}

// Writes a firm year's archives as the folder's ARCOG and INCOG1 (the folder
// made where it is missing).
inline void write_year_files(const std::filesystem::path& dir, const demo::YearFiles& files) {
  std::string arcog, incog;
  for (const auto& r : files.arcog) arcog += r;
  for (const auto& r : files.incog1) incog += r;
  put_file(dir / "ARCOG", arcog);
  put_file(dir / "INCOG1", incog);
}

// Runs `body` as the part of a report already started on port 1 (channel 10
// kept open, on the DOS file `dos`) and returns the bytes it printed, the
// end-of-file mark dropped.
inline std::string printed_bytes(const std::string& dos, const std::function<void()>& body) {
  namespace dosfile = platform::dosfile;
  dosfile::open(10, dos, dosfile::Mode::Output);
  state().PRTCMD = 101;  // the report already started: port 1, channel 10 kept
  WTKED141();
  state().SE = state().SHOWN = 101;
  body();
  dosfile::close(10);
  std::string text = slurp(platform::dospath::resolve(dos).path);
  if (!text.empty() && text.back() == '\x1a') text.pop_back();
  return text;
}

// The same, as lines: each ends with CR LF or with a bare CR (a line advance
// that a port or the file filter would turn into CR LF), cut off.
inline std::vector<std::string> printed_lines(const std::string& dos, const std::function<void()>& body) {
  const std::string text = printed_bytes(dos, body);
  std::vector<std::string> lines;
  for (size_t p = 0; p < text.size();) {
    size_t e = text.find('\r', p);
    EXPECT_NE(e, std::string::npos) << "every line ends with CR LF or CR";
    if (e == std::string::npos) break;
    lines.push_back(text.substr(p, e - p));
    p = e + (e + 1 < text.size() && text[e + 1] == '\n' ? 2 : 1);
  }
  return lines;
}

}  // namespace vardo::test
