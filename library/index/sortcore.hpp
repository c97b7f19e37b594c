// The protocol that the two sorts share (WTKED106 in memory, WTKED108 in the
// work file RWKSORT1). Neither sort takes arguments; a call works on cells of
// the named library block:
//   start      WSREC < 0, or WSKEY empty with WSREC > 0: a new, empty sort;
//              WSORD -1 asks for descending order
//   feed       WSREC > 0 (record number, 16-bit) with its key in WSKEY
//   read back  WSREC = 0: the next record number in WSREC and its key in
//              WSKEY; at the end WSREC 0 and WSKEY CHR(255) x key length
// The first feed of a sort that was not started starts it. Keys count with
// the length of the first key of the sort (at most 8 characters; shorter
// keys count as padded with blanks); equal keys keep their feeding order.
// A run of consecutive record numbers with one key is one entry with a count
// (WPKEY keeps the previous key; WSORD the position of the entry last handled).
//
// A sort is a SortCore over a storage: the core runs the protocol, the
// storage keeps the entries (positions from 1).
#pragma once
#include <array>
#include <cstdint>
#include <string>

namespace vardo::sortcore {

constexpr int kKeyWidth = 8;
constexpr int kMaxEntries = 32767;  // entry counts and positions are 16-bit

struct Entry {
  std::array<char, kKeyWidth> key{};  // blank-padded
  int16_t rec = 0;                    // record number
  int16_t count = 1;                  // length of the run, at least 1
};

// Order of two keys over their first `keylen` characters, as unsigned bytes.
int compare_keys(const Entry& a, const Entry& b, int keylen);

class SortCore {
 public:
  virtual ~SortCore() = default;
  // One call of the operation: start, feed or read back, on the cells of lib().
  void call();
  // Back to the state of a program start: no sort.
  void reset();

 protected:
  // --- the storage, implemented by each sort --------------------------------
  // A new empty table; `capacity` is the start size asked for (0 = a start by
  // the first feed). The cells of the start call are still in lib().
  virtual void open_table(int capacity, bool explicit_start) = 0;
  virtual int size() const = 0;
  // Puts a new entry in key order after the entries with an equal key and
  // returns its position in that order.
  virtual int insert(const Entry& e) = 0;
  // The count of the entry at `pos` goes up by 1.
  virtual void bump(int pos) = 0;
  virtual void begin_readback() = 0;
  virtual Entry get(int pos) = 0;
  // The read-back reached the end, or the sort is dropped for a new one.
  virtual void close_table(bool at_end) = 0;
  // The program starts: the storage forgets everything.
  virtual void forget() = 0;
  // Whether the start call's WSKEY is a request of the storage, not a key.
  virtual bool is_storage_request(const std::string&) const { return false; }

  bool descending() const { return s_.descending; }
  int keylen() const { return s_.keylen; }
  bool reading() const { return s_.reading; }

 private:
  void start(int capacity, bool explicit_start);
  void feed();
  void read_back();

  struct State {
    bool active = false;      // a sort is open (started, not yet at its end)
    bool descending = false;
    int keylen = 0;           // 0 = not known yet (taken from the first key)
    int prev_rec = -1;        // record number fed last (-1 = none)
    bool reading = false;     // the read-back has begun
    int pos = 0;              // position of the entry last read back
    int run_left = 0;         // records of that entry still to return, counting the one returned
    int last_rec = 0;         // record number returned last
    std::string last_key;     // key returned last
  };
  State s_;
};

}  // namespace vardo::sortcore
