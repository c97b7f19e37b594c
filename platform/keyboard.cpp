#include "platform/keyboard.hpp"

#include <array>

#include "platform/bios.hpp"

namespace platform::keyboard {
namespace {

// The ring keeps character and scan code in low memory; the shift flags held
// with each key are kept beside it, one per word of the ring.
std::array<uint8_t, 16> g_shift{};

constexpr uint16_t kStart = bios::kKbdStart - 0x400;
constexpr uint16_t kEnd = bios::kKbdEnd - 0x400;

uint16_t next(uint16_t p) { return static_cast<uint16_t>(p + 2 >= kEnd ? kStart : p + 2); }

// A head or tail poked out of range is brought back into the ring.
uint16_t sane(uint16_t p) {
  if (p < kStart || p >= kEnd || (p & 1) != 0) return kStart;
  return p;
}

uint16_t head() { return sane(bios::peek_word(bios::kKbdHead)); }
uint16_t tail() { return sane(bios::peek_word(bios::kKbdTail)); }
size_t slot(uint16_t p) { return static_cast<size_t>((p - kStart) / 2); }

}  // namespace

bool full() { return next(tail()) == head(); }
bool empty() { return head() == tail(); }

bool push(const BiosKey& key) {
  uint16_t t = tail();
  if (next(t) == head()) return false;
  bios::poke(0x400u + t, key.ch);
  bios::poke(0x400u + t + 1, key.scan);
  g_shift[slot(t)] = key.shift;
  bios::poke_word(bios::kKbdTail, next(t));
  return true;
}

std::optional<BiosKey> front() {
  uint16_t h = head();
  if (h == tail()) return std::nullopt;
  return BiosKey{bios::peek(0x400u + h), bios::peek(0x400u + h + 1), g_shift[slot(h)]};
}

std::optional<BiosKey> take() {
  auto k = front();
  if (!k) return k;
  bios::poke_word(bios::kKbdHead, next(head()));
  uint8_t flags = bios::peek(bios::kShiftFlags);
  flags = static_cast<uint8_t>((flags & 0xF0) | (k->shift & 0x0F));
  bios::poke(bios::kShiftFlags, flags);
  return k;
}

void clear() { bios::poke_word(bios::kKbdHead, tail()); }

}  // namespace platform::keyboard
