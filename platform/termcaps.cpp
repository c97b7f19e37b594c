/*
 * Reads the terminfo entry of $TERM once into a plain description: display capabilities first,
 * then a list of key sequences with names and modifiers. setupterm() must succeed before any
 * capability is looked up, because the lookups read the entry it loads. Missing optional
 * capabilities are skipped, while a missing entry or a non-ANSI cursor address ends the reading
 * with an error.
 */
#include "platform/termcaps.hpp"

#include <curses.h>
#include <term.h>

#include <cstdlib>

#include "platform/keys.hpp"

namespace platform {
namespace {

// A string capability, empty when the terminal has none.
std::string cap(const char* name) {
  char* s = tigetstr(name);
  // tigetstr() gives null for an absent capability and -1, cast to a pointer, for a name that is
  // not a string capability.
  if (!s || s == reinterpret_cast<char*>(-1)) return {};
  return s;
}

constexpr int kS = static_cast<int>(Mod::Shift);
constexpr int kC = static_cast<int>(Mod::Ctrl);
constexpr int kA = static_cast<int>(Mod::Alt);

struct CapKey {
  const char* cap;
  const char* name;
  int mods;
};

constexpr CapKey kCapKeys[] = {
    {"khome", "Home", 0}, {"kend", "End", 0},   {"kich1", "Ins", 0},  {"kdch1", "Del", 0},
    {"kpp", "PgUp", 0},   {"knp", "PgDn", 0},   {"kcuu1", "Up", 0},   {"kcud1", "Down", 0},
    {"kcub1", "Left", 0}, {"kcuf1", "Right", 0}, {"kcbt", "Tab", kS}, {"kent", "Enter", 0},
    {"kHOM", "Home", kS}, {"kEND", "End", kS},  {"kIC", "Ins", kS},   {"kDC", "Del", kS},
    {"kPRV", "PgUp", kS}, {"kNXT", "PgDn", kS}, {"kLFT", "Left", kS}, {"kRIT", "Right", kS},
    {"kri", "Up", kS},    {"kind", "Down", kS},
};

// Extended names of modified keys: base + 3..7 (ncurses' xterm convention).
struct ExtKey {
  const char* base;
  const char* name;
};
constexpr ExtKey kExtKeys[] = {
    {"kUP", "Up"},     {"kDN", "Down"}, {"kLFT", "Left"}, {"kRIT", "Right"}, {"kHOM", "Home"},
    {"kEND", "End"},   {"kIC", "Ins"},  {"kDC", "Del"},   {"kPRV", "PgUp"},  {"kNXT", "PgDn"},
};
// Indexed by the digit of the name: kLFT5 is Ctrl+Left and kLFT4 is Shift+Alt+Left. The loop
// starts at 3, so the first three entries only keep the index aligned.
constexpr int kExtMods[8] = {0, 0, kS, kA, kS | kA, kC, kC | kS, kC | kA};

}  // namespace

std::optional<TermDescription> read_term_description(int fd, std::string& error) {
  const char* term = std::getenv("TERM");
  if (!term || !*term) {
    error = "TERM is not set: cannot tell what the terminal can do";
    return std::nullopt;
  }
  int err = 0;
  // Passing &err makes setupterm() return on failure; with a null pointer it would print a message
  // and exit the program.
  if (setupterm(nullptr, fd, &err) != OK) {
    error = std::string("no description of the terminal type \"") + term + "\" (terminfo)";
    return std::nullopt;
  }
  std::string cup = cap("cup");
  if (cup.rfind("\x1b[", 0) != 0) {
    error = std::string("the terminal type \"") + term + "\" cannot place the cursor the ANSI way";
    return std::nullopt;
  }
  TermDescription d;
  TermCaps& c = d.caps;
  int colors = tigetnum("colors");
  // tigetnum() reports an absent or non-numeric capability as a negative number, which becomes 0
  // colours.
  c.colors = colors < 0 ? 0 : colors;
  c.blink = !cap("blink").empty();
  c.enter_screen = cap("smcup");
  c.leave_screen = cap("rmcup");
  // The alternate screen is used only as a pair: entering without a way to leave would strand the
  // user there.
  if (c.enter_screen.empty() || c.leave_screen.empty()) c.enter_screen.clear(), c.leave_screen.clear();
  std::string civis = cap("civis"), cnorm = cap("cnorm"), cvvis = cap("cvvis");
  // Where a capability is missing, the value that TermCaps starts with stays in force.
  if (!civis.empty()) c.cursor_hide = civis;
  if (!cnorm.empty()) c.cursor_small = c.cursor_large = c.cursor_reset = cnorm;
  std::string ss = cap("Ss"), se = cap("Se");
  if (!ss.empty()) {
    // Blinking underline and blinking block, as the display adapter's cursors blink.
    c.cursor_small += tiparm(ss.c_str(), 3);
    c.cursor_large += tiparm(ss.c_str(), 1);
    // Without Se, style 0 of Ss serves as the reset. The tiparm() result is copied into a string
    // at once, because the next call may overwrite its buffer.
    c.cursor_reset = (se.empty() ? std::string(tiparm(ss.c_str(), 0)) : se) + c.cursor_reset;
  } else if (!cvvis.empty()) {
    c.cursor_large = c.cursor_small + cvvis;  // cvvis alone need not show a hidden cursor
  }

  auto add = [&](const std::string& bytes, const char* name, int mods) {
    if (!bytes.empty()) d.keys.push_back({bytes, name, mods});
  };
  for (const auto& k : kCapKeys) add(cap(k.cap), k.name, k.mods);
  // The numbers run in groups of twelve, one per modifier set: kf13 is Shift+F1, kf25 is Ctrl+F1,
  // and kf63 is Alt+Shift+F3, in the sixth and last group.
  for (int n = 1; n <= 63; ++n) {
    static constexpr int kGroupMods[6] = {0, kS, kC, kC | kS, kA, kA | kS};
    std::string name = "F" + std::to_string((n - 1) % 12 + 1);
    add(cap(("kf" + std::to_string(n)).c_str()), name.c_str(), kGroupMods[(n - 1) / 12]);
  }
  for (const auto& k : kExtKeys)
    for (int m = 3; m <= 7; ++m) add(cap((std::string(k.base) + std::to_string(m)).c_str()), k.name, kExtMods[m]);
  // The names without a digit mean Shift. The loop above covers only digits 3 to 7 and kCapKeys
  // lists kri and kind instead, so these two are added here; the same bytes may then appear twice
  // with the same meaning.
  add(cap("kUP"), "Up", kS);
  add(cap("kDN"), "Down", kS);
  return d;
}

}  // namespace platform
