#include "demo/builder/bigfirm.hpp"

#include <map>
#include <string>
#include <vector>

#include "library/core/basic.hpp"

namespace vardo::demo {
namespace {

std::string two(int v) { return right(string_of(2, '0') + std::to_string(v), 2); }

}  // namespace

// A chart of 6 classes, 60 groups and 420 accounts (among them customers
// 60001-60060, suppliers 70001-70060 and the VAT accounts) and a journal of sales,
// purchases and transfers of several rows each, the Lire amounts of which
// convert to Euro amounts that need squaring.
FirmSource big_firm(int rows) {
  FirmSource f;
  f.code = "000077";
  f.folder = "00077";
  YearSource y;
  y.year = 2001;
  y.current = true;
  y.euro = false;
  y.status[12] = "010101311201";
  y.status[86] = "010101311201";
  y.status[110] = "BILANCIO GRANDE SRL/";
  y.status[208] = "1040120301";
  // No VAT credit carried from the year before: the VAT computation needs it said.
  y.status[337] = "00 00000000000";
  // Monthly VAT, no ventilation.
  y.status[251] = "1";
  y.status[252] = "0";
  y.status[253] = "0";
  // The customers and the suppliers: accounts 6xxxx and 7xxxx.
  y.status[198] = "66";
  y.status[203] = "77";
  std::vector<std::string> plain;
  for (int d = 1; d <= 6; ++d) {
    y.accounts.push_back({"", std::to_string(d), ' ', "CLASSE " + std::to_string(d), ""});
    for (int g = 1; g <= 10; ++g) {
      std::string group = std::to_string(d * 100 + g);
      y.accounts.push_back({"", group, ' ', "GRUPPO " + group, ""});
      for (int a = 1; a <= 5; ++a) {
        std::string code = group + "0" + std::to_string(a);
        y.accounts.push_back({code, group, ' ', "CONTO " + code, ""});
        if (code != "10401" && code != "20301") plain.push_back(code);
      }
    }
  }
  for (int k = 1; k <= 60; ++k) {
    y.accounts.push_back({std::to_string(60000 + k), "601", ' ', "CLIENTE", ""});
    y.accounts.push_back({std::to_string(70000 + k), "602", ' ', "FORNITORE", ""});
  }

  auto pos = [](int i) { return two(i / (99 * 25) + 1) + two(i / 25 % 99 + 1) + two(i % 25 + 1); };
  auto row = [&](int i, std::map<std::string, std::string> fields, bool more) {
    fields["pos"] = pos(i);
    fields["date"] = two(i % 28 + 1) + two(i * 12 / rows + 1);
    RowSource r;
    r.fields = std::move(fields);
    r.continues = more;
    y.rows.push_back(std::move(r));
  };
  auto acc = [&](int k) { return plain[static_cast<size_t>(k) % plain.size()]; };
  for (int i = 0; i < rows;) {
    long a = 1000 + (i * 7919L) % 4000000;
    std::string customer = std::to_string(60001 + i % 60), supplier = std::to_string(70001 + i % 60);
    const std::string other = acc(i), taxable = std::to_string(a * 5), vat = std::to_string(a);
    switch (i % 4) {
      case 0:
        row(i, {{"causal", "010"}, {"debit", customer}, {"credit", other}, {"amount", taxable}, {"rate", "20"},
                {"vat", vat}},
            false);
        ++i;
        break;
      case 1:
        row(i, {{"causal", "020"}, {"debit", other}, {"credit", supplier}, {"amount", taxable}, {"rate", "20"},
                {"vat", vat}},
            false);
        ++i;
        break;
      default:
        // A transfer of three rows, one debit against two credits.
        if (i + 3 > rows) {
          row(i, {{"causal", "050"}, {"debit", other}, {"credit", acc(i + 7)}, {"amount", vat}}, false);
          ++i;
          break;
        }
        row(i, {{"causal", "050"}, {"debit", acc(i)}, {"amount", std::to_string(2 * a + 1)}}, false);
        row(i + 1, {{"credit", acc(i + 11)}, {"amount", std::to_string(a)}}, true);
        row(i + 2, {{"credit", acc(i + 23)}, {"amount", std::to_string(a + 1)}}, true);
        i += 3;
    }
  }
  f.years.push_back(std::move(y));
  return f;
}

}  // namespace vardo::demo
