// VDOIND: the journal's account index INCOG1.IND for one firm and period,
// built for the one ledger run that reads it and deletes it.
//
// INCOG1.IND (a work file of the workstation, named bare) is a random file of
// 128-byte blocks. It starts as a byte copy of the firm's general archive, so
// that block n is archive record n and an account's record number names its
// first block. When an account gets its first row, its block becomes the head
// of the account's chain:
//   1      "F" (a converted block; any other kind has no chain)
//   2      CHR(p): p the position of the block's last entry; 15 while empty
//   3-4    the chain's head block        5-6  the next block (0 in the last)
//   7-8    the previous block (0 in the head)
//   9-16   the account code and ledger group of the account record
//   17-126 entries: row numbers in the slots 17, 19, ..., 125; a negative
//          value -k after an entry r stands for the rows r+1 .. r+k
//   127-128 only the run count of an entry at 125
// Numbers are 2-byte signed integers (MKI/CVI). Blocks after the archive's
// records are appended as chains grow.
//
// Inputs: WFIELD and WPATH the first and last account code of the range;
// WMASK and P4 the first and last day of the period (DDMMYY, replaced by
// their DATEKEY form); WMODE -1 rows in date order, else record order (3 and
// -3 extend an existing index); FIRM(FIRMX) the firm status record; CAUSAL;
// REGIME; the account key table.
// SE on return: 0 built; the status of the copy or the open that failed;
// kIndexOverflow when a row or a new block would pass 32767, which the
// 2-byte numbers cannot hold. Channel 2 is open on the archive again, 3 closed.
#pragma once
#include <string>

namespace vardo {

constexpr int kIndexOverflow = 105;
constexpr int kIndexLimit = 32767;

void VDOIND();

// The account slots of a causal of number 500 or above completed from the
// causal that the row's description names (columns 68-70): `slots` holds the
// causal entry's characters 50-59 (debit account 1-5, credit account 6-10),
// `causal` the whole entry, `row` the journal row, `period_yy` the year of
// the period's end (two digits).
void complete_slots(std::string& slots, const std::string& causal, const std::string& row, const std::string& period_yy);

// The causal entry of a row (by columns 19-21), padded to `n` characters; a
// causal without an entry reads as blanks.
std::string causal_entry(const std::string& row, long n = 60);
std::string causal_by_number(double k, long n = 60);

// Reading one account's chain (NEXTROW): the row numbers in the order the
// build indexed them, 0 at the end. The blocks are read on channel 3.
class ChainReader {
 public:
  explicit ChainReader(int head = 0) : block_(head) {}
  int NEXTROW();
  // The block read last (its code at 9-13).
  const std::string& block() const { return buf_; }

 private:
  int block_ = 0;    // the block to read or being read; 0 at the end
  bool loaded_ = false;
  std::string buf_;
  int pos_ = 15, last_ = 15, next_ = 0, step_ = 2, run_ = 0, prev_ = 0;
};

}  // namespace vardo
