#include "library/index/wtked106.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "library/core/basic.hpp"
#include "library/core/resets.hpp"
#include "library/core/state.hpp"
#include "library/index/sortcore.hpp"
#include "library/input/keypause.hpp"
#include "platform/screen.hpp"

namespace vardo {
namespace {

using sortcore::Entry;

constexpr int kDefaultCapacity = 800;
constexpr int kMaxStartCapacity = 15000;
constexpr uint8_t kNoticeColour = 0x07;  // white on black

// The growth notice on the message line (row MSGROW from column MSGCOL; row 1
// column 33 when MSGROW is 0), padded to the end of the line, for a second;
// then the cells it covered come back as they were.
void growth_notice(int capacity) {
  const SharedState& S = state();
  int row = S.MSGROW == 0 ? 1 : S.MSGROW;
  int col = S.MSGROW == 0 ? 33 : std::clamp(S.MSGCOL, 1, platform::Screen::kCols);
  auto& sc = platform::screen();
  std::vector<platform::Cell> under;
  for (int c = col; c <= platform::Screen::kCols; ++c) under.push_back(sc.get(row, c));
  std::string text = pad("REDIM tabella Sort (" + std::to_string(capacity) + ")", platform::Screen::kCols - col + 1);
  sc.put_text(row, col, text, kNoticeColour);
  pause_or_key(1.0);
  for (int c = col; c <= platform::Screen::kCols; ++c) {
    const platform::Cell& cell = under[static_cast<size_t>(c - col)];
    sc.put(row, c, cell.ch, cell.attr);
  }
}

// The table: entries 1..n of `entries_` in key order (element 0 is unused).
// Each feed inserts its entry after those with an equal key, as stepwise
// insertion puts it, so that WSORD is the entry's place in key order at once.
class MemorySort : public sortcore::SortCore {
 protected:
  void open_table(int capacity, bool explicit_start) override {
    capacity_ = explicit_start ? std::clamp(capacity, 1, kMaxStartCapacity) : kDefaultCapacity;
    entries_.clear();
    entries_.reserve(static_cast<size_t>(capacity_) + 1);
    entries_.emplace_back();
    keep_ = false;
  }

  int size() const override { return static_cast<int>(entries_.size()) - 1; }

  int insert(const Entry& e) override {
    int n = size() + 1;
    if (n > capacity_) {
      // A capacity that a fifth more does not raise (a start size of 1 or
      // 2) still grows to hold the entry.
      capacity_ = std::max(n, std::min(sortcore::kMaxEntries, static_cast<int>(std::lround(capacity_ * 1.2))));
      growth_notice(capacity_);
      entries_.reserve(static_cast<size_t>(capacity_) + 1);
    }
    auto at = std::upper_bound(entries_.begin() + 1, entries_.end(), e,
                               [this](const Entry& a, const Entry& b) { return before(a, b); });
    int pos = static_cast<int>(at - entries_.begin());
    entries_.insert(at, e);
    return pos;
  }

  void bump(int pos) override { ++entries_[static_cast<size_t>(pos)].count; }

  void begin_readback() override {
    keep_ = lib().WSORD == -1;
  }

  Entry get(int pos) override { return entries_[static_cast<size_t>(pos)]; }

  void close_table(bool at_end) override {
    entries_.resize(1);
    if (!(at_end && keep_)) {
      entries_.shrink_to_fit();
      capacity_ = 0;
    }
  }

  void forget() override {
    std::vector<Entry>().swap(entries_);
    entries_.emplace_back();
    capacity_ = 0;
    keep_ = false;
  }

 private:
  // Whether `a` comes before `b` in the sort's order.
  bool before(const Entry& a, const Entry& b) const {
    int c = sortcore::compare_keys(a, b, keylen());
    return descending() ? c > 0 : c < 0;
  }

  std::vector<Entry> entries_ = std::vector<Entry>(1);
  int capacity_ = 0;
  bool keep_ = false;     // keep the memory after the end
};

MemorySort g_sort;
ModuleReset g_reset{"WTKED106", [] { g_sort.reset(); }};

}  // namespace

void WTKED106() { g_sort.call(); }

}  // namespace vardo
