#include "library/index/wtked108.hpp"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <vector>

#include "library/core/basic.hpp"
#include "library/core/resets.hpp"
#include "library/core/state.hpp"
#include "library/index/sortcore.hpp"
#include "library/input/keypause.hpp"
#include "platform/dosfile.hpp"
#include "platform/runerror.hpp"

namespace vardo {
namespace {

namespace dosfile = platform::dosfile;
using sortcore::Entry;

constexpr int kSlots = 1000;            // entries a page
constexpr int kSlotBytes = 12;
constexpr int kPageBytes = kSlots * kSlotBytes;
constexpr const char* kFileName = "RWKSORT1";
constexpr const char* kFilePattern = "RWKSORT*.*";

// Deletes the work folder's RWKSORT*.* files (a bare work-file name lies in
// the workstation's work folder); none is no failure.
void kill_work_files() {
  try {
    dosfile::kill(kFilePattern);
  } catch (const platform::RuntimeError& e) {
    if (e.code != platform::rterr::kFileNotFound) throw;
  }
}

int page_of(int n) { return (n - 1) / kSlots + 1; }
int slot_of(int n) { return (n - 1) % kSlots + 1; }

// The table in RWKSORT1. Besides the page in memory it keeps the key at slot
// 1 of every page (33 keys at most), so that an insertion finds its page
// without reading the pages it does not change: each page from the one where
// the new entry goes to the last is read once and written once, in order.
class FileSort : public sortcore::SortCore {
 protected:
  bool is_storage_request(const std::string& k) const override {
    return k.size() == 4 && k[0] == '#' && k[1] == '#' && std::isdigit(static_cast<unsigned char>(k[2])) &&
           std::isdigit(static_cast<unsigned char>(k[3]));
  }

  void open_table(int, bool explicit_start) override {
    const std::string& k = lib().WSKEY;
    bool named = explicit_start && is_storage_request(k);
    kill_work_files();
    pause_or_key(1.0);
    int ch = named ? static_cast<int>(val(mid(k, 3, 2))) : dosfile::freefile();
    dosfile::open(ch, kFileName, dosfile::Mode::Random, kPageBytes);
    clear();
    channel_ = ch;
  }

  int size() const override { return count_; }

  int insert(const Entry& e) override {
    const int m = count_;
    int pos = 1;
    if (m > 0) {
      int p = 0;  // the last page whose first entry does not come after e
      for (int q = page_of(m); q >= 1; --q)
        if (!before(e, firsts_[static_cast<size_t>(q - 1)])) {
          p = q;
          break;
        }
      if (p > 0) {
        load(p);
        int used = std::min(kSlots, m - (p - 1) * kSlots);
        int lo = 1, hi = used + 1;  // the first slot whose entry comes after e
        while (lo < hi) {
          int mid = lo + (hi - lo) / 2;
          if (before(e, slot(mid))) hi = mid;
          else lo = mid + 1;
        }
        pos = (p - 1) * kSlots + lo;
      }
    }
    // Entries pos..m move up by one, page by page, the last entry of a full
    // page carried to slot 1 of the next.
    Entry carry = e;
    for (int j = pos;;) {
      int p = page_of(j), s = slot_of(j);
      load(p);
      int used = std::clamp(m - (p - 1) * kSlots, 0, kSlots);
      Entry out = used == kSlots ? slot(kSlots) : Entry{};
      int last = std::min(used, kSlots - 1);
      if (last >= s)
        std::memmove(&page_[static_cast<size_t>(s * kSlotBytes)], &page_[static_cast<size_t>((s - 1) * kSlotBytes)],
                     static_cast<size_t>((last - s + 1) * kSlotBytes));
      set_slot(s, carry);
      if (used < kSlots) break;
      carry = out;
      j = p * kSlots + 1;
    }
    ++count_;
    return pos;
  }

  void bump(int pos) override {
    load(page_of(pos));
    Entry e = slot(slot_of(pos));
    ++e.count;
    set_slot(slot_of(pos), e);
  }

  void begin_readback() override { write_back(); }

  Entry get(int pos) override {
    load(page_of(pos));
    return slot(slot_of(pos));
  }

  void close_table(bool at_end) override {
    int ch = channel_;
    clear();
    if (ch != 0) dosfile::close(ch);
    if (at_end) kill_work_files();
  }

  void forget() override {
    // The program switch closes the channel; in case it is still ours, close it.
    if (channel_ != 0 && dosfile::is_open(channel_) && right(dosfile::name(channel_), 9) == std::string("\\") + kFileName)
      dosfile::close(channel_);
    clear();
  }

 private:
  bool before(const Entry& a, const Entry& b) const {
    int c = sortcore::compare_keys(a, b, keylen());
    return descending() ? c > 0 : c < 0;
  }
  bool before(const Entry& a, const std::array<char, sortcore::kKeyWidth>& first) const {
    Entry b;
    b.key = first;
    return before(a, b);
  }

  void clear() {
    channel_ = 0;
    count_ = 0;
    page_.assign(kPageBytes, '\0');
    page_no_ = 0;
    dirty_ = false;
    firsts_.clear();
  }

  void write_back() {
    if (dirty_ && page_no_ != 0) dosfile::put(channel_, page_no_, page_);
    dirty_ = false;
  }

  void load(int p) {
    if (p == page_no_) return;
    write_back();
    dosfile::get(channel_, p, page_);
    page_no_ = p;
  }

  Entry slot(int s) const {
    size_t at = static_cast<size_t>((s - 1) * kSlotBytes);
    Entry e;
    std::memcpy(e.key.data(), &page_[at], sortcore::kKeyWidth);
    e.rec = cvi(std::string_view(page_).substr(at + 8, 2));
    e.count = cvi(std::string_view(page_).substr(at + 10, 2));
    return e;
  }

  void set_slot(int s, const Entry& e) {
    size_t at = static_cast<size_t>((s - 1) * kSlotBytes);
    std::memcpy(&page_[at], e.key.data(), sortcore::kKeyWidth);
    std::string r = mki(e.rec), c = mki(e.count);
    std::memcpy(&page_[at + 8], r.data(), 2);
    std::memcpy(&page_[at + 10], c.data(), 2);
    dirty_ = true;
    if (s == 1) {
      if (firsts_.size() < static_cast<size_t>(page_no_)) firsts_.resize(static_cast<size_t>(page_no_));
      firsts_[static_cast<size_t>(page_no_ - 1)] = e.key;
    }
  }

  int channel_ = 0;           // channel of RWKSORT1, 0 = not open
  int count_ = 0;             // entries in the table
  std::string page_ = std::string(kPageBytes, '\0');  // the page in memory
  int page_no_ = 0;           // its number, 0 = none
  bool dirty_ = false;        // changed since it was read
  std::vector<std::array<char, sortcore::kKeyWidth>> firsts_;  // key at slot 1 of each page
};

FileSort g_sort;
ModuleReset g_reset{"WTKED108", [] { g_sort.reset(); }};

}  // namespace

void WTKED108() { g_sort.call(); }

}  // namespace vardo
