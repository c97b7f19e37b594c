// The rows of firm 3's unpaid-invoice detail, appended to its journal on
// channel 1 (the firm open as the menu opens it): a fee on two rows, a
// credit note, a document whose rows sum to zero, an unpaid purchase, the
// collection and the payment of invoices of the year before, all of
// December 2026 and without a journal-book page.
#pragma once
#include <string>

#include "library/core/basic.hpp"
#include "platform/dosfile.hpp"

namespace vardo::test {

inline void add_unpaid_detail_rows() {
  namespace dosfile = platform::dosfile;
  using std::string;
  auto digits = [](long long v, int width) {
    const string t = std::to_string(v);
    return string(static_cast<size_t>(width) - t.size(), '0') + t;
  };
  string tpl;
  for (long n = 1; n <= dosfile::records(1); ++n) {
    dosfile::get(1, n, tpl);
    if (tpl[0] == 'F' && mid(tpl, 19, 3) == "540") break;
  }
  long pos = 1;
  auto add = [&](const string& ddmm, const string& causal, const string& doc, const string& docdate,
                 const string& reg, const string& debit, const string& credit, long long amount, long long vat) {
    string r = tpl;
    r[1] = ' ';
    mid_assign(r, 9, "09" + right("0" + std::to_string((pos - 1) / 25 + 1), 2) +
                         right("0" + std::to_string((pos - 1) % 25 + 1), 2));
    ++pos;
    mid_assign(r, 15, ddmm);
    mid_assign(r, 19, causal);
    mid_assign(r, 22, " " + doc);
    mid_assign(r, 29, docdate);
    mid_assign(r, 35, reg);
    mid_assign(r, 37, pad(debit, 5) + pad(credit, 5));
    mid_assign(r, 47, digits(amount, 10));
    mid_assign(r, 57, vat ? "22" : "  ");
    mid_assign(r, 59, digits(vat, 9));
    mid_assign(r, 94, digits(amount, 10));
    mid_assign(r, 104, digits(vat, 10));
    mid_assign(r, 114, string(14, ' '));
    dosfile::put(1, dosfile::records(1) + 1, r);
  };
  add("2012", "540", "000201", "011226", "NP", "60001", "", 100000, 22000);
  add("2012", "540", "000201", "011226", "NP", "60001", "", 50000, 0);
  add("2112", "600", "000202", "051226", "NP", "60002", "", 20000, 4400);
  add("2112", "540", "000203", "061226", "NP", "60001", "", 30000, 0);
  add("2112", "600", "000203", "061226", "NP", "60001", "", 30000, 0);
  add("2212", "502", "000204", "071226", "NP", "", "70002", 40000, 8800);
  add("2212", "510", "000009", "151225", "  ", "10501", "60002", 5000, 0);
  add("2212", "511", "000077", "201125", "  ", "70001", "10501", 12000, 0);
}

}  // namespace vardo::test
