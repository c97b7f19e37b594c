/*
 * Loads a table of record layouts once, then fills, writes and sorts text records by it, one
 * request per call. WTKTRANS clears SE, loads the table when none is held and passes the call to
 * store, write_record or sort_files. These share g_table, which keeps each file's half-filled
 * record from one call to the next. A record therefore takes several store calls, its key among
 * them, and then one write_record call; the sort comes last. Errors go through fail, which shows
 * the reason and leaves the code in SE.
 */
#include "programs/vat/wtktrans.hpp"

#include <algorithm>
#include <cctype>
#include <vector>

#include "library/core/basic.hpp"
#include "library/core/resets.hpp"
#include "library/core/state.hpp"
#include "library/input/wtkwait.hpp"
#include "library/screen/wtked100.hpp"
#include "platform/dosfile.hpp"
#include "platform/dospath.hpp"
#include "platform/runerror.hpp"

namespace vardo {
namespace {

namespace dosfile = platform::dosfile;
using std::string;

constexpr size_t kMaxFiles = 5;
constexpr size_t kMaxFields = 50;

struct TransField {
  string name;
  char type = 'A';
  long pos = 0;
  long len = 0;
};

struct TransFile {
  string name;
  long reclen = 0;
  std::vector<TransField> fields;
  string record;  // the record being filled
};

struct Table {
  bool loaded = false;
  bool sorted = false;  // "@" ran: the files are final
  std::vector<TransFile> files;
};

Table g_table;
// Puts back an empty table, so the next call reads MUTABTR again and writing is allowed after an
// earlier sort.
ModuleReset reset_table{"WTKTRANS", [] { g_table = Table{}; }};

// Error codes.
enum : int {
  kNoTable = 201,
  kTableSize = 202,
  kDuplicate = 203,
  kNoFile = 204,
  kNoField = 205,
  kOutside = 206,
  kInaccessible = 207,
  kNoKey = 208,
  kAfterSort = 209,
  kCongruence = 210,
};

void fail(int code, const string& why) {
  SharedState& S = state();
  S.MSG = "*MUTABTR " + why;
  WTKED100();
  S.MSG = "*MUTABTR " + why;  // shown, and left for the caller
  S.SE = code;
}

// Cuts at each bar and trims the cells: "|A|B|" gives "", "A" and "B", with no cell after the
// closing bar.
std::vector<string> split_bars(const string& line) {
  std::vector<string> out;
  size_t at = 0;
  while (at < line.size()) {
    const size_t next = line.find('|', at);
    out.push_back(trim(line.substr(at, next == string::npos ? string::npos : next - at)));
    if (next == string::npos) break;
    at = next + 1;
  }
  return out;
}

// The table from MUTABTR; false with SE set when it cannot be used.
bool load() {
  // The layouts are built in a local table and moved to g_table at the end, so a refused line
  // leaves nothing half loaded and the next call reads the file again.
  Table t;
  std::vector<string> lines;
  try {
    const int ch = dosfile::freefile();
    dosfile::open(ch, "MUTABTR", dosfile::Mode::Input);
    while (!dosfile::eof(ch)) lines.push_back(dosfile::line_input(ch));
    dosfile::close(ch);
  } catch (const platform::RuntimeError&) {
    fail(kNoTable, "file non disponibile");
    return false;
  }
  for (const string& raw : lines) {
    const string line = rtrim(raw);
    if (left(line, 9) == "File Sequ" && instr(line, "CRLF") > 0) {
      if (t.files.size() == kMaxFiles) {
        fail(kTableSize, "errore dimensione tabella");
        return false;
      }
      // The record length: the last number of the line.
      long end = static_cast<long>(line.size());
      while (end > 0 && !std::isdigit(static_cast<unsigned char>(line[static_cast<size_t>(end - 1)]))) --end;
      // The digits are searched from the right: in "CRLF 128" end stops behind the 8 and start
      // before the 1, and mid counts from 1, hence start + 1. A line without digits gives length
      // 0, and store then refuses its fields as outside the record.
      long start = end;
      while (start > 0 && std::isdigit(static_cast<unsigned char>(line[static_cast<size_t>(start - 1)]))) --start;
      TransFile f;
      f.reclen = static_cast<long>(val(mid(line, start + 1, end - start)));
      t.files.push_back(f);
    } else if (left(line, 9) == "Nome File" && !t.files.empty()) {
      string name = trim(mid(line, 10));
      // "Nome File: clienti" leaves ": clienti" and then "clienti"; it is kept in capitals because
      // find_file compares in capitals.
      if (!name.empty() && name[0] == ':') name = trim(mid(name, 2));
      t.files.back().name = ucase(name);
    } else if (instr(line, "|") > 0 && !t.files.empty()) {
      const std::vector<string> parts = split_bars(line);
      std::vector<string> v;
      for (const string& p : parts)
        if (!p.empty()) v.push_back(p);
      // With the empty cells dropped, v[0] to v[3] are name, type, position and length; a row with
      // fewer than four filled cells is passed over.
      if (v.size() < 4) continue;
      TransFile& f = t.files.back();
      const string name = ucase(v[0]);
      for (const TransField& x : f.fields)
        if (x.name == name) {
          fail(kDuplicate, f.name + " descriz. " + name + " multipla");
          return false;
        }
      if (f.fields.size() == kMaxFields) {
        fail(kTableSize, "errore dimensione tabella");
        return false;
      }
      f.fields.push_back({name, ucase(v[1]) == "N" ? 'N' : 'A', static_cast<long>(val(v[2])),
                          static_cast<long>(val(v[3]))});
    }
  }
  for (TransFile& f : t.files) f.record = space(f.reclen);
  t.loaded = true;
  g_table = std::move(t);
  return true;
}

TransFile* find_file(const string& name) {
  for (TransFile& f : g_table.files)
    if (f.name == ucase(trim(name))) return &f;
  return nullptr;
}

const TransField* key_of(const TransFile& f) {
  for (const TransField& x : f.fields)
    if (x.name == "CHIAVE") return &x;
  return nullptr;
}

// Without a CHIAVE field the key is empty: write_record refuses the record, and in a sort all keys
// are equal, so the order stays as it was.
string key_text(const TransFile& f, const string& rec) {
  const TransField* k = key_of(f);
  return k ? mid(rec, k->pos, k->len) : string();
}

std::vector<string> read_use(const string& name) {
  std::vector<string> recs;
  if (!platform::dospath::file_exists(name)) return recs;
  const int ch = dosfile::freefile();
  dosfile::open(ch, name, dosfile::Mode::Input);
  while (!dosfile::eof(ch)) {
    const string l = dosfile::line_input(ch);
    if (!l.empty()) recs.push_back(l);
  }
  dosfile::close(ch);
  return recs;
}

void write_use(const string& name, const std::vector<string>& recs) {
  const int ch = dosfile::freefile();
  dosfile::open(ch, name, dosfile::Mode::Output);
  for (const string& r : recs) dosfile::print_line(ch, r);
  dosfile::close(ch);
}

void store(TransFile& f, const string& field_name, const string& value) {
  const string name = ucase(trim(field_name));
  const TransField* fld = nullptr;
  for (const TransField& x : f.fields)
    if (x.name == name) fld = &x;
  if (!fld) return fail(kNoField, "campo " + name + " inesistente");
  // Positions count from 1: in a record of 80, position 75 with length 6 ends at 80 and fits,
  // length 7 would end at 81 and is refused.
  if (fld->pos < 1 || fld->len < 1 || fld->pos + fld->len - 1 > f.reclen)
    return fail(kOutside, "errore posiz.campo fuori record");
  string text;
  if (fld->type == 'N') {
    const string digits = trim(value);
    // With length 5, "12" becomes "00012"; a longer number loses its leading digits, "1234567"
    // giving "34567".
    text = digits.size() >= static_cast<size_t>(fld->len) ? right(digits, fld->len)
                                                           : string_of(fld->len - static_cast<long>(digits.size()), '0') + digits;
  } else {
    text = pad(value, fld->len);
  }
  // The record is blank at the start and after each write, so text found here comes from an
  // earlier store: the same field set twice, or two fields whose positions overlap.
  if (!trim(mid(f.record, fld->pos, fld->len)).empty()) {
    SharedState& S = state();
    S.MSG = "*Attenzione: " + name + " sovrapposto!";
    WTKED100();
    WTKWAIT(2);
  }
  mid_assign(f.record, fld->pos, text);
  state().SE = 0;
}

void write_record(TransFile& f, const string& value) {
  if (value == "*") {
    f.record = space(f.reclen);
    return;
  }
  const string key = key_text(f, f.record);
  if (trim(key).empty()) return fail(kNoKey, "record " + key + " senza chiave");
  const string name = f.name + ".USE";
  try {
    std::vector<string> recs = read_use(name);
    bool replaced = false;
    for (string& r : recs)
      if (key_text(f, r) == key) {
        r = f.record;
        replaced = true;
      }
    if (!replaced) recs.push_back(f.record);
    write_use(name, recs);
  } catch (const platform::RuntimeError&) {
    return fail(kInaccessible, "file " + f.name + " inaccessibile");
  }
  // Blanked only after the file was written: when the write fails the filled record stays and the
  // same call can be repeated.
  f.record = space(f.reclen);
}

void sort_files() {
  SharedState& S = state();
  S.MSG = "Riordino file di trasferimento";
  WTKED100();
  for (const TransFile& f : g_table.files) {
    const string use = f.name + ".USE";
    const string wka = f.name + ".WKA";
    try {
      if (!platform::dospath::file_exists(use)) continue;
      // The unsorted records stay in the .WKA file until the new .USE file is written; only then
      // is it deleted.
      dosfile::rename_over(use, wka);
      std::vector<string> recs = read_use(wka);
      std::stable_sort(recs.begin(), recs.end(),
                       [&](const string& a, const string& b) { return key_text(f, a) < key_text(f, b); });
      write_use(use, recs);
      dosfile::kill(wka);
    } catch (const platform::RuntimeError& e) {
      return fail(kCongruence, "*Errore di congruenza files. Err=" + number_text(e.code));
    }
  }
  g_table.sorted = true;
  S.SE = 0;
}

}  // namespace

void WTKTRANS(std::string& file, std::string& field, std::string& value) {
  SharedState& S = state();
  S.SE = 0;
  // Tested before the request is looked at, so a second "@" is refused as well.
  if (g_table.sorted) return fail(kAfterSort, "nuovo CALL dopo aggiornamento files");
  if (!g_table.loaded && !load()) return;
  if (trim(file) == "@") return sort_files();
  TransFile* f = find_file(file);
  if (!f) return fail(kNoFile, "file " + trim(file) + " non disponibile");
  if (trim(field).empty())
    write_record(*f, value);
  else
    store(*f, field, value);
}

}  // namespace vardo
