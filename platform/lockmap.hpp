// Where the file layer's locks lie in a file: one map, used by every channel
// of every process that opens the suite's files, so it must never change.
//
//   [0, kLockBase)          the data: records and text. A whole-file lock is a
//                           write lock on all of it; a channel that reads or
//                           writes takes a brief lock on just the bytes it moves.
//   kLockBase + 0           has-read:     read-locked by every channel that may read
//   kLockBase + 1           has-write:    read-locked by every channel that may write
//   kLockBase + 2           denies-read:  read-locked by every channel that denies reading to others
//   kLockBase + 3           denies-write: read-locked by every channel that denies writing to others
//   kLockBase + 8           gate:         write-locked for the moment an opener (or a
//                           delete, rename or replace) tests the bytes above and sets its own
//
// The base lies at 2^62 bytes, far beyond any record a file of the system can
// hold (32767 records of 32767 bytes are 2^30 bytes), so no read or write ever
// touches a lock byte. Locks are open-file-description locks (F_OFD_SETLK):
// they belong to the channel, conflict between two channels of one process as
// between two processes, and go away when the channel is closed.
#pragma once
#include <sys/types.h>

namespace platform::lockmap {

static_assert(sizeof(off_t) == 8, "the lock map needs 64-bit file offsets");

constexpr off_t kLockBase = off_t{1} << 62;
constexpr off_t kHasRead = kLockBase + 0;
constexpr off_t kHasWrite = kLockBase + 1;
constexpr off_t kDeniesRead = kLockBase + 2;
constexpr off_t kDeniesWrite = kLockBase + 3;
constexpr off_t kGate = kLockBase + 8;

// The whole-file lock covers the data range exactly.
constexpr off_t kWholeStart = 0;
constexpr off_t kWholeLength = kLockBase;

}  // namespace platform::lockmap
