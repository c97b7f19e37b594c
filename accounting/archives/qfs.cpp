// Sections: the state of the two twins; errors and messages; opening and the
// index scan; look-up; the entry points.
#include "accounting/archives/qfs.hpp"

#include <algorithm>

#include "library/core/basic.hpp"
#include "library/core/resets.hpp"
#include "library/core/state.hpp"
#include "library/input/keypause.hpp"
#include "library/screen/wtked100.hpp"
#include "platform/dosfile.hpp"
#include "platform/dospath.hpp"
#include "platform/runerror.hpp"

namespace vardo {
namespace {

namespace dosfile = platform::dosfile;
using platform::RuntimeError;

constexpr int kRecord = 80;
constexpr int kNotInRegistry = 210;
constexpr int kNoMatch = 211;
constexpr int kBadKey = 212;
constexpr int kTypeTable = 200;
const char* const kStandard = "\\GOLMA\\GOLMAARC.";

// --- the state of the two twins ------------------------------------------------------

struct Registry {
  bool writer = false;
  bool open = false;
  std::string name;       // the archive in use (DOS name), "" = none
  int fileno = -1;        // the file number of the key that opened it (0 = a free one)
  int channel = 0;
  std::string types;      // type table
  std::string firms;      // firm table
  std::string last_firm;  // the firm code asked for last, and its position
  long last_position = 0;
};

Registry fresh(bool writer) {
  Registry r;
  r.writer = writer;
  return r;
}

Registry g_reader = fresh(false);
Registry g_writer = fresh(true);
ModuleReset reset_qfs{"QFS", [] {
  g_reader = fresh(false);
  g_writer = fresh(true);
}};

// --- errors and messages ----------------------------------------------------------------

[[noreturn]] void raise(int code, const std::string& what) { throw RuntimeError(code, what, "GOLMAARC"); }

void show_for_a_second(const std::string& text, int code) {
  SharedState& S = state();
  S.MSG = text;
  S.SE = code;
  WTKED100();
  pause_or_key(1);
}

// The failure of a call: SE, and the message the error has.
void report(const Registry& r, int code, const std::string& lookup, const std::string& record) {
  if (code == platform::rterr::kFileNotFound || code == kNotInRegistry) {
    state().SE = code;
    return;
  }
  std::string text;
  if (code == kNoMatch) text = "*Errore di lettura GOLMA " + mid(lookup, 7, 5) + " " + mid(record, 9, 5);
  else if (code == kBadKey) text = r.writer ? "*QFSWRITE: Stringa di ricerca non valida" : "*Stringa di ricerca non valida";
  else text = "*Archivio GOLMA non disponibile (err." + std::to_string(code) + ")";
  show_for_a_second(text, code);
  state().SE = code;
}

// --- opening and the index scan -----------------------------------------------------------

std::string archive_name(const Registry& r, const std::string& part) {
  std::string a = rtrim(part);
  if (r.writer) return "\\GOLMA\\" + (a.empty() ? std::string("GOLMAARC") : a);
  if (ucase(left(a, 6)) == "\\GOLMA") {
    if (a.back() != '\\') a += '\\';
    return a + "GOLMAARC.";
  }
  if (ucase(a) == "GOLMAARC") return kStandard;
  return "\\GOLMA\\" + a;
}

bool standard(const Registry& r) {
  return r.writer ? ucase(r.name) == "\\GOLMA\\GOLMAARC" : ucase(r.name) == kStandard;
}

void close(Registry& r) {
  if (r.open && r.channel > 0 && dosfile::is_open(r.channel)) dosfile::close(r.channel);
  r = fresh(r.writer);
}

// Record n of the archive; past the last whole record it reads as CHR(0) bytes.
std::string read(const Registry& r, long n) {
  std::string rec(kRecord, '\0');
  if (n >= 1 && n <= dosfile::records(r.channel)) dosfile::get(r.channel, n, rec);
  return rec;
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The firm code of a firm-list record: six digits at 16-21, or at 16-18 and
// 20-22 with a "." at 19, not followed by a digit or a character from ":" to
// "@"; otherwise the position itself, zero-filled.
std::string listed_code(const std::string& rec, int position) {
  bool dotted = char_at(rec, 19) == '.';
  std::string code = dotted ? mid(rec, 16, 3) + mid(rec, 20, 3) : mid(rec, 16, 6);
  char after = char_at(rec, dotted ? 23 : 22);
  bool ok = code.size() == 6 && std::all_of(code.begin(), code.end(), is_digit) && !(after >= '0' && after <= '@');
  return ok ? code : right("000000" + std::to_string(position), 6);
}

// The type table holds, for every type up to the highest of the layout, the
// records of all types up to and including it: a type that the layout leaves
// out gets the running count, so that the next type's look-up (which adds the
// value of t - 1) starts after the records before it.
void scan(Registry& r) {
  std::string types(kTypeTable, '\0'), firms;
  long running = 0, per_firm = 0, highest = 0;
  int filled = -1;  // the highest type whose entry is written
  auto set_type = [&](int t) { mid_assign(types, 2 * t + 1, mki(static_cast<int16_t>(running))); };
  for (long n = 1, last = dosfile::records(r.channel); n <= last; ++n) {
    std::string rec = read(r, n);
    std::string type = mid(rec, 9, 2);
    if (rec[0] != 'X' || type > "09") break;
    if (type == "00") {
      for (int slot = 0; slot < 13; ++slot) {
        std::string s = mid(rec, 14 + 5 * slot, 5);
        if (s.empty() || s[0] == ' ') break;
        int t = static_cast<int>(val(left(s, 2)));
        long count = static_cast<long>(val(right(s, 3)));
        // Bytes 199-200 hold the records per firm: type 99 has no entry of its own.
        constexpr int kLastType = kTypeTable / 2 - 2;
        for (int u = filled + 1; u < std::min(t, kLastType + 1); ++u) set_type(u);
        running += count;
        if (t >= 0 && t <= kLastType) set_type(t);
        filled = std::max(filled, std::min(t, kLastType));
        if (t > 9) per_firm += count;
      }
    } else if (type >= "02") {
      int position = cvi(mid(rec, 14, 2));
      if (position < 1) continue;
      size_t end = static_cast<size_t>(position) * 6;
      if (firms.size() < end) firms.resize(end, ' ');
      mid_assign(firms, 6 * (position - 1) + 1, listed_code(rec, position));
      highest = std::max<long>(highest, position);
    }
  }
  mid_assign(types, kTypeTable - 1, mki(static_cast<int16_t>(per_firm)));
  r.types = types;
  r.firms = left(firms, 6 * highest);
}

void open(Registry& r) {
  if (!r.writer && !platform::dospath::file_exists(r.name)) raise(platform::rterr::kFileNotFound, "open");
  int ch = r.fileno == 0 ? dosfile::freefile() : r.fileno;
  try {
    dosfile::open(ch, r.name, dosfile::Mode::Random, kRecord,
                  r.writer ? dosfile::Access::ReadWrite : dosfile::Access::Read, dosfile::Share::DenyNone);
  } catch (const RuntimeError& e) {
    if (e.code != platform::rterr::kFileAlreadyOpen) throw;
  }
  r.channel = ch;
  r.open = true;
  if (dosfile::lof(ch) == 0) {
    // An empty archive is a missing one; the writer's open made it, so it goes again.
    dosfile::close(ch);
    r.open = false;
    if (r.writer) dosfile::kill(r.name);
    raise(platform::rterr::kFileNotFound, "open");
  }
  SharedState& S = state();
  if (standard(r) && !S.QFIX1.empty() && !S.QFIX2.empty()) {
    r.types = S.QFIX1;
    r.firms = S.QFIX2;
    return;
  }
  scan(r);
  if (standard(r) && S.QFIX1.empty() && S.QFIX2.empty()) {
    S.QFIX1 = r.types;
    S.QFIX2 = r.firms;
  }
}

// --- look-up ---------------------------------------------------------------------------------

struct Found {
  long record_number = 0;
  std::string record;
  long column = 0, length = 0;
};

// `lookup` is 16 characters: firm, type, record, column, length.
Found find(Registry& r, const std::string& lookup, std::string& record_read) {
  std::string code = lookup.substr(0, 6);
  if (code != r.last_firm || r.last_position == 0) {
    long position = 0;
    for (size_t i = 0; i + 6 <= r.firms.size(); i += 6)
      if (r.firms.compare(i, 6, code) == 0) {
        position = static_cast<long>(i / 6) + 1;
        break;
      }
    if (position == 0) raise(kNotInRegistry, "look up");
    r.last_firm = code;
    r.last_position = position;
  }
  int type = static_cast<int>(val(lookup.substr(6, 2)));
  Found f;
  f.record_number = static_cast<long>(val(lookup.substr(8, 3)));
  if (type >= 1) f.record_number += cvi(mid(r.types, 2 * type - 1, 2));
  if (type > 9) f.record_number += (r.last_position - 1) * cvi(mid(r.types, kTypeTable - 1, 2));
  f.record = read(r, f.record_number);
  record_read = f.record;
  if (mid(f.record, 9, 5) != lookup.substr(6, 5)) raise(kNoMatch, "look up");
  f.column = static_cast<long>(val(lookup.substr(11, 3)));
  f.length = static_cast<long>(val(lookup.substr(14, 2)));
  return f;
}

// --- the entry points ---------------------------------------------------------------------------

// Steps common to both: the key's archive part, the open, the look-up. Returns
// the record found (its number > 0) or nothing for an open or a close.
Found call(Registry& r, const std::string& key, std::string& lookup, std::string& record_read) {
  size_t len = key.size();
  if (len == 0) {
    close(r);
    return {};
  }
  if (len != 14 && len != 16 && len != 30) raise(kBadKey, "look up");
  if (len == 14 || len == 30) {
    std::string name = archive_name(r, key.substr(0, 12));
    int fileno = static_cast<int>(val(key.substr(12, 2)));
    if (name != r.name || fileno != r.fileno) close(r);
    r.name = name;
    r.fileno = fileno;
    if (!r.open) open(r);
    if (len == 14) return {};
    lookup = key.substr(14, 16);
  } else {
    lookup = key;
  }
  return find(r, lookup, record_read);
}

}  // namespace

std::string QFS(const std::string& key) {
  state().SE = 0;
  std::string lookup, record;
  try {
    Found f = call(g_reader, key, lookup, record);
    if (f.record_number == 0) return {};
    return rtrim(mid(f.record, f.column, f.length));
  } catch (const RuntimeError& e) {
    report(g_reader, e.code, lookup, record);
    return {};
  }
}

void QFSWRITE(const std::string& key, const std::string& value) {
  state().SE = 0;
  std::string lookup, record;
  try {
    Found f = call(g_writer, key, lookup, record);
    if (f.record_number == 0 || f.length <= 0 || value.empty()) return;
    mid_assign(f.record, f.column, pad(value, f.length), f.length);
    dosfile::put(g_writer.channel, f.record_number, f.record);
  } catch (const RuntimeError& e) {
    report(g_writer, e.code, lookup, record);
  }
}

}  // namespace vardo
