#include "library/print/wtked029.hpp"

#include <algorithm>
#include <optional>

#include "library/core/basic.hpp"
#include "library/core/state.hpp"
#include "library/input/wtkwait.hpp"
#include "library/print/wtked035.hpp"
#include "platform/console.hpp"
#include "platform/dosfile.hpp"
#include "platform/dospath.hpp"
#include "platform/dosupdate.hpp"
#include "platform/runerror.hpp"

namespace vardo {
namespace {

namespace dosfile = platform::dosfile;
namespace dp = platform::dospath;

std::string file_part(const std::string& dos) {
  size_t s = dos.find_last_of("\\:");
  return s == std::string::npos ? dos : dos.substr(s + 1);
}

bool digits(const std::string& s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// How long the first of the workstations queued ahead may keep its place
// without moving before the marker counts as stuck: longer than a holder can
// keep it (its two one-second waits, and the ten seconds it may itself wait
// for a lock taken outside the queue).
constexpr double kQueuePatience = 30;

// The queue of the workstations that take the marker: beside it, with the
// extension ".UNQ".
std::string queue_name(const std::string& marker) {
  size_t dot = marker.rfind('.');
  return (dot == std::string::npos ? marker : marker.substr(0, dot)) + ".UNQ";
}

// Takes the whole-file lock of the marker on `ch`, waiting for a holder that
// did not come through the queue (at most ten one-second pauses).
bool lock_marker(int ch) {
  for (int attempt = 0;; ++attempt) {
    try {
      dosfile::lock(ch);
      return true;
    } catch (const platform::RuntimeError& e) {
      if (e.code != platform::rterr::kPermissionDenied || attempt == 9) return false;
    }
    // A second for the other workstation, even with keys typed ahead.
    platform::pass_time(1);
  }
}

// The spool file names of the stem in the current folder that a mass print may continue.
std::string continued_name(const std::string& requested) {
  std::string best;
  try {
    for (const auto& f : dp::find_files(left(requested, 5) + "*.*")) {
      std::string n = file_part(f.dos);
      if (n.size() != 12 || !digits(mid(n, 6, 3)) || char_at(n, 9) != '.' || !digits(mid(n, 10, 3))) continue;
      if (mid(n, 6, 3) == "000" || mid(n, 10, 3) == "000") continue;
      if (n >= requested && n > best) best = n;
    }
  } catch (const platform::RuntimeError&) {
  }
  return best;
}

}  // namespace

void WTKED029() {
  auto& S = state();
  auto& L = lib();
  S.SE = 0;
  std::string marker = spool_marker();
  if (marker.empty()) {
    S.SE = 27;
    return;
  }
  const std::string requested = L.WFIELD;
  if (requested.size() != 12) {
    S.SE = 110;
    return;
  }
  if (requested[0] != '_') {
    S.SE = 111;
    return;
  }
  int ch = -1;
  try {
    ch = dosfile::freefile();
    dosfile::open(ch, marker, dosfile::Mode::Binary);
  } catch (const platform::RuntimeError&) {
    S.SE = 27;
    return;
  }
  // Workstations take the marker in the order they came; one that cannot
  // join the queue (a folder it may not write) still takes the lock.
  std::optional<platform::dosupdate::Turn> turn;
  try {
    turn.emplace(queue_name(marker));
  } catch (const platform::RuntimeError&) {
  }
  bool held = true;
  auto release = [&] {
    if (!held) return;
    held = false;
    try {
      if (dosfile::locked(ch)) dosfile::unlock(ch);
      dosfile::close(ch);
    } catch (const platform::RuntimeError&) {
    }
    turn.reset();
  };
  auto finish = [&](int se) {
    release();
    S.SE = se;
  };
  try {
    if (turn && !turn->wait(kQueuePatience)) return finish(27);
  } catch (const platform::RuntimeError&) {
    return finish(27);
  }
  if (!lock_marker(ch)) return finish(27);
  std::string raw;
  try {
    raw.assign(static_cast<size_t>(dosfile::lof(ch)), '\0');
    if (!raw.empty()) dosfile::get_bytes(ch, 1, raw);
  } catch (const platform::RuntimeError&) {
    return finish(27);
  }
  for (auto& c : raw)
    if (static_cast<unsigned char>(c) < ' ') c = ' ';
  WTKWAIT(1);
  std::string rec = rtrim(raw);
  if (rec.empty()) return finish(27);
  if (rec.back() == '\\') rec += "_XXXX010.001";
  long n = static_cast<long>(rec.size());
  if (n < 12) return finish(112);
  if (char_at(rec, n - 11) != '_') return finish(113);
  std::string last = right(rec, 12);
  if (last.find('_', 1) != std::string::npos) return finish(114);
  if (char_at(rec, n - 12) != '\\') return finish(115);
  std::string folder = left(rec, n - 12);
  bool any = false;
  try {
    any = !dp::find_files(folder + "*.*").empty();
  } catch (const platform::RuntimeError&) {
  }
  if (!any) return finish(27);

  std::string name = L.WMODE != 0 ? continued_name(requested) : std::string();
  if (name.empty()) {
    // The next sequence number whose name is free here and in the spool folder.
    long seq = static_cast<long>(val(mid(last, 6, 3)));
    for (int tries = 0;; ++tries) {
      if (tries == 999) return finish(27);
      seq = seq >= 999 ? 1 : seq + 1;
      std::string s = std::to_string(seq);
      name = left(requested, 5) + std::string(3 - s.size(), '0') + s + mid(requested, 9);
      bool waiting = false;
      try {
        waiting = dp::file_exists(folder + name) || dp::file_exists(name);
      } catch (const platform::RuntimeError&) {
      }
      if (!waiting) break;
    }
    // The record keeps its length and padding; the new name takes the last one's place.
    std::string out = raw;
    if (out.size() < rec.size()) out.resize(rec.size(), ' ');
    mid_assign(out, 1, rec);
    mid_assign(out, static_cast<long>(rec.size()) - 11, name);
    try {
      dosfile::put_bytes(ch, 1, out);
    } catch (const platform::RuntimeError&) {
      return finish(27);
    }
    // The name is taken: the next workstation may go on during the wait.
    release();
    WTKWAIT(1);
  }
  L.WKEY = folder;
  if (folder.back() != '\\') return finish(116);
  if (folder.size() + name.size() > 73) return finish(117);
  L.WFIELD = name;
  finish(0);
}

}  // namespace vardo
