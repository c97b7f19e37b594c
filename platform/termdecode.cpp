// Sections: the reader; helpers that make events; the tables (final letters,
// CSI numbers, keypad); plain bytes and UTF-8; ESC, CSI and SS3 sequences;
// mouse reports.
#include "platform/termdecode.hpp"

#include <array>
#include <optional>

#include "platform/codepage.hpp"

namespace platform {

int ByteReader::get(double wait) {
  if (!back_.empty()) {
    int b = back_.back();
    back_.pop_back();
    return b;
  }
  return fetch(wait);
}

namespace {

constexpr int kShift = static_cast<int>(Mod::Shift);
constexpr int kCtrlMod = static_cast<int>(Mod::Ctrl);
constexpr int kAltMod = static_cast<int>(Mod::Alt);
constexpr uint8_t kEsc = 0x1B;

void key_event(std::vector<InputEvent>& out, const BiosKey& k) {
  InputEvent e;
  e.kind = InputEvent::Kind::Key;
  e.key = k;
  out.push_back(e);
}

bool named(std::vector<InputEvent>& out, const std::string& name, int mods) {
  auto k = named_key(name, mods);
  if (!k) return false;
  key_event(out, *k);
  return true;
}

// xterm's modifier parameter: 1 + (1 shift, 2 alt, 4 ctrl, 8 meta); meta counts
// as Alt. Bits above (lock states of some terminals) are ignored.
int xterm_mods(int param) {
  if (param < 2) return 0;
  int bits = (param - 1) & 15;
  int m = 0;
  if (bits & 1) m |= kShift;
  if (bits & 2) m |= kAltMod;
  if (bits & 4) m |= kCtrlMod;
  if (bits & 8) m |= kAltMod;
  return m;
}

// Final letters of CSI 1;m X and SS3 X.
const char* letter_key(int f) {
  switch (f) {
    case 'A': return "Up";
    case 'B': return "Down";
    case 'C': return "Right";
    case 'D': return "Left";
    case 'H': return "Home";
    case 'F': return "End";
    case 'P': return "F1";
    case 'Q': return "F2";
    case 'R': return "F3";
    case 'S': return "F4";
    default: return nullptr;
  }
}

// The numbers of CSI n ~ (VT220, xterm, Linux console, rxvt, screen and tmux).
// 25-34 are F13-F20, which the Linux console and rxvt send for Shift+F3-F10.
struct Numbered {
  int n;
  const char* name;
  int mods;
};
constexpr std::array<Numbered, 28> kNumbered = {{
    {1, "Home", 0},       {2, "Ins", 0},        {3, "Del", 0},        {4, "End", 0},
    {5, "PgUp", 0},       {6, "PgDn", 0},       {7, "Home", 0},       {8, "End", 0},
    {11, "F1", 0},        {12, "F2", 0},        {13, "F3", 0},        {14, "F4", 0},
    {15, "F5", 0},        {17, "F6", 0},        {18, "F7", 0},        {19, "F8", 0},
    {20, "F9", 0},        {21, "F10", 0},       {23, "F11", 0},       {24, "F12", 0},
    {25, "F3", kShift},   {26, "F4", kShift},   {28, "F5", kShift},   {29, "F6", kShift},
    {31, "F7", kShift},   {32, "F8", kShift},   {33, "F9", kShift},   {34, "F10", kShift},
}};

const Numbered* numbered(int n) {
  for (const auto& e : kNumbered)
    if (e.n == n) return &e;
  return nullptr;
}

// A character key reported by code (modifyOtherKeys, CSI u).
bool char_key(std::vector<InputEvent>& out, int code, int mods) {
  switch (code) {
    case 8:
    case 127: return named(out, "Backspace", mods);
    case 9: return named(out, "Tab", mods);
    case 13: return named(out, "Enter", mods);
    case 27: return named(out, "Esc", mods);
    case 32: return named(out, "Space", mods);
    default: break;
  }
  if (code > 32 && code < 127) return named(out, std::string(1, static_cast<char>(code)), mods);
  return false;
}

// Keypad keys of SS3 in application mode.
int keypad_char(int f) {
  if (f >= 'p' && f <= 'y') return '0' + (f - 'p');
  switch (f) {
    case 'j': return '*';
    case 'k': return '+';
    case 'l': return ',';
    case 'm': return '-';
    case 'n': return '.';
    case 'o': return '/';
    case 'X': return '=';
    default: return 0;
  }
}

// A control byte as the key that sends it.
std::optional<BiosKey> control_key(int b) {
  switch (b) {
    case 0x00: return BiosKey{0, 0x03, kCtrl};  // Ctrl+Space, Ctrl+@
    case 0x08:
    case 0x7F: return named_key("Backspace", 0);
    case 0x09: return named_key("Tab", 0);
    case 0x0A: return named_key("Enter", kCtrlMod);
    case 0x0D: return named_key("Enter", 0);
    case 0x1C: return BiosKey{0x1C, scan_of_char('\\'), kCtrl};
    case 0x1D: return BiosKey{0x1D, scan_of_char(']'), kCtrl};
    case 0x1E: return BiosKey{0x1E, scan_of_char('6'), kCtrl};
    case 0x1F: return BiosKey{0x1F, scan_of_char('-'), kCtrl};
    default: break;
  }
  if (b >= 0x01 && b <= 0x1A) return named_key(std::string(1, static_cast<char>('a' + b - 1)), kCtrlMod);
  return std::nullopt;
}

// Semicolon-separated numbers; a sub-parameter after ":" is ignored; an empty
// field is 0.
std::vector<int> numbers(const std::string& p) {
  std::vector<int> v(1, 0);
  bool sub = false;
  for (char c : p) {
    if (c == ';') {
      v.push_back(0);
      sub = false;
    } else if (c == ':') {
      sub = true;
    } else if (c >= '0' && c <= '9' && !sub) {
      if (v.back() < 100000) v.back() = v.back() * 10 + (c - '0');
    }
  }
  return v;
}

}  // namespace

void TermDecoder::add_sequence(const std::string& bytes, const std::string& name, int mods) {
  if (bytes.size() < 2 || static_cast<uint8_t>(bytes[0]) != kEsc) return;
  extra_[bytes.substr(1)] = Named{name, mods};
}

bool TermDecoder::known(const std::string& seq, int mods, std::vector<InputEvent>& out) const {
  auto it = extra_.find(seq);
  return it != extra_.end() && named(out, it->second.name, it->second.mods | mods);
}

void TermDecoder::decode(ByteReader& in, std::vector<InputEvent>& out) {
  for (int b = in.get(0); b >= 0; b = in.get(0)) decode_one(b, in, out);
}

void TermDecoder::decode_one(int b, ByteReader& in, std::vector<InputEvent>& out) {
  if (b == kEsc) return escape(in, out);
  if (b >= 0x80) return utf8(b, in, out);
  if (b >= 0x20 && b < 0x7F) return key_event(out, key_for_char(static_cast<uint8_t>(b)));
  if (auto k = control_key(b)) key_event(out, *k);
}

void TermDecoder::utf8(int first, ByteReader& in, std::vector<InputEvent>& out) {
  int extra = 0;
  char32_t u = 0;
  if ((first & 0xE0) == 0xC0) {
    extra = 1, u = first & 0x1F;
  } else if ((first & 0xF0) == 0xE0) {
    extra = 2, u = first & 0x0F;
  } else if ((first & 0xF8) == 0xF0) {
    extra = 3, u = first & 0x07;
  } else {
    return;  // a stray continuation byte or an invalid lead byte
  }
  for (int i = 0; i < extra; ++i) {
    int c = in.get(esc_timeout_);
    if (c < 0) return;
    if ((c & 0xC0) != 0x80) {
      in.unget(c);
      return;
    }
    u = (u << 6) | static_cast<char32_t>(c & 0x3F);
  }
  static constexpr char32_t kMin[] = {0, 0x80, 0x800, 0x10000};
  if (u < kMin[extra] || (u >= 0xD800 && u < 0xE000) || u > 0x10FFFF) return;
  if (auto c = codepage::from_unicode(u); c && *c >= 0x80) key_event(out, key_for_char(*c));
}

void TermDecoder::escape(ByteReader& in, std::vector<InputEvent>& out) {
  int b = in.get(esc_timeout_);
  if (b < 0) {
    named(out, "Esc", 0);
    return;
  }
  if (b == kEsc) {
    // ESC ESC [ ... is a key with Alt (rxvt, older xterm); otherwise the
    // first ESC was the Esc key and the second starts anew.
    int c = in.get(esc_timeout_);
    if (c == '[' || c == 'O') return c == '[' ? csi(in, kAltMod, out) : ss3(in, kAltMod, out);
    if (c >= 0) in.unget(c);
    in.unget(kEsc);
    named(out, "Esc", 0);
    return;
  }
  if (b == '[') return csi(in, 0, out);
  if (b == 'O') return ss3(in, 0, out);
  if (known(std::string(1, static_cast<char>(b)), 0, out)) return;
  // ESC TAB: the Linux console's Shift+Tab (Alt+Tab belongs to the desktop).
  if (b == 0x09) {
    named(out, "Tab", kShift);
    return;
  }
  // ESC + key: that key with Alt.
  if (b >= 0x20 && b < 0x7F && named(out, std::string(1, static_cast<char>(b)), kAltMod)) return;
  if (b == 0x7F || b == 0x08) {
    named(out, "Backspace", kAltMod);
    return;
  }
  if (b == 0x0D) {
    named(out, "Enter", kAltMod);
    return;
  }
  if (b >= 0x01 && b <= 0x1A && named(out, std::string(1, static_cast<char>('a' + b - 1)), kAltMod | kCtrlMod))
    return;
  // Nothing that Alt can go with: the Esc key, then the byte on its own.
  in.unget(b);
  named(out, "Esc", 0);
}

void TermDecoder::csi(ByteReader& in, int mods, std::vector<InputEvent>& out) {
  const double t = esc_timeout_;
  int b = in.get(t);
  if (b < 0) {
    named(out, "[", kAltMod);  // ESC [ alone: Alt+[
    return;
  }
  if (b == '[') {  // Linux console: CSI [ A to CSI [ E are F1 to F5
    int c = in.get(t);
    if (c >= 'A' && c <= 'E') {
      named(out, "F" + std::to_string(c - 'A' + 1), mods);
    } else if (c >= 0) {
      if (c < 0x20 || c > 0x7E) in.unget(c);
      else known(std::string("[[") + static_cast<char>(c), mods, out);
    }
    return;
  }
  if (b == 'M') {  // X10 mouse report: three bytes, each value + 32
    int v[3];
    for (int& x : v) {
      x = in.get(t);
      if (x < 0) return;
    }
    int code = v[0] - 32;
    mouse(code, v[1] - 32, v[2] - 32, (code & 3) == 3, out);
    return;
  }
  // CSI grammar: parameter bytes, intermediate bytes, one final byte. rxvt ends
  // its modified keys with "$", which the grammar counts as intermediate.
  std::string params, inter;
  int final = 0;
  bool overlong = false;  // kept reading to its end, then dropped
  for (;; b = in.get(t)) {
    if (b < 0) return;  // stopped half-way: dropped
    if (b >= 0x30 && b <= 0x3F && inter.empty()) {
      params += static_cast<char>(b);
    } else if (b == '$' && inter.empty() && !params.empty() && params[0] >= '0' && params[0] <= '9') {
      final = b;
      break;
    } else if (b >= 0x20 && b <= 0x2F) {
      inter += static_cast<char>(b);
    } else if (b >= 0x40 && b <= 0x7E) {
      final = b;
      break;
    } else {
      in.unget(b);  // not part of a sequence: this one is dropped, the byte is read anew
      return;
    }
    if (params.size() + inter.size() > 64) {
      overlong = true;
      params.clear();
      inter.clear();
    }
  }
  if (overlong) return;
  std::string seq = "[" + params + inter + static_cast<char>(final);
  if (!params.empty() && params[0] == '<') {
    if ((final == 'M' || final == 'm') && inter.empty()) {
      std::vector<int> v = numbers(params.substr(1));
      if (v.size() == 3) mouse(v[0], v[1], v[2], final == 'm', out);
    }
    return;
  }
  if (!params.empty() && (params[0] < '0' || params[0] > ';')) return;  // replies and private forms
  std::vector<int> p = numbers(params);
  if (inter.empty()) {
    if (const char* name = letter_key(final)) {
      int m = p.size() >= 2 ? p[1] : p[0];
      named(out, name, mods | xterm_mods(m));
      return;
    }
    if (final == 'Z') {
      named(out, "Tab", mods | kShift | xterm_mods(p.size() >= 2 ? p[1] : 0));
      return;
    }
    if (final >= 'a' && final <= 'd') {  // rxvt: Shift+arrows
      named(out, letter_key(final - 'a' + 'A'), mods | kShift);
      return;
    }
    if (final == 'u' && p.size() <= 2) {
      if (char_key(out, p[0], mods | xterm_mods(p.size() == 2 ? p[1] : 0))) return;
    }
    if (final == '~' && p.size() == 3 && p[0] == 27) {
      if (char_key(out, p[2], mods | xterm_mods(p[1]))) return;
    }
    if (final == '~' || final == '^' || final == '@' || final == '$') {
      if (const Numbered* k = numbered(p[0]); k && (final == '~' ? p.size() <= 2 : p.size() == 1)) {
        int m = k->mods | mods;
        if (final == '~' && p.size() == 2) m |= xterm_mods(p[1]);
        if (final == '$') m |= kShift;
        if (final == '^') m |= kCtrlMod;
        if (final == '@') m |= kCtrlMod | kShift;
        named(out, k->name, m);
        return;
      }
    }
  }
  known(seq, mods, out);
}

void TermDecoder::ss3(ByteReader& in, int mods, std::vector<InputEvent>& out) {
  const double t = esc_timeout_;
  int b = in.get(t);
  if (b < 0) {
    named(out, "O", kAltMod | kShift);  // ESC O alone: Alt+Shift+O
    return;
  }
  std::string params;
  while (b >= 0x30 && b <= 0x3F) {
    params += static_cast<char>(b);
    if (params.size() > 16) return;
    b = in.get(t);
  }
  if (b < 0) return;
  if (b < 0x40 || b > 0x7E) {
    in.unget(b);
    return;
  }
  std::vector<int> p = numbers(params);
  int m = mods | xterm_mods(p.back());
  if (const char* name = letter_key(b)) {
    named(out, name, m);
    return;
  }
  if (params.empty()) {
    if (b >= 'a' && b <= 'd') {  // rxvt: Ctrl+arrows
      named(out, letter_key(b - 'a' + 'A'), mods | kCtrlMod);
      return;
    }
    if (b == 'M') {
      named(out, "Enter", mods);
      return;
    }
    if (int c = keypad_char(b)) {
      key_event(out, key_for_char(static_cast<uint8_t>(c)));
      return;
    }
  }
  known("O" + params + static_cast<char>(b), mods, out);
}

void TermDecoder::mouse(int code, int x, int y, bool release, std::vector<InputEvent>& out) {
  if (code < 0 || (code & (64 | 128))) return;  // wheel and extra buttons: none of the driver's
  const bool inside = x >= 1 && x <= Screen::kCols && y >= 1 && y <= Screen::kRows;
  InputEvent e;
  e.row = y < 1 ? 1 : y > Screen::kRows ? Screen::kRows : y;
  e.col = x < 1 ? 1 : x > Screen::kCols ? Screen::kCols : x;
  if (code & 32) {
    e.kind = InputEvent::Kind::MouseMove;
    out.push_back(e);
    return;
  }
  static constexpr int kBit[] = {1, 4, 2, 0};  // xterm left, middle, right -> driver bits
  const int button = code & 3;
  e.kind = InputEvent::Kind::Buttons;
  if (release || button == 3) {
    buttons_ &= button == 3 ? 0 : ~kBit[button];
    e.buttons = buttons_;
    out.push_back(e);
    return;
  }
  if (!inside) return;  // a press beside the screen: nothing is there
  buttons_ |= kBit[button];
  InputEvent click = e;
  click.kind = InputEvent::Kind::Click;
  click.buttons = kBit[button];
  out.push_back(click);
  e.buttons = buttons_;
  out.push_back(e);
}

}  // namespace platform
