/*
 * Edits the line buffer in place in one scan from left to right, then breaks it at most once if it
 * is too long. Mode and limit are kept in a shared record after the first call, so a later change
 * of FLDAUX has no effect until the registered reset clears that record.
 */
#include "library/format/wtked057.hpp"

#include <cstdlib>
#include <string>

#include "library/core/resets.hpp"
#include "library/core/state.hpp"

namespace vardo {
namespace {

struct Settings {
  bool fixed = false;
  bool latin1 = false;
  size_t limit = 80;
};
Settings g_settings;
ModuleReset reset_057{"WTKED057", [] { g_settings = {}; }};

// The accented vowels: code page 437 forms, then the Latin-1 forms.
constexpr unsigned char kAccented[12] = {133, 138, 141, 149, 151, 130, 224, 232, 236, 242, 249, 233};
// Same order as kAccented, so one index serves both tables.
constexpr char kPlain[] = "aeioueaeioue";
constexpr unsigned char kDegree = 248;

int accented_index(unsigned char c) {
  for (int i = 0; i < 12; ++i)
    if (kAccented[i] == c) return i;
  return -1;
}

bool breakable(unsigned char c) { return c >= ' ' && c < 'A'; }

}  // namespace

void WTKED057() {
  if (!g_settings.fixed) {
    int aux = state().FLDAUX;
    g_settings.fixed = true;
    g_settings.latin1 = aux < 0;
    g_settings.limit = aux == 0 ? 80 : static_cast<size_t>(std::labs(static_cast<long>(aux)));
  }
  const size_t limit = g_settings.limit;
  std::string& line = lib().WLINE;

  size_t i = 0;
  while (i < line.size()) {
    unsigned char c = static_cast<unsigned char>(line[i]);
    // The codes handled below all lie above 'z'.
    if (c <= 'z') {
      ++i;
      continue;
    }
    if (c == kDegree) {
      bool after_digit = i > 0 && line[i - 1] >= '0' && line[i - 1] <= '9';
      line[i] = after_digit ? '.' : ' ';
      if (!after_digit && i + 1 < line.size() && line[i + 1] == ' ') line.erase(i + 1, 1);
      ++i;
      continue;
    }
    int k = accented_index(c);
    if (k < 0) {
      ++i;
      continue;
    }
    if (g_settings.latin1) {
      // An index of 6 or more is already a Latin-1 form and stays.
      if (k < 6) line[i] = static_cast<char>(kAccented[k + 6]);
      ++i;
      continue;
    }
    line[i] = kPlain[k];
    // Read before the line grows: a final vowel gets a blank that turns into its apostrophe, but
    // no further blank after it.
    bool last = i + 1 == line.size();
    if (last && line.size() < limit) line += ' ';
    if (i + 1 < line.size() && line[i + 1] == ' ') line[i + 1] = '\'';
    if (!last && line.size() < limit) line.insert(i + 2, 1, ' ');
    i += 2;
  }

  if (line.size() > limit) {
    size_t at = limit;  // break after this many characters
    for (size_t p = limit; p >= 1; --p) {
      if (breakable(static_cast<unsigned char>(line[p - 1]))) {
        at = p;
        break;
      }
    }
    // The character found stays at the end of the first part.
    line.insert(at, "\r\n");
  }
}

}  // namespace vardo
