// Writer of the description tables by code (".mutab" sources): MUTAB01, the
// municipalities and foreign countries by the place code of a fiscal code, and
// MUTAB02, the tax offices by the office code of a VAT number, and MUTAB08,
// the tax collectors by their number.
//
// Source:
//   @target C:\VARDO\MUTAB01     where it goes (DOS path)
//   @table places                "places" or "offices"
//   H501 RM ROMA                 places: code, province, name (19 characters at most)
//   015 UFFICIO IVA DI MILANO    offices: code 1-999, description (27 at most)
//   @table collectors
//   045 CONC. MILANO               collectors: number 1-999, text (15 at most)
// Records are 32 bytes: columns 1-4 the code, 5-31 the description, 32 blank;
// a collector's record is 15 bytes, its text alone, at the record of its number.
// A place's record number is group * 1000 + number + 1 (group A-I 0-8, L 9,
// M 10, Z 11) and its description the code, a blank, the province, a blank
// and the name; an office's record number is its code. Records between the
// listed ones are blank.
#include <map>
#include <string>

#include "demo/builder/demobuild.hpp"
#include "library/core/basic.hpp"

namespace vardo::demo {
namespace {

constexpr long kRecord = 32;
constexpr long kCollectorRecord = 15;

bool all_digits(const std::string& s) {
  if (s.empty()) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

long place_record(const std::string& code, const std::string& w) {
  static const std::string groups = "ABCDEFGHILMZ";
  size_t g = code.size() == 4 ? groups.find(code[0]) : std::string::npos;
  if (g == std::string::npos || !all_digits(code.substr(1)))
    throw BuildError(w + ": a place code is a letter of A-I, L, M or Z and three digits");
  return static_cast<long>(g) * 1000 + std::stol(code.substr(1)) + 1;
}

}  // namespace

void write_mutab(const std::string& text, const std::string& where, const Output& out) {
  std::string target, table;
  std::map<long, std::string> records;
  long n = 0;
  for (const std::string& line : source_lines(text)) {
    ++n;
    const std::string w = where + ":" + std::to_string(n);
    std::string l = rtrim(line);
    if (l.empty() || l[0] == '#') continue;
    if (l.rfind("@target ", 0) == 0) {
      target = trim(l.substr(8));
      continue;
    }
    if (l.rfind("@table ", 0) == 0) {
      table = trim(l.substr(7));
      if (table != "places" && table != "offices" && table != "collectors")
        throw BuildError(w + ": @table is places, offices or collectors");
      continue;
    }
    if (target.empty() || table.empty()) throw BuildError(w + ": @target and @table come first");
    std::string data = decode_record_line(l, w);
    size_t blank = data.find(' ');
    std::string code = data.substr(0, blank);
    std::string rest = blank == std::string::npos ? std::string() : trim(data.substr(blank + 1));
    long rec = 0;
    std::string desc;
    if (table == "places") {
      rec = place_record(code, w);
      size_t b2 = rest.find(' ');
      std::string prov = rest.substr(0, b2);
      std::string name = b2 == std::string::npos ? std::string() : trim(rest.substr(b2 + 1));
      if (prov.size() != 2 || name.empty()) throw BuildError(w + ": a place is: code, province, name");
      if (name.size() > 19) throw BuildError(w + ": a place name has 19 characters at most");
      desc = code + " " + prov + " " + name;
    } else if (table == "collectors") {
      if (!all_digits(code) || code.size() > 3 || std::stol(code) < 1) throw BuildError(w + ": a collector is 1-999");
      if (rest.empty() || static_cast<long>(rest.size()) > kCollectorRecord)
        throw BuildError(w + ": a collector's text has 1-15 characters");
      if (!records.emplace(std::stol(code), pad(rest, kCollectorRecord)).second)
        throw BuildError(w + ": collector " + code + " listed twice");
      continue;
    } else {
      if (!all_digits(code) || code.size() > 3 || std::stol(code) < 1)
        throw BuildError(w + ": an office code is 1-999");
      rec = std::stol(code);
      if (rest.empty() || rest.size() > 27) throw BuildError(w + ": an office description has 1-27 characters");
      code = right("000" + code, 3);
      desc = rest;
    }
    if (!records.emplace(rec, pad(code, 4) + pad(desc, 27) + " ").second)
      throw BuildError(w + ": code " + code + " listed twice");
  }
  if (target.empty()) throw BuildError(where + ": no @target");
  const long len = table == "collectors" ? kCollectorRecord : kRecord;
  std::string bytes;
  long last = records.empty() ? 0 : records.rbegin()->first;
  bytes.reserve(static_cast<size_t>(last * len));
  for (long r = 1; r <= last; ++r) {
    auto it = records.find(r);
    bytes += it == records.end() ? space(len) : it->second;
  }
  out.write(target, bytes, where);
}

}  // namespace vardo::demo
