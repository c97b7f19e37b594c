// Sections: the saved table and the failures; channels, names and deletions;
// one pass (members, chart, journal, the ordered archive); the build; the
// restore; VDOBIC.
#include "accounting/balance/vdobic.hpp"

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "accounting/archives/firmfiles.hpp"
#include "accounting/archives/records.hpp"
#include "accounting/balance/vdorna.hpp"
#include "library/core/basic.hpp"
#include "library/core/procfail.hpp"
#include "library/core/resets.hpp"
#include "library/core/state.hpp"
#include "library/index/vdogtd.hpp"
#include "library/screen/wtked100.hpp"
#include "platform/console.hpp"
#include "platform/dosfile.hpp"
#include "platform/dospath.hpp"
#include "platform/keyboard.hpp"
#include "platform/runerror.hpp"

namespace vardo {
namespace {

namespace dosfile = platform::dosfile;
using platform::RuntimeError;

// --- the saved table and the failures --------------------------------------------------

constexpr int kBlock = 20200;                // VARDOFBC: ten blocks of this many bytes
constexpr int kBlocks = 10;
constexpr long kCells = kBlock * kBlocks;    // 202000 bytes
constexpr long kAccountCells = 2001;         // first byte of the account codes' cells
constexpr int kEntry = 10;                   // a key entry
constexpr float kEndKey = 6099999.0f;
constexpr int kMemoryEntries = 4000;
constexpr int kRecord = 128;                // archive and journal records

// Open modes of the file-opening procedure.
constexpr int kModeGroups = 59;    // VARDOCOL.USE: text input, shared
constexpr int kModeNew = 129;      // close first, random exclusive, left empty
constexpr int kModeTable = 118;    // VARDOCOD: close first, random shared, empty = missing
constexpr int kModeList = 169;     // VARDOFBA: close first, text output
constexpr int kModeBinary = 180;   // VARDOFBC: close first, binary exclusive
constexpr int kModeMember = 120;   // close first, random exclusive

// The firm's own table while a collective one is in ACCKEY.
struct Saved {
  AccKey header{};      // entry 0
  int KEYA = 0, KEYB = 0, KEYC = 0, KEYN = 0;
  size_t bound = 0;     // upper bound of ACCKEY
  int collective = 0;   // entries of the collective table; 0 = no build in this program
};
Saved g_saved;
ModuleReset g_reset{"VDOBIC", [] { g_saved = Saved{}; }};

std::string err(int code) { return str(code); }  // the error number with its leading blank

ProcedureFailure member_failure(int status, const std::string& member) {
  switch (status) {
    case 187: return {status, "*Ditta " + member + " con valuta Lire/Euro diversa"};
    case 188: return {status, "*Ditta collegata " + member + " incompatibile"};
    case 193: return {status, "*Ditta " + member + " errore di lunghezza p.nota"};
    default: return {195, "*Ditta " + member + " inesistente"};
  }
}

ProcedureFailure access_failure(const std::string& member, int code, const std::string& file) {
  return {194, "*Ditta " + member + " errore accesso" + err(code) + " " + left(file, 10)};
}

ProcedureFailure file_failure(int status, int code) {
  switch (status) {
    case 189: return {status, "*File VARDOFBA: errore di accesso" + err(code)};
    case 190: return {status, "*File VARDOFBE: errore di accesso" + err(code)};
    case 191: return {status, "*File VARDOFBD: errore di accesso" + err(code)};
    case 192: return {status, "*File VARDOFBC: errore di accesso" + err(code)};
    case 196: return {status, "*File VARDOCOD: errore di accesso" + err(code)};
    case 198: return {status, "*Accesso alle ditte collegate: errore" + err(code)};
    default: return {197, "*Archivio multi-ditta inaccessibile. Err" + err(code)};
  }
}

// --- channels, names and deletions ----------------------------------------------------------

// What one call holds: the folders and kinds it works in, and its channels
// (0 = not open). Channels 1 and 2 carry the members' files; work files take
// channels from 3 on, never 11 (the account index's overflow file).
struct Run {
  std::string firmdir;       // FIRMDIR on entry
  std::vector<char> kinds;   // folder kinds the clean-ups cover
  bool list = false;         // VARDOFBA wanted
  std::string code;          // the current firm's code
  std::vector<int> channels;  // work channels open
  bool wrote_saved = false;  // VARDOFBD written by this call
};

int work_channel() {
  for (int c = 3; c <= dosfile::kMaxChannel; ++c)
    if (c != 11 && !dosfile::is_open(c)) return c;
  throw RuntimeError(platform::rterr::kTooManyFiles, "open", "");
}

// Opens a work file through the file-opening procedure; an open that fails
// ends the call with file_failure(status, the open's error number).
int open_work(Run& run, const std::string& name, int mode, int reclen, int status, int channel = 0) {
  int ch = channel != 0 ? channel : work_channel();
  if (!firmfiles::open(name, mode, ch, reclen)) {
    int se = state().SE;
    firmfiles::close(ch);
    throw file_failure(status, se);
  }
  if (std::find(run.channels.begin(), run.channels.end(), ch) == run.channels.end()) run.channels.push_back(ch);
  return ch;
}

void close_work(Run& run, int& ch) {
  firmfiles::close(ch);
  run.channels.erase(std::remove(run.channels.begin(), run.channels.end(), ch), run.channels.end());
  ch = 0;
}

void close_all(Run& run) {
  firmfiles::close(1);
  firmfiles::close(2);
  for (int ch : run.channels) firmfiles::close(ch);
  run.channels.clear();
}

// A folder of the firm with kind `kind` (position 5) and, when given, the
// folder number `folder` (positions 6-10).
std::string folder_of(const std::string& dir, char kind, const std::string& folder = "") {
  std::string d = dir.size() < 11 ? pad(dir, 11) : dir;
  mid_assign(d, 5, std::string(1, kind));
  if (!folder.empty()) mid_assign(d, 6, pad(folder, 5));
  return d;
}

// Deletes what the name (DOS wildcards allowed) names; a clean-up never fails
// the call, and a file that cannot go now goes at the next clean-up.
void remove_files(const std::string& pattern) {
  try {
    if (!platform::dospath::find_files(pattern).empty()) dosfile::kill(pattern);
  } catch (const RuntimeError&) {
  }
}

void remove_in_kinds(const Run& run, std::initializer_list<const char*> names) {
  for (char k : run.kinds)
    for (const char* n : names) remove_files(folder_of(run.firmdir, k) + n);
}

void remove_work_files(const Run& run) { remove_in_kinds(run, {"VARDOFBE", "ARCOG.COS", "VARDOFBC"}); }

// --- one pass -----------------------------------------------------------------------------------

struct Pass {
  int number;          // 1 or 2
  std::string year;    // two digits
  std::string suffix;  // ".COL" or ".C" + yy
  std::string dir;     // folder the collective files go into
};

// The collective key of a copied chart record; `n` its record number in the
// collective archive.
std::string key_entry(const std::string& rec, long n) {
  double key;
  if (char_at(rec, 1) == 'A') {
    key = 100000;
  } else if (char_at(rec, 9) == ' ') {
    std::string g = mid(rec, 14, 3);
    if (char_at(g, 1) != ' ' && mid(g, 2, 2) == "  ")
      key = 100000 + val(left(g, 1)) * 1000;  // class heading
    else
      key = 100000 + val(g) * 10 + 1;
  } else {
    key = 200000 + val(mid(rec, 9, 5));
  }
  return mks(static_cast<float>(key)) + mki(static_cast<int16_t>(n)) + mki(0) + char_at(rec, 2) + char_at(rec, 17);
}

// The byte of VARDOFBC that holds the COS record number of a chart record's
// code; 0 for a record without one.
long cell_of(const std::string& rec) {
  if (char_at(rec, 1) != 'C') return 0;
  long pos = char_at(rec, 9) == ' ' ? 2 * static_cast<long>(val(mid(rec, 14, 3))) + 1
                                    : 2 * static_cast<long>(val(mid(rec, 9, 5))) + kAccountCells;
  return pos >= 1 && pos < kCells ? pos : 0;
}

int read_cell(int fbc, long pos) {
  std::string two(2, '\0');
  dosfile::get_bytes(fbc, pos, two);
  return static_cast<uint16_t>(cvi(two));
}

void write_cell(int fbc, long pos, long value) { dosfile::put_bytes(fbc, pos, mki(static_cast<int16_t>(value))); }

// The chart settings compared between members: record 2 columns 80-109 and
// its chart kind letter ("A" read as "B", above "B" as "E"), then the
// currency letter at record 3 column 128.
std::string chart_settings(const std::string& rec2, const std::string& rec3) {
  char kind = char_at(rec2, 122);
  if (kind == 'A') kind = 'B';
  else if (kind > 'B') kind = 'E';
  return pad(mid(rec2, 80, 30), 30) + kind + char_at(rec3, 128);
}

std::string archive_year(const std::string& rec1) {
  return mid(rec1, 88, 2) > "00" ? mid(rec1, 92, 2) : mid(rec1, 18, 2);
}

bool marker_row(const std::string& row) {
  char c82 = char_at(row, 82);
  return char_at(row, 1) == 'F' && char_at(row, 81) == 'F' &&
         (c82 == ' ' || c82 == 'A' || c82 == 'B' || c82 == 'D') && mid(row, 83, 6) == mid(row, 3, 6);
}

// What a pass leaves for the steps after it.
struct PassResult {
  std::string archive;  // the collective archive built
  char highest = '1';   // highest activity digit of its members
};

PassResult run_pass(Run& run, const Pass& pass, const std::string& line, int& fbe, long& entries) {
  SharedState& S = state();
  S.FIRMDIR = pass.dir;
  const std::string& dir = pass.dir;
  PassResult result;
  int cos = open_work(run, dir + "ARCOG.COS", kModeNew, kRecord, 197);
  int jout = open_work(run, dir + "INCOG1" + pass.suffix, kModeNew, kRecord, 197);
  int cod = open_work(run, S.DATADIR + "VARDOCOD", kModeTable, 20, 196);
  int fba = run.list ? open_work(run, dir + "VARDOFBA", kModeList, 0, 189) : 0;
  int fbc = open_work(run, dir + "VARDOFBC", kModeNew, kBlock, 192);
  try {
    const std::string zeros(kBlock, '\0');
    for (int b = 1; b <= kBlocks; ++b) dosfile::put(fbc, b, zeros);
  } catch (const RuntimeError& e) {
    throw file_failure(192, e.code);
  }
  fbc = open_work(run, dir + "VARDOFBC", kModeBinary, 0, 192, fbc);

  long cosn = 0, rows = 0;
  bool first = true;
  std::string reference;
  for (long p = 1; p <= static_cast<long>(line.size()) - 6; p += 8) {
    const std::string slot = mid(line, p, 7);
    const std::string member = slot + "-" + pass.year;
    const std::string mcode = left(slot, 3) + mid(slot, 5, 3);

    std::string folder;
    {
      std::string rec;
      for (long r = 1, n = dosfile::records(cod); r <= n && folder.empty(); ++r) {
        dosfile::get(cod, r, rec);
        if (left(rec, 6) == mcode) folder = mid(rec, 7, 5);
      }
    }
    if (folder.empty()) throw member_failure(195, member);

    // Its archive of the pass year: the past-years folder first, then the
    // current-years folder.
    std::string where, ext;
    bool current_folder = false;
    if (pass.number == 1 && p == 1) {
      where = run.firmdir;
      ext = S.YEAREXT;
      if (!platform::dospath::file_exists(where + "ARCOG" + ext)) throw member_failure(195, member);
    } else {
      std::string past = folder_of(dir, 'P', folder), now = folder_of(dir, 'E', folder);
      if (platform::dospath::file_exists(past + "ARCOG." + pass.year)) {
        where = past;
        ext = "." + pass.year;
      } else if (platform::dospath::file_exists(now + "ARCOG")) {
        where = now;
        current_folder = true;
      } else if (pass.number == 1) {
        throw member_failure(195, member);
      } else {
        continue;  // no archive of the previous year: left out of this pass
      }
    }
    const std::string archive = where + "ARCOG" + ext, journal = where + "INCOG1" + ext;
    // An open would create a missing file in the member's folder.
    if (!platform::dospath::file_exists(journal)) throw access_failure(member, platform::rterr::kFileNotFound, journal);
    int ch = 1;
    if (!firmfiles::open(journal, kModeMember, ch, kRecord)) throw access_failure(member, S.SE, journal);
    ch = 2;
    if (!firmfiles::open(archive, kModeMember, ch, kRecord)) throw access_failure(member, S.SE, archive);

    try {
      std::string r1, r2, r3;
      dosfile::get(2, 1, r1);
      dosfile::get(2, 2, r2);
      dosfile::get(2, 3, r3);
      if (archive_year(r1) != pass.year) {
        if (pass.number == 2 && current_folder) {
          // Its current year is not the previous year of the group: it has
          // no archive of that year and is left out of this pass.
          firmfiles::close(1);
          firmfiles::close(2);
          continue;
        }
        throw member_failure(195, member);
      }
      std::string settings = chart_settings(r2, r3);
      if (first) reference = settings;
      else if (left(settings, 31) != left(reference, 31)) throw member_failure(188, member);
      else if (settings != reference) throw member_failure(187, member);

      // The chart.
      char activity = '1';
      std::string list_line;
      std::string rec;
      for (long r = 1, n = dosfile::records(2); r <= n; ++r) {
        dosfile::get(2, r, rec);
        const char kind = char_at(rec, 1);
        if (!(kind == 'A' || (kind == 'C' && char_at(rec, 2) < 'c'))) continue;
        if (kind == 'A' && r == 1) {
          list_line = mid(rec, 3, 3) + "." + mid(rec, 6, 3) + " " + mid(rec, 112, 17);
        } else if (kind == 'A' && r == 2) {
          list_line += mid(rec, 9, 23);
          if (long slash = instr(list_line, "/"); slash > 0) list_line = left(list_line, slash - 1);
          list_line = rtrim(list_line);
          if (fba != 0) dosfile::print_line(fba, list_line);
          char a = char_at(rec, 126);
          activity = a >= '1' && a <= '4' ? a : '1';
          result.highest = std::max(result.highest, activity);
        }
        const long cell = cell_of(rec);
        if (first || (kind == 'C' && cell != 0 && read_cell(fbc, cell) == 0)) {
          std::string copy = rec;
          mid_assign(copy, 3, run.code);
          if (first && r == 3) mid_assign(copy, 126, "*");
          dosfile::put(cos, ++cosn, copy);
          if (r > 3 && cell != 0) write_cell(fbc, cell, cosn);
        } else if (pass.number == 2 && kind == 'C' && cell != 0 && trim(mid(rec, 97, 24)) != "") {
          // The previous year's totals of a code already in the chart add up.
          long target = read_cell(fbc, cell);
          std::string sum;
          dosfile::get(cos, target, sum);
          ArchiveRecord total(sum), mine(rec);
          total.set_digits(ArchiveRecord::kDebitTotal,
                           total.value(ArchiveRecord::kDebitTotal) + mine.value(ArchiveRecord::kDebitTotal));
          total.set_digits(ArchiveRecord::kCreditTotal,
                           total.value(ArchiveRecord::kCreditTotal) + mine.value(ArchiveRecord::kCreditTotal));
          dosfile::put(cos, target, sum);
        }
      }

      // The journal.
      std::string row;
      const std::string digit(1, activity);
      for (long r = 1, n = dosfile::records(1); r <= n; ++r) {
        dosfile::get(1, r, row);
        if (char_at(row, 1) == '\0') break;
        if (r == 1 && marker_row(row)) throw member_failure(193, member);
        if (char_at(row, 1) != 'F' && char_at(row, 1) != 'H') continue;
        mid_assign(row, 3, run.code);
        VDORNA(row, digit);
        dosfile::put(jout, ++rows, row);
      }
    } catch (const RuntimeError& e) {
      throw access_failure(member, e.code, archive);
    }
    firmfiles::close(1);
    firmfiles::close(2);
    first = false;
  }
  close_work(run, jout);
  close_work(run, cod);
  if (fba != 0) close_work(run, fba);

  // The collective archive: the header, then every code in code order.
  result.archive = dir + "ARCOG" + pass.suffix;
  int aout = open_work(run, result.archive, kModeNew, kRecord, 197);
  if (pass.number == 1 && fbe == 0) fbe = open_work(run, run.firmdir + "VARDOFBE", kModeNew, kEntry, 190);
  long an = 0;
  std::string rec;
  auto copy_record = [&](long r) {
    dosfile::get(cos, r, rec);
    dosfile::put(aout, ++an, rec);
    if (pass.number == 1) {
      try {
        dosfile::put(fbe, ++entries, key_entry(rec, an));
      } catch (const RuntimeError& e) {
        throw file_failure(190, e.code);
      }
    }
  };
  for (long r = 1; r <= std::min(3L, cosn); ++r) copy_record(r);
  std::string block(kBlock, '\0');
  for (int b = 0; b < kBlocks; ++b) {
    dosfile::get_bytes(fbc, static_cast<long>(b) * kBlock + 1, block);
    if (block.find_first_not_of('\0') == std::string::npos) continue;
    for (long i = b == 0 ? 201 : 1; i < kBlock; i += 2) {
      int r = static_cast<uint16_t>(cvi(mid(block, i, 2)));
      if (r == 0) continue;
      const long pos = static_cast<long>(b) * kBlock + i;
      if (pos < kAccountCells) {
        // A group: its class heading comes first, once.
        const long heading = 2 * (((pos - 1) / 2) / 100) + 1;
        int h = static_cast<uint16_t>(cvi(mid(block, heading, 2)));
        if (h != 0) {
          copy_record(h);
          mid_assign(block, heading, std::string(2, '\0'));
        }
      }
      copy_record(r);
    }
  }
  close_work(run, aout);
  close_work(run, cos);
  close_work(run, fbc);
  return result;
}

// --- the build ------------------------------------------------------------------------------------

// The group line of the current firm; a failure 199 when there is none.
std::string group_line(Run& run) {
  SharedState& S = state();
  const std::string name = S.DATADIR + "VARDOCOL.USE";
  if (!platform::dospath::file_exists(name)) fail(199, "*Non esistono ditte collegate");
  int ch = open_work(run, name, kModeGroups, 0, 198);
  const std::string key = left(run.code, 3) + "." + mid(run.code, 4, 3);
  std::string line;
  try {
    while (!dosfile::eof(ch)) {
      std::string l = rtrim(dosfile::line_input(ch));
      if (left(l, 7) == key) {
        line = l;
        break;
      }
    }
  } catch (const RuntimeError& e) {
    throw file_failure(198, e.code);
  }
  close_work(run, ch);
  if (line.size() <= 8) fail(199, "*Non esistono ditte collegate");
  return line;
}

// Writes the number of activities into the header of a collective archive:
// the letter of the digit in the archive's series ("A"-"E" or "J"-"N"), or
// the digit itself, at record 2 columns 127-128 and record 3 columns 9-10.
void mark_activities(Run& run, const std::string& archive, char highest) {
  int ch = open_work(run, archive, kModeMember, kRecord, 197);
  try {
    std::string r2, r3;
    dosfile::get(ch, 2, r2);
    dosfile::get(ch, 3, r3);
    const int d = highest - '0';
    char series = char_at(r2, 127), letter = highest;
    if (series >= 'A' && series <= 'E') letter = "ABCDE"[d - 1];
    else if (series >= 'J' && series <= 'N') letter = "JKLMN"[d - 1];
    mid_assign(r2, 127, std::string(2, letter));
    mid_assign(r3, 9, std::string(2, letter));
    dosfile::put(ch, 2, r2);
    dosfile::put(ch, 3, r3);
  } catch (const RuntimeError& e) {
    throw file_failure(197, e.code);
  }
  close_work(run, ch);
}

AccKey to_entry(const std::string& e) {
  AccKey k{};
  std::copy_n(pad(e, kEntry).begin(), kEntry, k.begin());
  return k;
}

AccKey end_entry() { return to_entry(mks(kEndKey) + std::string(6, '\0')); }

// Saves the firm's table (in the module and VARDOFBD) and puts the
// collective table of VARDOFBE into ACCKEY.
void swap_tables(Run& run, int fbe) {
  SharedState& S = state();
  Saved saved;
  try {
    // The whole table comes into memory: the collective table takes the
    // overflow file's place, so the firm's comes back without one.
    int n = 0;
    std::string op = "E";
    VDOGTD(n, op);
  } catch (const RuntimeError& e) {
    throw file_failure(191, e.code);
  }
  if (S.ACCKEY.empty()) S.ACCKEY.resize(1);
  saved.header = S.ACCKEY[0];
  std::string ext(saved.header.begin() + 4, saved.header.begin() + 6);
  if (ext != std::string(2, '\0') && ext != "  ") {
    const int total = cvi(std::string(saved.header.begin() + 6, saved.header.begin() + 8));
    std::string h = std::string(saved.header.begin(), saved.header.begin() + 4) + std::string(2, '\0') +
                    mki(static_cast<int16_t>(total)) + mki(static_cast<int16_t>(total));
    saved.header = to_entry(h);
  }
  saved.KEYA = S.KEYA;
  saved.KEYB = S.KEYB;
  saved.KEYC = S.KEYC;
  saved.KEYN = S.KEYN;
  saved.bound = S.ACCKEY.size() - 1;

  const int keep = std::clamp(S.KEYN, 0, static_cast<int>(S.ACCKEY.size()) - 1);
  int fbd = open_work(run, run.firmdir + "VARDOFBD", kModeNew, kEntry, 191);
  run.wrote_saved = true;
  try {
    for (int i = 1; i <= keep; ++i) {
      const AccKey& e = S.ACCKEY[static_cast<size_t>(i)];
      dosfile::put(fbd, i, std::string(e.begin(), e.end()));
    }
  } catch (const RuntimeError& e) {
    throw file_failure(191, e.code);
  }
  close_work(run, fbd);

  std::vector<AccKey> table;
  try {
    const long n = dosfile::records(fbe);
    table.resize(static_cast<size_t>(n) + 2);
    std::string h = std::string(saved.header.begin(), saved.header.begin() + 6) + mki(static_cast<int16_t>(n + 1)) +
                    mki(static_cast<int16_t>(std::min<long>(n + 1, kMemoryEntries)));
    table[0] = to_entry(h);
    std::string e;
    for (long i = 1; i <= n; ++i) {
      dosfile::get(fbe, i, e);
      table[static_cast<size_t>(i)] = to_entry(e);
    }
    table[static_cast<size_t>(n) + 1] = end_entry();
  } catch (const RuntimeError& e) {
    throw file_failure(190, e.code);
  }
  const int n = static_cast<int>(table.size()) - 2;
  int keyb = n + 1;
  for (int i = 1; i <= n; ++i)
    if (cvs(std::string(table[static_cast<size_t>(i)].begin(), table[static_cast<size_t>(i)].begin() + 4)) > 200000.0f) {
      keyb = i;
      break;
    }

  // The index operation starts a new table: channel 11 closed, the firm's
  // overflow file (whose entries are all in VARDOFBD now) deleted.
  try {
    int zero = 0;
    std::string op = "I";
    VDOGTD(zero, op);
  } catch (const RuntimeError& e) {
    throw file_failure(191, e.code);
  }
  saved.collective = n;
  g_saved = saved;
  S.ACCKEY = std::move(table);
  S.KEYA = 4;
  S.KEYB = keyb;
  S.KEYC = S.KEYN = n;
}

void build(Run& run, bool two) {
  SharedState& S = state();
  const std::string status = S.FIRM.at(1);
  const std::string yy = mid(status, 86, 2) > "00" ? mid(status, 90, 2) : mid(status, 16, 2);
  const int year = static_cast<int>(val(yy)) + (yy < "50" ? 2000 : 1900);
  const std::string previous = right("0" + std::to_string((year - 1) % 100), 2);

  firmfiles::close(1);
  firmfiles::close(2);
  const std::string line = group_line(run);

  std::vector<Pass> passes{{1, yy, S.YEAREXT.empty() ? ".COL" : ".C" + mid(S.YEAREXT, 2, 2), run.firmdir}};
  if (two) {
    Pass second{2, previous, ".C" + previous, folder_of(run.firmdir, 'P')};
    std::vector<std::string> files;
    try {
      files = platform::dospath::folder_files(second.dir);
    } catch (const RuntimeError&) {
    }
    if (!files.empty()) passes.push_back(second);
  }

  int fbe = 0;
  long entries = 0;
  std::vector<PassResult> built;
  for (const Pass& pass : passes) built.push_back(run_pass(run, pass, line, fbe, entries));
  S.FIRMDIR = run.firmdir;
  // Each year's collective archive tells how many activities its members bring.
  for (const PassResult& r : built)
    if (r.highest > '1') mark_activities(run, r.archive, r.highest);

  swap_tables(run, fbe);
  close_work(run, fbe);
  remove_work_files(run);
}

// --- the restore ------------------------------------------------------------------------------------

void restore(Run& run, bool full_cleanup) {
  SharedState& S = state();
  if (g_saved.collective > 0) {
    const Saved& saved = g_saved;
    // An open would make a missing file, empty.
    if (!platform::dospath::file_exists(run.firmdir + "VARDOFBD"))
      throw file_failure(191, platform::rterr::kFileNotFound);
    int fbd = open_work(run, run.firmdir + "VARDOFBD", kModeMember, kEntry, 191);
    std::vector<AccKey> table(std::max<size_t>(saved.bound, static_cast<size_t>(saved.KEYN) + 1) + 1);
    try {
      if (dosfile::lof(fbd) != static_cast<long>(kEntry) * saved.KEYN) throw file_failure(191, 99);
      std::string e;
      for (int i = 1; i <= saved.KEYN; ++i) {
        dosfile::get(fbd, i, e);
        table[static_cast<size_t>(i)] = to_entry(e);
      }
    } catch (const RuntimeError& e) {
      throw file_failure(191, e.code);
    }
    close_work(run, fbd);
    table[0] = saved.header;
    try {
      int zero = 0;
      std::string op = "I";
      VDOGTD(zero, op);
    } catch (const RuntimeError& e) {
      throw file_failure(191, e.code);
    }
    S.ACCKEY = std::move(table);
    S.KEYA = saved.KEYA;
    S.KEYB = saved.KEYB;
    S.KEYC = saved.KEYC;
    S.KEYN = saved.KEYN;
    g_saved = Saved{};
  }
  if (S.KEYN >= 0 && static_cast<size_t>(S.KEYN) + 1 < S.ACCKEY.size())
    S.ACCKEY[static_cast<size_t>(S.KEYN) + 1] = end_entry();
  if (full_cleanup) {
    remove_files(run.firmdir + "ARCOG.BIL");
    remove_in_kinds(run, {"VARDOFBA", "VARDOFBC", "VARDOFBD", "VARDOFBE", "ARCOG.C*", "INCOG1.C*"});
  }
  remove_work_files(run);
}

// Every failure: channels closed, FIRMDIR back, the partial collective files
// and the work files gone; the message shown until a key is pressed.
void end_failed(Run& run, const ProcedureFailure& f) {
  SharedState& S = state();
  close_all(run);
  S.FIRMDIR = run.firmdir;
  remove_in_kinds(run, {"ARCOG.C*", "INCOG1.C*", "VARDOFBC", "VARDOFBE"});
  if (run.list) remove_in_kinds(run, {"VARDOFBA"});
  if (run.wrote_saved) remove_files(run.firmdir + "VARDOFBD");
  S.MSG = f.message;
  S.SE = 0;
  WTKED100();
  for (;;) {
    platform::wait_input(3600);
    if (platform::keyboard::take()) break;
    if (platform::take_click()) break;
  }
  S.SE = f.status;
}

}  // namespace

// --- VDOBIC -------------------------------------------------------------------------------------------

void VDOBIC() {
  SharedState& S = state();
  const int mode = lib().WMODE;
  const bool two = mode >= 10 || mode <= -10;
  Run run;
  run.firmdir = S.FIRMDIR;
  run.code = left(S.FIRM.at(1), 6);
  run.list = mode % 10 == -2;
  const char kind = char_at(run.firmdir, 5);
  run.kinds = {kind};
  if (two && kind != 'P') run.kinds.push_back('P');
  S.SE = 0;
  try {
    if (mode < 0)
      build(run, two);
    else
      restore(run, mode % 10 == 0);
  } catch (const ProcedureFailure& f) {
    end_failed(run, f);
    return;
  } catch (const RuntimeError& e) {
    end_failed(run, file_failure(197, e.code));
    return;
  }
  S.FIRMDIR = run.firmdir;
  S.SE = 0;
}

}  // namespace vardo
