// The world of the listings' tests: a demo firm opened by the menu stand-in,
// the print's parameter record as the demo report table's template lays it
// out, and the program started as the print manager leaves it (its first
// report start made).
#pragma once
#include <filesystem>
#include <functional>
#include <string>

#include "library/core/basic.hpp"
#include "platform/dospath.hpp"
#include "platform/office.hpp"
#include "programs/listings/vardo33.hpp"
#include "programs/listings/vardo34.hpp"
#include "tests/programs/frame/framefixture.hpp"
#include "tests/support/golden.hpp"

namespace vardo::test {

class ListingTest : public FrameTest {
 public:
  // The fields of print 3401.
  struct Chart {
    std::string first = "00000", last = "99999";
    char group = 'M', names = 'N', personal = 'N', spacing = '1';
    char dest = 'Z';
    std::string len = "66";
  };
  static std::string chart_text(const Chart& c) {
    std::string t = "00000%5,99999%6,M,,,,N,,,N,,,,1,";
    mid_assign(t, 1, c.first);
    mid_assign(t, 9, c.last);
    mid_assign(t, 17, std::string(1, c.group));
    mid_assign(t, 22, std::string(1, c.names));
    mid_assign(t, 26, std::string(1, c.personal));
    mid_assign(t, 31, std::string(1, c.spacing));
    return t + c.len + "%r,N,,%c,1,,,%n," + std::string(1, c.dest) + "%s";
  }
  // The fields of print 3301.
  static std::string causal_text(char dest, const std::string& len = "66") {
    return len + "%r,N,,%c,1,,,%n," + std::string(1, dest) + "%s";
  }

  // Opens a firm's year as the menu does.
  void open_year(const std::string& firm, bool current = true) {
    reset_all();
    script("");
    open_firm(firm_year(firm, current));
    state().MSGROW = 1;
    state().MSGCOL = 33;
  }

  // A table year of the scratch installation: the demo's table as its
  // VARDOTAB, `text` as its VARDOTDE ("" none), and the year in CODETAB(0).
  void table_year(const std::string& yy, const std::string& text) {
    put_file(host("C:\\VARDO\\VARDOTAB." + yy), slurp(host("C:\\VARDO\\VARDOTAB.26")));
    if (!text.empty()) put_file(host("C:\\VARDO\\VARDOTDE." + yy), text);
    state().CODETAB[0] = yy;
  }

  // Runs print `code` of program n with `text`; the bytes of its output (the
  // printer port's file, the preview or the print file), the end-of-file
  // mark dropped, the file removed.
  std::string print(int n, const std::string& text, char dest) {
    return print(n, text, dest, n == 33 ? "CAUSALI" : "P-CONTI", n == 33 ? VARDO33 : VARDO34);
  }
  // The same for any program, started under the print manager's `name`.
  std::string print(int n, const std::string& text, char dest, const std::string& name,
                    const std::function<void()>& entry) {
    const int code = n * 100 + 1;
    add_print_parameters(code, text);
    if (dest == 'V' || dest == 'F' || dest == 'D')
      first_start(name);
    else
      open_output();
    if (dest == 'D') set("office.calc", "printf C:%s\\n {args}");
    run(n, entry);
    EXPECT_TRUE(platform::office::settle(30));
    const std::string file = output_file(dest);
    std::string bytes = std::filesystem::exists(file) ? slurp(file) : std::string();
    if (!bytes.empty() && bytes.back() == '\x1a') bytes.pop_back();
    std::error_code ec;
    std::filesystem::remove(file, ec);
    return bytes;
  }
  // Where the output goes: the preview file, the spreadsheet's file in the
  // suite folder, or the file that stands for the printer port.
  std::string output_file(char dest) const {
    if (dest == 'D') return host("C:\\VARDO\\VARDO.CSV").string();
    return host(dest == 'V' || dest == 'F' ? "C:\\VARDO\\VARDOPRT.LST" : "C:\\VARDO\\OUT.TXT").string();
  }
  static std::filesystem::path golden(const std::string& name) {
    return std::filesystem::path(__FILE__).parent_path() / "golden" / name;
  }
};

}  // namespace vardo::test
