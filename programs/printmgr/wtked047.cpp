/*
 * Checks a DOS path character by character and reports the first offending position. WTKED047
 * trims WFIELD and scans an upper-cased copy through first_wrong, which keeps its counters per
 * component; the position it returns goes straight into SE. WFIELD and WSKEY receive the new name
 * only after the whole scan has passed, so a refused name stays as given apart from the trim.
 */
#include "programs/printmgr/wtked047.hpp"

#include <string>

#include "library/core/basic.hpp"
#include "library/core/state.hpp"
#include "library/files/drx.hpp"

namespace vardo {
namespace {

constexpr int kEmptyName = 98;
constexpr int kNameLength = 8;
constexpr int kExtensionLength = 3;
constexpr int kTildePlace = 7;

bool name_character(char c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '$'; }

bool drive_present(char letter) {
  std::string d(1, letter);
  return DRX(d) != 0;
}

// The position of the first wrong character of `name` (upper-cased), or 0;
// `last` is set to where the last component's name begins.
long first_wrong(const std::string& name, long& last) {
  int part = 0;             // counted characters of the current part
  int extension = 0;        // counted characters of the extension
  bool in_extension = false;
  bool has_name = false;    // the component holds a name character
  last = 1;
  const long n = static_cast<long>(name.size());
  for (long i = 1; i <= n; ++i) {
    const char c = char_at(name, i);
    if (name_character(c)) {
      ++part;
      if (in_extension) ++extension;
      if (!in_extension) has_name = true;
    } else if (c == '~') {
      // Six counted characters must stand before it: PROGRA~1 passes, while PROG~1 is refused at
      // position 5.
      if (part != kTildePlace - 1) return i;
      ++part;
      if (in_extension) ++extension;
      if (!in_extension) has_name = true;
    } else if (c == ':') {
      if (i != 2 || !(char_at(name, 1) >= 'A' && char_at(name, 1) <= 'Z') || !drive_present(char_at(name, 1)))
        return i;
      // has_name stays true from the drive letter, so the "\" in C:\DIR is not taken for one after
      // an empty component.
      part = 0;
      last = i + 1;
    } else if (c == '-' || c == '_') {
      if (part < 1) return i;
      if (in_extension) ++extension;
    } else if (c == '\\') {
      if (!has_name && i > 1) return i;
      if (in_extension && extension == 0) return i;
      part = extension = 0;
      in_extension = has_name = false;
      last = i + 1;
    } else if (c == '.') {
      if (in_extension || !has_name) return i;
      in_extension = true;
      part = extension = 0;
    } else {
      return i;
    }
    // Tested after each character, so a name of nine letters is refused at position 9.
    if ((!in_extension && part > kNameLength) || extension > kExtensionLength) return i;
  }
  return 0;
}

}  // namespace

void WTKED047() {
  auto& S = state();
  auto& L = lib();
  L.WFIELD = trim(L.WFIELD);
  L.WSKEY.clear();
  S.SE = 0;
  if (L.WFIELD.empty()) {
    S.SE = kEmptyName;
    return;
  }
  const std::string name = ucase(L.WFIELD);
  long last = 1;
  if (const long wrong = first_wrong(name, last)) {
    S.SE = static_cast<int>(wrong);
    return;
  }
  L.WFIELD = name;
  // For C:\DIR\FILE.TXT, last is 8 and WSKEY becomes FILE.TXT.
  L.WSKEY = mid(name, last);
}

}  // namespace vardo
