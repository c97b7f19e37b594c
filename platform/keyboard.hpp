// The BIOS type-ahead buffer: a ring of 16 words at 0:041E with its head and
// tail at 0:041A and 0:041C (offsets from segment 40h), holding 15 keys at most.
// The shift flags at 0:0417 are those of the key last taken.
//
// Keys enter the ring only through the wait primitive (console.hpp): when the
// program waits for or peeks at the keyboard, pending input of the back end is
// moved in. The functions here never read the back end themselves.
#pragma once
#include <optional>

#include "platform/keys.hpp"

namespace platform::keyboard {

// Stores a key at the tail; false when the ring is full.
bool push(const BiosKey& key);
bool full();
bool empty();
// The key at the head, left in the ring.
std::optional<BiosKey> front();
// Removes the key at the head and makes its shift flags the current ones.
std::optional<BiosKey> take();
// head := tail.
void clear();

}  // namespace platform::keyboard
