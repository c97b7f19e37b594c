/*
 * Builds an archive of fixed 80-byte records in two stages. golma_archive first gathers the record
 * counts, the firms and their items into maps, then emits the index records and the data blocks
 * from them. The maps are sorted, so types and positions come out ascending whatever the order of
 * the source. An item needs its firm and its type's count to be read before it. write_golma looks
 * up the target in a pass of its own, because golma_archive skips that line.
 */
#include "demo/builder/golmaarc.hpp"

#include <map>
#include <vector>

#include "demo/builder/demobuild.hpp"
#include "library/core/basic.hpp"

namespace vardo::demo {
namespace {

constexpr long kRecord = 80;
constexpr int kSlotsPerLayout = 13;

// Puts zeros in front and keeps the last characters: 7 at width 3 goes through "0007" to "007". A
// number too wide would lose its leading digits without an error.
std::string digits(int v, int width) { return right(std::string(static_cast<size_t>(width), '0') + std::to_string(v), width); }

bool all_digits(const std::string& s) {
  if (s.empty()) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

struct Firm {
  std::string code;  // as written at column 16
  // Holds only the records that got an item, each as a full 80-column string.
  std::map<std::pair<int, int>, std::string> records;  // (type, number) -> record
};

}  // namespace

std::string golma_archive(const std::string& text, const std::string& where) {
  std::map<int, int> per_firm;  // data type -> records per firm
  std::map<int, Firm> firms;    // position -> firm
  Firm* cur = nullptr;
  for (const auto& [word, rest, w] : source_statements(text, where)) {
    if (word == "@target") continue;
    if (word == "@records") {
      for (auto& [t, c] : source_fields(rest, w)) {
        if (!all_digits(t) || !all_digits(c) || std::stoi(t) < 10 || std::stoi(t) > 99)
          throw BuildError(w + ": data types run from 10 to 99: '" + t + "=" + c + "'");
        per_firm[std::stoi(t)] = std::stoi(c);
      }
    } else if (word == "firm") {
      size_t c = rest.find(' ');
      std::string pos = rest.substr(0, c), code = c == std::string::npos ? "" : trim(rest.substr(c));
      if (!all_digits(pos) || std::stoi(pos) < 1 || std::stoi(pos) > 999 || code.empty() || code.size() > 7)
        throw BuildError(w + ": firm POSITION CODE");
      if (firms.count(std::stoi(pos))) throw BuildError(w + ": position " + pos + " used twice");
      // Inserting into a std::map does not move its elements, so cur stays valid while further
      // firms are added.
      cur = &firms[std::stoi(pos)];
      cur->code = code;
    } else if (word == "item") {
      if (!cur) throw BuildError(w + ": an item before the first firm");
      size_t c = rest.find(' ');
      std::string key = rest.substr(0, c);
      std::string value = c == std::string::npos ? "" : trim(rest.substr(c));
      if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
      value = source_cp437(value, w);
      if (key.size() != 10 || !all_digits(key)) throw BuildError(w + ": an item code has 10 digits");
      // The fiscal code and the VAT number of a firm.
      if ((key == "2000104216" || key == "2000105811") && !value.empty() && !valid_tax_id(value))
        throw BuildError(w + ": '" + value + "' is not a valid fiscal code or VAT number");
      // The key is cut by position: "2000501440" gives type 20, record 5, column 14 and length 40,
      // which fills columns 14 to 53.
      int type = std::stoi(key.substr(0, 2)), rec = std::stoi(key.substr(2, 3));
      int col = std::stoi(key.substr(5, 3)), len = std::stoi(key.substr(8, 2));
      if (!per_firm.count(type) || rec < 1 || rec > per_firm[type])
        throw BuildError(w + ": record " + std::to_string(rec) + " of type " + std::to_string(type) + " is not in @records");
      // Columns 1 to 13 belong to the mark, firm code, type and number that the data loop puts in
      // later.
      if (col < 14 || col + len - 1 > kRecord || static_cast<int>(value.size()) > len)
        throw BuildError(w + ": the item does not fit its columns");
      std::string& r = cur->records[{type, rec}];
      // The first item of a record lays down the blank 80 columns; later items are placed into the
      // same string.
      if (r.empty()) r = space(kRecord);
      mid_assign(r, col, pad(value, len));
    } else {
      throw BuildError(w + ": unknown line '" + word + "'");
    }
  }
  if (per_firm.empty()) throw BuildError(where + ": no @records");

  int highest = per_firm.rbegin()->first;
  int last_position = firms.empty() ? 0 : firms.rbegin()->first;
  // Type 00 takes a slot as well, hence the one added. With 20 as the highest type there are 21
  // slots, and rounding up gives (21 + 12) / 13 = 2 layout records.
  int slots = highest + 1;
  int layouts = (slots + kSlotsPerLayout - 1) / kSlotsPerLayout;
  std::vector<std::string> index;
  // Layout records.
  std::string layout;
  for (int t = 0; t <= highest; ++t) {
    // Slot 00 counts the layout records themselves and slot 02 the firms. A data type's slot holds
    // its records per firm, not the total, and every other type gets 0.
    int count = t == 0 ? layouts : t == 2 ? static_cast<int>(firms.size()) : t >= 10 && per_firm.count(t) ? per_firm[t] : 0;
    if (count > 999) throw BuildError(where + ": more than 999 records of type " + std::to_string(t));
    layout += digits(t, 2) + digits(count, 3);
  }
  for (int l = 0; l < layouts; ++l) {
    std::string r = space(kRecord);
    mid_assign(r, 1, "X");
    mid_assign(r, 9, "00" + digits(l + 1, 3));
    // A full record carries 65 characters, columns 14 to 78; the second one starts at character 66
    // of the string.
    mid_assign(r, 14, mid(layout, 1 + l * kSlotsPerLayout * 5, kSlotsPerLayout * 5));
    index.push_back(r);
  }
  // Firm list.
  int k = 0;
  for (auto& [pos, f] : firms) {
    std::string r = space(kRecord);
    mid_assign(r, 1, "X");
    // The list number runs without gaps while the position may skip: firms at positions 1 and 4
    // are entries 1 and 2.
    mid_assign(r, 9, "02" + digits(++k, 3));
    mid_assign(r, 14, mki(static_cast<int16_t>(pos)));
    mid_assign(r, 16, f.code);
    index.push_back(r);
  }
  std::string bytes;
  for (auto& r : index) bytes += r;
  // Data blocks, one per position up to the highest.
  for (int p = 1; p <= last_position; ++p) {
    // A position without a firm still gets its whole block, so that later blocks keep their place.
    auto it = firms.find(p);
    for (auto& [type, count] : per_firm)
      for (int rec = 1; rec <= count; ++rec) {
        std::string r = space(kRecord);
        if (it != firms.end()) {
          auto d = it->second.records.find({type, rec});
          if (d != it->second.records.end()) r = d->second;
          // Six columns hold the code, so a seven-character one drops its middle character:
          // "000.001" becomes "000001".
          mid_assign(r, 3, pad(it->second.code.size() == 7 ? left(it->second.code, 3) + right(it->second.code, 3)
                                                          : it->second.code, 6));
        }
        mid_assign(r, 1, "D");
        mid_assign(r, 9, digits(type, 2) + digits(rec, 3));
        bytes += r;
      }
  }
  return bytes;
}

void write_golma(const std::string& text, const std::string& where, const Output& out) {
  std::string target;
  for (const std::string& raw : source_lines(text)) {
    std::string line = trim(raw);
    if (line.rfind("@target ", 0) == 0) target = trim(line.substr(8));
  }
  // Tested before the archive is built, so a missing target is reported ahead of errors in the
  // statements.
  if (target.empty()) throw BuildError(where + ": no @target");
  out.write(target, golma_archive(text, where), where);
}

}  // namespace vardo::demo
