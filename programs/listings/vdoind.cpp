// Sections: the causal slots; the build (copy, year window, order, the pass
// over the journal, the chains); the chain reader.
#include "programs/listings/vdoind.hpp"

#include <map>
#include <unordered_map>

#include "library/core/basic.hpp"
#include "library/core/resets.hpp"
#include "library/core/state.hpp"
#include "library/files/channelguard.hpp"
#include "library/files/vdopy.hpp"
#include "library/files/wtked004.hpp"
#include "library/format/xdate.hpp"
#include "library/index/vdogtd.hpp"
#include "library/index/wtked106.hpp"
#include "platform/dosfile.hpp"

namespace vardo {
namespace {

namespace dosfile = platform::dosfile;

constexpr const char* kIndexFile = "INCOG1.IND";
// A block has a 16-byte header and 56 two-byte integers from position 17. Byte 1 is "F" in a
// chain, byte 2 the position of the last row entry (15 when empty), 3-4 the head block, 5-6 the
// next block and 7-8 the previous one. A positive integer is a journal row, a negative one the
// length of the run that goes on from the row before it.
constexpr long kBlock = 128;

// The tables of one build: the VAT accounts, the last block of each chain
// (by head), the next free block, and the blocks the build changed, kept in
// memory and written once at the end in block order.
struct Build {
  // Entry 0 stays blank, so a causal without a VAT slot gives an empty account field.
  std::string vat[5];
  std::unordered_map<int, int> tail;
  // Has to be read before the file, through block_of: until the end of the build the file holds
  // the old blocks.
  std::map<long, std::string> changed;
  long next_free = 1;
  bool overflow = false;
};

Build g;
ModuleReset reset_vdoind{"VDOIND", [] { g = Build{}; }};

int int_at(const std::string& b, long p) { return cvi(mid(b, p, 2)); }
void put_int(std::string& b, long p, int v) { mid_assign(b, p, mki(static_cast<int16_t>(v))); }

std::string read_block(long n) {
  std::string b;
  dosfile::get(3, n, b);
  return pad(b, kBlock);
}

// A block as the build left it so far.
std::string block_of(long n) {
  auto it = g.changed.find(n);
  return it != g.changed.end() ? it->second : read_block(n);
}
void write_block(long n, const std::string& b) { g.changed[n] = b; }

// WTKED004 on a channel with a mode and record length; SE its status.
void open_file(const std::string& name, int mode, int channel) {
  std::string n = name;
  int16_t m = static_cast<int16_t>(mode), ch = static_cast<int16_t>(channel), len = 128;
  WTKED004(n, m, ch, len);
}

// The date key of a row's DDMM in the year window.
std::string row_key(const std::string& row, const std::string& window) {
  const std::string mmdd = mid(row, 17, 2) + mid(row, 15, 2);
  return (mid(window, 5, 4) > mmdd ? mid(window, 9, 4) : left(window, 4)) + mmdd;
}

bool indexed_kind(const std::string& row) { return char_at(row, 1) == 'F' && char_at(row, 2) < 'D'; }

// Appends row r to the chain whose head is block n.
void append(int n, long r) {
  // The index file starts as a copy of the account archive, so block n is the account's own
  // record. The first row turns it from "C" into an empty chain head; bytes 9-16 stay as they
  // were. Any other kind of record gets no chain.
  std::string b = block_of(n);
  const char kind = char_at(b, 1);
  if (kind == 'C') {
    mid_assign(b, 1, "F" + std::string(1, '\x0f') + mki(static_cast<int16_t>(n)) + std::string(4, '\0'));
    mid_assign(b, 17, std::string(112, '\0'));
    g.tail[n] = n;
  } else if (kind != 'F') {
    return;
  }
  int at = n;
  if (auto it = g.tail.find(n); it != g.tail.end() && it->second != n) {
    at = it->second;
    b = block_of(at);
  }
  const long p = static_cast<unsigned char>(char_at(b, 2));
  // Consecutive rows shrink to a first row and a negative count. With 10 stored and row 11 coming,
  // 10 - 0 = 11 - 1 holds and the count becomes -1; row 12 makes it -2, so 10, -2 stands for rows
  // 10 to 12. Byte 2 keeps pointing at the 10, not at the count.
  if (p > 15 && p + 2 <= kBlock) {
    const int e = int_at(b, p), count = int_at(b, p + 2);
    if (count <= 0 && e - count == r - 1) {
      put_int(b, p + 2, count - 1);
      write_block(at, b);
      return;
    }
  }
  long q = p + 2;
  // A run's count takes the place behind its entry, so the new entry goes after it.
  if (q <= 127 && int_at(b, q) < 0) q += 2;
  // An entry starts at 125 at the latest, which leaves 127-128 for its count. With the last entry
  // at 123 and a count at 125, q is 127 and a new block is needed.
  if (q > 125) {
    if (g.next_free > kIndexLimit) {
      g.overflow = true;
      return;
    }
    const int m = static_cast<int>(g.next_free++);
    // The full block gets its link and is stored before b is reused as the new block, which thus
    // inherits the head number and bytes 9-16.
    put_int(b, 5, m);
    write_block(at, b);
    put_int(b, 5, 0);
    put_int(b, 7, at);
    mid_assign(b, 17, std::string(112, '\0'));
    q = 17;
    at = m;
    g.tail[n] = m;
  }
  mid_assign(b, 2, std::string(1, static_cast<char>(q)));
  put_int(b, q, static_cast<int>(r));
  write_block(at, b);
}

// The account fields of row r entered in their chains.
void index_row(std::string row, long r, const std::string& period_yy) {
  const SharedState& S = state();
  const LibraryBlock& L = lib();
  std::string c = causal_entry(row);
  // For causals from 500 up the account slots may depend on a second causal, named in the row.
  if (val(mid(row, 19, 3)) >= 500) {
    std::string slots = mid(c, 50, 10);
    complete_slots(slots, c, row, period_yy);
    mid_assign(c, 50, slots);
  }
  // Outside regime 0 an account missing in the row is taken from the causal's slots, columns 50-54
  // and 55-59.
  if (S.REGIME != 0) {
    if (char_at(row, 37) < '0') mid_assign(row, 37, mid(c, 50, 5));
    if (char_at(row, 42) < '0') mid_assign(row, 42, mid(c, 55, 5));
  }
  static constexpr int kSlotOfKind[10] = {0, 2, 3, 2, 1, 0, 0, 0, 0, 0};
  const int kind = static_cast<int>(val(mid(c, 6, 1)));
  const int s = kind >= 0 && kind <= 9 ? kSlotOfKind[kind] : 0;
  // A causal beginning with "8" touches two VAT accounts: the second is number 2 when column 35 is
  // "C", otherwise number 4.
  const int second = s != 0 && char_at(c, 1) == '8' ? (char_at(row, 35) == 'C' ? 2 : 4) : 0;
  mid_assign(row, 47, g.vat[s]);
  mid_assign(row, 52, g.vat[second]);
  // The row's two accounts come first, then the VAT accounts just set; an empty first VAT account
  // ends the row. An account standing in two fields gets the row twice, since a repeated number
  // never extends a run.
  for (long at : {37L, 42L, 47L, 52L}) {
    const std::string code = mid(row, at, 5);
    if (char_at(row, at) < '0') {
      if (at >= 47) return;
      continue;
    }
    if (code < L.WFIELD || code > L.WPATH) continue;
    const int n = ACCFIND(code);
    if (n <= 0) continue;
    if (r > kIndexLimit) {
      g.overflow = true;
      return;
    }
    append(n, r);
    if (g.overflow) return;
  }
}

}  // namespace

// --- the causal slots ---------------------------------------------------------------------

std::string causal_entry(const std::string& row, long n) { return causal_by_number(val(mid(row, 19, 3)), n); }

// A number outside the table gives blanks, which callers treat as empty slots.
std::string causal_by_number(double k, long n) {
  const auto& causal = state().CAUSAL;
  if (k < 0 || k >= static_cast<double>(causal.size())) return space(n);
  return pad(causal[static_cast<size_t>(k)], n);
}

// A "*" in a slot takes the same slot of the causal in columns 68-70, a "-" the opposite one: "-"
// in the second slot alone reads column 50. One slot is replaced per call, the first having
// precedence.
void complete_slots(std::string& slots, const std::string& causal, const std::string& row, const std::string& period_yy) {
  slots = pad(slots, 10);
  int a = static_cast<int>(instr("*-", std::string(1, slots[0])));
  int b = static_cast<int>(instr("*-", std::string(1, slots[5])));
  // Up to "12" an "8" in the causal's column 8 or 9 acts like a "*" when the row's matching
  // account is empty.
  if (!(period_yy > "12")) {
    if (char_at(causal, 8) == '8' && char_at(row, 37) < '0') a = 1;
    if (char_at(causal, 9) == '8' && char_at(row, 42) < '0') b = 1;
  }
  if (a == 0 && b == 0) return;
  const size_t target = a > 0 ? 0 : 5;
  const long source = a == 1 || b == 2 ? 50 : 55;
  slots.replace(target, 5, mid(causal_by_number(val(mid(row, 68, 3))), source, 5));
}

// --- the build ----------------------------------------------------------------------------

void VDOIND() {
  SharedState& S = state();
  LibraryBlock& L = lib();
  g = Build{};
  const std::string& firm = S.FIRM[static_cast<size_t>(S.FIRMX)];
  // Taken before L.P4 becomes a date key, whose last two characters are the day.
  const std::string period_yy = right(pad(L.P4, 6), 2);
  L.WMASK = DATEKEY(L.WMASK);
  L.P4 = DATEKEY(L.P4);
  g.vat[0] = space(5);
  for (int i = 1; i <= 4; ++i) g.vat[i] = pad(mid(firm, 208 + 5 * (i - 1), 5), 5);

  const std::string archive = S.FIRMDIR + "ARCOG" + S.YEAREXT;
  if (L.WMODE != 3 && L.WMODE != -3) {
    dosfile::close(2);
    std::string from = archive, to = std::string(kIndexFile) + " >NUL";
    VDOPY(from, to);
    // Reopening the archive sets SE again, so the copy's status is saved and takes precedence.
    // Channel 2 is reopened even after a failed copy.
    const int copied = S.SE;
    open_file(archive, 120, 2);
    if (copied != 0) S.SE = copied;
    if (S.SE != 0) return;
  }
  ChannelGuard guard;
  open_file(kIndexFile, 120, 3);
  if (S.SE != 0) return;
  guard.own(3);
  S.JRREC = space(128);
  S.ARREC = space(128);
  // New blocks are added behind the last account record, whose numbers the heads keep.
  g.next_free = dosfile::lof(3) / kBlock + 1;

  std::string window = DATEKEY(mid(firm, 86, 6)) + DATEKEY(mid(firm, 92, 6));
  // Without an end date in columns 92-97 the window comes from the dates in columns 12-23.
  if (!(right(window, 2) > "00")) window = DATEKEY(mid(firm, 12, 6)) + DATEKEY(mid(firm, 18, 6));
  const std::string first = L.WMASK, last = L.P4;
  const long rows = dosfile::records(1);
  auto read_row = [](long r) {
    std::string row;
    dosfile::get(1, r, row);
    return pad(row, 128);
  };

  // A negative WMODE chains the rows by date, otherwise they follow the journal's order. WTKED106
  // is opened with a negative WSREC, fed one row per call, then read back with WSREC 0 until it
  // returns 0.
  const bool by_date = L.WMODE < 0;
  if (by_date) {
    L.WSREC = -static_cast<int>(std::max<long>(1, std::min<long>(rows, 15000)));
    L.WSKEY = space(8);
    L.WSORD = 0;
    WTKED106();
    for (long r = 1; r <= rows; ++r) {
      const std::string row = read_row(r);
      if (!indexed_kind(row)) continue;
      std::string key = row_key(row, window);
      if (key > last) continue;
      // Rows before the first date are kept, under one key that sorts them ahead of the period.
      if (key < first) key = "00000000";
      if (r > kIndexLimit) {
        g.overflow = true;
        break;
      }
      L.WSREC = static_cast<int>(r);
      L.WSKEY = key;
      WTKED106();
    }
  }
  long cursor = 0;
  auto next = [&]() -> long {
    if (!by_date) return ++cursor <= rows ? cursor : 0;
    L.WSREC = 0;
    WTKED106();
    return L.WSREC;
  };
  for (long r = next(); r > 0; r = next()) {
    if (g.overflow) continue;  // the sort is read to its end, which frees it
    const std::string row = read_row(r);
    if (!indexed_kind(row) || row_key(row, window) > last) continue;
    index_row(row, r, period_yy);
  }
  // Ascending block order makes the file grow without gaps. After an overflow the chains built so
  // far are written too, and only SE tells that they are incomplete.
  for (const auto& [n, b] : g.changed) dosfile::put(3, n, b);
  guard.close();
  S.SE = g.overflow ? kIndexOverflow : 0;
  g.tail.clear();
  g.changed.clear();
}

// --- the chain reader ---------------------------------------------------------------------

int ChainReader::NEXTROW() {
  // Reads through channel 3, where the index file has to be open. For 10, -2, 20 it returns 10,
  // counts up to 11 and 12 while run_ goes from -2 to 0, then steps 4 bytes over the count to 20.
  // After the last block it returns 0, on later calls as well.
  for (;;) {
    if (block_ <= 0) return 0;
    if (!loaded_) {
      buf_ = read_block(block_);
      loaded_ = true;
      pos_ = 15;
      last_ = static_cast<unsigned char>(char_at(buf_, 2));
      next_ = int_at(buf_, 5);
      step_ = 2;
      run_ = 0;
    }
    if (run_ < 0) {
      ++run_;
      step_ = 4;
      return ++prev_;
    }
    pos_ += step_;
    step_ = 2;
    if (pos_ <= last_ && pos_ + 1 <= kBlock) {
      prev_ = int_at(buf_, pos_);
      const int count = pos_ + 3 <= kBlock ? int_at(buf_, pos_ + 2) : 0;
      if (count < 0) run_ = count;
      return prev_;
    }
    // Past the block's last entry: the next block, when it lies in the file.
    block_ = next_ > 0 && next_ <= dosfile::records(3) ? next_ : 0;
    loaded_ = false;
  }
}

}  // namespace vardo
