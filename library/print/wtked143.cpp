#include "library/print/wtked143.hpp"

#include "library/core/resets.hpp"
#include "platform/dosfile.hpp"
#include "platform/runerror.hpp"

namespace vardo {
namespace {

enum class Mode { Preview, Word, Text, Sheet };

Mode g_mode = Mode::Preview;
ModuleReset reset_wtked143{"WTKED143", [] { g_mode = Mode::Preview; }};

constexpr char kCedilla = '\x87';  // "ç"
constexpr char kRule = '\xc4';     // "─"

bool channel10_empty() {
  try {
    return !platform::dosfile::is_open(10) || platform::dosfile::lof(10) == 0;
  } catch (const platform::RuntimeError&) {
    return true;
  }
}

}  // namespace

void WTKED143(std::string& line) {
  // 1. Control lines set the mode and pass unchanged.
  if (line.size() >= 2 && line[0] == kCedilla && line[1] == kCedilla) {
    if (line.size() >= 4 && line[2] == kCedilla && line[3] == kCedilla) {
      g_mode = Mode::Preview;
    } else if (line.size() >= 4 && line[2] == '\x0c') {
      switch (line[3]) {
        case '\x1b': g_mode = Mode::Word; break;
        case '\x1c': g_mode = Mode::Text; break;
        case '\x1d':
        case '\x1e': g_mode = Mode::Sheet; break;
        default: break;
      }
    }
    return;
  }
  std::string s = line;
  // 2. Page breaks (not for the word processor, which keeps its form feeds).
  if (g_mode != Mode::Word) {
    if (channel10_empty()) s.insert(0, "\r\n");
    bool file = g_mode == Mode::Text || g_mode == Mode::Sheet;
    std::string sep = file ? std::string("\x0c") : std::string(80, kRule);
    bool last = file && s.size() >= 2 && s[s.size() - 1] == '\0' && s[s.size() - 2] == '\0';
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
      if (s[i] != '\x0c') {
        out += s[i];
        continue;
      }
      out += "\r\n" + sep;
      // The last line of a report ends at its final page break.
      if (last && s.find('\x0c', i + 1) == std::string::npos) {
        s.clear();
        break;
      }
      out += "\r\n\r\n";
    }
    if (!s.empty() && last) out.resize(out.size() - 2);  // no page break: only the mark goes
    s = std::move(out);
  }
  // 3. A CR alone becomes CR LF.
  {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
      out += s[i];
      if (s[i] == '\r' && (i + 1 >= s.size() || s[i + 1] != '\n')) out += '\n';
    }
    s = std::move(out);
  }
  // 4. Pitch codes go; an escape goes with the character after it, and with
  // one more after "3" and "C" (line spacing and page length take a value).
  {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
      char c = s[i];
      if (c == '\x0f' || c == '\x12') continue;
      if (c == '\x1b') {
        if (i + 1 < s.size() && (s[i + 1] == '3' || s[i + 1] == 'C')) ++i;
        ++i;
        continue;
      }
      out += c;
    }
    s = std::move(out);
  }
  // 5. CHR(127) stands for an escape that the file keeps.
  for (auto& c : s)
    if (c == '\x7f') c = '\x1b';
  // 6. Text files lose the blanks at the end of a line.
  if (g_mode == Mode::Text && s.size() >= 3 && s.compare(s.size() - 2, 2, "\r\n") == 0 && s[s.size() - 3] == ' ') {
    size_t e = s.size() - 2;
    size_t b = e;
    while (b > 0 && s[b - 1] == ' ') --b;
    s.erase(b, e - b);
  }
  line = std::move(s);
}

}  // namespace vardo
