/*
 * Keeps a list of record numbers sorted by key and hands them back in that order, one per call.
 * RUNLIST adds when WSREC is above zero and otherwise reads, returning the record in WSREC, or 0
 * at the end; a caller must therefore zero WSREC before each read. Consecutive records with the
 * same key share one element: the key, the first record and, from two records on, the run length.
 */
#include "programs/withholding/runlist.hpp"

#include <algorithm>
#include <cstdint>

#include "library/core/basic.hpp"
#include "library/core/resets.hpp"
#include "library/core/state.hpp"

namespace vardo {
namespace {

struct RunList {
  bool created = false;
  std::vector<std::string> el;  // 0..capacity
  int count = 0;
  int last = 0;          // the record last added (last returned while reading)
  int current = 0;       // the element of the run being added to
  size_t keylen = 0;     // the length of the keys (of the first one added)
  bool reading = false;
  int next = 0;          // the element the next read takes
  int run_left = 0;      // records of the current run still to return
  bool keep = false;     // RLKEEP
};

RunList g;
ModuleReset reset_runlist{"RUNLIST", [] { g = RunList{}; }};

std::string key_of(const std::string& e) { return e.substr(0, g.keylen); }

void create(int capacity) {
  g.created = true;
  g.el.assign(static_cast<size_t>(capacity) + 1, std::string());
  g.count = 0;
  g.last = 0;
  g.keylen = 0;
  g.reading = false;
  lib().WPKEY.clear();
}

void add() {
  LibraryBlock& L = lib();
  if (!g.created) create(L.WSKEY.empty() ? L.WSREC : 800);
  // WPKEY holds the key of the open run; clearing it forces the next record into a new element.
  if (L.WSREC != g.last + 1) L.WPKEY.clear();  // no run across a gap
  g.last = L.WSREC;
  if (L.WSKEY.empty()) {
    L.WPKEY.clear();  // nor across a record not added
    return;
  }
  const std::string rec = mki(static_cast<int16_t>(L.WSREC));
  if (g.count > 0 && L.WSKEY == L.WPKEY) {
    std::string& e = g.el[static_cast<size_t>(g.current)];
    // Records 10, 11 and 12 under one key become a single element with first record 10 and length
    // 3. The length is appended as 1 at the second record and then raised to 2.
    if (e.size() == g.keylen + 2) e += mki(1);
    e.replace(g.keylen + 2, 2, mki(static_cast<int16_t>(cvi(e.substr(g.keylen + 2)) + 1)));
    return;
  }
  L.WPKEY = L.WSKEY;
  // The first key fixes the length for the whole list, because the record number is found by its
  // offset after the key.
  if (g.count == 0) g.keylen = L.WSKEY.size();
  const int capacity = static_cast<int>(g.el.size()) - 1;
  // Element 0 is unused, hence the extra one; a full list of 800 grows to 1200.
  if (g.count >= capacity) g.el.resize(static_cast<size_t>(std::max(capacity * 3 / 2, g.count + 1)) + 1);
  ++g.count;
  int i = g.count;
  g.el[static_cast<size_t>(i)] = pad(L.WSKEY, static_cast<long>(g.keylen)) + rec;
  // The strict comparison leaves equal keys in the order they were added.
  while (i > 1 && key_of(g.el[static_cast<size_t>(i)]) < key_of(g.el[static_cast<size_t>(i - 1)])) {
    std::swap(g.el[static_cast<size_t>(i)], g.el[static_cast<size_t>(i - 1)]);
    --i;
  }
  g.current = L.WSORD = i;
}

void read() {
  LibraryBlock& L = lib();
  if (!g.reading) {
    if (!g.created || g.count == 0) {
      L.WSREC = 0;
      return;
    }
    g.reading = true;
    g.next = 1;
    g.run_left = 0;
  }
  if (g.run_left > 0) {
    --g.run_left;
    // Inside a run the numbers just count up, and WSORD stays on the same element.
    L.WSREC = ++g.last;
    return;
  }
  if (g.next > g.count) {
    // A kept list starts again from element 1 at the next read; otherwise it is emptied. The flag
    // is cleared either way, so it must be set again for each further pass.
    if (g.keep) {
      g.reading = false;
    } else {
      g = RunList{};
    }
    g.keep = false;
    L.WSREC = 0;
    return;
  }
  const std::string& e = g.el[static_cast<size_t>(g.next)];
  L.WSORD = g.next++;
  g.last = cvi(e.substr(g.keylen, 2));
  g.run_left = e.size() >= g.keylen + 4 ? cvi(e.substr(g.keylen + 2, 2)) - 1 : 0;
  L.WSREC = g.last;
}

}  // namespace

void RUNLIST() {
  if (lib().WSREC > 0)
    add();
  else
    read();
}

bool& RLKEEP() { return g.keep; }
// This is the live list: growth in add can move its elements, and the end of an unkept reading
// empties it.
std::vector<std::string>& RUNEL() { return g.el; }
int runlist_count() { return g.count; }
int runlist_capacity() { return g.el.empty() ? 0 : static_cast<int>(g.el.size()) - 1; }
size_t runlist_key_length() { return g.keylen; }

}  // namespace vardo
