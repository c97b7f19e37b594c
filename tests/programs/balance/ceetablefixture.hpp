// Small EU heading tables and general archives for the tests of the EU
// balance sheet: account records, heading rows, the valid-code list and the
// table put where the program finds them.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "library/core/basic.hpp"
#include "library/core/state.hpp"
#include "platform/dosfile.hpp"
#include "programs/balance/vardo29a.hpp"
#include "tests/support/fixture.hpp"

namespace vardo::balance {

namespace dosfile = platform::dosfile;

// An account record of the general archive: code, type, name, debit, credit
// (cents); debit and credit blank when the account never moved.
inline std::string account(const std::string& code, char type, const std::string& name, double debit, double credit,
                    bool moved = true) {
  std::string r(128, ' ');
  mid_assign(r, 1, "C");
  mid_assign(r, 9, code);
  mid_assign(r, 14, left(code, 3));
  mid_assign(r, 17, std::string(1, type));
  mid_assign(r, 18, pad(name, 63));
  if (moved) {
    mid_assign(r, 97, right("000000000000" + std::to_string(static_cast<long long>(debit)), 12));
    mid_assign(r, 109, right("000000000000" + std::to_string(static_cast<long long>(credit)), 12));
  }
  return r;
}

// A heading row: description, label, level, control, formula (16), print control, level digit, variant letter.
inline std::string row(const std::string& desc, const std::string& label, char level, char control,
                const std::string& formula, char print = ' ', char detail = ' ', char variant = ' ') {
  std::string r(120, ' ');
  mid_assign(r, 1, pad(desc, 41));
  mid_assign(r, 42, pad(label, 9));
  mid_assign(r, 81, std::string(1, level));
  mid_assign(r, 82, std::string(1, control));
  mid_assign(r, 83, pad(formula, 16));
  mid_assign(r, 107, std::string(1, print));
  mid_assign(r, 108, std::string(1, detail));
  mid_assign(r, 110, std::string(1, variant));
  return r + "\r\n";
}

class CeeTable : public test::SuiteTest {
 protected:
  void SetUp() override {
    SuiteTest::SetUp();
    script("");
    auto& S = state();
    S.DATADIR = "C:\\VARDO\\";
    S.MSGROW = 1;
    S.MSGCOL = 33;
    lib().WROW = std::string(366, ' ');
    mid_assign(lib().WROW, 7, "00009");
    mid_assign(lib().WROW, 198, "66");
    mid_assign(lib().WROW, 203, "77");
    mid_assign(lib().WROW, 208, "10401203012030220303");
    lib().P4 = "BIL-CEE ";
    put_codes("100 Erario\r\n160 Brevetti\r\n211 Clienti\r\n212 Clienti oltre\r\n233 Crediti tributari\r\n"
              "251 Banche\r\n301 Capitale\r\n371 Debiti verso banche\r\n411 Fornitori\r\n441 Debiti tributari\r\n"
              "501 Ricavi\r\n502 Altri ricavi\r\n503 Proventi\r\n606 Acquisti\r\n701 Garanzie\r\n");
    cee() = CeeRun{};
    cee().VARIANT = 4;
  }
  void TearDown() override {
    dosfile::close_all();
    SuiteTest::TearDown();
  }
  void put_codes(const std::string& text) { test::put_file(host("C:\\VARDO\\VARDOCEE"), text); }
  // The accounts of a year on channel 2 (current) or 4 (previous).
  void accounts(int ch, const std::vector<std::string>& recs) {
    const std::string name = ch == 2 ? "C:\\CP2.DAT" : "C:\\CP4.DAT";
    dosfile::open(ch, name, dosfile::Mode::Random, 128);
    long n = 0;
    for (const auto& r : recs) dosfile::put(ch, ++n, r);
  }
  // The table as the suite folder's VARDOTCE.
  void table(const std::vector<std::string>& rows) {
    std::string t;
    for (const auto& r : rows) t += r;
    test::put_file(host("C:\\VARDO\\VARDOTCE"), t);
  }
  std::string work_row(long r) {
    std::string b;
    dosfile::get(3, r, b);
    return b;
  }
  std::string year_text(long r, int year) { return trim(mid(work_row(r), year == 0 ? 51 : 66, 15)); }
  double stored(long r) { return cvd(mid(work_row(r), 99, 8)); }
};

}  // namespace vardo::balance
