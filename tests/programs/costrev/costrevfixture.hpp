// The world of the statement's tests: a demo firm opened by the menu stand-in,
// the print's parameter record from the demo report table's template, and
// program 38 started as the print manager leaves it.
#pragma once
#include <filesystem>
#include <string>
#include <vector>

#include "library/core/basic.hpp"
#include "library/format/stz.hpp"
#include "platform/office.hpp"
#include "programs/costrev/vardo38.hpp"
#include "tests/programs/frame/framefixture.hpp"
#include "tests/support/golden.hpp"

namespace vardo::test {

// A causal text: columns 1-13 as given, its description, its own accounts.
inline std::string causal(const std::string& flags, const std::string& debit = "", const std::string& credit = "") {
  return pad(flags, 13) + space(6) + pad("CAUSALE DI PROVA", 30) + pad(debit, 5) + pad(credit, 5);
}

struct RowData {
  std::string causal = "700";
  double amount = 0, vat = 0;
  std::string rate = "", desc = "", debit = "", credit = "", reg = "  ", doc = "", docdate = "150326";
  bool euro = false;  // the amounts in the Euro fields
};

inline std::string journal_row(const RowData& r) {
  std::string x = space(128);
  mid_assign(x, 1, "F ");
  mid_assign(x, 9, "010203");
  mid_assign(x, 15, "1503");
  mid_assign(x, 19, pad(r.causal, 3));
  if (!r.doc.empty()) mid_assign(x, 24, right("00000" + r.doc, 5));
  mid_assign(x, 29, r.docdate);
  mid_assign(x, 35, pad(r.reg, 2));
  mid_assign(x, 37, pad(r.debit, 5));
  mid_assign(x, 42, pad(r.credit, 5));
  mid_assign(x, r.euro ? 94 : 47, STZ(r.amount, 110));
  mid_assign(x, 57, pad(r.rate, 2));
  if (r.vat != 0) mid_assign(x, r.euro ? 104 : 59, STZ(r.vat, r.euro ? 110 : 109));
  mid_assign(x, 68, pad(r.desc, 26));
  return x;
}

class CostrevTest : public FrameTest {
 public:
  struct Options {
    std::string from, to;  // DDMMYY; empty: the firm's fiscal year
    char collective = 'N', reg = '0', euro = 'E', sheets = 'N';
    std::string first = "G01", last = "G99";
    char dest = 'Z', density = 'N';
    std::string len = "66";
  };
  // The fiscal year of element 1 of FIRM as DDMMYYDDMMYY.
  static std::string fiscal_period() {
    const std::string& r = state().FIRM[1];
    return mid(r, 86, 2) > "00" ? mid(r, 86, 12) : "0101" + mid(r, 16, 2) + "3112" + mid(r, 22, 2);
  }
  static std::string statement_text(const Options& o) {
    std::string t = "000000000000%2,000000000000%3,N,,,,,0,,,,,,,,,E,,,N,,,G01,G99,";
    const std::string period = fiscal_period();
    mid_assign(t, 1, o.from.empty() ? left(period, 6) : o.from);
    mid_assign(t, 16, o.to.empty() ? mid(period, 7, 6) : o.to);
    mid_assign(t, 31, std::string(1, o.collective));
    mid_assign(t, 37, std::string(1, o.reg));
    mid_assign(t, 47, std::string(1, o.euro));
    mid_assign(t, 51, std::string(1, o.sheets));
    mid_assign(t, 55, o.first);
    mid_assign(t, 59, o.last);
    return t + o.len + "%r," + std::string(1, o.density) + ",,%c,1,,,%n," + std::string(1, o.dest) + "%s";
  }
  // Opens `firm` (its current year, or the past one).
  void open_year(const std::string& firm, bool current = true) {
    reset_all();
    script("");
    open_firm(firm_year(firm, current));
    state().MSGROW = 1;
    state().MSGCOL = 33;
  }
  // Runs print 3801 with `o`; the bytes of its output (the port's file, the
  // preview, or the spreadsheet's CSV file for "D").
  std::string print(const Options& o, int code = 3801) {
    const std::string text = statement_text(o);
    add_print_parameters(code, text);
    if (o.dest == 'V' || o.dest == 'F' || o.dest == 'D')
      first_start("COSTI-RIC");
    else
      open_output();
    if (o.dest == 'D') set("office.calc", "printf C:%s\\n {args}");
    seen_p4.clear();
    seen_wout.clear();
    seen_margin = -1;
    // The report's name and form code as the program leaves them for the hand-over.
    run(38, [this] {
      try {
        VARDO38();
      } catch (...) {
        seen_p4 = lib().P4;
        seen_wout = lib().WOUT;
        seen_margin = frame::frame().LEFTMARGIN;
        throw;
      }
      seen_p4 = lib().P4;
      seen_wout = lib().WOUT;
      seen_margin = frame::frame().LEFTMARGIN;
    });
    if (o.dest == 'D') {
      EXPECT_TRUE(platform::office::settle(30));
    }
    std::string file = host(o.dest == 'V'   ? "C:\\VARDO\\VARDOPRT.LST"
                            : o.dest == 'D' ? "C:\\VARDO\\VARDO.CSV"
                                            : "C:\\VARDO\\OUT.TXT")
                           .string();
    std::string bytes = std::filesystem::exists(file) ? slurp(file) : std::string();
    if (!bytes.empty() && bytes.back() == '\x1a') bytes.pop_back();
    std::error_code ec;
    std::filesystem::remove(file, ec);
    return bytes;
  }
  std::string seen_p4, seen_wout;  // P4 and WOUT at the program's end
  int seen_margin = -1;            // the frame's left margin there
  static std::filesystem::path golden(const std::string& name) {
    return std::filesystem::path(__FILE__).parent_path() / "golden" / name;
  }
};

// The keys that choose the statement in the print menu and fill its form's
// twelve fields, each filling its field ("" keeps the value shown): the form
// starts on the period's end; Left goes back to its start, Home to the
// start's first character. A value that fills its field moves on by itself;
// the last field is confirmed. The sheets' line range (fields 7 and 8) is
// passed over unless the sheets are asked for.
inline std::string statement_choice(const std::vector<std::string>& fields) {
  std::string keys = "PgUp Down*5 Enter Wait 0.5 Left Wait 0.2 Home Wait 0.2";
  const bool sheets = fields.size() > 5 && fields[5] == "S";
  for (size_t i = 0; i < 12; ++i) {
    if ((i == 6 || i == 7) && !sheets) continue;
    const std::string f = i < fields.size() ? fields[i] : std::string();
    keys += f.empty() ? " Enter Wait 0.2" : " \"" + f + "\" Wait 0.2" + (i == 11 ? " Enter Wait 0.2" : "");
  }
  return keys;
}

}  // namespace vardo::test
