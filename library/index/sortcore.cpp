/*
 * Runs one step of a sort per call, chosen from the signs and contents of WSREC and WSKEY, and
 * answers in the same shared cells. Feeding folds consecutive records with one key into a counted
 * entry, and reading back unfolds it record by record. The derived storage holds the entries,
 * while s_ carries the progress from call to call.
 */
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
  LibraryBlock& L = lib();
  if (L.WSREC == 0) {
    read_back();
  } else if (L.WSREC < 0) {
    start(-L.WSREC, true);
  } else if (L.WSKEY.empty()) {
    start(L.WSREC, true);
  } else {
    feed();
  }
}

void SortCore::start(int capacity, bool explicit_start) {
  LibraryBlock& L = lib();
  // A sort still open is dropped here, entries not yet read back included.
  if (s_.active) close_table(false);
  s_ = State{};
  s_.descending = L.WSORD == -1;
  if (explicit_start && !L.WSKEY.empty() && !is_storage_request(L.WSKEY))
    s_.keylen = std::min(static_cast<int>(L.WSKEY.size()), kKeyWidth);
  L.WPKEY.clear();
  open_table(capacity, explicit_start);
  s_.active = true;
}

void SortCore::feed() {
  LibraryBlock& L = lib();
  if (!s_.active) start(0, false);
  // Tested before the narrowing to int16_t below, which cannot hold more than 32767.
  if (L.WSREC > kMaxEntries) throw platform::RuntimeError(kOverflow, "feed record " + std::to_string(L.WSREC) + " to the sort");
  if (s_.keylen == 0) s_.keylen = std::min(static_cast<int>(L.WSKEY.size()), kKeyWidth);
  Entry e;
  e.key.fill(' ');
  std::copy_n(L.WSKEY.begin(), std::min(L.WSKEY.size(), e.key.size()), e.key.begin());
  e.rec = static_cast<int16_t>(L.WSREC);
  std::string k(e.key.data(), static_cast<size_t>(s_.keylen));
  // A run goes on only with the next record number and the same key.
  if (L.WSREC != s_.prev_rec + 1) L.WPKEY.clear();
  s_.prev_rec = L.WSREC;
  if (!L.WPKEY.empty() && L.WPKEY == k) {
    // The run's entry is found through WSORD, so the caller must leave WSORD and WPKEY untouched
    // between feeds. Records 5, 6 and 7 with one key become rec 5, count 3.
    if (L.WSORD < 1 || L.WSORD > size()) throw platform::RuntimeError(kSubscript, "count a run of the sort");
    bump(L.WSORD);
    return;
  }
  L.WPKEY = k;
  if (size() >= kMaxEntries) throw platform::RuntimeError(kOverflow, "add entry 32768 to the sort");
  L.WSORD = insert(e);
}

void SortCore::read_back() {
  LibraryBlock& L = lib();
  if (!s_.reading) {
    s_.reading = true;
    s_.pos = 0;
    s_.run_left = 0;
    // Comes before WSORD is overwritten below, because a storage may read an option from it.
    begin_readback();
  }
  // run_left includes the record already returned: after record 5 with count 3, two more calls
  // give 6 and 7.
  if (s_.run_left > 1) {
    --s_.run_left;
    L.WSREC = ++s_.last_rec;
    L.WSKEY = s_.last_key;
    return;
  }
  if (s_.pos >= size()) {
    // The end: the next feed starts a new sort.
    L.WSKEY = std::string(static_cast<size_t>(s_.keylen), '\xFF');
    L.WSREC = 0;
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
  L.WSREC = e.rec;
  L.WSKEY = s_.last_key;
  L.WSORD = s_.pos;
}

}  // namespace vardo::sortcore
