// Sections: records of the parameter string; the snapshot; choosing the file;
// the second copy; reading; writing; WTKED023.
#include "library/files/wtked023.hpp"

#include <cmath>
#include <filesystem>
#include <map>
#include <vector>

#include "library/core/basic.hpp"
#include "library/core/state.hpp"
#include "library/files/channelguard.hpp"
#include "library/files/dire.hpp"
#include "library/files/winall.hpp"
#include "library/files/wtked004.hpp"
#include "library/files/wtked027.hpp"
#include "platform/dosfile.hpp"
#include "platform/dospath.hpp"
#include "platform/dosupdate.hpp"
#include "platform/runerror.hpp"

namespace vardo {
namespace {

namespace dosfile = platform::dosfile;
namespace fs = std::filesystem;
using platform::RuntimeError;

constexpr long kRecord = 80;

// --- records of the parameter string ------------------------------------------------

long records_in(const std::string& par) { return (static_cast<long>(par.size()) + kRecord - 1) / kRecord; }

// Record k (from 1) of the string, padded with blanks to 80 characters.
std::string record_of(const std::string& par, long k) { return pad(mid(par, (k - 1) * kRecord + 1, kRecord), kRecord); }

// The last record a write covers: all of them for a full write; for a head
// write record 1 and the settings records ("$00") right after it.
long last_written(const std::string& par, int mode) {
  const long n = records_in(par);
  if (mode == 0 || n == 0) return n;
  long k = 1;
  while (k < n && left(record_of(par, k + 1), 3) == "$00") ++k;
  return k;
}

// --- the snapshot -----------------------------------------------------------------------

// The records of the parameter file that CA's records are based on, by record
// number: what a read found, and what a write put there from CA. It belongs
// with CA, which survives a program switch, so it is not reset at a program start.
struct Snapshot {
  fs::path file;                        // the Linux file it was taken from
  std::map<long, std::string> records;  // 80 characters each
};
Snapshot g_snapshot;

fs::path host_of(const std::string& dos) {
  try {
    return platform::dospath::resolve(dos).path;
  } catch (const RuntimeError&) {
    return {};
  }
}

// --- choosing the file -------------------------------------------------------------------

std::string choose_file(const std::string& par, bool all_users) {
  auto& L = lib();
  WTKED027();
  if (L.WFIELD == "C:\\") {
    std::string local = rtrim(mid(par, 967, 61));
    if (local.empty() && all_users) local = WINALL();
    std::string probe = local + "VARDOPAR";
    if (!local.empty() && DIRE(probe)) L.WFIELD = local;
  }
  return L.WFIELD + "VARDOPAR";
}

// --- the second copy -------------------------------------------------------------------------

// Writes the head into the second copy in place; skipped silently when the
// copy cannot be opened or written.
void write_second_copy(const std::string& copy, const std::string& par, long last, int16_t& channel) {
  std::string name = copy;
  int16_t mode = 10, reclen = static_cast<int16_t>(kRecord);
  ChannelGuard guard;
  WTKED004(name, mode, channel, reclen);
  if (state().SE != 0) return;
  guard.own(channel);
  try {
    for (long k = 1; k <= last; ++k) dosfile::put(channel, k, record_of(par, k));
  } catch (const RuntimeError&) {
  }
}

// --- reading -------------------------------------------------------------------------------------

// Reads the open file into `par`; SE 0, or 62 for a file of fewer than two records.
void read_file(std::string& par, int channel, const fs::path& host) {
  const long length = dosfile::lof(channel);
  const long count = static_cast<long>(std::floor(static_cast<double>(length) / kRecord + 0.5));
  if (count < 2) {
    state().SE = platform::rterr::kInputPastEnd;
    return;
  }
  std::vector<std::string> recs;
  for (long k = 1; k <= count; ++k) {
    std::string rec;
    dosfile::get(channel, k, rec);
    const long have = length - (k - 1) * kRecord;
    if (have < kRecord) rec = pad(left(rec, std::max(have, 0L)), kRecord);  // a partial last record
    recs.push_back(rec);
  }
  const bool keeps_own = static_cast<long>(par.size()) >= kRecord;
  std::string out = keeps_own ? left(par, kRecord) : recs[0];
  for (long k = 2; k < count; ++k) out += recs[static_cast<size_t>(k - 1)];
  out += rtrim(recs.back());
  // CA's record 1 is its own, not the file's: its base stays what it was
  // (a change made in memory before the re-read still counts as a change),
  // or, without one, is what CA holds, so that the file's record 1 counts as
  // another workstation's and survives the next write.
  std::string base1 = recs[0];
  if (keeps_own) {
    auto it = g_snapshot.records.find(1);
    base1 = g_snapshot.file == host && it != g_snapshot.records.end() ? it->second : record_of(par, 1);
  }
  par = out;
  g_snapshot.file = host;
  g_snapshot.records.clear();
  for (long k = 1; k <= count; ++k) g_snapshot.records[k] = recs[static_cast<size_t>(k - 1)];
  g_snapshot.records[1] = base1;
  state().SE = 0;
}

// --- writing --------------------------------------------------------------------------------------

bool blank(const std::string& rec) { return rec.find_first_not_of(' ') == std::string::npos; }

// A run of CA's records that filled slots blank when CA was read (a new print
// parameter record, which may span several records) but that another
// workstation filled meanwhile: it goes to the next blank slots instead.
struct Move {
  long from;   // where CA has it
  long count;  // records
  long to;     // where the file has it now
};

// The file's new content: its current records, with records 1 to `last` of
// `par` put in where they differ from what they were based on. A full write
// (mode 0) ends the file where CA ends, except records past that end that
// another workstation wrote since CA was read (those it keeps; the ones this
// workstation had read and dropped before them become blank). `moves` gets
// the new records that had to go elsewhere.
std::string merged(const std::string& current, const std::string& par, long last, int mode, const Snapshot* base,
                   std::vector<Move>& moves) {
  std::vector<std::string> recs;
  for (size_t at = 0; at < current.size(); at += kRecord) recs.push_back(pad(current.substr(at, kRecord), kRecord));
  const long have = static_cast<long>(recs.size());
  auto base_of = [&](long k) -> const std::string* {
    if (!base) return nullptr;
    auto it = base->records.find(k);
    return it == base->records.end() ? nullptr : &it->second;
  };
  // A slot past the settings that was blank (or missing) when CA was read and
  // that CA now fills.
  auto fills_new = [&](long k) {
    const std::string mine = record_of(par, k);
    if (!base || k < 2 || blank(mine) || left(mine, 3) == "$00") return false;
    const std::string* was = base_of(k);
    return !was || blank(*was);
  };
  auto put = [&](long k, const std::string& rec) {
    if (k > static_cast<long>(recs.size())) recs.resize(static_cast<size_t>(k), std::string(kRecord, ' '));
    recs[static_cast<size_t>(k - 1)] = rec;
  };
  for (long k = 1; k <= last;) {
    if (fills_new(k)) {
      long n = 1;
      while (k + n <= last && fills_new(k + n) && left(record_of(par, k + n), 1) != "$") ++n;
      bool taken = false;
      for (long i = k; i < k + n; ++i)
        taken = taken || (i <= have && !blank(recs[static_cast<size_t>(i - 1)]) &&
                          recs[static_cast<size_t>(i - 1)] != record_of(par, i));
      if (taken) {
        moves.push_back({k, n, 0});
      } else {
        for (long i = k; i < k + n; ++i) put(i, record_of(par, i));
      }
      k += n;
      continue;
    }
    const std::string mine = record_of(par, k);
    const std::string* was = base_of(k);
    if (k > static_cast<long>(recs.size()) || !was || *was != mine) put(k, mine);
    ++k;
  }
  if (mode == 0) {
    long end = last;
    for (long k = last + 1; k <= static_cast<long>(recs.size()); ++k) {
      const std::string* was = base_of(k);
      if (base && !blank(recs[static_cast<size_t>(k - 1)]) && (!was || *was != recs[static_cast<size_t>(k - 1)]))
        end = k;
    }
    for (long k = last + 1; k <= end; ++k) {
      const std::string* was = base_of(k);
      if (was && *was == recs[static_cast<size_t>(k - 1)]) recs[static_cast<size_t>(k - 1)] = std::string(kRecord, ' ');
    }
    recs.resize(static_cast<size_t>(end));
  }
  for (auto& m : moves) {
    long to = m.from + 1;
    for (;; ++to) {
      bool free = true;
      for (long i = to; i < to + m.count && i <= static_cast<long>(recs.size()); ++i)
        free = free && blank(recs[static_cast<size_t>(i - 1)]);
      if (free) break;
    }
    m.to = to;
    for (long i = 0; i < m.count; ++i) put(to + i, record_of(par, m.from + i));
  }
  std::string out;
  for (auto& r : recs) out += r;
  return out;
}

// After a write that moved new records: CA gets the file's records where its
// new ones stood and its own where they went (with the file's records between
// CA's end and there), so that CA says where its records are.
void follow_moves(std::string& par, const std::string& written, const std::vector<Move>& moves) {
  auto file_rec = [&](long k) { return record_of(written, k); };
  if (!moves.empty()) par = pad(par, records_in(par) * kRecord);
  for (const auto& m : moves) {
    std::vector<std::string> mine;
    for (long i = 0; i < m.count; ++i) mine.push_back(record_of(par, m.from + i));
    while (records_in(par) < m.to + m.count - 1) par += file_rec(records_in(par) + 1);
    for (long i = 0; i < m.count; ++i) {
      mid_assign(par, (m.from + i - 1) * kRecord + 1, file_rec(m.from + i));
      mid_assign(par, (m.to + i - 1) * kRecord + 1, mine[static_cast<size_t>(i)]);
    }
  }
}

// Writes `par` (records 1 to `last`) into the file under the writers' lock;
// on success the snapshot holds what CA holds, and CA follows any new records
// that had to move.
void write_file(const std::string& file, std::string& par, long last, int mode, const fs::path& host) {
  const Snapshot* base = !host.empty() && g_snapshot.file == host ? &g_snapshot : nullptr;
  std::vector<Move> moves;
  std::string written;
  platform::dosupdate::update(file, file + ".LCK", [&](const std::string& current, bool) {
    moves.clear();
    written = merged(current, par, last, mode, base, moves);
    return written;
  });
  if (!base) g_snapshot = Snapshot{host, {}};
  follow_moves(par, written, moves);
  long upto = last;
  for (const auto& m : moves) upto = std::max(upto, m.to + m.count - 1);
  if (mode == 0) g_snapshot.records.erase(g_snapshot.records.upper_bound(upto), g_snapshot.records.end());
  for (long k = 1; k <= upto; ++k) g_snapshot.records[k] = record_of(par, k);
}

}  // namespace

// --- WTKED023 ------------------------------------------------------------------------------------------

void parameter_file(std::string& par, bool all_users) {
  auto& S = state();
  auto& L = lib();
  int mode = L.WMODE;
  bool fall_back = false;
  if (mode == 3) {
    mode = 2;
    L.WMODE = 2;
    fall_back = all_users;
  }
  const std::string file = choose_file(par, fall_back);
  const fs::path host = host_of(file);
  const long last = mode >= 0 ? last_written(par, mode) : 0;
  int16_t channel = 0;

  if (mode == 2 && !L.WKEY.empty()) {
    const std::string copy = L.WKEY + "VARDOPAR";
    if (host_of(copy) != host) write_second_copy(copy, par, last, channel);
  }

  std::string name = file;
  int16_t open_mode = 110, reclen = static_cast<int16_t>(kRecord);
  ChannelGuard guard;
  WTKED004(name, open_mode, channel, reclen);
  const int opened = S.SE;
  // A full write makes a missing file; any other status ends the call.
  if (opened != 0 && !(mode == 0 && opened == 101)) {
    dosfile::close(channel);
    return;
  }
  guard.own(channel);
  try {
    if (mode < 0) {
      read_file(par, channel, host);
      guard.close();
      return;
    }
    guard.close();
    write_file(file, par, last, mode, host);
    S.SE = 0;
  } catch (const RuntimeError& e) {
    S.SE = e.code;
  }
}

void WTKED023(std::string& par) { parameter_file(par, true); }

}  // namespace vardo
