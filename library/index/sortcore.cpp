#include "library/index/sortcore.hpp"

#include <algorithm>
#include <cstring>

#include "library/core/state.hpp"
#include "platform/runerror.hpp"

namespace vardo::sortcore {
namespace {

constexpr int kOverflow = 6;           // the run-time's "Overflow": a 16-bit number exceeded
constexpr int kSubscript = 9;          // the run-time's "Subscript out of range"

}  // namespace

int compare_keys(const Entry& a, const Entry& b, int keylen) {
  return std::memcmp(a.key.data(), b.key.data(), static_cast<size_t>(std::clamp(keylen, 0, kKeyWidth)));
}

void SortCore::reset() {
  forget();
  s_ = State{};
}

void SortCore::call() {
  LibraryBlock& w = lib();
  if (w.WSREC == 0) {
    read_back();
  } else if (w.WSREC < 0) {
    start(-w.WSREC, true);
  } else if (w.WSKEY.empty()) {
    start(w.WSREC, true);
  } else {
    feed();
  }
}

void SortCore::start(int capacity, bool explicit_start) {
  LibraryBlock& w = lib();
  if (s_.active) close_table(false);
  s_ = State{};
  s_.descending = w.WSORD == -1;
  if (explicit_start && !w.WSKEY.empty() && !is_storage_request(w.WSKEY))
    s_.keylen = std::min(static_cast<int>(w.WSKEY.size()), kKeyWidth);
  w.WPKEY.clear();
  open_table(capacity, explicit_start);
  s_.active = true;
}

void SortCore::feed() {
  LibraryBlock& w = lib();
  if (!s_.active) start(0, false);
  if (w.WSREC > kMaxEntries) throw platform::RuntimeError(kOverflow, "feed record " + std::to_string(w.WSREC) + " to the sort");
  if (s_.keylen == 0) s_.keylen = std::min(static_cast<int>(w.WSKEY.size()), kKeyWidth);
  Entry e;
  e.key.fill(' ');
  std::copy_n(w.WSKEY.begin(), std::min(w.WSKEY.size(), e.key.size()), e.key.begin());
  e.rec = static_cast<int16_t>(w.WSREC);
  std::string k(e.key.data(), static_cast<size_t>(s_.keylen));
  // A run goes on only with the next record number and the same key.
  if (w.WSREC != s_.prev_rec + 1) w.WPKEY.clear();
  s_.prev_rec = w.WSREC;
  if (!w.WPKEY.empty() && w.WPKEY == k) {
    if (w.WSORD < 1 || w.WSORD > size()) throw platform::RuntimeError(kSubscript, "count a run of the sort");
    bump(w.WSORD);
    return;
  }
  w.WPKEY = k;
  if (size() >= kMaxEntries) throw platform::RuntimeError(kOverflow, "add entry 32768 to the sort");
  w.WSORD = insert(e);
}

void SortCore::read_back() {
  LibraryBlock& w = lib();
  if (!s_.reading) {
    s_.reading = true;
    s_.pos = 0;
    s_.run_left = 0;
    begin_readback();
  }
  if (s_.run_left > 1) {
    --s_.run_left;
    w.WSREC = ++s_.last_rec;
    w.WSKEY = s_.last_key;
    return;
  }
  if (s_.pos >= size()) {
    // The end: the next feed starts a new sort.
    w.WSKEY = std::string(static_cast<size_t>(s_.keylen), '\xFF');
    w.WSREC = 0;
    s_.active = false;
    s_.reading = false;
    s_.pos = 0;
    close_table(true);
    return;
  }
  Entry e = get(++s_.pos);
  s_.last_rec = e.rec;
  s_.run_left = e.count;
  s_.last_key.assign(e.key.data(), static_cast<size_t>(s_.keylen));
  w.WSREC = e.rec;
  w.WSKEY = s_.last_key;
  w.WSORD = s_.pos;
}

}  // namespace vardo::sortcore
