/*
 * One pass over fixed 80-byte records fills both tables, and the usability check relies on the
 * year that this pass puts first in the code table.
 */
#include "accounting/archives/vardotab.hpp"

#include "library/core/basic.hpp"

namespace vardo {

constexpr size_t kTableRecord = 80;

SuiteTables tables_from_vardotab(const std::string& bytes, const std::string& year) {
  SuiteTables t;
  t.codetab.push_back(year);
  size_t n = bytes.size() / kTableRecord;
  for (size_t r = 0; r < n; ++r) {
    std::string rec = bytes.substr(r * kTableRecord, kTableRecord);
    if (rec[0] != 'T') continue;
    char table = rec[8];
    if (table >= '0' && table <= '9') {
      size_t code = static_cast<size_t>(val(mid(rec, 9, 3)));
      // Growing on demand lets causal numbers come in any order; a repeated number overwrites the
      // earlier entry.
      if (code >= t.causal.size()) t.causal.resize(code + 1);
      t.causal[code] = mid(rec, 12, 69);
    } else if (table == 'A') {
      std::string code = mid(rec, 10, 2);
      long rate = static_cast<long>(val(mid(rec, 12, 2))) * 100;
      // A rate of 4 gives 400, padded to "0400", which keeps the flag at a fixed position.
      std::string hundredths = right("0000" + std::to_string(rate), 4);
      // The lump-sum test comes first, so it wins over a letter code.
      char flag = !trim(mid(rec, 76, 2)).empty() ? '+' : (code[0] >= 'A' ? 'E' : ' ');
      // r also counts the skipped records, so the stored number is the 1-based position in the
      // file.
      t.codetab.push_back(code + hundredths + flag + mki(static_cast<int16_t>(r + 1)));
    }
  }
  return t;
}

bool tables_usable(const std::vector<std::string>& causal, const std::vector<std::string>& codetab) {
  bool causals = false;
  for (const auto& c : causal) causals = causals || !trim(c).empty();
  // Element 0 holds the year, so a size of 1 means no codes.
  return causals && codetab.size() > 1;
}

std::string vardotab_name(const std::string& year) { return "VARDOTAB." + year; }

}  // namespace vardo
