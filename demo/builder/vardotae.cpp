// Writer of the document class table VARDOTAE (".tae" sources): random
// 122-byte class records, record r holding class r, read by the
// customer/supplier list through FNTAE.
//
// Source lines: "#" comments, "@target DOSPATH", then one line a class:
//   class NN group=L [slot=S [vat]] short="..." text="..." rates=aa,bb,...
// NN is the record number; the records between two classes are written
// blank (a rate search stops at them: their group letter is blank), and a
// closing record follows the last class (the reader counts it out). Record:
//   1-2 NN; 3-20 short (18); 21-48 text (28); 49-50 slot; 51 group; 59 "9"
//   when the class has a VAT slot (slot + 1), else "N"; 60 "-" (59-60 match
//   no rate code and are not below "00"); 61-120 the rate pairs.
// The writer checks: classes in ascending order, slot 0 (none: the class is
// not summarised) to 21 (a VAT slot needs a slot, within 22), at most 30 rate pairs of two characters, texts that fit.
#include <map>
#include <string>

#include "demo/builder/demobuild.hpp"
#include "library/core/basic.hpp"

namespace vardo::demo {
namespace {

constexpr long kRecord = 122;

// The value of key=value or key="value" in a line; "" when absent.
std::string value_of(const std::string& line, const std::string& key) {
  const std::string k = " " + key + "=";
  const size_t at = line.find(k);
  if (at == std::string::npos) return "";
  size_t p = at + k.size();
  if (p < line.size() && line[p] == '"') {
    const size_t e = line.find('"', p + 1);
    return e == std::string::npos ? "" : line.substr(p + 1, e - p - 1);
  }
  const size_t e = line.find(' ', p);
  return line.substr(p, e == std::string::npos ? std::string::npos : e - p);
}

bool has_word(const std::string& line, const std::string& w) { return (line + " ").find(" " + w + " ") != std::string::npos; }

}  // namespace

void write_vardotae(const std::string& text, const std::string& where, const Output& out) {
  std::string target, bytes;
  int n = 0;
  long last = 0;
  for (const std::string& raw : source_lines(text)) {
    ++n;
    const std::string w = where + ":" + std::to_string(n);
    if (raw.empty() || raw[0] == '#' || trim(raw).empty()) continue;
    if (raw.rfind("@target ", 0) == 0) {
      target = trim(raw.substr(8));
      continue;
    }
    if (raw.rfind("class ", 0) != 0) throw BuildError(w + ": not a class line");
    const std::string line = source_cp437(raw, w);
    const long nn = static_cast<long>(val(line.substr(6, 2)));
    if (nn <= last || nn > 99) throw BuildError(w + ": classes stand in ascending order, 01 to 99");
    const std::string group = value_of(line, "group"), shortt = value_of(line, "short"), desc = value_of(line, "text");
    const long slot = static_cast<long>(val(value_of(line, "slot")));
    const bool vat = has_word(line, "vat");
    if (group.size() != 1) throw BuildError(w + ": group is one letter");
    // Slot 0 (none given): the class is not summarised.
    if (slot < 0 || slot > 21 || (vat && (slot < 1 || slot + 1 > 22))) throw BuildError(w + ": summary slot outside 1-21");
    if (shortt.size() > 18 || desc.size() > 28) throw BuildError(w + ": short 18, text 28 characters at most");
    std::string rates;
    const std::string list = value_of(line, "rates") + ",";
    for (size_t p = 0, e; (e = list.find(',', p)) != std::string::npos; p = e + 1) {
      const std::string code = list.substr(p, e - p);
      if (code.empty()) continue;
      if (code.size() != 2 || code < "00") throw BuildError(w + ": a rate code is two characters, not below 00");
      rates += code;
    }
    if (rates.size() > 60) throw BuildError(w + ": at most 30 rate codes");
    while (last + 1 < nn) {
      bytes += space(kRecord);
      ++last;
    }
    std::string r = space(kRecord);
    mid_assign(r, 1, right("0" + std::to_string(nn), 2));
    mid_assign(r, 3, pad(shortt, 18));
    mid_assign(r, 21, pad(desc, 28));
    mid_assign(r, 49, right("0" + std::to_string(slot), 2));
    mid_assign(r, 51, group);
    mid_assign(r, 59, vat ? "9-" : "N-");
    mid_assign(r, 61, rates);
    bytes += r;
    last = nn;
  }
  if (target.empty()) throw BuildError(where + ": no @target");
  std::string closing = space(kRecord);
  mid_assign(closing, 1, "99FINE TABELLA");
  bytes += closing;
  out.write(target, bytes, where);
}

}  // namespace vardo::demo
