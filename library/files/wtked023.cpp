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
  std::string out = static_cast<long>(par.size()) >= kRecord ? left(par, kRecord) : recs[0];
  for (long k = 2; k < count; ++k) out += recs[static_cast<size_t>(k - 1)];
  out += rtrim(recs.back());
  par = out;
  g_snapshot.file = host;
  g_snapshot.records.clear();
  for (long k = 1; k <= count; ++k) g_snapshot.records[k] = recs[static_cast<size_t>(k - 1)];
  state().SE = 0;
}

// --- writing --------------------------------------------------------------------------------------

// The file's new content: its current records, with records 1 to `last` of
// `par` put in where they differ from what they were based on.
std::string merged(const std::string& current, const std::string& par, long last, const Snapshot* base) {
  std::vector<std::string> recs;
  for (size_t at = 0; at < current.size(); at += kRecord) recs.push_back(pad(current.substr(at, kRecord), kRecord));
  for (long k = 1; k <= last; ++k) {
    const std::string mine = record_of(par, k);
    bool changed = true;
    if (base) {
      auto it = base->records.find(k);
      // A record past what was read is new when it holds something; a blank
      // one (a new record that moved away) leaves the file's record alone.
      changed = it == base->records.end() ? mine.find_first_not_of(' ') != std::string::npos : it->second != mine;
    }
    if (k > static_cast<long>(recs.size()))
      recs.push_back(mine);
    else if (changed)
      recs[static_cast<size_t>(k - 1)] = mine;
  }
  std::string out;
  for (auto& r : recs) out += r;
  return out;
}

// --- new print records ------------------------------------------------------------------------

bool blank_record(const std::string& r) { return r.find_first_not_of(' ') == std::string::npos; }

// Record k as the snapshot had it, blank when it had none.
std::string based_on(const Snapshot* base, long k) {
  if (!base) return {};
  auto it = base->records.find(k);
  return it == base->records.end() ? std::string() : it->second;
}

// A print record that this write adds (its slots were blank when CA was
// read) may meet slots that another workstation filled since: the record then
// moves, in `par` too, to the first slots that are blank both in the file and
// in `par`, or to the end. Only a full write adds records.
void place_new_records(const std::string& current, std::string& par, const Snapshot* base) {
  if (!base) return;
  auto file_record = [&](long k) {
    const size_t at = static_cast<size_t>((k - 1) * kRecord);
    return at < current.size() ? pad(current.substr(at, kRecord), kRecord) : space(kRecord);
  };
  for (long k = 2; k <= records_in(par); ++k) {
    const std::string first = record_of(par, k);
    if (first[0] != '$' || !blank_record(based_on(base, k))) continue;
    long n = 1;
    while (k + n <= records_in(par)) {
      const std::string r = record_of(par, k + n);
      if (r[0] == '$' || blank_record(r) || !blank_record(based_on(base, k + n))) break;
      ++n;
    }
    bool taken = false;
    for (long j = k; j < k + n; ++j) {
      const std::string f = file_record(j);
      taken = taken || (!blank_record(f) && f != record_of(par, j));
    }
    if (!taken) {
      k += n - 1;
      continue;
    }
    const std::string moving = mid(par, (k - 1) * kRecord + 1, n * kRecord);
    mid_assign(par, (k - 1) * kRecord + 1, space(n * kRecord));
    long to = 2;
    for (;; ++to) {
      bool free = true;
      for (long j = to; j < to + n && free; ++j) free = blank_record(file_record(j)) && blank_record(record_of(par, j));
      if (free) break;
    }
    const long need = (to + n - 1) * kRecord;
    if (static_cast<long>(par.size()) < need) par = pad(par, need);
    mid_assign(par, (to - 1) * kRecord + 1, moving);
  }
}

void write_file(const std::string& file, std::string& par, long last, const fs::path& host) {
  const Snapshot* base = !host.empty() && g_snapshot.file == host ? &g_snapshot : nullptr;
  const bool full = last == records_in(par);
  std::string mine;
  platform::dosupdate::update(file, file + ".LCK", [&](const std::string& current, bool) {
    mine = par;
    long upto = last;
    if (full) {
      place_new_records(current, mine, base);
      upto = records_in(mine);
    }
    return merged(current, mine, upto, base);
  });
  par = mine;
  if (full) last = records_in(par);
  if (!base) g_snapshot = Snapshot{host, {}};
  for (long k = 1; k <= last; ++k) g_snapshot.records[k] = record_of(par, k);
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
    write_file(file, par, last, host);
    S.SE = 0;
  } catch (const RuntimeError& e) {
    S.SE = e.code;
  }
}

void WTKED023(std::string& par) { parameter_file(par, true); }

}  // namespace vardo
