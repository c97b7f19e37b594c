/*
 * Translates a line by scanning it once against a table of control codes and their replacements.
 * The first call of a run builds the table, may swap one entry according to that line's prefix,
 * and may swallow the line; later calls only read the table. The output is gathered in a separate
 * string, so replacements, which contain escape codes themselves, are never translated again.
 */
#include "library/print/pcl5.hpp"

#include <array>

#include "library/core/resets.hpp"

namespace vardo {
namespace {

constexpr int kFirst = -3;
constexpr int kLast = 30;
// Indexes run from -3 to 30, so 30 + 3 + 1 = 34 slots; subtracting kFirst maps -3 to slot 0.
constexpr size_t kCount = kLast - kFirst + 1;

// Macros, because adjacent string literals join at compile time and named constants would not.
#define ESC "\x1b"
#define CRLF "\r\n"

// Page set-up: reset, 600 units per inch, portrait, one copy, main tray, A4, top margin 0.
constexpr const char* kSetup = ESC "E" ESC "&u600D" ESC "&l0O" ESC "&l1X" ESC "&l1H" ESC "&l26A" ESC "&l0E";
constexpr const char* kPjl = "@PJL SET PAGEPROTECT=OFF" CRLF "@PJL SET RET=MEDIUM" CRLF
                             "@PJL SET IMAGEADAPT=OFF" CRLF "@PJL SET ECONOMODE=OFF" CRLF
                             "@PJL ENTER LANGUAGE=PCL" CRLF;
constexpr const char* kUel = ESC "%-12345X";

// Condensed print: the 17.20-pitch line-printer face, or face 4102 after the font swap.
constexpr const char* kCondensed = ESC "(1U" ESC "(s0p17.20h8.5v0s1b0T" ESC "(12U" ESC "&k6.95H";
constexpr const char* kFace4102 = ESC "(1U" ESC "(s4102t1b0s17.20h0P" ESC "(12U" ESC "&k6.95H";

// Parallel arrays: slot k of repl replaces slot k of code.
struct Tables {
  std::array<std::string, kCount> code, repl;
};

Tables build() {
  Tables t;
  // Every slot needs a code: an empty one would match anywhere without moving the scan forward,
  // and the loop would not end.
  auto set = [&](int i, std::string c, std::string r) {
    t.code[static_cast<size_t>(i - kFirst)] = std::move(c);
    t.repl[static_cast<size_t>(i - kFirst)] = std::move(r);
  };
  const std::string S = kSetup, P = kPjl, U = kUel;
  // Builds a string of length one, so that a zero byte counts as a character; in a plain literal
  // it would end the text.
  auto ch = [](int c) { return std::string(1, static_cast<char>(c)); };
  set(-3, ESC "\x1e", S);
  set(-2, ESC "\x1d", S);
  set(-1, ESC "\x1c", U + P + S);
  set(0, ESC ESC, U + U + P + S);
  set(1, ch(7), "");
  set(2, ch(9), "");
  set(3, ch(10), ch(10));
  set(4, ch(11), ch(10));
  set(5, ch(12), ch(12));
  set(6, ch(13), ch(13));
  set(7, ch(14), "");
  set(8, ch(18), ESC "(1U" ESC "(s0p10.00h12.00v0s0b3T" ESC "(12U" ESC "&k11.5H");
  set(9, ch(15), kCondensed);
  set(10, ch(19), kFace4102);
  set(11, ch(20), "");
  set(12, ch(24), "");
  set(13, ESC "-" + ch(1), "");
  set(14, ESC "-" + ch(0), "");
  set(15, ESC "2", "");
  set(16, ESC "3" + ch(1), ESC "&k0G");
  set(17, ESC "3$", ESC "&k1G");
  set(18, ESC "+<", ESC "&k1G");
  set(19, ESC "C" + ch(0) + ch(11), ESC "&l2A");
  set(20, ESC "C" + ch(0) + ch(14), ESC "&l3A");
  set(21, ESC "CB", ESC "&l2A");
  set(22, ESC "CE", ESC "&l26A");
  set(23, ESC "CF", ESC "&l26A");
  set(24, ESC "CH", ESC "&l26A");
  set(25, ESC "CT", ESC "&l3A");
  set(26, ESC "E", ESC "(s7B");
  set(27, ESC "F", ESC "(s0B");
  set(28, ESC "N", ESC "&l1L");
  set(29, ESC "O", ESC "&l0L");
  set(30, ch(0) + ch(0), ESC "E" ESC "%-12345X");
  return t;
}

#undef ESC
#undef CRLF

// The tables of the run; empty until the first call builds them.
struct RunState {
  bool built = false;
  Tables t;
};
RunState g_run;

// Dropping the tables also undoes the font swap, and makes the next call a first call again.
ModuleReset reset_pcl5{"PCL5", [] { g_run = RunState{}; }};

}  // namespace

void PCL5(std::string& line) {
  if (!g_run.built) {
    g_run.t = build();
    g_run.built = true;
    // Prefixes T and H select the other condensed face for the rest of the run.
    if (line.size() >= 2 && line[0] == '\x1b' && (line[1] == '\x1c' || line[1] == '\x1e'))
      g_run.t.repl[static_cast<size_t>(9 - kFirst)] = g_run.t.repl[static_cast<size_t>(10 - kFirst)];
    // A bare job prefix as the run's first line is swallowed.
    if (line.size() == 2) {
      // The tables stay built, so the next line is translated in the normal way.
      line.clear();
      return;
    }
  }
  const Tables& t = g_run.t;
  std::string out;
  out.reserve(line.size() + 64);
  size_t i = 0;
  while (i < line.size()) {
    // Each code in the table starts with a byte below a space, so other characters need no search.
    if (static_cast<unsigned char>(line[i]) >= ' ') {
      out += line[i++];
      continue;
    }
    bool done = false;
    // No code is the beginning of another, so the order of the search does not matter; a new code
    // that broke this would have to come after the longer one.
    for (size_t k = 0; k < kCount && !done; ++k) {
      const std::string& c = t.code[k];
      // Near the end of the line fewer characters are compared, so a code cut off there does not
      // match.
      if (line.compare(i, c.size(), c) == 0) {
        out += t.repl[k];
        // Skips the whole code, so that its later bytes, such as the CHR(11) in ESC C CHR(0)
        // CHR(11), are not taken for codes of their own.
        i += c.size();
        done = true;
      }
    }
    // An unknown control byte passes through alone, and the scan goes on with the byte after it.
    if (!done) out += line[i++];
  }
  line = std::move(out);
}

}  // namespace vardo
