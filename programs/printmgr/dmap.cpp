/*
 * Looks up a four-character print code in a sorted index of numbered maps, rebuilding that index
 * from the map file when it proves stale. DMAP opens the map file if there is one, has
 * load_map_index read or rebuild the entries, and searches them. A hit from an index that was not
 * just rebuilt is checked against the map file itself, and a mismatch forces one rebuild and a
 * second search. Without a map file the index is taken as it stands.
 */
#include "programs/printmgr/dmap.hpp"

#include "library/core/basic.hpp"
#include "library/core/state.hpp"
#include "library/files/channelguard.hpp"
#include "library/screen/wtked100.hpp"
#include "platform/dosfile.hpp"
#include "platform/dospath.hpp"
#include "platform/runerror.hpp"
#include "programs/printmgr/mapline.hpp"

namespace vardo {
namespace dosfile = platform::dosfile;

namespace {

constexpr long kEntryBytes = 8;

// Overwrites MSG and SE, which DMAP saves beforehand and puts back at its end.
void notice(const std::string& text) {
  SharedState& S = state();
  S.MSG = text;
  S.SE = 0;
  WTKED100();
}

// The index entries of an index file's bytes (a trailing piece of less than 8 bytes is not one).
std::vector<double> entries_of(const std::string& bytes) {
  std::vector<double> out;
  for (size_t p = 0; p + kEntryBytes <= bytes.size(); p += kEntryBytes) out.push_back(cvd(bytes.substr(p, kEntryBytes)));
  return out;
}

// The whole index file, read on a free channel; "" when it does not exist.
std::string read_index(const std::string& index_name, long long& time) {
  // Stays 0 for a missing index; the empty result alone then makes load_map_index rebuild.
  time = 0;
  if (!platform::dospath::file_exists(index_name)) return {};
  ChannelGuard guard;
  int ch = dosfile::freefile();
  dosfile::open(ch, index_name, dosfile::Mode::Random, kEntryBytes, dosfile::Access::Read, dosfile::Share::DenyNone);
  guard.own(ch);
  time = dosfile::file_time(ch);
  std::string all;
  const long n = dosfile::records(ch);
  std::string rec;
  for (long r = 1; r <= n; ++r) {
    dosfile::get(ch, r, rec);
    all += rec;
  }
  guard.close();
  return all;
}

}  // namespace

std::vector<double> scan_map_file(int map_channel) {
  std::string all(static_cast<size_t>(dosfile::lof(map_channel)), '\0');
  dosfile::get_bytes(map_channel, 1, all);
  std::vector<double> out;
  size_t p = 0;
  while (p < all.size()) {
    size_t lf = all.find('\n', p);
    size_t end = lf == std::string::npos ? all.size() : lf;
    std::string line = all.substr(p, end - p);
    // The CR goes so that the line tests see the same text as entry_holds_map, which cuts at the
    // first CR or LF.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (is_end_mark(line)) break;
    // Offset p counts from 0, positions from 1: map 2501 with kind digit 1 at the very start of
    // the file gives 250110000001.
    if (is_map_line(line)) out.push_back(index_entry(line, static_cast<double>(p + 1)));
    if (lf == std::string::npos) break;
    p = lf + 1;
  }
  return out;
}

bool entry_holds_map(int map_channel, double entry) {
  const long pos = static_cast<long>(entry_position(entry));
  const long len = dosfile::lof(map_channel);
  if (pos < 1 || pos > len) return false;
  // A position inside a line must not pass as a line start, so the byte before it has to be a line
  // feed; position 1 has none before it.
  if (pos > 1) {
    std::string before(1, '\0');
    dosfile::get_bytes(map_channel, pos - 1, before);
    if (before != "\n") return false;
  }
  // The read stops at the end of the file: at pos = len just 1 byte is taken.
  std::string head(static_cast<size_t>(std::min<long>(kMaxMapLine + 2, len - pos + 1)), '\0');
  dosfile::get_bytes(map_channel, pos, head);
  const size_t lf = head.find_first_of("\r\n");
  if (lf != std::string::npos) head.resize(lf);
  return is_map_line(head) && map_key(head) == entry_key(entry);
}

std::string index_bytes(const std::vector<double>& entries) {
  std::string out;
  for (double e : entries) out += mkd(e);
  return out;
}

std::vector<double> load_map_index(int map_channel, const std::string& index_name, bool force, bool& rebuilt) {
  long long index_time = 0;
  std::string bytes = read_index(index_name, index_time);
  // Equal times count as up to date; only an index strictly older than the map file is rebuilt.
  rebuilt = force || static_cast<long>(bytes.size()) < kEntryBytes || index_time < dosfile::file_time(map_channel);
  if (!rebuilt) return entries_of(bytes);
  notice("Riorganizzazione indici in corso. Attendere...");
  std::vector<double> entries = scan_map_file(map_channel);
  dosfile::replace(index_name, index_bytes(entries));
  notice("@");
  return entries;
}

int DMAP(const std::string& code) {
  SharedState& S = state();
  const int se = S.SE, shown = S.SHOWN;
  const std::string msg = S.MSG;
  // Only this copy loses its final separator: "C:\VARDO\" gives "VARDO" and the stem
  // "C:\VARDO\VARDOMAP".
  std::string folder = S.DATADIR;
  if (!folder.empty() && (folder.back() == '\\' || folder.back() == '/')) folder.pop_back();
  const std::string stem = S.DATADIR + right(folder, 5) + "MAP";
  const std::string index_name = stem + ".IND";

  // The first entry whose 12-digit form is at or above the code: -1 when it is the code's.
  auto search = [&](const std::vector<double>& entries, double& hit) {
    for (double e : entries) {
      // Map 501 with kind digit 1 has only 11 digits, so its leading blank becomes "0" and the
      // text compares as "0501".
      std::string t = rpad(number_text(e), 12);
      if (t[0] == ' ') t[0] = '0';
      std::string head = left(t, 4);
      // Stopping here relies on ascending entries; an out-of-order one would hide those after it.
      if (head >= code) {
        hit = e;
        return head == code ? -1 : 0;
      }
    }
    return 0;
  };

  int result = 0;
  try {
    ChannelGuard guard;
    int map = 0;
    // Checked first because a binary open would create a missing file; map stays 0 then.
    if (platform::dospath::file_exists(stem)) {
      map = dosfile::freefile();
      dosfile::open(map, stem, dosfile::Mode::Binary, 2048, dosfile::Access::Read, dosfile::Share::DenyNone);
      guard.own(map);
    }
    std::vector<double> entries;
    bool rebuilt = false;
    if (map != 0) {
      entries = load_map_index(map, index_name, false, rebuilt);
    } else {
      long long t = 0;
      entries = entries_of(read_index(index_name, t));
    }
    double hit = 0;
    result = search(entries, hit);
    if (result == -1 && map != 0 && !rebuilt && !entry_holds_map(map, hit)) {
      // Withdrawn before the rebuild, so that an error during it returns 0 and not the unconfirmed
      // hit.
      result = 0;
      entries = load_map_index(map, index_name, true, rebuilt);
      result = search(entries, hit);
    }
  } catch (const platform::RuntimeError&) {
    // The search ends with the result found so far.
  }
  S.SE = se;
  S.SHOWN = shown;
  S.MSG = msg;
  return result;
}

}  // namespace vardo
