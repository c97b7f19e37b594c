/*
 * Holds the journal entries in memory in key order while the ordering pass feeds them, so the
 * read-back can fetch them by position without a separate sort. SORTRUN passes each call to the
 * shared SortCore protocol, which works through the overrides here. The single table lives in
 * g_sort between calls.
 */
#include "programs/books/sortrun.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "library/core/resets.hpp"
#include "library/index/sortcore.hpp"

namespace vardo::books {
namespace {

using sortcore::Entry;

constexpr int kDefaultCapacity = 800;

// Entries 1..n of `entries_` in key order (element 0 unused); a new entry goes
// after those with an equal key.
class RunSort : public sortcore::SortCore {
 protected:
  void open_table(int capacity, bool explicit_start) override {
    capacity_ = explicit_start ? std::clamp(capacity, 1, sortcore::kMaxEntries) : kDefaultCapacity;
    entries_.assign(1, Entry{});
    entries_.reserve(static_cast<size_t>(capacity_) + 1);
  }
  int size() const override { return static_cast<int>(entries_.size()) - 1; }
  int insert(const Entry& e) override {
    const int n = size() + 1;
    if (n > capacity_) {
      // The 801st entry in a table of 800 raises the capacity to 1200.
      capacity_ = std::max(n, static_cast<int>(std::lround(capacity_ * 1.5)));
      entries_.reserve(static_cast<size_t>(capacity_) + 1);
    }
    // upper_bound places an equal key after the earlier ones, so rows of the same day come back in
    // the order they were fed.
    auto at = std::upper_bound(entries_.begin() + 1, entries_.end(), e, [this](const Entry& a, const Entry& b) {
      return sortcore::compare_keys(a, b, keylen()) < 0;
    });
    const int pos = static_cast<int>(at - entries_.begin());
    entries_.insert(at, e);
    return pos;
  }
  void bump(int pos) override { ++entries_[static_cast<size_t>(pos)].count; }
  void begin_readback() override {}
  Entry get(int pos) override { return entries_[static_cast<size_t>(pos)]; }
  void close_table(bool) override { forget(); }
  void forget() override {
    // The swap releases the memory, which clear() would keep, and leaves element 0 in place so
    // that size() gives 0.
    std::vector<Entry>(1).swap(entries_);
    capacity_ = 0;
  }

 private:
  std::vector<Entry> entries_ = std::vector<Entry>(1);
  int capacity_ = 0;
};

RunSort g_sort;
ModuleReset g_reset{"SORTRUN", [] { g_sort.reset(); }};

}  // namespace

void SORTRUN() { g_sort.call(); }

}  // namespace vardo::books
