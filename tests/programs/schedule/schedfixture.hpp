// The world of the schedule's and the journal listing's tests: the demo firm
// opened by the menu stand-in, the print's parameter record from the demo
// report table's template, and the program started as the print manager
// leaves it (its first report start made).
#pragma once
#include <string>

#include "library/core/basic.hpp"
#include "platform/dospath.hpp"
#include "platform/install.hpp"
#include "programs/schedule/vardo26.hpp"
#include "programs/schedule/vardo36.hpp"
#include "tests/programs/frame/framefixture.hpp"
#include "tests/support/golden.hpp"

namespace vardo::test {

class ScheduleTest : public FrameTest {
 public:
  // The template of print 2601 with its fields.
  struct Options {
    std::string from = "010126", to = "311226";
    char euro = ' ', side = ' ', format = 'A';
    std::string cust = "  ", supp = "  ";
    std::string list = {};
    char dest = 'Z';
    std::string len = "66";
  };
  static std::string schedule_text(const Options& o) {
    std::string t = "000000000000%2,000000000000%3,E,,,T,,,,A,,,,,RD,RD," + space(41) + ",";
    mid_assign(t, 1, o.from);
    mid_assign(t, 16, o.to);
    mid_assign(t, 31, std::string(1, o.euro));
    mid_assign(t, 35, std::string(1, o.side));
    mid_assign(t, 40, std::string(1, o.format));
    mid_assign(t, 46, o.cust);
    mid_assign(t, 49, o.supp);
    mid_assign(t, 52, pad(o.list, 41));
    return t + o.len + "%r,N,,%c,1,,,%n," + std::string(1, o.dest) + "%s";
  }
  // Runs print `code` of program n with `text`; the bytes of its output (the
  // printer port's file, the preview or the spreadsheet's file), the end-of-file mark dropped.
  std::string print(int n, int code, const std::string& text, char dest, void (*entry)()) {
    add_print_parameters(code, text);
    if (dest == 'V' || dest == 'F' || dest == 'D')
      first_start(n == 26 ? "SCADENZE" : "PRIMANOTA");
    else
      open_output();
    // The spreadsheet program stands in as a command that only names the file.
    if (dest == 'D') set("office.calc", "printf C:%s\\n {args}");
    run(n, entry);
    std::string file = host(dest == 'D'   ? "C:\\VARDO\\VARDO.CSV"
                            : dest == 'V' ? "C:\\VARDO\\VARDOPRT.LST"
                                          : "C:\\VARDO\\OUT.TXT")
                           .string();
    std::string bytes = std::filesystem::exists(file) ? slurp(file) : std::string();
    if (!bytes.empty() && bytes.back() == '\x1a') bytes.pop_back();
    std::error_code ec;
    std::filesystem::remove(file, ec);
    return bytes;
  }
  static std::filesystem::path golden(const std::string& name) {
    return std::filesystem::path(__FILE__).parent_path() / "golden" / name;
  }
};

}  // namespace vardo::test
