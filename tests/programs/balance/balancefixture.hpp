// The world of the balance print's tests: a demo firm opened by the menu
// stand-in, the parameter record of print 3001 from the demo report table's
// template, and VARDO30 started as the print manager leaves it.
#pragma once
#include <string>

#include <functional>
#include <vector>

#include "accounting/archives/vardotab.hpp"
#include "demo/builder/demobuild.hpp"
#include "library/core/basic.hpp"
#include "programs/balance/vardo30.hpp"
#include "tests/programs/schedule/schedfixture.hpp"

namespace vardo::test {

class BalanceTest : public ScheduleTest {
 public:
  // The fields of print 3001's template.
  struct Balance {
    std::string from = "010126", to = "311226";
    std::string accfrom = "00000", accto = "99999";
    char group = 'N', activity = '0', currency = 'E', kind = 'N', width = 'N', summary = 'A', shown = 'T',
         cust = 'N';
    std::string len = "66";
    char density = 'N', dest = 'Z';
  };
  static std::string balance_text(const Balance& o) {
    std::string t = "000000000000%2,000000000000%3,00000%5,99999%6,N,,,,,0,,,,,,,,E,,,,,N,,,,,N,,,,A,,,,T,,,,N,";
    mid_assign(t, 1, o.from);
    mid_assign(t, 16, o.to);
    mid_assign(t, 31, o.accfrom);
    mid_assign(t, 39, o.accto);
    for (auto [offset, c] : {std::pair{46, o.group}, {52, o.activity}, {61, o.currency}, {67, o.kind},
                             {73, o.width}, {78, o.summary}, {83, o.shown}, {88, o.cust}})
      mid_assign(t, offset + 1, std::string(1, c));
    return t + o.len + "%r," + std::string(1, o.density) + ",,%c,1,,,%n," + std::string(1, o.dest) + "%s";
  }
  // Print 3001 of the firm open with `o`: the bytes of its output.
  std::string balance(const Balance& o) { return print(30, 3001, balance_text(o), o.dest, VARDO30); }
  // The firm year opened as the menu does.
  void open_year(const std::string& code, bool current = true, const std::string& keys = "") {
    reset_all();
    script(keys);
    open_firm(firm_year(code, current));
    state().MSGROW = 1;
    state().MSGCOL = 33;
  }
  static std::filesystem::path golden(const std::string& name) {
    return std::filesystem::path(__FILE__).parent_path() / "golden" / name;
  }
};

// A firm of its own made by the demo builder.
class BalanceFixture : public BalanceTest {
 public:
  // Firm 000021 (folder 00021), the year 2026 in Euro with `chart` and `rows`;
  // `edit` changes its records before they are written.
  void install(const std::string& chart, const std::string& rows, const std::function<void(demo::YearFiles&)>& edit = {},
               const std::string& keys = "") {
    reset_all();
    script(keys).idle_limit = 1e9;
    const std::string source = "@code 000021\n@folder 00021\n@regime 0\nyear 2026 current euro\n"
                          "status 12 010126311226\nstatus 86 010126311226\nstatus 110 \"PROVA SRL/\"\n"
                          "status 208 1040120301\n" +
                          chart + rows;
    demo::FirmSource firm = demo::parse_firm(source, "balance.firm");
    SuiteTables t = tables_from_vardotab(slurp(host("C:\\VARDO\\VARDOTAB.26")), "26");
    demo::YearFiles files = demo::make_year_files(firm, firm.years[0], &t);
    if (edit) edit(files);
    write_year_files(host("C:RSE00021\\ARCOG").parent_path(), files);
    FirmYear fy;
    fy.code = firm.code;
    fy.folder = firm.folder;
    fy.regime = firm.regime;
    fy.year = 2026;
    fy.current = true;
    open_firm(fy);
    state().MSGROW = 1;
    state().MSGCOL = 33;
  }
  // The lines of a print, as the viewer shows them.
  static std::vector<std::string> lines(const std::string& bytes) {
    std::vector<std::string> out;
    std::string cur;
    for (char ch : bytes) {
      if (ch == '\r' || ch == '\n') {
        if (ch == '\r') out.push_back(cur);
        cur.clear();
      } else if (ch != '\x0c') {
        cur += ch;
      }
    }
    return out;
  }
  static long find(const std::vector<std::string>& ls, const std::string& start) {
    for (size_t i = 0; i < ls.size(); ++i)
      if (ls[i].rfind(start, 0) == 0) return static_cast<long>(i);
    return -1;
  }
};

}  // namespace vardo::test
