// BIOS key codes: the (character, scan code) pairs that the keyboard services
// deliver, and the shift-flag bits of 0:0417. One table serves the headless
// script (keys by name) and the terminal decoder.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

constexpr uint8_t kShiftRight = 0x01;
constexpr uint8_t kShiftLeft = 0x02;
constexpr uint8_t kCtrl = 0x04;
constexpr uint8_t kAlt = 0x08;

struct BiosKey {
  uint8_t ch = 0;     // character (0 for extended keys)
  uint8_t scan = 0;   // scan code
  uint8_t shift = 0;  // shift flags held with the key
  bool operator==(const BiosKey&) const = default;
};

enum class Mod : uint8_t { None = 0, Shift = 1, Ctrl = 2, Alt = 4 };

// Named keys: Enter, Esc, Tab, Backspace, Space, F1-F12, Up, Down, Left, Right,
// Home, End, PgUp, PgDn, Ins, Del, a single printable character, with any of the
// prefixes "Shift+", "Ctrl+", "Alt+" (case-insensitive). Unknown names give nullopt.
std::optional<BiosKey> key_by_name(std::string_view name);

// The key of a named key with modifier bits (Mod values or'ed together).
std::optional<BiosKey> named_key(std::string_view base, int mods);

// A typed character of code page 437 as the BIOS delivers it (scan of its key, 0 if none).
BiosKey key_for_char(uint8_t ch);

// The plain scan code of a printable ASCII character's key (0 when none).
uint8_t scan_of_char(uint8_t ch);

}  // namespace platform
