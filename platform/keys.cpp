/*
 * Turns a key name or a typed character into the character, scan code and shift flags of a BIOS
 * key. key_by_name collects the modifier prefixes as Mod bits and hands the rest to named_key,
 * which tries aliases, the extended-key table, the special keys and last a single printable
 * character. key_for_char infers Shift from the character itself, and named_key relies on it when
 * neither Ctrl nor Alt is held.
 */
#include "platform/keys.hpp"

#include <array>
#include <cctype>
#include <cstring>

#include "platform/text.hpp"

namespace platform {
namespace {


// Extended keys: name, plain, shift, ctrl, alt scan codes (character 0).
struct Extended {
  const char* name;
  uint8_t plain, shift, ctrl, alt;
};

// Names must be in capitals, since named_key upper-cases its input before comparing. Where the
// shift code repeats the plain one, as for HOME, only the flags tell the two apart.
constexpr std::array<Extended, 22> kExtended = {{
    {"F1", 0x3B, 0x54, 0x5E, 0x68},   {"F2", 0x3C, 0x55, 0x5F, 0x69},
    {"F3", 0x3D, 0x56, 0x60, 0x6A},   {"F4", 0x3E, 0x57, 0x61, 0x6B},
    {"F5", 0x3F, 0x58, 0x62, 0x6C},   {"F6", 0x40, 0x59, 0x63, 0x6D},
    {"F7", 0x41, 0x5A, 0x64, 0x6E},   {"F8", 0x42, 0x5B, 0x65, 0x6F},
    {"F9", 0x43, 0x5C, 0x66, 0x70},   {"F10", 0x44, 0x5D, 0x67, 0x71},
    {"F11", 0x85, 0x87, 0x89, 0x8B},  {"F12", 0x86, 0x88, 0x8A, 0x8C},
    {"HOME", 0x47, 0x47, 0x77, 0x97}, {"UP", 0x48, 0x48, 0x8D, 0x98},
    {"PGUP", 0x49, 0x49, 0x84, 0x99}, {"LEFT", 0x4B, 0x4B, 0x73, 0x9B},
    {"RIGHT", 0x4D, 0x4D, 0x74, 0x9D}, {"END", 0x4F, 0x4F, 0x75, 0x9F},
    {"DOWN", 0x50, 0x50, 0x91, 0xA0}, {"PGDN", 0x51, 0x51, 0x76, 0xA1},
    {"INS", 0x52, 0x52, 0x92, 0xA2},  {"DEL", 0x53, 0x53, 0x93, 0xA3},
}};

// Scan codes of the printable ASCII characters (0x20-0x7E), by key position.
uint8_t ascii_scan(uint8_t c) {
  // Each row holds the unshifted character, the shifted one and the scan code they share: both '1'
  // and '!' give 0x02.
  static const char* rows[] = {
      "1!\x02", "2@\x03", "3#\x04", "4$\x05", "5%\x06", "6^\x07", "7&\x08", "8*\x09",
      "9(\x0A", "0)\x0B", "-_\x0C", "=+\x0D", "[{\x1A", "]}\x1B", ";:\x27", "'\"\x28",
      "`~\x29", "\\|\x2B", ",<\x33", ".>\x34", "/?\x35",
  };
  static const char* letters = "qwertyuiop";  // 0x10-0x19
  static const char* letters2 = "asdfghjkl";  // 0x1E-0x26
  static const char* letters3 = "zxcvbnm";    // 0x2C-0x32
  if (c == ' ') return 0x39;
  uint8_t l = static_cast<uint8_t>(std::tolower(c));
  // strchr also matches the terminating zero, hence the test of l. The index is added to the row's
  // first code: 'e' at index 2 gives 0x12.
  if (const char* p = std::strchr(letters, l); p && l) return static_cast<uint8_t>(0x10 + (p - letters));
  if (const char* p = std::strchr(letters2, l); p && l) return static_cast<uint8_t>(0x1E + (p - letters2));
  if (const char* p = std::strchr(letters3, l); p && l) return static_cast<uint8_t>(0x2C + (p - letters3));
  for (const char* r : rows)
    if (c == static_cast<uint8_t>(r[0]) || c == static_cast<uint8_t>(r[1])) return static_cast<uint8_t>(r[2]);
  return 0;
}

uint8_t flags_of(int mods) {
  uint8_t f = 0;
  if (mods & static_cast<int>(Mod::Shift)) f |= kShiftLeft;
  if (mods & static_cast<int>(Mod::Ctrl)) f |= kCtrl;
  if (mods & static_cast<int>(Mod::Alt)) f |= kAlt;
  return f;
}

}  // namespace

uint8_t scan_of_char(uint8_t ch) { return ch >= 0x20 && ch < 0x7F ? ascii_scan(ch) : 0; }

BiosKey key_for_char(uint8_t ch) {
  BiosKey k{ch, scan_of_char(ch), 0};
  // The range test keeps a zero ch from matching the end of the string and gaining Shift.
  if (std::isupper(ch) || (ch >= 0x20 && ch < 0x7F && std::strchr("!@#$%^&*()_+{}:\"~|<>?", ch)))
    k.shift = kShiftLeft;
  return k;
}

std::optional<BiosKey> named_key(std::string_view base, int mods) {
  const bool shift = mods & static_cast<int>(Mod::Shift);
  const bool ctrl = mods & static_cast<int>(Mod::Ctrl);
  const bool alt = mods & static_cast<int>(Mod::Alt);
  const uint8_t flags = flags_of(mods);
  std::string u = upper(base);
  if (u == "PAGEUP") u = "PGUP";
  if (u == "PAGEDOWN") u = "PGDN";
  if (u == "INSERT") u = "INS";
  if (u == "DELETE") u = "DEL";
  if (u == "RETURN") u = "ENTER";
  if (u == "ESCAPE") u = "ESC";
  if (u == "BS") u = "BACKSPACE";
  for (const auto& e : kExtended) {
    if (u != e.name) continue;
    // Alt outranks Ctrl and Ctrl outranks Shift, while the flags keep them all: Ctrl+Shift+F1
    // gives scan 0x5E with flags 0x06.
    uint8_t scan = alt ? e.alt : ctrl ? e.ctrl : shift ? e.shift : e.plain;
    return BiosKey{0, scan, flags};
  }
  if (u == "ENTER") return BiosKey{static_cast<uint8_t>(alt ? 0 : ctrl ? 10 : 13), 0x1C, flags};
  if (u == "ESC") return BiosKey{static_cast<uint8_t>(alt ? 0 : 27), 0x01, flags};
  if (u == "TAB") {
    if (alt) return BiosKey{0, 0xA5, flags};
    if (ctrl) return BiosKey{0, 0x94, flags};
    if (shift) return BiosKey{0, 0x0F, flags};
    return BiosKey{9, 0x0F, flags};
  }
  if (u == "BACKSPACE") return BiosKey{static_cast<uint8_t>(alt ? 0 : ctrl ? 127 : 8), 0x0E, flags};
  if (u == "SPACE") return BiosKey{static_cast<uint8_t>(alt ? 0 : ' '), 0x39, flags};
  // Reads base, not u, so that "a" and "A" stay different keys.
  if (base.size() == 1) {
    uint8_t c = static_cast<uint8_t>(base[0]);
    if (c < 0x20 || c >= 0x7F) return std::nullopt;
    uint8_t scan = ascii_scan(c);
    if (alt) {
      // Alt+1 to Alt+9 give 0x78 to 0x80; 0 comes after 9, with 0x81.
      if (std::isdigit(c)) return BiosKey{0, static_cast<uint8_t>(c == '0' ? 0x81 : 0x78 + (c - '1')), flags};
      if (c == '-') return BiosKey{0, 0x82, flags};
      if (c == '=') return BiosKey{0, 0x83, flags};
      return BiosKey{0, scan, flags};
    }
    if (ctrl) {
      // Letters of either case become control codes 1 to 26, so Ctrl+C gives character 3.
      if (std::isalpha(c)) return BiosKey{static_cast<uint8_t>(std::toupper(c) - 'A' + 1), scan, flags};
      return std::nullopt;
    }
    BiosKey k = key_for_char(c);
    if (shift && std::isalpha(c)) k.ch = static_cast<uint8_t>(std::toupper(c));
    // Or'ed, so that the Shift inferred for '!' or 'A' survives when the name had no Shift prefix.
    k.shift |= flags;
    return k;
  }
  return std::nullopt;
}

std::optional<BiosKey> key_by_name(std::string_view name) {
  int mods = 0;
  for (;;) {
    std::string u = upper(name.substr(0, std::min<size_t>(name.size(), 6)));
    // A prefix is cut only when something follows it, so "Alt++" leaves "+" as the key. Each pass
    // removes one prefix, in whatever order they come.
    if (name.size() > 6 && u.rfind("SHIFT+", 0) == 0) {
      mods |= static_cast<int>(Mod::Shift);
      name.remove_prefix(6);
    } else if (name.size() > 5 && u.rfind("CTRL+", 0) == 0) {
      mods |= static_cast<int>(Mod::Ctrl);
      name.remove_prefix(5);
    } else if (name.size() > 4 && u.rfind("ALT+", 0) == 0) {
      mods |= static_cast<int>(Mod::Alt);
      name.remove_prefix(4);
    } else {
      break;
    }
  }
  return named_key(name, mods);
}

}  // namespace platform
