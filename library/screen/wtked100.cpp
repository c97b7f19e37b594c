// Sections: module state; the archive spec; box control records; drawing a
// box and its buttons; ARCHMSG; WTKED100.
#include "library/screen/wtked100.hpp"

#include <cmath>
#include <cstdint>
#include <vector>

#include "library/core/basic.hpp"
#include "library/core/resets.hpp"
#include "library/core/state.hpp"
#include "library/files/dire.hpp"
#include "library/files/wtked004.hpp"
#include "library/input/wtked021.hpp"
#include "library/input/wtkmouse.hpp"
#include "library/screen/screentext.hpp"
#include "library/screen/vm.hpp"
#include "library/screen/wtked015.hpp"
#include "library/screen/wtked608.hpp"
#include "platform/bios.hpp"
#include "platform/dosfile.hpp"
#include "platform/keyboard.hpp"
#include "platform/runerror.hpp"
#include "platform/screen.hpp"

namespace vardo {
namespace {

namespace dosfile = platform::dosfile;

// --- module state ------------------------------------------------------------------------

// What the message line keeps for the life of the running program.
struct MessageLine {
  std::string spec;      // the archive spec: channel digits, display letter, file name ("" = none named)
  bool one_shot = false; // the archive name came with a message number and is forgotten after it
  bool wide = false;     // the archive name ended with "#": a removal takes every level
  bool mono = false;     // boxes in monochrome (letter "M" or a video mode other than 3)
  int pending = 0;       // 0, or minus the screen levels a box saved for the next call to remove
  int last_row = 0;      // where the last message was printed (0 = none yet)
  int last_col = 0;
  bool sticky = false;   // a negative WFG was given: the colours stay
};
MessageLine g;
ModuleReset reset_message_line{"WTKED100", [] { g = {}; }};

constexpr int kRecord = 82;
const std::string kBoxMark = "@@";

void beep() { platform::bios::sound(876, 2 / platform::bios::kTicksPerSecond); }

// --- the archive spec ----------------------------------------------------------------------

bool plain_char(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
         c == '$' || c == '~';
}

// A plain file name: 1-8 characters, optionally "." and 1-3 more, no drive or folder.
bool plain_file_name(std::string_view s) {
  size_t dot = s.find('.');
  std::string_view name = s.substr(0, dot), ext = dot == std::string_view::npos ? "" : s.substr(dot + 1);
  if (name.empty() || name.size() > 8 || ext.size() > 3 || (dot != std::string_view::npos && ext.empty())) return false;
  for (char c : name)
    if (!plain_char(c)) return false;
  for (char c : ext)
    if (!plain_char(c)) return false;
  return true;
}

// Two digits, a display letter and a plain file name; only such a spec names
// the archive, so that a text that merely begins like one never reopens a
// channel or names another file.
bool valid_spec(std::string_view spec) {
  return spec.size() >= 4 && spec[0] >= '0' && spec[0] <= '9' && spec[1] >= '0' && spec[1] <= '9' &&
         spec[2] >= 'A' && spec[2] <= 'Z' && plain_file_name(spec.substr(3));
}

// --- box control records ---------------------------------------------------------------------

struct Segment {
  int start = 0, length = 0, fg = 0, bg = 7;
};

struct Box {
  int top = 0, left = 0, bottom = 0, right = 79, style = 0, beeps = 0;
  std::vector<int> keys;                       // line -1: codes that close the box
  std::vector<Segment> segments[26];           // lines 1-25
  bool has_segments[26] = {};                  // the line was given segments of its own
  bool segments_ended[26] = {};                // a start of 0 was read
};

// Reads the definitions of control groups: each group is two characters;
// "@@" + the current line number continues it, "@@" + another number starts a
// new definition. `new_definition` makes the first group a line number even
// when it would continue. Returns the 1-based position in `groups` where text
// begins (a group that is not a number), or 0 when the groups run out.
class Definitions {
 public:
  explicit Definitions(Box& box) : box_(box) {}

  size_t read(std::string_view groups, bool new_definition) {
    if (new_definition) defined_ = false;
    size_t i = 0;
    bool line_next = !defined_;
    while (i < groups.size()) {
      std::string_view grp = groups.substr(i, 2);
      if (grp == kBoxMark) {
        std::string_view nxt = groups.substr(std::min(i + 2, groups.size()), 2);
        int n = number(nxt);
        if (!(defined_ && n == line_)) start(n);
        i += 4;
        line_next = false;
        continue;
      }
      const char c0 = grp[0];
      int v;
      if (c0 == '@') {
        v = 0;
      } else if (c0 == '-' || c0 == '.' || c0 == '/' || (c0 >= '0' && c0 <= '9')) {
        v = number(grp);
      } else {
        return i + 1;
      }
      if (line_next) {
        start(v);
        line_next = false;
      } else {
        value(v);
      }
      i += 2;
    }
    return 0;
  }

 private:
  static int number(std::string_view g) { return static_cast<int>(std::nearbyint(val(g))); }

  void start(int line) {
    defined_ = true;
    line_ = line;
    k_ = 0;
    if (line >= 1 && line <= 25 && line > box_.bottom) box_.bottom = line;
  }

  void value(int v) {
    ++k_;
    if (line_ == -1) {
      if (box_.keys.size() < 12) box_.keys.push_back(v);
    } else if (line_ == 0) {
      int* geo[] = {&box_.top, &box_.left, &box_.bottom, &box_.right, &box_.style, &box_.beeps};
      if (k_ <= 6) *geo[k_ - 1] = v;
    } else if (line_ >= 1 && line_ <= 25) {
      auto& segs = box_.segments[line_];
      if (!box_.has_segments[line_]) {
        segs.clear();  // the line's own segments replace the defaults
        box_.has_segments[line_] = true;
      }
      if (box_.segments_ended[line_]) return;
      int field = (k_ - 1) % 4;
      if (field == 0) {
        if (v == 0 || segs.size() >= 25) {
          box_.segments_ended[line_] = true;
          return;
        }
        segs.push_back({});
      }
      if (segs.empty()) return;
      Segment& s = segs.back();
      (field == 0 ? s.start : field == 1 ? s.length : field == 2 ? s.fg : s.bg) = v;
    }
  }

  Box& box_;
  bool defined_ = false;
  int line_ = 0;
  int k_ = 0;
};

// --- drawing a box and its buttons -----------------------------------------------------------

struct HotSpot {
  int row, c1, c2, code;
};

// The buttons of one box line shown at `row` from column `left`.
void find_buttons(const std::string& line, int row, int left, int& next_code, std::vector<HotSpot>& out) {
  const char kOpen = '[', kBlock = '\xDB', kClose = ']', kBar = '\xB3';
  long p = instr(line, std::string(1, kOpen));
  if (p == 0) p = instr(line, std::string(1, kBlock));
  if (p != 0) {
    long q = instr(p + 1, line, std::string(1, kClose));
    if (q == 0) q = instr(p + 1, line, std::string(1, kBar));
    int c1 = left + static_cast<int>(p) - 2;
    int c2 = q != 0 ? left + static_cast<int>(q) - 1 : c1 + 3;
    out.push_back({row, c1, c2, next_code++});
  }
  if (char_at(line, 1) != '\xC0') return;  // the bottom frame
  const std::string upper = ucase(line);
  struct Word {
    const char* text;
    bool any_case;
    int code;
  };
  for (const Word& w : {Word{"INVIO", true, -1}, Word{"ESC", true, 11}, Word{"F5", false, 5}}) {
    long at = instr(w.any_case ? upper : line, w.text);
    if (at == 0) continue;
    long end = instr(at, line, "\xC4");
    if (end == 0 && std::string_view(w.text) == "ESC") end = instr(at, line, "\xD9");
    if (end == 0) continue;
    out.push_back({row, left + static_cast<int>(at) - 1, left + static_cast<int>(end) - 2, w.code});
  }
}

void shade(int row, int col, bool mono) {
  auto& scr = platform::screen();
  if (row < 1 || row > platform::Screen::kRows || col < 1 || col > platform::Screen::kCols) return;
  uint8_t ch = mono ? ' ' : scr.get(row, col).ch;
  scr.put(row, col, ch, colour_attribute(8, 0));
}

// Whether the key list accepts `key`; sets `remove` when -3 stood before the accepted entry.
bool accepts(const std::vector<int>& keys, int key, bool& remove) {
  remove = false;
  for (size_t i = 0; i < 12; ++i) {
    int k = i < keys.size() ? keys[i] : 0;
    if (k == 0) return false;
    if (k == -3) {
      remove = true;
      continue;
    }
    if (k == -2 || k == key) return true;
  }
  return true;
}

// --- ARCHMSG ---------------------------------------------------------------------------------

// Reads record `n` of the archive on `ch`; false past the end of the file.
bool read_record(int ch, long n, std::string& rec) {
  if (n < 1 || n > dosfile::records(ch)) return false;
  dosfile::get(ch, n, rec);
  return true;
}

// Shows the notice box that starts at record `number`; returns the key that
// closed it (its key list), or `caller_key` when it waits for none.
int show_box(int ch, long number, const std::string& override_groups, int caller_key) {
  auto& S = state();
  Box box;
  box.top = box.bottom = S.MSGROW;
  box.left = S.MSGCOL;
  box.segments[1] = {{1, 80 - S.MSGCOL, 0, 7}};
  Definitions defs(box);

  // Control records from the message number on; the first box line may be the
  // text that ends the last of them.
  std::vector<std::string> lines;
  long n = number;
  std::string rec;
  bool first = true;
  while (read_record(ch, n, rec) && left(rec, 2) == kBoxMark) {
    std::string body = mid(rec, 1, 80);
    size_t text_at = defs.read(body, first);
    first = false;
    ++n;
    if (text_at != 0) {
      std::string rest = mid(body, static_cast<long>(text_at));
      if (!trim(rest).empty()) {
        lines.push_back(rest);
        break;
      }
    }
  }
  if (!override_groups.empty()) defs.read(kBoxMark + override_groups, true);

  // The geometry is fixed now.
  const int height = std::max(0, box.bottom - box.top + 1);
  const bool shadow = box.style >= 10 && box.bottom < 24 && box.right < 80;
  const bool at_message = box.top == S.MSGROW && box.left == S.MSGCOL;
  // A one-row box at the message position is blanked like a message: it is
  // not saved, so that no screen level is left behind.
  const bool saved = box.style % 10 == 0 && !(height <= 1 && at_message);
  for (int l = 2; l <= 25; ++l)
    if (!box.has_segments[l]) box.segments[l] = box.segments[l - 1];
  if (saved) {
    int r1 = std::clamp(box.top, 1, 25), c1 = std::clamp(box.left, 1, 80);
    int r2 = std::clamp(box.bottom + (shadow ? 1 : 0), 1, 25), c2 = std::clamp(box.right + (shadow ? 1 : 0), 1, 80);
    WTKED608(r1, c1, r2, c2);
    S.MSGLEN -= 1;
  }
  if (!(saved && height > 1) && at_message) {
    S.MSGLEN = box.right - box.left + 1 + (shadow ? 1 : 0);
    S.SHOWN = 0;
  }

  // The box lines: one record a row; a further control record ends them.
  while (static_cast<int>(lines.size()) < height && read_record(ch, n, rec) && left(rec, 2) != kBoxMark) {
    lines.push_back(mid(rec, 1, 80));
    ++n;
  }
  std::vector<HotSpot> spots;
  int next_code = 101;
  for (size_t i = 0; i < lines.size(); ++i) {
    const int row = box.top + static_cast<int>(i);
    const int line_no = std::min<int>(static_cast<int>(i) + 1, 25);
    for (const Segment& seg : box.segments[line_no]) {
      int fg = seg.fg, bg = seg.bg;
      if (g.mono) WTKED015(fg, bg);
      print_at(row, box.left + seg.start - 1, mid(lines[i], seg.start, seg.length), fg, bg);
    }
    if (shadow && i > 0) shade(row, box.right + 1, g.mono);
    find_buttons(lines[i], row, box.left, next_code, spots);
  }
  if (shadow && !lines.empty())
    for (int col = box.left + 1; col <= box.right + 1; ++col) shade(box.top + static_cast<int>(lines.size()), col, g.mono);
  if (box.beeps >= 1 && box.beeps <= 80)
    for (int i = 0; i < box.beeps; ++i) beep();
  else if (box.beeps > 80)
    WTKED021(box.beeps - 80);

  // The buttons, the wait for a key of the key list.
  auto& L = lib();
  L.WKEY.clear();
  if (saved && height > 1) {
    if (caller_key >= -30999 && caller_key <= -30001) {
      S.KEY = caller_key;
    } else {
      std::string list = mki(static_cast<int16_t>(box.top)) + mki(static_cast<int16_t>(box.left)) +
                         mki(static_cast<int16_t>(box.bottom)) + mki(static_cast<int16_t>(box.right));
      for (size_t i = 0; i < spots.size(); ++i)
        list += mki(static_cast<int16_t>(i == 0 ? -spots[i].row : spots[i].row)) + mki(static_cast<int16_t>(spots[i].c1)) +
                mki(static_cast<int16_t>(spots[i].c2)) + mki(static_cast<int16_t>(spots[i].code));
      list += std::string(8, '\0');
      L.WKEY = list;
      S.KEY = caller_key < -30999 ? caller_key : -30999;
    }
    WTKMOUSE();
    L.WKEY.clear();
  }
  platform::keyboard::clear();
  if (!box.keys.empty()) {
    bool remove = false;
    for (;;) {
      S.KEY = 0;
      WTKMOUSE();
      const std::string& t = L.WKEY;
      if (t.size() == 2)
        S.KEY = static_cast<unsigned char>(t[1]) - 58;
      else if (t == "\r")
        S.KEY = -1;
      else if (t == "\x1b")
        S.KEY = 11;
      if (S.KEY == 0) continue;
      if (accepts(box.keys, S.KEY, remove)) break;
    }
    const int closing = S.KEY;
    S.KEY = -30000;
    WTKMOUSE();
    S.KEY = closing;
    // The removal pops one level whether or not this box saved one: a box
    // drawn over the screen goes with the level its caller saved under it.
    if (remove) {
      S.MSGLEN += 1;
      int r1 = 0, c1 = 0, r2 = 0, c2 = 0;
      WTKED608(r1, c1, r2, c2);
    }
    L.WKEY.clear();
    return closing;
  }
  return caller_key;
}

// The archive reader, for a MSG that begins with a digit.
void ARCHMSG() {
  auto& S = state();
  std::string& msg = S.MSG;
  if (char_at(msg, 3) >= 'A') {
    long at = instr(msg, kBoxMark);
    std::string spec = at ? left(msg, at - 1) : msg;
    bool wide = !spec.empty() && spec.back() == '#';
    if (wide) spec.pop_back();
    if (!valid_spec(spec)) return;  // not a spec: the text is shown as it is
    g.spec = spec;
    g.wide = wide;
    g.mono = spec[2] == 'M' || VM() != 3;
    msg = at ? mid(msg, at + 2) : "";
    g.one_shot = !msg.empty();
  }
  const int kept_key = S.KEY;
  int result_key = kept_key;
  if (msg.empty() || g.spec.size() < 4) return;

  // "1642@@000101072800": the number, then groups that override its box.
  long at = instr(msg, kBoxMark);
  const std::string override_groups = at ? mid(msg, at + 2) : "";
  const long number = static_cast<long>(std::nearbyint(val(at ? left(msg, at - 1) : msg)));
  std::string name = mid(g.spec, 4);
  int16_t channel = static_cast<int16_t>(val(left(g.spec, 2)));
  if (g.one_shot) {
    g.one_shot = false;
    g.spec.clear();
  }
  // The archive is opened only when it exists: opening never creates it.
  std::string probe = name;
  bool opened = false;
  if (DIRE(probe)) {
    int16_t mode = 110, reclen = kRecord;
    WTKED004(name, mode, channel, reclen);
    opened = S.SE == 0;
    if (S.SE == 101) {  // gone between the test and the open: drop what the open made
      try {
        dosfile::close(channel);
        dosfile::kill(name);
      } catch (const platform::RuntimeError&) {
      }
    }
  }
  if (!opened) {
    S.SE = 999;
  } else {
    try {
      std::string rec;
      msg.clear();
      if (read_record(channel, number, rec)) {
        if (left(rec, 2) != kBoxMark) {
          // Trailing blanks are dropped, and so are the zero bytes of a record never written.
          msg = mid(rec, 1, 80);
          while (!msg.empty() && (msg.back() == ' ' || msg.back() == '\0')) msg.pop_back();
        } else {
          result_key = show_box(channel, number, override_groups, kept_key);
        }
      }
    } catch (const platform::RuntimeError&) {
      msg.clear();
      S.SE = 999;
    }
  }
  try {
    dosfile::close(channel);
  } catch (const platform::RuntimeError&) {
  }
  if (g.wide && S.MSGLEN > -100 && S.MSGLEN < 0) S.MSGLEN -= 100;
  S.KEY = result_key;
}

}  // namespace

// --- WTKED100 ----------------------------------------------------------------------------------

void WTKED100() {
  auto& S = state();
  auto& L = lib();
  const std::string saved_wkey = L.WKEY;
  const int saved_key = S.KEY;
  if (L.WFG < 0) {
    L.WFG = -L.WFG;
    g.sticky = true;
  }
  if (L.WFG == 0 && L.WBG == 0) L.WFG = 15;
  if (S.MSGROW == 0) {
    S.MSGROW = 1;
    S.MSGCOL = 33;
  }
  auto numeric = [&] { return !S.MSG.empty() && S.MSG[0] >= '0' && S.MSG[0] <= '9'; };

  // A pending box goes away before anything new ("@" included).
  if (g.pending != 0 && (S.MSG.empty() || S.MSG == "@" || numeric())) {
    for (int i = 0; i < -g.pending; ++i) {
      int r1 = 0, c1 = 0, r2 = 0, c2 = 0;
      WTKED608(r1, c1, r2, c2);
    }
    g.pending = 0;
    S.KEY = -30000;
    WTKMOUSE();
    S.KEY = saved_key;
    L.WKEY = saved_wkey;
  }
  if (S.MSG == "@") S.MSG.clear();

  // Blanks the message of `len` characters that the line holds.
  auto blank = [&](int len) {
    int row = g.last_row ? g.last_row : S.MSGROW;
    int col = g.last_row ? g.last_col : S.MSGCOL;
    if (g.last_row == S.MSGROW && S.MSGCOL > g.last_col) len += S.MSGCOL - g.last_col;
    print_at(row, col, space(len), L.WFG, L.WBG);
  };
  const bool was_numeric = numeric();
  if (S.MSGLEN > 0 && !was_numeric) {
    blank(S.MSGLEN);
    S.MSGLEN = 0;
  }

  int shown = S.MSGLEN;
  S.MSGLEN = 0;
  if (was_numeric) {
    ARCHMSG();
    if (S.MSGLEN < 0)
      g.pending = S.MSGLEN;
    else if (S.MSGLEN > 0)
      shown = S.MSGLEN;
    // A text from the archive (or the digits, with no archive named) takes the
    // line whole: what stood there is blanked first, not left to show past its end.
    if (!S.MSG.empty() && shown > 0) {
      blank(shown);
      shown = 0;
    }
  }

  [&] {
    if (S.MSG.empty() && S.SE <= 0) return;
    if (!S.MSG.empty() && S.SE < 10) S.SE = S.MSG[0] == '-' ? 10 : 99;
    if ((S.SE < S.PAGELEN || (S.SE >= 10 && S.SE <= 98)) && S.SE == S.SHOWN) S.SE = 0;
    if (S.FTYPH > S.SE) S.SE = 0;
    S.SHOWN = S.SE;
    if (S.SE <= 0) return;

    static const char* const kStandard[] = {
        "",
        "** Immissione dati non ammessa",
        "** Dato mancante",
        "** Dato numerico non valido",
        "** Dato numerico non valido",
        "** Dato numerico non valido",
        "** Data non valida",
        "** Data non valida",
        "** Data non valida",
        "** Dato non ammesso",
    };
    if (S.SE >= 1 && S.SE <= 9) {
      S.MSG = kStandard[S.SE];
    } else if (S.SE == 999) {
      S.MSG = "** Archivio messaggi non disponibile" + space(45 - S.MSGCOL);
    } else if (S.SE > 899) {
      return;
    }
    if (S.PAGELEN > S.SE && (S.SE <= 9 || S.SE == 999)) mid_assign(S.MSG, 1, "--");
    if (S.MSG.empty()) return;

    const unsigned char first = static_cast<unsigned char>(S.MSG[0]);
    if (first >= ' ' && first <= '/') beep();
    if (first == 255) S.MSG[0] = ' ';
    print_at(S.MSGROW, S.MSGCOL, S.MSG, L.WFG, L.WBG);
    shown = static_cast<int>(S.MSG.size());
    g.last_row = S.MSGROW;
    g.last_col = S.MSGCOL;
  }();

  S.MSG.clear();
  L.WKEY = saved_wkey;
  S.MSGLEN = shown;
  if (!g.sticky) L.WFG = L.WBG = 0;
  if (S.MSGLEN == 0) {
    g.pending %= 10;
    S.MSGLEN = g.pending;
  }
}

}  // namespace vardo
