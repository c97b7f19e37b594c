// Firms for the VAT computations, made the way the demo installation makes
// them: the suite's causal table from the demo's source with a few causals
// added, firm years posted by the demo builder, and the firm opened by the
// menu stand-in.
#pragma once
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "accounting/vat/vdoiva.hpp"
#include "demo/builder/demobuild.hpp"
#include "library/core/basic.hpp"
#include "library/core/state.hpp"
#include "library/format/stz.hpp"
#include "library/screen/wtked100.hpp"
#include "platform/bios.hpp"
#include "platform/dosfile.hpp"
#include "platform/install.hpp"
#include "suite/standins.hpp"
#include "tests/support/fixture.hpp"

namespace vardo::test {

// The last two digits of a year.
inline std::string two(int year) {
  int y = year % 100;
  return {static_cast<char>('0' + y / 10), static_cast<char>('0' + y % 10)};
}

// The causals that the VAT credit tests use, as table source lines: a use of
// the credit in a settlement (VAT mode 5, side 2: it lowers the VAT payable),
// its reversal (side 1), an offset of other taxes and its reversal, a VAT
// movement that stays out of the cache (position 17 "1"), and a settlement
// movement without its side.
inline const char* kCreditCausals =
    "causal 052 list=0 kind=0 vat=5 sign=2 rules=23 settle=1 text=\"UTILIZZO CREDITO IVA\"\n"
    "causal 053 list=0 kind=0 vat=5 sign=1 rules=23 settle=1 text=\"STORNO UTILIZZO CREDITO IVA\"\n"
    "causal 054 list=0 kind=0 vat=0 sign=1 rules=33 settle=7 text=\"COMPENSAZIONE CREDITO IVA\"\n"
    "causal 055 list=0 kind=0 vat=0 sign=2 rules=33 settle=7 text=\"STORNO COMPENSAZIONE\"\n"
    "causal 056 list=0 kind=0 doc=1 vat=1 sign=1 rules=13 settle=1 text=\"IVA VERSATA IN DOGANA\"\n"
    "causal 057 list=0 kind=0 vat=5 rules=23 text=\"RETTIFICA IVA SENZA SEGNO\"\n";

class VatTest : public SuiteTest {
 protected:
  void SetUp() override {
    SuiteTest::SetUp();
    // Messages that stay on for some seconds pass in simulated time.
    platform::bios::set_simulated_clock(2026, 12, 21, 9 * 3600);
    start_program();
    add_table_lines(kCreditCausals);
  }

  // What a program's start leaves: the message line at row 1, column 33, on
  // the message archive.
  void start_program() {
    state().MSGROW = 1;
    state().MSGCOL = 33;
    state().MSG = "09AVARDOMSG";
    WTKED100();
  }

  // Rewrites the suite's table files from the demo's source with `lines`
  // added: "causal NNN ..." in number order (a number the source already has
  // keeps the source's line), "code CC ..." after the source's codes.
  void add_table_lines(const std::string& lines) {
    std::string src = slurp(std::filesystem::path(VARDO_DEMO_SOURCES) / "tables" / "VARDOTAB.tab");
    std::vector<std::string> out;
    std::istringstream in(src);
    for (std::string l; std::getline(in, l);) out.push_back(l);
    std::istringstream add(lines);
    for (std::string l; std::getline(add, l);) {
      const bool causal = l.rfind("causal ", 0) == 0;
      const std::string word = causal ? "causal " : "code ";
      const std::string key = l.substr(word.size(), causal ? 3 : 2);
      bool have = false;
      size_t at = out.size(), last = 0;
      for (size_t i = 0; i < out.size(); ++i) {
        if (out[i].rfind(word, 0) != 0) continue;
        std::string k = out[i].substr(word.size(), key.size());
        if (k == key) have = true;
        if (causal && k > key && at == out.size()) at = i;
        last = i + 1;
      }
      if (!causal) at = last;
      if (!have) out.insert(out.begin() + static_cast<long>(at), l);
    }
    std::string text;
    for (auto& l : out) text += l + "\n";
    demo::Output o{root_, platform::installation().drives};
    for (const auto& k : demo::source_kinds())
      if (std::string(k.extension) == ".tab") k.write(text, "VARDOTAB.tab", o);
  }

  // The suite's tables of year yy as the menu loads them.
  SuiteTables tables(const std::string& yy) {
    std::string f = host("C:\\VARDO\\VARDOTAB." + yy).string();
    if (!std::filesystem::exists(f)) f = host("C:\\VARDO\\VARDOTAB").string();
    return tables_from_vardotab(slurp(f), yy);
  }

  // Writes every year of a firm source into its folders ("E": no extension,
  // "P": ".yy"). Rows of `others` (firms of their own code) are appended to
  // the journal of their year, as a collective journal holds them.
  demo::FirmSource write_firm(const std::string& source, const std::vector<std::string>& others = {}) {
    demo::FirmSource firm = demo::parse_firm(source, "test.firm");
    for (const auto& y : firm.years) {
      std::string yy = two(y.year);
      SuiteTables t = tables(yy);
      demo::YearFiles files = demo::make_year_files(firm, y, &t);
      files.incog1.pop_back();  // the end mark goes after the other firms' rows
      for (const auto& o : others) {
        demo::FirmSource other = demo::parse_firm(o, "other.firm");
        for (const auto& oy : other.years) {
          if (oy.year != y.year) continue;
          auto more = demo::make_year_files(other, oy, &t).incog1;
          more.pop_back();
          files.incog1.insert(files.incog1.end(), more.begin(), more.end());
        }
      }
      files.incog1.push_back(std::string(128, '\0'));
      std::string dir = std::string("C:\\VARDO\\RS") + (y.current ? "E" : "P") + firm.folder + "\\";
      std::filesystem::create_directories(host(dir));
      std::string ext = y.current ? "" : "." + yy;
      write_records(dir + "ARCOG" + ext, files.arcog);
      write_records(dir + "INCOG1" + ext, files.incog1);
    }
    return firm;
  }

  // Opens a year of the firm as the menu does (channels 1 and 2, FIRM(1),
  // FIRMDIR, YEAREXT, CAUSAL, CODETAB, REGIME).
  void open(const demo::FirmSource& firm, int year) {
    for (const auto& y : firm.years) {
      if (y.year != year) continue;
      FirmYear f{firm.code, firm.folder, firm.regime, year, y.current, y.current ? "" : "." + two(year), ""};
      open_firm(f);
      return;
    }
    ADD_FAILURE() << "no year " << year;
  }

  // VDOIVA on a copy of FIRM(1) with the period MMYY; the results stay in WROW.
  void settle(const std::string& mmyy) {
    lib().WROW = state().FIRM[1];
    mid_assign(lib().WROW, 256, mmyy);
    VDOIVA();
  }
  // FIRM(1) 337-350: the prior-year credit (year yy at 31 December, amount).
  void credit(const std::string& yy, double amount) {
    mid_assign(state().FIRM[1], 337, yy + STZ(amount, 11));
  }

  // Record 1 of the settlement cache of the open year ("" when there is none).
  std::string cache() {
    auto p = host(state().FIRMDIR + "VARDOFCN" + state().YEAREXT);
    return std::filesystem::exists(p) ? slurp(p) : std::string();
  }
  // The cells of the cache, month 1 to 12 ("" for a blank cell).
  std::vector<std::string> cells() {
    std::string c = cache();
    std::vector<std::string> out;
    for (int m = 1; m <= 12; ++m) {
      std::string cell = mid(c, 13 * m - 12, 13);
      out.push_back(trim(cell).empty() ? "" : cell);
    }
    return out;
  }

 private:
  void write_records(const std::string& dos, const std::vector<std::string>& recs) {
    std::string bytes;
    for (const auto& r : recs) bytes += r;
    std::ofstream(host(dos), std::ios::binary) << bytes;
  }
};

}  // namespace vardo::test
