/*
 * Rewrites the field text in one pass over its columns, then builds the display form. A character
 * is first kept, converted or blanked; in classes 1 and 2 a needless blank is then removed and the
 * text behind it moves left. Input and results pass through the shared state, so FTYPU, FLDLEN and
 * WMASK must be set beforehand.
 */
#include "library/input/wtked604.hpp"

#include "library/core/basic.hpp"
#include "library/core/state.hpp"

namespace vardo {
namespace {

// The accented vowels of code page 437 that the suite keeps: à è ì ò ù.
char plain_vowel(unsigned char c) {
  switch (c) {
    case 0x85: return 'a';
    case 0x8A: return 'e';
    case 0x8D: return 'i';
    case 0x95: return 'o';
    case 0x97: return 'u';
    default: return 0;
  }
}

bool word_char_before(unsigned char c) { return c >= '0' || c == '&' || c == ')'; }
bool word_char_after(unsigned char c) { return c >= '0' || c == '&' || c == '('; }

bool allowed_in_class2(unsigned char c) {
  if (c >= '0' && c <= '9') return true;
  if (c >= 'A' && c <= 'Z') return true;
  switch (c) {
    case ' ': case '$': case '%': case '&': case '\'': case '+': case '.': case '/': case '~':
      return true;
    default:
      return false;
  }
}

}  // namespace

void WTKED604() {
  SharedState& S = state();
  LibraryBlock& L = lib();
  const int cls = S.FTYPU;
  const bool underscore = !L.WMASK.empty() && L.WMASK.back() == '_';
  const long len = S.FLDLEN;
  std::string f = pad(L.WFIELD, len);

  // Stopping once the rest is blank also ends the loop when removals keep i on the same column,
  // since each one adds a blank at the end.
  for (long i = 1; i <= len && !trim(mid(f, i)).empty();) {
    unsigned char c = static_cast<unsigned char>(f[static_cast<size_t>(i - 1)]);
    char vowel = 0;
    if (c > 'z') {
      vowel = plain_vowel(c);
      if (!vowel && c != '~') c = ' ';
    } else if (c == '_' || c < ' ') {
      c = ' ';
    }
    if (cls == 1 || cls == 2) {
      if (vowel) c = static_cast<unsigned char>(vowel);
      if (c >= 'a' && c <= 'z') c = static_cast<unsigned char>(c - 'a' + 'A');
      if (cls == 2) {
        if (underscore && c == '/') c = '.';
        if (!allowed_in_class2(c)) c = ' ';
      }
    }
    f[static_cast<size_t>(i - 1)] = static_cast<char>(c);
    if ((cls == 1 || cls == 2) && c == ' ') {
      const unsigned char before = i > 1 ? static_cast<unsigned char>(f[static_cast<size_t>(i - 2)]) : 0;
      const unsigned char after = i < len ? static_cast<unsigned char>(f[static_cast<size_t>(i)]) : 0;
      // The next character is still unfiltered here. In class 2, "a - b" loses its first blank,
      // then the "-" turned blank, and keeps the last blank between "A" and "b", giving "A B".
      if (!(i > 1 && word_char_before(before) && i < len && word_char_after(after))) {
        f.erase(static_cast<size_t>(i - 1), 1);
        f += ' ';
        continue;  // the same column again
      }
    }
    ++i;
  }

  L.WFIELD = f;
  L.WOUT = f;
  if (underscore) {
    const long last = static_cast<long>(rtrim(f).size());
    // Free columns show the mask character of the same column: "AB" under "__.__" with length 5
    // displays "AB.__".
    for (long p = last + 1; p <= len; ++p) {
      const char m = char_at(L.WMASK, p);
      L.WOUT[static_cast<size_t>(p - 1)] = m ? m : '_';
    }
  }
  if (trim(f).empty()) S.SE = 2;
}

}  // namespace vardo
