// The writer of the folder texts/: the notes texts and the inventory details
// that the balance prints take from the print manager.
//
// Two kinds of file, all UTF-8 text written in code page 437 ("#" starts a
// comment line):
//
//   NAME.txt   plain text files, one or more:
//                text DOSPATH        a file; CR LF after each line, CHR(26) at the end
//                |TEXT               one line of it
//   NAME.inv   the inventory detail of a firm year, 80-byte rows:
//                detail DOSPATH firm=FILE year=YYYY
//                                    FILE the firm's source in firms/
//                row ACCOUNT desc=".." unit=UU qty=N [euro=CENTS]
//                                    one row of an inventory account (type "F"):
//                                    description at 2-41, unit at 43-44, quantity
//                                    right-aligned at 46-52, the currency letter
//                                    "E" at 53, Lire at 54-66, Euro cents at 68-79
//              The rows of each account come together, the accounts in the order
//              of their codes (the order of the account index). An account's last
//              row gives no amount: it takes what its balance still misses, in
//              both currencies. The balance is the account's rows of the year
//              (debit minus credit); the Lire of each posting and of each row are
//              its Euro cents converted at the rate of C:\VARDOPAR, as the
//              balance computation converts a row. Every inventory account of the
//              year has rows; each row's amounts are above zero; a posting to an
//              inventory account carries no VAT.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "demo/builder/demobuild.hpp"
#include "library/core/basic.hpp"

namespace vardo::demo {
namespace {

namespace fs = std::filesystem;

std::string read_all(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Euro cents to whole Lire as LIRA converts them.
double lire_of(double cents, double rate) {
  const double sign = cents > 0 ? 1 : cents < 0 ? -1 : 0;
  return std::trunc(cents * rate / 100 + sign * 0.5);
}

void write_text_files(const std::string& text, const std::string& where, const Output& out) {
  std::string target, bytes;
  auto flush = [&] {
    if (!target.empty()) out.write(target, bytes + "\x1A", where);
    bytes.clear();
  };
  int n = 0;
  for (const std::string& raw : source_lines(text)) {
    ++n;
    const std::string w = where + ":" + std::to_string(n);
    const std::string line = rtrim(raw);
    if (line.empty() || line[0] == '#') continue;
    if (line.rfind("text ", 0) == 0) {
      flush();
      target = trim(line.substr(5));
    } else if (line[0] == '|') {
      if (target.empty()) throw BuildError(w + ": a line before its text");
      bytes += source_cp437(line.substr(1), w) + "\r\n";
    } else {
      throw BuildError(w + ": a text line begins with '|'");
    }
  }
  flush();
}

struct Account {
  double lire = 0, euro = 0;  // the balance
  int rows = 0;
};

void write_detail(const fs::path& dir, const std::string& text, const std::string& where, const Output& out) {
  std::string target, bytes;
  std::map<std::string, Account> accounts;  // the inventory accounts, by code
  const std::string vardopar = read_all(out.file("C:\\VARDOPAR", where));
  const double rate = val(mid(vardopar, 228, 7));
  if (rate <= 0) throw BuildError(where + ": no conversion rate in VARDOPAR");

  // Rows are kept until their account ends, so that its last one takes the rest.
  struct Row {
    std::string code, desc, unit, qty, where;
    bool amount = false;
    double cents = 0;
  };
  std::vector<Row> rows;
  for (const SourceStatement& st : source_statements(text, where)) {
    // The statement's first word, then its fields.
    const size_t blank = st.rest.find(' ');
    const std::string first = st.rest.substr(0, blank);
    auto f = source_fields(blank == std::string::npos ? std::string() : st.rest.substr(blank + 1), st.where);
    if (st.word == "detail") {
      if (!target.empty()) throw BuildError(st.where + ": one detail a file");
      target = first;
      const FirmSource firm = parse_firm(read_all(dir.parent_path() / "firms" / f["firm"]), f["firm"]);
      const YearSource* year = nullptr;
      for (const YearSource& y : firm.years)
        if (std::to_string(y.year) == f["year"]) year = &y;
      if (!year) throw BuildError(st.where + ": no year " + f["year"] + " in " + f["firm"]);
      for (const AccountSource& a : year->accounts)
        if (a.type == 'F') accounts[a.code] = Account{};
      for (const RowSource& r : year->rows) {
        auto get = [&](const char* k) {
          auto it = r.fields.find(k);
          return it == r.fields.end() ? std::string() : it->second;
        };
        for (const char* side : {"debit", "credit"}) {
          auto it = accounts.find(get(side));
          if (it == accounts.end()) continue;
          if (!get("vat").empty() || !get("rate").empty())
            throw BuildError(f["firm"] + ":" + std::to_string(r.line) + ": VAT on an inventory account");
          const double cents = val(get("amount")) * (std::string(side) == "debit" ? 1 : -1);
          it->second.euro += cents;
          it->second.lire += lire_of(cents, rate);
        }
      }
    } else if (st.word == "row") {
      if (target.empty()) throw BuildError(st.where + ": a row before its detail");
      Row r;
      r.code = first;
      r.desc = f["desc"];
      r.unit = f["unit"];
      r.qty = f["qty"];
      r.where = st.where;
      r.amount = f.count("euro") > 0;
      r.cents = val(f["euro"]);
      if (!accounts.count(r.code)) throw BuildError(st.where + ": " + r.code + " is no inventory account");
      if (!rows.empty() && r.code < rows.back().code)
        throw BuildError(st.where + ": the accounts come in the order of their codes");
      if (!rows.empty() && r.code != rows.back().code && accounts[r.code].rows > 0)
        throw BuildError(st.where + ": the rows of an account come together");
      ++accounts[r.code].rows;
      rows.push_back(r);
    } else {
      throw BuildError(st.where + ": unknown statement " + st.word);
    }
  }
  if (target.empty()) throw BuildError(where + ": no detail");
  for (const auto& [code, a] : accounts)
    if (a.rows == 0) throw BuildError(where + ": no rows for the inventory account " + code);

  std::map<std::string, Account> left = accounts;
  for (size_t i = 0; i < rows.size(); ++i) {
    const Row& r = rows[i];
    const bool last = i + 1 == rows.size() || rows[i + 1].code != r.code;
    Account& rest = left[r.code];
    if (last == r.amount) throw BuildError(r.where + ": only an account's last row takes its amount from the balance");
    const double euro = last ? rest.euro : r.cents;
    const double lire = last ? rest.lire : lire_of(r.cents, rate);
    if (euro <= 0 || lire <= 0) throw BuildError(r.where + ": the rows pass the balance of " + r.code);
    rest.euro -= euro;
    rest.lire -= lire;
    std::string rec = space(80);
    mid_assign(rec, 2, pad(source_cp437(r.desc, r.where), 40));
    mid_assign(rec, 43, pad(source_cp437(r.unit, r.where), 2));
    mid_assign(rec, 46, rpad(r.qty, 7));
    mid_assign(rec, 53, "E");
    mid_assign(rec, 54, right(std::string(13, '0') + number_text(lire), 13));
    mid_assign(rec, 68, right(std::string(12, '0') + number_text(euro), 12));
    bytes += rec;
  }
  out.write(target, bytes, where);
}

}  // namespace

void write_texts(const fs::path& dir, const std::string&, const Output& out) {
  std::vector<fs::path> files;
  for (auto& e : fs::directory_iterator(dir)) files.push_back(e.path());
  std::sort(files.begin(), files.end());
  for (const fs::path& p : files) {
    const std::string where = "texts/" + p.filename().string();
    if (p.extension() == ".txt")
      write_text_files(read_all(p), where, out);
    else if (p.extension() == ".inv")
      write_detail(dir, read_all(p), where, out);
    else
      throw BuildError(where + ": no writer for this kind of source");
  }
}

}  // namespace vardo::demo
