// Sections: the built-in hot-spot lists; module state; building the map;
// the commands; the wait.
#include "library/input/wtkmouse.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

#include "library/core/basic.hpp"
#include "library/core/resets.hpp"
#include "library/core/state.hpp"
#include "library/input/wtkmousx.hpp"
#include "library/screen/wtkpalet.hpp"
#include "platform/bios.hpp"
#include "platform/console.hpp"
#include "platform/keyboard.hpp"
#include "platform/screen.hpp"

namespace vardo {
namespace {

// --- the built-in hot-spot lists -------------------------------------------
// Each entry is (row, first column, last column, code); (r, n, 0, 0) makes
// the following entries on row r repeat over n rows; (25, 0, 0, 0) ends a
// list and goes on with the key bar's list 9999; (0, 0, 0, 0) ends it.

struct Entry {
  int r, c1, c2, k;
};

constexpr Entry kList203[] = {{-1, 6, 17, 10001}, {1, 31, 46, 10002}, {2, 31, 32, 10003}, {25, 30, 40, 5}, {0, 0, 0, 0}};
constexpr Entry kList204[] = {{6, 18, 0, 0},      {6, 1, 61, 10002},  {6, 62, 62, 10009}, {6, 64, 64, 10010},
                              {6, 66, 66, 10011}, {6, 68, 68, 10012}, {6, 70, 70, 10013}, {6, 72, 72, 10014},
                              {6, 74, 74, 10015}, {6, 76, 76, 10016}, {6, 78, 78, 10017}, {25, 0, 0, 0}};
constexpr Entry kList9901[] = {{1, 20, 21, 116},   {1, 27, 28, 117},   {3, 20, 0, 0},     {3, 1, 2, 101},
                               {3, 4, 8, 102},     {3, 10, 12, 103},   {3, 13, 18, 104},  {3, 20, 27, 105},
                               {3, 28, 30, 106},   {3, 32, 36, 107},   {3, 38, 42, 108},  {3, 43, 53, 109},
                               {3, 54, 56, 110},   {3, 57, 66, 111},   {3, 68, 80, 112},  {23, 43, 54, 2613},
                               {23, 57, 66, 2614}, {25, 0, 0, 0}};
constexpr Entry kList9903[] = {{1, 24, 0, 0},     {1, 1, 80, 5},    {1, 22, 0, 0},    {1, 33, 76, 0},  {2, 20, 0, 0},
                               {2, 34, 75, 101},  {22, 69, 75, 2},  {22, 64, 68, 1},  {25, 0, 0, 0}};
constexpr Entry kList9904[] = {{1, 1, 32, 13},   {6, 18, 0, 0},     {6, 1, 5, 101},   {6, 6, 9, 102},
                               {6, 10, 11, 103}, {6, 12, 44, 104},  {6, 45, 61, 105}, {25, 0, 0, 0}};
constexpr Entry kList9905[] = {{1, 1, 28, 13}, {25, 0, 0, 0}};
constexpr Entry kList114[] = {{25, 40, 62, 5}, {25, 68, 77, 10}, {0, 0, 0, 0}};
constexpr Entry kList9907[] = {{2, 65, 66, -1}, {2, 79, 79, 0}, {4, 9, 0, 0},    {4, 2, 78, -1},
                               {16, 9, 0, 0},   {16, 2, 78, -1}, {0, 0, 0, 0}};
constexpr Entry kList30001[] = {{1, 31, 39, 101}, {3, 22, 0, 0}, {3, 1, 80, 5}, {25, 0, 0, 0}};
constexpr Entry kList30002[] = {{1, 31, 39, 101}, {1, 59, 69, 102}, {3, 22, 0, 0}, {3, 1, 80, 5}, {25, 0, 0, 0}};
constexpr Entry kList30003[] = {{1, 33, 75, -1}, {3, 22, 0, 0}, {3, 1, 80, 11}, {25, 0, 0, 0}};
constexpr Entry kList30004[] = {{1, 33, 40, -88}, {1, 66, 80, -1}, {3, 22, 0, 0}, {3, 1, 80, 11}, {25, 0, 0, 0}};
constexpr Entry kList30005[] = {{1, 45, 56, -1}, {3, 22, 0, 0}, {3, 1, 80, 5}, {25, 0, 0, 0}};
constexpr Entry kList30099[] = {{1, 1, 80, 5},    {25, 1, 7, 1},    {25, 8, 15, 2},   {25, 16, 23, 3},  {25, 24, 31, 4},
                                {25, 32, 39, 5},  {25, 40, 47, 6},  {25, 48, 55, 7},  {25, 64, 71, 9},  {25, 77, 77, 17},
                                {25, 78, 78, 19}, {25, 79, 79, 14}, {25, 80, 80, 22}, {0, 0, 0, 0}};
// The function-key bar on row 25.
constexpr Entry kList9999[] = {{25, 1, 7, 1},   {25, 8, 15, 2},  {25, 16, 23, 3},  {25, 24, 31, 4},
                               {25, 32, 39, 5}, {25, 40, 47, 6}, {25, 48, 55, 7},  {25, 56, 63, 8},
                               {25, 64, 71, 9}, {25, 72, 80, 10}, {0, 0, 0, 0}};
// Every other number: rows 1-24 leave (5), then the list passed in WKEY.
constexpr Entry kListOther[] = {{1, 24, 0, 0}, {1, 1, 80, 5}, {0, 0, 0, 0}};

struct BuiltIn {
  int number;
  std::span<const Entry> entries;
};

constexpr BuiltIn kBuiltIns[] = {
    {203, kList203},     {9908, kList203},    {204, kList204},     {9901, kList9901},   {9903, kList9903},
    {9904, kList9904},   {9905, kList9905},   {114, kList114},     {9907, kList9907},   {30001, kList30001},
    {30002, kList30002}, {30003, kList30003}, {30004, kList30004}, {30005, kList30005}, {30099, kList30099},
    {9999, kList9999},
};

std::span<const Entry> built_in(int number) {
  for (const auto& b : kBuiltIns)
    if (b.number == number) return b.entries;
  return {};
}

// --- module state ----------------------------------------------------------

constexpr int kMapRows = 26;  // rows 0-25
constexpr int kMapCols = 81;  // columns 0-80
using Map = std::array<std::array<int16_t, kMapCols>, kMapRows>;

struct Mouse {
  bool initialised = false;
  bool in_use = false;        // the mouse is on for this program
  bool shown = false;         // the mouse cursor is shown
  int saved_command = 0;      // the saved list: its number (0 = none yet) ...
  std::string saved_list;     // ... and the WKEY that came with it
  bool map_valid = false;     // the map is the saved list's
  int last_code = 0;          // code last returned
  bool held = false;          // the left button was down at the last look
  double delay = 0;           // auto-repeat delay: 0, 0.4 or 0.01 seconds
  double last_time = 0;       // time of day of the last return
  int row = 0, col = 0;       // last event or cursor placement
  int button = 0;             // buttons of the last event (1 left, 2 right)
  Map map{};
};

Mouse g;

ModuleReset reset_mouse{"WTKMOUSE", [] { g = Mouse{}; }};

constexpr double kFirstRepeat = 0.4;
constexpr double kNextRepeat = 0.01;

// --- building the map ------------------------------------------------------

// Applies entries in order. Writes are clipped to rows 1-25, columns 1-80.
class Builder {
 public:
  explicit Builder(Map& m) : m_(m) {}

  // Paints or sets a repeat count; false at the end of the list (a terminator).
  bool apply(Entry e) {
    if (e.r == 0) {
      if (!in_key_bar_ && platform::screen().get(25, 1).ch == '1') key_bar();
      return false;
    }
    if (e.r == 25 && e.c1 == 0 && e.c2 == 0 && e.k == 0) {
      if (!in_key_bar_) key_bar();
      return false;
    }
    if (e.r != repeat_row_) repeat_row_ = 0;  // an entry on another row ends the count
    if (e.r == 25 && !row25_seen_) {
      row25_seen_ = true;
      if (other_rows_) fill(25, 1, 25, 80, 0);
    }
    if (e.r != 25) other_rows_ = true;
    if (e.c2 == 0 && e.k == 0) {
      repeat_row_ = e.r;
      repeat_n_ = e.c1;
    } else if (e.c2 > 0) {
      const int n = repeat_row_ == e.r ? repeat_n_ : 1;
      for (int i = 0; i < n && e.r + i <= 25; ++i) {
        int code = e.k > 100 ? e.k + 100 * i : e.k;
        fill(e.r + i, e.c1, e.r + i, e.c2, static_cast<int16_t>(code));
      }
    }
    return true;
  }

  void fill(int r1, int c1, int r2, int c2, int16_t code) {
    r1 = std::max(r1, 1);
    c1 = std::max(c1, 1);
    r2 = std::min(r2, 25);
    c2 = std::min(c2, 80);
    for (int r = r1; r <= r2; ++r)
      for (int c = c1; c <= c2; ++c) m_[static_cast<size_t>(r)][static_cast<size_t>(c)] = code;
  }

 private:
  void key_bar() {
    in_key_bar_ = true;
    for (const Entry& e : kList9999)
      if (!apply(e)) break;
    in_key_bar_ = false;
  }

  Map& m_;
  int repeat_row_ = 0, repeat_n_ = 1;
  bool other_rows_ = false, row25_seen_ = false, in_key_bar_ = false;
};

// The group at 0-based index i of a list text (zeros past its end).
Entry group(const std::string& list, size_t i) {
  auto at = [&](size_t k) { return static_cast<int>(cvi(mid(list, static_cast<long>(8 * i + 2 * k + 1), 2))); };
  return {at(0), at(1), at(2), at(3)};
}

// Rebuilds the map from list `number` (with `wkey` as its caller's text).
// A restore never resets the palette; other lists do unless their first
// entry has a negative row.
void build(int number, const std::string& wkey, bool restore) {
  const auto row25 = g.map[25];
  g.map = Map{};
  g.map[25] = row25;
  Builder b(g.map);
  bool keep_palette = false;
  if (number == 0) {
    // nothing saved yet: the map stays empty
  } else if (auto list = built_in(number); !list.empty()) {
    keep_palette = list[0].r < 0;
    for (size_t i = 0; i < list.size(); ++i) {
      Entry e = list[i];
      if (i == 0) e.r = std::abs(e.r);
      if (e.c2 == 0 && e.k == 0 && i * 8 + 8 <= wkey.size()) {
        // The caller may give its own repeat count at the same position.
        Entry o = group(wkey, i);
        if (o.r == e.r && o.c2 == 0 && o.k == 0) e.c1 = o.c1;
      }
      if (!b.apply(e)) break;
    }
  } else {
    for (const Entry& e : kListOther)
      if (!b.apply(e)) break;
    if (wkey.size() >= 8) {
      Entry rect = group(wkey, 0);
      b.fill(rect.r, rect.c1, rect.c2, rect.k, 0);
      for (size_t i = 1;; ++i) {
        Entry e = group(wkey, i);
        if (i == 1 && e.r < 0) {
          keep_palette = true;
          e.r = -e.r;
        }
        if (!b.apply(e)) break;
      }
    }
  }
  if (!restore && !keep_palette) WTKPALET();
}

// --- the commands ----------------------------------------------------------

void reset_driver() {
  int m1 = 0, m2 = 0, m3 = 0, m4 = 0;
  MOUSECALL(m1, m2, m3, m4);
  g.in_use = m1 != 0 && mouse_driver_found();
  g.shown = false;
  g.held = false;
  g.delay = 0;
}

void place_cursor(int row, int col) {
  int m1 = 4, m2 = 0, m3 = (col - 1) * 8, m4 = (row - 1) * 8;
  MOUSECALL(m1, m2, m3, m4);
  g.row = row;
  g.col = col;
}

void load_saved(int number) {
  const std::string& wkey = lib().WKEY;
  if (number != g.saved_command || wkey != g.saved_list) {
    g.saved_command = number;
    g.saved_list = wkey;
    g.map_valid = false;
  }
  if (!g.map_valid) {
    build(number, wkey, false);
    g.map_valid = true;
  }
}

void load_temporary(int number) {
  build(number, lib().WKEY, false);
  g.map_valid = false;
}

void restore_saved() {
  build(g.saved_command, g.saved_list, true);
  g.map_valid = true;
}

// --- the wait --------------------------------------------------------------

double since(double t0) {
  double d = platform::bios::timer() - t0;
  return d < 0 ? d + 86400.0 : d;
}

void hide_after_event(int row, int col, int buttons) {
  if (!g.shown) return;
  g.row = row;
  g.col = col;
  g.button = buttons;
  MOUSEHIDE();
  g.shown = false;
}

void wait_for_event() {
  auto& S = state();
  auto& L = lib();
  const int field_code = hotspot_code(S.FLDROW, S.FLDCOL);
  int mrow = 0, mcol = 0;
  for (bool first = true;; first = false) {
    double timeout = g.in_use ? 0.05 : 1.0;
    if (g.in_use && g.held && g.last_code >= 1 && g.last_code <= 23)
      timeout = std::clamp(g.delay - since(g.last_time), 0.01, 0.05);
    platform::wait_input(first ? 0 : timeout);
    const bool clicked = platform::take_click();

    if (auto k = platform::keyboard::take()) {
      L.WKEY = k->ch ? chr(k->ch) : chr(0) + chr(k->scan);
      S.KEY = 0;
      hide_after_event(mrow, mcol, 0);
      break;
    }
    if (!g.in_use) continue;

    int left = 0, right = 0;
    MOUSEPOS(mrow, mcol, left, right);
    if (!g.shown && !(mrow == 13 && mcol == 41)) {
      MOUSESHOW();
      g.shown = true;
    }
    if (!left) {
      g.held = false;
      g.delay = 0;
      continue;
    }
    const int buttons = 1 | (right ? 2 : 0);
    if (!g.held || clicked) {
      g.held = true;
      int code = hotspot_code(mrow, mcol);
      if (code == 0) continue;
      L.WKEY = "";
      if (code == 100)
        code = 100 * mrow + mcol;
      else if (code > 100 && code == field_code)
        code = -1;
      else if (code < -31) {
        L.WKEY = chr(-code);
        code = 0;
      }
      S.KEY = code;
      g.delay = 0;
      hide_after_event(mrow, mcol, buttons);
      break;
    }
    if (g.last_code >= 1 && g.last_code <= 23 && since(g.last_time) >= g.delay) {
      L.WKEY = "";
      S.KEY = g.last_code;
      g.delay = g.delay == 0 ? kFirstRepeat : kNextRepeat;
      hide_after_event(mrow, mcol, buttons);
      break;
    }
  }
  g.last_code = S.KEY;
  g.last_time = platform::bios::timer();
}

// Commands that only the initialising call knows; true when handled.
bool initialising_command(int key) {
  auto& S = state();
  if (key == -10) {
    g.in_use = false;
    return true;
  }
  reset_driver();
  const int v = -key;
  if (v >= 1 && v <= 19) {
    load_saved(9900 + v % 10);
    return true;
  }
  if (v >= 30001 && v <= 30999) {
    place_cursor(std::max(S.MSGROW, 1), std::max(S.MSGCOL, 1));
    return false;  // then loaded as a temporary list
  }
  const int row = v / 1000, col = v / 10 % 100, k = v % 10;
  if (row >= 1 && row <= 25 && col >= 1 && col <= 80) {
    place_cursor(row, col);
    load_saved(9900 + k);
    return true;
  }
  return false;
}

}  // namespace

int hotspot_code(int row, int col) {
  if (row < 0 || row >= kMapRows || col < 0 || col >= kMapCols) return 0;
  return g.map[static_cast<size_t>(row)][static_cast<size_t>(col)];
}

void WTKMOUSE() {
  auto& S = state();
  const int key = S.KEY;
  bool done = false;
  if (key <= -31000) {
    g.initialised = true;
    reset_driver();
    load_temporary(-key);
    done = true;
  } else if (!g.initialised) {
    g.initialised = true;
    if (key < 0)
      done = initialising_command(key);
    else
      g.in_use = false;
  }
  if (!done) {
    if (key == -10)
      S.KEY = 100 * g.row + g.col;
    else if (key <= -101 && key >= -29999)
      load_saved(-key);
    else if (key == -30000)
      restore_saved();
    else if (key <= -30001 && key >= -30999)
      load_temporary(-key);
    else
      wait_for_event();
  }
  if (S.KEY < -1) S.KEY = 0;
}

}  // namespace vardo
